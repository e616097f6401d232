/*
 * Extends the common ad unit with hiding and a display time.
 */
#pragma once

#include "ads/IAdUnit.h"

namespace Ads {

class IBanner : public IAdUnit {
public:
    virtual void Hide() = 0;
    virtual float TimeShow() const = 0;
};

} // namespace Ads
