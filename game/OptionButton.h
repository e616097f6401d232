#pragma once
// One answer button of the question card. A click raises the named-button click with "" and then the
// answer event with the answer's deltas and the side the card leaves to.

#include "game/OptionButtonInfo.h"
#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/RichText.h"

class OptionButtonPoolObject;
struct SceneSetup;

class OptionButton : public Engine::Component {
public:
    void Init(const OptionButtonInfo& info);
    void Press();
    void Sleep();

    Engine::Button* Button() const { return button.Get(); }
    // The keyboard's pick among the card's answers, shown a little larger; Init drops it.
    void SetSelected(bool value);
    bool IsSelected() const { return selected; }
    const OptionButtonInfo& Info() const { return info; }

    OptionButtonPoolObject* PoolObject = nullptr;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend struct SceneSetup;
    Engine::Handle<Engine::RichText> m_OptionName;
    Engine::Handle<Engine::RichText> m_DebugText;
    Engine::Handle<Engine::Button> button;
    OptionButtonInfo info;
    bool selected = false;
};
