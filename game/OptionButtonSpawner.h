#pragma once
// Hands out the answer buttons of the question card from a pool made on the first Get.

#include "core/SingletonGameObject.h"
#include "game/OptionButtonInfo.h"
#include "platform/base/Object.h"
#include "platform/scenes/Template.h"

class OptionButton;
class OptionButtonPool;
struct SceneSetup;

class OptionButtonSpawner : public CORE::SingletonGameObject<OptionButtonSpawner> {
public:
    // An active button showing the answer; nothing when no button template is set.
    OptionButton* Get(const OptionButtonInfo& info);
    void ReturnAll();

private:
    friend struct SceneSetup;
    Engine::TemplateRef m_OptionButton;
    Engine::Handle<OptionButtonPool> pool;
};
