#pragma once
// The house network's banner: a strip across the bottom (or top) of the screen in the banner's
// background colour, carrying the ad once one has loaded. Hidden banners deactivate the whole view.
// A click on the ad goes back to the SDK as a banner click.

#include <string>
#include <string_view>

#include "platform/events/Connection.h"
#include "platform/objects/Component.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/ads/BannerPosition.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Engine::AdSdk {

class HouseBannerView : public Component {
public:
    // Under the full-screen card, above the game.
    static constexpr int SortingOrder = 31000;
    // Reference pixels of the strip's height (the canvas is 1080 wide).
    static constexpr float Height = 170;

    // A new, hidden view on a root object that survives scene loads.
    static HouseBannerView* Create(const std::string& adUnitIdentifier, BannerPosition position);

    void SetPosition(BannerPosition position);
    BannerPosition Position() const { return position; }
    void SetBackgroundColor(Color color);
    Image* Strip() const { return strip.Get(); }
    Button* CreativeButton() const { return creativeButton.Get(); }
    Text* Caption() const { return caption.Get(); }
    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetCreativeShown(bool shown);
    bool IsCreativeShown() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnLanguageChanged(std::string_view language, std::string_view previous);

    BannerPosition position = BannerPosition::BottomCenter;
    Handle<Image> strip;
    Handle<Button> creativeButton;
    Handle<Text> caption;
    ScopedConnection languageChanged;
};

} // namespace Engine::AdSdk
