/*
 * Carries one question card through a round of use. Init stores the question, sets the stars and
 * fetches a button per answer; Show restarts the animator and starts the typing routine; HidePanel
 * freezes the buttons and triggers the leave animation. DestroyPanel, run by the animation event
 * bound in the constructor, cleans the card and hands it back to its pool. Init has to come before
 * Show, since the typing routine reads the stored question.
 */
#include "game/QuestionPanel.h"

#include "game/DifficultyPanel.h"
#include "game/OptionButton.h"
#include "game/OptionButtonSpawner.h"
#include "game/QuestionPanelPool.h"
#include "platform/objects/GameObject.h"
#include "ui/TypeWriter.h"

QuestionPanel::QuestionPanel() { HandleAnimationEvent("DestroyPanel", [this] { DestroyPanel(); }); }

void QuestionPanel::Awake()
{
    animator = gameObject().GetComponent<Engine::Animator>();
    rectTransform = &Engine::RectOf(gameObject());
}

void QuestionPanel::Init(std::shared_ptr<const Question> shown)
{
    question = std::move(shown);
    if (!question)
        return;
    if (DifficultyPanel* stars = m_DifficultyPanel.Get())
        stars->SetDifficulty(question->GetDifficulty());
    options.clear();
    const auto& answers = question->Answers();
    int index = 0;
    // The answer listed last in the bank gets the first button, which leaves to the right.
    for (auto it = answers.rbegin(); it != answers.rend(); ++it, ++index) {
        // The index doubles as the Direction. With answers A and B in that order, B is fetched
        // first with index 0 and A second with index 1.
        OptionButton* button =
            OptionButtonSpawner::Instance().Get(OptionButtonInfo(it->first, it->second, static_cast<Direction>(index)));
        // The loop still advances the index when no button comes, so the answers after it keep
        // their directions.
        if (!button)
            continue;
        if (Engine::Transform* panel = m_OptionsPanel.Get())
            button->transform().SetParent(panel, false);
        options.emplace_back(button);
    }
}

void QuestionPanel::Show()
{
    transform().SetLocalScale(Engine::Vector3::One());
    transform().SetLocalEulerAngles(Engine::Vector3::Zero());
    if (Engine::Animator* controller = animator.Get()) {
        controller->Rebind();
        controller->Update(0);
    }
    // Started under a name so that HidePanel can stop it by the same name.
    StartRoutine(show(), "show");
}

Engine::Routine QuestionPanel::show()
{
    co_await Engine::WaitForSeconds(0.5f);
    if (TypeWriter* writer = m_QuestionWriter.Get(); writer && question)
        co_await writer->TypeText(question->GetQuestionText());
    // Set once the typing has ended, or straight after the pause when there is no writer or no
    // question.
    if (Engine::Animator* controller = animator.Get())
        controller->SetTrigger("Ready");
}

void QuestionPanel::HidePanel(Direction direction) { HidePanel(static_cast<int>(direction)); }

void QuestionPanel::HidePanel(int direction)
{
    // The show routine would set "Ready" when its typing ends, over the leave animation.
    StopRoutine("show");
    // Dropping the listeners and disabling the button keeps a second press from answering again
    // while the card leaves.
    for (auto& option : options)
        if (OptionButton* button = option.Get())
            if (Engine::Button* control = button->Button()) {
                control->OnClick().RemoveAllListeners();
                control->SetInteractable(false);
            }
    if (Engine::Animator* controller = animator.Get()) {
        controller->SetInteger("Direction", direction);
        controller->SetTrigger("Destroy");
    }
}

void QuestionPanel::DestroyPanel()
{
    transform().SetLocalScale(Engine::Vector3::One());
    transform().SetLocalEulerAngles(Engine::Vector3::Zero());
    if (DifficultyPanel* stars = m_DifficultyPanel.Get())
        stars->Clear();
    if (TypeWriter* writer = m_QuestionWriter.Get())
        writer->Clear();
    OptionButtonSpawner::Instance().ReturnAll();
    // Comes last, after the card is reset. The pointer is null for a card that no pool object has
    // claimed, and such a card is only cleaned.
    if (PoolObject)
        PoolObject->ReturnToPool();
}
