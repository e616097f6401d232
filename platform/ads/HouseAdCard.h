#pragma once
// The house network's full-screen ad: a card over everything else (its own canvas, sorted on top)
// promoting the game, with a close button. The rewarded card counts down to its reward and only
// then shows the close button. The SDK builds, updates and destroys it; a click on the close button
// or on the card itself goes back to the SDK as the player's close or click.

#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ads/AdFormat.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Engine::AdSdk {

class HouseAdCard : public Component {
public:
    // Above every canvas of the game.
    static constexpr int SortingOrder = 32000;

    // A new card on a root object that survives scene loads.
    static HouseAdCard* Create(AdFormat format);

    AdFormat Format() const { return format; }
    Button* CloseButton() const { return closeButton.Get(); }
    // The card itself: clicking it is a click on the ad.
    Button* CreativeButton() const { return creativeButton.Get(); }
    Text* Title() const { return title.Get(); }
    Text* Body() const { return body.Get(); }
    Text* Countdown() const { return countdown.Get(); }
    bool IsCloseButtonShown() const;

    void ShowCloseButton(bool shown);
    // "Reward in N s" while seconds are left, nothing once the reward is granted.
    void SetSecondsToReward(int seconds);

private:
    AdFormat format = AdFormat::Interstitial;
    Handle<Button> closeButton;
    Handle<Button> creativeButton;
    Handle<Text> title;
    Handle<Text> body;
    Handle<Text> countdown;
};

} // namespace Engine::AdSdk
