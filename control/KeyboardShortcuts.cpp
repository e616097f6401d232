/*
 * Turns key events into presses of whatever lies on top. Awake subscribes one handler to each
 * event, and every handler looks the screen up afresh in the same order: a shown ad first, then
 * the top open dialog, then the question card or the screen's own buttons. The picked answer is
 * carried from press to press: digits and arrows set it, Submit takes it, and it is checked
 * against the shown card before use.
 */
#include "control/KeyboardShortcuts.h"

#include <algorithm>
#include <vector>

#include "core/UI/ComeOutDialog.h"
#include "core/UI/Dialog.h"
#include "data/PlayerData.h"
#include "game/AnswerPreview.h"
#include "game/GameController.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/ads/HouseAdCard.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "ui/KeyButtons.h"
#include "ui/TapToComplete.h"

namespace {

CORE::UI::Dialog* TopDialog()
{
    const std::vector<CORE::UI::Dialog*> open = CORE::UI::Dialog::ActiveDialogs();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (*it && (*it)->IsOpened())
            return *it;
    return nullptr;
}

// A full-screen ad covers everything: keys reach nothing beneath it.
Engine::AdSdk::HouseAdCard* ShownAd() { return Engine::FindObjectOfType<Engine::AdSdk::HouseAdCard>(); }

QuestionPanel* ShownCard()
{
    GameController* controller = Engine::FindObjectOfType<GameController>();
    return controller ? controller->CurrentQuestion() : nullptr;
}

void Press(Engine::Button* button)
{
    if (button)
        button->Press();
}

} // namespace

void KeyboardShortcuts::Awake()
{
    MultiSceneSingletonGameObject::Awake();
    // The base Awake comes first because it settles which instance is registered. A duplicate
    // leaves here without subscribing, or each key would be handled twice.
    if (!IsRegisteredInstance())
        return;
    keys += Engine::EventSystem::BackPressed().Subscribe(this, &KeyboardShortcuts::Back);
    keys += Engine::EventSystem::SubmitPressed().Subscribe(this, &KeyboardShortcuts::Submit);
    keys += Engine::EventSystem::DigitPressed().Subscribe(this, &KeyboardShortcuts::Answer);
    keys += Engine::EventSystem::NavigatePressed().Subscribe(this, &KeyboardShortcuts::Navigate);
}

void KeyboardShortcuts::OnDestroy() { keys.DisconnectAll(); }

KeyButtons* KeyboardShortcuts::TopKeyButtons()
{
    // An open dialog answers alone, even with null when it has no KeyButtons, so keys do not fall
    // through to the screen beneath.
    if (CORE::UI::Dialog* dialog = TopDialog())
        return dialog->gameObject().GetComponent<KeyButtons>();
    for (KeyButtons* buttons : Engine::FindObjectsOfType<KeyButtons>())
        if (!buttons->gameObject().GetComponent<CORE::UI::Dialog>())
            return buttons;
    return nullptr;
}

void KeyboardShortcuts::Back()
{
    if (Engine::AdSdk::HouseAdCard* ad = ShownAd()) {
        if (ad->IsCloseButtonShown())
            Press(ad->CloseButton());
        return;
    }
    CORE::UI::Dialog* dialog = TopDialog();
    KeyButtons* buttons = TopKeyButtons();
    // A dialog that has KeyButtons but no back button stays open; CloseDialog is only for a
    // ComeOutDialog with no KeyButtons at all.
    if (buttons && buttons->BackButton())
        Press(buttons->BackButton());
    else if (dialog && !buttons && dynamic_cast<CORE::UI::ComeOutDialog*>(dialog))
        dialog->CloseDialog(); // a dialog that slides away needs no button to be left
}

