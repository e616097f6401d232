/*
 * Serves question cards from a pool that Get creates when it is first needed, passing the question
 * on to the card it pops.
 */
#include "game/QuestionPanelSpawner.h"

#include "game/QuestionPanel.h"
#include "game/QuestionPanelPool.h"
#include "game/SpawnerPools.h"

QuestionPanel* QuestionPanelSpawner::Get(std::shared_ptr<const Question> question)
{
    if (!m_QuestionPanel)
        return nullptr;
    QuestionPanelPool& cards = EnsurePool(pool, *this, "QuestionPanelPool", m_QuestionPanel);
    QuestionPanelPoolObject* wrapper = cards.Pop(question);
    return wrapper ? wrapper->QuestionPanel.Get() : nullptr;
}

void QuestionPanelSpawner::ReturnAll()
{
    // Before the first Get there is no pool, so nothing has to be returned.
    if (QuestionPanelPool* cards = pool.Get())
        cards->PushAll();
}
