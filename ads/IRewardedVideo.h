#pragma once
// Unlike the other ad unit interfaces, this one is not in the Ads namespace.

#include "ads/IAdUnit.h"

class IRewardedVideo : public Ads::IAdUnit {
public:
    virtual bool IsClosed() const = 0;
    virtual bool IsRewarded() const = 0;
};
