/*
 * Ties an answer button to its pool by overriding the wake, sleep and reference hooks, with the
 * answer's info passed on waking.
 */
#pragma once

#include "core/PoolObject.h"
#include "game/OptionButtonInfo.h"
#include "platform/base/Object.h"

class OptionButton;
class OptionButtonPool;

class OptionButtonPoolObject : public CORE::PoolObject<OptionButtonPool, OptionButtonPoolObject, OptionButtonInfo> {
public:
    /* The leading :: is needed because the member has the same name as its class. */
    Engine::Handle<::OptionButton> OptionButton;

    void WakeUp(const OptionButtonInfo& info) override;
    void Sleep() override;

protected:
    void SetReferences() override;
};
