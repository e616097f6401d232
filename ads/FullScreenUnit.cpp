/*
 * Tracks the life of one full-screen ad by turning SDK callbacks into flags that the owner polls.
 * A normal run is loaded, displayed, hidden; a failed load or display sets _isFailed instead. The
 * derived class has to call HearSdk before its first request, or the flags would never follow the
 * SDK.
 */
#include "ads/FullScreenUnit.h"

#include <utility>

#include "ads/AdReporting.h"
#include "platform/services/Log.h"

namespace Ads {

FullScreenUnit::FullScreenUnit(std::string adsId, float requestTime, Lines lines)
    : _adsId(std::move(adsId)), _timeRequest(requestTime), lines(lines)
{
}

void FullScreenUnit::HearSdk(Engine::AdSdk::FullScreenAdCallbacks& events)
{
    // Nothing here stops a second call, which would count each display and click twice; the
    // derived units guard the call with _isInitialized.
    connections += events.Loaded.Subscribe(this, &FullScreenUnit::OnLoaded);
    connections += events.LoadFailed.Subscribe(this, &FullScreenUnit::OnFailed);
    connections += events.DisplayFailed.Subscribe(this, &FullScreenUnit::OnDisplayFailed);
    connections += events.Displayed.Subscribe(this, &FullScreenUnit::OnDisplayed);
    connections += events.Hidden.Subscribe(this, &FullScreenUnit::OnClosed);
    connections += events.Clicked.Subscribe(this, &FullScreenUnit::OnClick);
    connections += events.RevenuePaid.Subscribe(this, &FullScreenUnit::OnAdRevenuePaidEvent);
}

void FullScreenUnit::Say(const char* line) const { Engine::Log::Info(line + _adsId); }

void FullScreenUnit::OnLoaded(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Say(lines.loaded);
    _isFailed = false;
    _isLoaded = true;
}

void FullScreenUnit::OnFailed(std::string adUnitId, Engine::AdSdk::AdError)
{
    if (!IsOurs(adUnitId))
        return;
    Say(lines.failed);
    _isLoaded = false;
    _isOpened = false;
    _isFailed = true;
}

void FullScreenUnit::OnDisplayFailed(std::string adUnitId, Engine::AdSdk::AdError, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Say(lines.displayFailed);
    // A failed display ends like a failed load: the ad is no longer ready, and a poller waiting
    // for the close sees IsFailed instead.
    _isLoaded = false;
    _isOpened = false;
    _isFailed = true;
}

void FullScreenUnit::OnDisplayed(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Say(lines.displayed);
    // Counted when the SDK confirms the display, not when Show is called, so a failed display adds
    // nothing.
    AdReporting::CountDisplay();
    _isClosed = false;
    // A displayed ad is used up; with this flag false the next Preload requests a new one.
    _isLoaded = false;
    _isOpened = true;
    _isFailed = false;
}

void FullScreenUnit::OnClosed(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Say(lines.closed);
    _isLoaded = false;
    _isOpened = false;
    _isFailed = false;
    // Stays set until the unit is used again, so a poll that runs only every half second still
    // finds it.
    _isClosed = true;
}

void FullScreenUnit::OnClick(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (IsOurs(adUnitId))
        AdReporting::CountClick();
}

void FullScreenUnit::OnAdRevenuePaidEvent(std::string adUnitId, Engine::AdSdk::AdInfo adInfo)
{
    if (IsOurs(adUnitId))
        AdReporting::ForwardRevenue(lines.revenueFormat, adInfo);
}

} // namespace Ads
