/*
 * Extends the common ad unit with a closed flag to poll.
 */
#pragma once

#include "ads/IAdUnit.h"

namespace Ads {

class IInterstitial : public IAdUnit {
public:
    virtual bool IsClosed() const = 0;
};

} // namespace Ads
