/*
 * Runs a pooled question card from filling to return. Init sets the stars, the speaker and the
 * answer buttons; Show resets the pose and starts a routine that types the question and then
 * triggers "Ready"; HidePanel disarms the buttons and triggers the leave animation; the
 * "DestroyPanel" animation event clears the card and gives it back to the pool. The typing routine
 * reads the question stored by Init, so Init has to come before Show.
 */
#include "game/QuestionPanel.h"

#include "game/DifficultyPanel.h"
#include "game/OptionButton.h"
#include "game/OptionButtonSpawner.h"
#include "game/QuestionPanelPool.h"
#include "data/QuestionsStorage.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/SpriteAssets.h"
#include "platform/services/Log.h"
#include "platform/text/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "game/TypeWriter.h"

QuestionPanel::QuestionPanel() { HandleAnimationEvent("DestroyPanel", [this] { DestroyPanel(); }); }

void QuestionPanel::Awake()
{
    animator = gameObject().GetComponent<Engine::Animator>();
    rectTransform = &Engine::RectOf(gameObject());
    // The original layout is kept because ShowSpeaker works out each placement from it; starting
    // from the current one would push the text further down with every reuse.
    if (TypeWriter* writer = m_QuestionWriter.Get()) {
        questionPosition = Engine::RectOf(writer->gameObject()).AnchoredPosition();
        questionSize = Engine::RectOf(writer->gameObject()).SizeDelta();
    }
}

void QuestionPanel::ShowSpeaker()
{
    speaker.clear();
    const QuestionStory* story = question ? question->Story() : nullptr;
    // Stays null for a card without a story, with an empty speaker or with an id the cast lookup
    // does not find; the row is then hidden and the question gets its full height.
    const CastMember* member =
        story && !story->speaker.empty() ? QuestionsStorage::AllQuestions().Story().FindCast(story->speaker) : nullptr;
    if (member)
        speaker = member->id;
    if (Engine::GameObject* row = m_Speaker.Get())
        row->SetActive(member != nullptr);
    if (member) {
        if (Engine::Image* portrait = m_SpeakerPortrait.Get()) {
            auto sprite = Engine::SpriteAssets::Load("sprites/" + member->portrait);
            if (!sprite)
                Engine::Log::Warning("QuestionPanel: the portrait sprite \"" + member->portrait + "\" of \"" + member->id +
                                     "\" is missing; the card shows the name alone");
            portrait->SetSprite(sprite);
            portrait->gameObject().SetActive(sprite != nullptr);
        }
        if (Engine::RichText* name = m_SpeakerName.Get()) {
            name->SetText(Engine::Localization::Translate(member->name));
            // The colour is packed as 0xRRGGBB: 0xFF8000 gives red 1, green 128/255 (about 0.5)
            // and blue 0.
            name->SetColor(Engine::Color(((member->colour >> 16) & 0xFF) / 255.0f, ((member->colour >> 8) & 0xFF) / 255.0f,
                                         (member->colour & 0xFF) / 255.0f, 1.0f));
        }
    }
    // The question starts below the speaker's row, and ends where it always did.
    if (TypeWriter* writer = m_QuestionWriter.Get()) {
        const float lower = member ? m_SpeakerHeight : 0.0f;
        // With a centred pivot, half the lost height keeps the bottom edge in place: for a row of
        // 100 the centre drops 50 and the height shrinks by 100, so only the top edge moves, down
        // by 100.
        Engine::RectOf(writer->gameObject()).SetAnchoredPosition({questionPosition.x, questionPosition.y - lower / 2});
        Engine::RectOf(writer->gameObject()).SetSizeDelta({questionSize.x, questionSize.y - lower});
    }
}

void QuestionPanel::Init(std::shared_ptr<const Question> shown)
{
    question = std::move(shown);
    if (!question)
        return;
    if (DifficultyPanel* stars = m_DifficultyPanel.Get())
        stars->SetDifficulty(question->GetDifficulty());
    ShowSpeaker();
    // Drops only the handles; the buttons themselves go back through the spawner in DestroyPanel.
    options.clear();
    const auto& answers = question->Answers();
    int index = 0;
    // The answer listed last in the bank gets the first button, which leaves to the right.
    for (auto it = answers.rbegin(); it != answers.rend(); ++it, ++index) {
        OptionButton* button =
            OptionButtonSpawner::Instance().Get(OptionButtonInfo(it->first, it->second, static_cast<Direction>(index)));
        // The index still advances when no button is handed out, so later answers keep their
        // direction. With two answers, the second listed has index 0 and the first listed index 1.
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
        // A reused card may still hold the state of its last leave animation; rebinding and a
        // zero-length update bring it to its starting pose before the routine begins.
        controller->Rebind();
        controller->Update(0);
    }
    // HidePanel stops the routine by this name, so the two strings have to match.
    StartRoutine(show(), "show");
}

Engine::Routine QuestionPanel::show()
{
    co_await Engine::WaitForSeconds(0.5f);
    if (TypeWriter* writer = m_QuestionWriter.Get(); writer && question)
        co_await writer->TypeText(question->GetQuestionText());
    // Reached after the typing has ended, or straight after the half-second wait when there is no
    // writer or question.
    if (Engine::Animator* controller = animator.Get())
        controller->SetTrigger("Ready");
}

void QuestionPanel::HidePanel(Direction direction) { HidePanel(static_cast<int>(direction)); }

void QuestionPanel::HidePanel(int direction)
{
    // The show routine would set "Ready" when its typing ends, over the leave animation.
    StopRoutine("show");
    // The card stays visible while it leaves, so its buttons are disarmed first; otherwise a
    // second click could raise another answer for the same card.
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
    // A panel without a pool object is only cleared and stays in the scene.
    if (PoolObject)
        PoolObject->ReturnToPool();
}
