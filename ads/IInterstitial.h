#pragma once

namespace Ads {

class IInterstitial {
public:
    virtual ~IInterstitial() = default;

    virtual void Preload() = 0;
    virtual void Show() = 0;
    virtual bool IsReady() const = 0;
    virtual bool IsFailed() const = 0;
    virtual bool IsClosed() const = 0;
    virtual float TimeRequest() const = 0;
};

} // namespace Ads