void KeyboardShortcuts::Submit()
{
    if (ShownAd())
        return;
    CORE::UI::Dialog* dialog = TopDialog();
    Engine::GameObject* screen = dialog ? &dialog->gameObject() : nullptr;
    if (!screen)
        if (QuestionPanel* card = ShownCard())
            screen = &card->gameObject();
    // The picked answer goes before the screen's main button. The local pointer still names the
    // option after Unpick has cleared the handle.
    if (!dialog)
        if (OptionButton* option = PickedOnShownCard()) {
            Unpick();
            Press(option->Button());
            return;
        }
    KeyButtons* buttons = TopKeyButtons();
    Engine::Button* main = buttons ? buttons->MainButton() : nullptr;
    // A live main button takes Enter even while text is being typed; typing is completed only when
    // no such button can be pressed.
    if (main && main->IsInteractable()) {
        main->Press();
        return;
    }
    if (screen)
        if (auto* tap = screen->GetComponent<TapToComplete>())
            tap->CompleteTyping();
}

void KeyboardShortcuts::Answer(int number)
{
    if (ShownAd() || number < 1)
        return;
    // With a dialog open the digit ends here whether or not a button took it, so it cannot answer
    // the card below.
    if (TopDialog()) {
        // A dialog's digits press its numbered buttons, when they are shown and live.
        if (KeyButtons* buttons = TopKeyButtons())
            if (Engine::Button* button = buttons->NumberButton(number);
                button && button->gameObject().ActiveInHierarchy() && button->IsInteractable())
                button->Press();
        return;
    }
    QuestionPanel* card = ShownCard();
    if (!card)
        return;
    const auto& options = card->Options();
    if (static_cast<std::size_t>(number) > options.size())
        return;
    OptionButton* option = options[static_cast<std::size_t>(number) - 1].Get();
    if (!option)
        return;
    // With the preview on, 2 picks the second answer and 2 again gives it; a 3 in between moves
    // the pick instead.
    if (!PlayerData::IsAnswerPreviewOn() || PickedOnShownCard() == option) {
        Unpick();
        Press(option->Button());
        return;
    }
    Pick(option);
}

void KeyboardShortcuts::Navigate(int step)
{
    if (ShownAd() || TopDialog() || step == 0)
        return;
    QuestionPanel* card = ShownCard();
    if (!card)
        return;
    std::vector<OptionButton*> live;
    for (const auto& handle : card->Options())
        if (OptionButton* option = handle.Get(); option && option->Button() && option->Button()->IsInteractable())
            live.push_back(option);
    if (live.empty())
        return;
    const auto count = static_cast<int>(live.size());
    const auto at = std::find(live.begin(), live.end(), PickedOnShownCard());
    // With nothing picked, a forward step starts at the first live answer and a backward one at
    // the last. A C++ remainder can be negative, so count is added: with 3 answers, index 0 and
    // step -1 give (-1 + 3) % 3 = 2.
    const int next = at == live.end() ? (step > 0 ? 0 : count - 1)
                                      : ((static_cast<int>(at - live.begin()) + step) % count + count) % count;
    Pick(live[static_cast<std::size_t>(next)]);
}

void KeyboardShortcuts::Pick(OptionButton* option)
{
    // Clearing first keeps one pick at a time, and a refused option leaves nothing picked.
    Unpick();
    if (!option || !option->Button() || !option->Button()->IsInteractable())
        return;
    picked = option;
    option->SetSelected(true);
    AnswerPreview::Show(option->Info().Values);
}

void KeyboardShortcuts::Unpick()
{
    if (OptionButton* option = picked.Get()) {
        if (option->IsSelected())
            option->SetSelected(false);
        AnswerPreview::Hide();
    }
    picked = nullptr;
}

// A pick can outlast its card, so it counts only while it is selected, among the shown card's
// options and interactable.
OptionButton* KeyboardShortcuts::PickedOnShownCard()
{
    OptionButton* option = picked.Get();
    QuestionPanel* card = ShownCard();
    if (!option || !card || !option->IsSelected())
        return nullptr;
    for (const auto& handle : card->Options())
        if (handle.Get() == option)
            return option->Button() && option->Button()->IsInteractable() ? option : nullptr;
    return nullptr;
}
