#pragma once

namespace Ads {

class IBanner {
public:
    virtual ~IBanner() = default;

    virtual void Preload() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsReady() const = 0;
    virtual bool IsFailed() const = 0;
    virtual float TimeShow() const = 0;
    virtual float TimeRequest() const = 0;
};

} // namespace Ads
