#pragma once
// The root of a user interface: a screen overlay scaled from a reference resolution (a portrait
// phone, 1080 × 1920) to the screen. Canvas units are reference pixels; world units are screen pixels.

#include "platform/objects/Component.h"
#include "platform/base/Math.h"

namespace Engine {

class RectTransform;

class Canvas : public Component {
public:
    // How the reference resolution meets a screen of another shape: a blend of fitting its width and
    // its height, or expanded so that the whole reference area is always on screen (the extra room of
    // a wider or taller window goes to the edges, where anchored elements move apart).
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    ScreenMatchMode MatchMode() const { return matchMode; }
    void SetMatchMode(ScreenMatchMode value);
    Vector2 ReferenceResolution() const { return referenceResolution; }
    void SetReferenceResolution(Vector2 value);
    // 0 fits the width, 1 the height, between them a blend in logarithmic space.
    float MatchWidthOrHeight() const { return matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float value);
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value) { sortingOrder = value; }
    float ScaleFactor() const { return scaleFactor; }

    // Canvases in drawing order: by sorting order, then in creation order.
    static std::vector<Canvas*> AllInDrawOrder();
    // Places every canvas for the current screen size.
    static void ApplyAll();

    void Apply();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    ScreenMatchMode matchMode = ScreenMatchMode::MatchWidthOrHeight;
    int sortingOrder = 0;
    float scaleFactor = 1;
};

} // namespace Engine
