#pragma once
// Hands out the day's question card from a pool made on the first Get.

#include <memory>

#include "core/SingletonGameObject.h"
#include "data/Question.h"
#include "platform/base/Object.h"
#include "platform/scenes/Template.h"

class QuestionPanel;
class QuestionPanelPool;
struct SceneSetup;

class QuestionPanelSpawner : public CORE::SingletonGameObject<QuestionPanelSpawner> {
public:
    // An active card holding the question; nothing when no card template is set.
    QuestionPanel* Get(std::shared_ptr<const Question> question);
    void ReturnAll();

private:
    friend struct SceneSetup;
    Engine::TemplateRef m_QuestionPanel;
    Engine::Handle<QuestionPanelPool> pool;
};
