#pragma once
// The day's question card: the typed question, the difficulty stars and one button per answer. Its
// animation controller has the parameters "Direction" (where it leaves to), "Destroy" (leave) and
// "Ready" (typed); the leave animation's end calls DestroyPanel through the "DestroyPanel" event.

#include <memory>
#include <vector>

#include "data/Direction.h"
#include "data/Question.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/Animator.h"
#include "platform/objects/Component.h"
#include "platform/objects/Object.h"
#include "platform/ui/RectTransform.h"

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

    QuestionPanelPoolObject* PoolObject = nullptr;

protected:
    void Awake() override;

private:
    friend struct SceneSetup;
    Engine::Routine show();

    Engine::Handle<DifficultyPanel> m_DifficultyPanel;
    Engine::Handle<TypeWriter> m_QuestionWriter;
    Engine::Handle<Engine::Transform> m_OptionsPanel;
    Engine::Handle<OptionButton> m_OptionButton;
    Engine::Handle<Engine::RectTransform> rectTransform;
    Engine::Handle<Engine::Animator> animator;
    std::shared_ptr<const Question> question;
    std::vector<Engine::Handle<OptionButton>> options;
};
