/*
 * Creates the button pool on the first Get and lends buttons already loaded with their answer. A
 * failed Pop gives null, and ReturnAll without a pool does nothing.
 */
#include "game/OptionButtonSpawner.h"

#include "game/OptionButton.h"
#include "game/OptionButtonPool.h"
#include "game/SpawnerPools.h"

OptionButton* OptionButtonSpawner::Get(const OptionButtonInfo& info)
{
    if (!m_OptionButton)
        return nullptr;
    OptionButtonPool& buttons = EnsurePool(pool, *this, "OptinonButtonPool", m_OptionButton);
    OptionButtonPoolObject* wrapper = buttons.Pop(info);
    return wrapper ? wrapper->OptionButton.Get() : nullptr;
}

void OptionButtonSpawner::ReturnAll()
{
    if (OptionButtonPool* buttons = pool.Get())
        buttons->PushAll();
}
