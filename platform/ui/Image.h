#pragma once
// A sprite drawn over the rectangle, optionally keeping the sprite's aspect ratio, optionally filled
// only in part (a progress bar) along a direction.

#include "platform/ui/Graphic.h"

namespace Engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
    enum class FillOrigin { Start = 0, End = 1 };

    const SpriteRef& GetSprite() const { return sprite; }
    void SetSprite(SpriteRef value);
    Type GetType() const { return type; }
    void SetType(Type value);
    FillMethod GetFillMethod() const { return fillMethod; }
    void SetFillMethod(FillMethod value);
    FillOrigin GetFillOrigin() const { return fillOrigin; }
    void SetFillOrigin(FillOrigin value);
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float value);
    bool PreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool value);
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

    TextureRef MainTexture() const override { return sprite ? sprite->texture : nullptr; }
    // The part of the rectangle the sprite covers (after aspect fitting), in local space.
    Rect DrawnRect() const;

protected:
    void PopulateMesh(Mesh& mesh) override;

private:
    SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    float fillAmount = 1;
    bool preserveAspect = false;
};

} // namespace Engine
