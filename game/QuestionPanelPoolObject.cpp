/*
 * Ties a pooled object to the question card on it: SetReferences finds the card and gives it the
 * pointer DestroyPanel uses to return it, WakeUp activates and fills it, and Sleep parks it under
 * the pool.
 */
#include "game/QuestionPanelPoolObject.h"

#include "game/PoolParking.h"
#include "game/QuestionPanel.h"
#include "game/QuestionPanelPool.h"

void QuestionPanelPoolObject::SetReferences()
{
    if (Engine::GameObject* object = instance.Get()) {
        QuestionPanel = object->GetComponent<::QuestionPanel>();
        if (::QuestionPanel* card = QuestionPanel.Get())
            card->PoolObject = this;
    }
}

void QuestionPanelPoolObject::WakeUp(const std::shared_ptr<const Question>& question)
{
    if (Engine::GameObject* object = instance.Get())
        object->SetActive(true);
    if (::QuestionPanel* card = QuestionPanel.Get())
        card->Init(question);
}

void QuestionPanelPoolObject::Sleep() { ParkUnderPool(instance.Get(), objectPool.Get()); }
