#pragma once
// What every ad unit answers, whatever its format: the scheduler preloads a unit, polls its flags,
// shows it, and after a failed load waits the unit's request time before asking again.

namespace Ads {

class IAdUnit {
public:
    virtual ~IAdUnit() = default;

    virtual void Preload() = 0;
    virtual void Show() = 0;
    virtual bool IsReady() const = 0;
    virtual bool IsFailed() const = 0;
    virtual float TimeRequest() const = 0;
};

} // namespace Ads
