#pragma once
// The day's question card: the typed question, the difficulty stars and one button per answer. Its
// animation controller has the parameters "Direction" (where it leaves to), "Destroy" (leave) and
// "Ready" (typed); the leave animation's end calls DestroyPanel through the "DestroyPanel" event.
// A card with a speaker from the bank's cast shows the speaker's portrait and name, in the speaker's
// colour, above the question, which then starts lower.

#include <memory>
#include <string>
#include <vector>

#include "hub/Direction.h"
#include "data/Question.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/Animator.h"
#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/base/Math.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
class Image;
class RichText;
} // namespace Engine

class DifficultyPanel;
class OptionButton;
class QuestionPanelPoolObject;
class TypeWriter;
struct SceneSetup;

class QuestionPanel : public Engine::Component, public Engine::AnimationEventReceiver {
public:
    QuestionPanel();

    void Init(std::shared_ptr<const Question> question);
    void Show();
    void HidePanel(Direction direction);
    void HidePanel(int direction);
    void DestroyPanel();

    Engine::RectTransform* RectTransform() const { return rectTransform.Get(); }
    const std::vector<Engine::Handle<OptionButton>>& Options() const { return options; }
    const Question* CurrentQuestion() const { return question.get(); }
    // The shown speaker's cast id; empty for a card without one.
    const std::string& Speaker() const { return speaker; }

    QuestionPanelPoolObject* PoolObject = nullptr;

protected:
    void Awake() override;

private:
    friend struct SceneSetup;
    Engine::Routine show();
    void ShowSpeaker();

    Engine::Handle<DifficultyPanel> m_DifficultyPanel;
    Engine::Handle<TypeWriter> m_QuestionWriter;
    Engine::Handle<Engine::Transform> m_OptionsPanel;
    Engine::Handle<OptionButton> m_OptionButton;
    Engine::Handle<Engine::GameObject> m_Speaker; // the portrait and name's row, hidden without a speaker
    Engine::Handle<Engine::Image> m_SpeakerPortrait;
    Engine::Handle<Engine::RichText> m_SpeakerName;
    float m_SpeakerHeight = 0; // how much lower the question starts below a speaker
    Engine::Handle<Engine::RectTransform> rectTransform;
    Engine::Handle<Engine::Animator> animator;
    std::shared_ptr<const Question> question;
    std::vector<Engine::Handle<OptionButton>> options;
    std::string speaker;
    // The question's rectangle as the template placed it, taken at creation.
    Engine::Vector2 questionPosition, questionSize;
};
