/*
 * Links a pooled object to its answer button in both directions, then loads the button on waking
 * and parks it on sleeping.
 */
#include "game/OptionButtonPoolObject.h"

#include "game/OptionButton.h"
#include "game/OptionButtonPool.h"
#include "game/PoolParking.h"

void OptionButtonPoolObject::SetReferences()
{
    if (Engine::GameObject* object = instance.Get()) {
        OptionButton = object->GetComponent<::OptionButton>();
        if (::OptionButton* button = OptionButton.Get())
            button->PoolObject = this;
    }
}

void OptionButtonPoolObject::WakeUp(const OptionButtonInfo& info)
{
    if (Engine::GameObject* object = instance.Get())
        object->SetActive(true);
    if (::OptionButton* button = OptionButton.Get())
        button->Init(info);
}

void OptionButtonPoolObject::Sleep()
{
    // The listeners go before the object is parked, so a button waiting in the pool cannot send an
    // answer.
    if (::OptionButton* button = OptionButton.Get())
        button->Sleep();
    ParkUnderPool(instance.Get(), objectPool.Get());
}
