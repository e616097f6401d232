#pragma once
// What plain and rich-text labels share: the text settings, a layout that is redone only when the
// text, a setting or the rectangle's size changed, and drawing through the shared glyph atlas.

#include <optional>
#include <string>

#include "platform/text/TextLayoutResult.h"
#include "platform/text/TextLayoutSettings.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"

namespace Engine {

class TextGraphic : public Graphic, public ILayoutElement {
public:
    const std::string& GetText() const { return text; }
    void SetText(std::string value);

    const std::string& Font() const { return settings.fontFamily; }
    void SetFont(std::string family);
    float FontSize() const { return settings.fontSize; }
    void SetFontSize(float size);
    FontStyle GetFontStyle() const { return settings.fontStyle; }
    void SetFontStyle(FontStyle style);
    TextAnchor Alignment() const { return settings.alignment; }
    void SetAlignment(TextAnchor alignment);
    // The paragraphs' base direction; Auto follows each paragraph's first letter.
    TextDirection Direction() const { return settings.direction; }
    void SetDirection(TextDirection direction);
    float LineSpacing() const { return settings.lineSpacing; }
    void SetLineSpacing(float spacing);
    HorizontalWrapMode HorizontalOverflow() const { return settings.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return settings.verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    bool BestFit() const { return settings.bestFit; }
    int BestFitMinSize() const { return settings.bestFitMinSize; }
    int BestFitMaxSize() const { return settings.bestFitMaxSize; }
    void SetBestFit(bool enabled, int minSize = 10, int maxSize = 40);
    void SetColor(Color value) override;

    // While the text is a beginning of `whole`, or such a beginning followed by `tail`, it is laid out
    // where the whole text followed by the tail puts it (the tail moved up behind the beginning):
    // a text typed letter by letter then keeps every word in place, its lines centred as they will
    // be. Any other text is laid out as usual. An empty `whole` ends this.
    void SetRevealLayout(std::string whole, std::string tail);

    // The font size the layout actually used (after best fit).
    float FontSizeUsed();

    // Where a text caret before UTF-16 unit `unit` of the laid-out text stands (the text's length:
    // after its end), in the label's local space: its x and the top and bottom of its line. An empty
    // text puts it where the alignment starts a line; a unit on no shown line has none.
    struct CaretSpot {
        float x = 0;
        float top = 0;
        float bottom = 0;
    };
    std::optional<CaretSpot> CaretAt(std::size_t unit);

    const ILayoutElement* AsLayoutElement() const override { return this; }
    float PreferredWidth() const override;
    float PreferredHeight() const override;

    TextureRef MainTexture() const override;

protected:
    TextGraphic() = default;
    void PopulateMesh(Mesh& mesh) override;
    bool NeedsRebuild() const override;

    // Lays out the text now when anything changed since the last layout.
    void EnsureLayout();
    bool LayoutDirty() const;
    TextLayoutSettings CurrentSettings() const;
    void MarkLayoutDirty();

    // The subclasses' layout: plain text or markup.
    virtual void RunLayout(const TextLayoutSettings& settings) = 0;
    virtual TextLayoutResult& LaidOut() = 0;
    virtual const TextLayoutResult& LaidOut() const = 0;

    // The units of the text shown and whether the tail follows them, when the text is a beginning
    // of the reveal layout's whole text (both given without markup).
    struct RevealPlan {
        std::size_t shown = 0;
        bool withTail = false;
    };
    std::optional<RevealPlan> PlanReveal(const std::u16string& textUnits, const std::u16string& wholeUnits,
                                         const std::u16string& tailUnits) const;
    // The laid-out whole text cut down to the plan.
    static TextLayoutResult Reveal(const TextLayoutResult& whole, std::size_t wholeLength, const RevealPlan& plan);

    std::string text;
    TextLayoutSettings settings;
    std::string revealWhole;
    std::string revealTail;

private:
    TextLayoutSettings laidOutWith;
    bool layoutDirty = true;
    bool everLaidOut = false;
};

Color32 ToColor32(Color color);
Color ToColor(Color32 color);

} // namespace Engine
