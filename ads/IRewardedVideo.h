#pragma once
// Unlike the other ad unit interfaces, this one is not in the Ads namespace.

class IRewardedVideo {
public:
    virtual ~IRewardedVideo() = default;

    virtual void Preload() = 0;
    virtual void Show() = 0;
    virtual bool IsReady() const = 0;
    virtual bool IsFailed() const = 0;
    virtual bool IsClosed() const = 0;
    virtual bool IsRewarded() const = 0;
    virtual float TimeRequest() const = 0;
};
