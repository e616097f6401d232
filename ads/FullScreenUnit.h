#pragma once
// What the interstitial and rewarded units over the ad SDK share: the unit's identifier and the test
// that an SDK callback is its own, the flags the scheduler polls and how each callback moves them,
// the display and click counts and the revenue forwarding. The units differ in their log lines,
// which are data here, and in their Preload and Show.

#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/AdInfo.h"
#include "platform/ads/FullScreenAdCallbacks.h"
#include "platform/events/Connection.h"

namespace Ads {

class FullScreenUnit {
public:
    // Each line is written with the unit's identifier after it.
    struct Lines {
        const char* loaded;
        const char* failed;
        const char* displayFailed;
        const char* displayed;
        const char* closed;
        // The ad format its revenue is forwarded under.
        const char* revenueFormat;
    };

    FullScreenUnit(const FullScreenUnit&) = delete;
    FullScreenUnit& operator=(const FullScreenUnit&) = delete;

protected:
    FullScreenUnit(std::string adsId, float requestTime, Lines lines);
    ~FullScreenUnit() = default;

    // Subscribes the shared handlers: loaded, load failed, display failed, displayed, hidden, clicked,
    // revenue paid. The unit keeps them until it goes.
    void HearSdk(Engine::AdSdk::FullScreenAdCallbacks& events);
    bool IsOurs(const std::string& adUnitId) const { return adUnitId == _adsId; }
    void Say(const char* line) const;

    bool _isOpened = false;
    bool _isFailed = false;
    bool _isLoaded = false;
    bool _isClosed = false;
    bool _isInitialized = false;
    std::string _adsId;
    float _timeRequest;
    Engine::ScopedConnections connections;

private:
    void OnLoaded(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnFailed(std::string adUnitId, Engine::AdSdk::AdError error);
    void OnDisplayFailed(std::string adUnitId, Engine::AdSdk::AdError error, Engine::AdSdk::AdInfo adInfo);
    void OnDisplayed(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnClosed(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnClick(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnAdRevenuePaidEvent(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);

    Lines lines;
};

} // namespace Ads
