/*
 * Keeps a label's text layout up to date and turns it into textured quads. Setters other than
 * SetColor store a changed value and mark the layout dirty; the work waits until something asks
 * for a result, when EnsureLayout compares the current settings and rectangle with those of the
 * last layout and calls the subclass's RunLayout if needed. PopulateMesh, CaretAt and the size
 * queries go through EnsureLayout first. Labels share one glyph atlas, and a mesh gets one section
 * for each atlas page it uses.
 */
#include "platform/ui/TextGraphic.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
namespace {

// One atlas for every label; each page is mirrored into a texture (white with coverage in alpha, or
// a colour page's own pixels) that is refreshed when the page has gained glyphs.
struct SharedAtlas {
    GlyphAtlas atlas{FontLibrary::Shared(), 1024};
    std::vector<TextureRef> textures;
    // Parallel to `textures`: the page version last copied into the texture at the same index.
    std::vector<std::uint64_t> versions;

    TextureRef Page(std::size_t index)
    {
        // A page that does not exist yet gives nullptr, which MainTexture passes on to its caller.
        if (index >= atlas.PageCount())
            return nullptr;
        if (textures.size() <= index) {
            textures.resize(index + 1);
            versions.resize(index + 1, ~0ull);
        }
        const GlyphAtlasPage& page = atlas.Page(index);
        if (!textures[index] || versions[index] != page.version) {
            std::vector<std::uint8_t> rgba;
            if (page.colour) {
                rgba = page.pixels;
            } else {
                // Filling with 255 makes the glyph white, and only each fourth byte then takes the
                // coverage: 128 becomes 255, 255, 255, 128. The vertex colour can then tint it.
                rgba.assign(page.pixels.size() * 4, 255);
                for (std::size_t i = 0; i < page.pixels.size(); ++i)
                    rgba[i * 4 + 3] = page.pixels[i];
            }
            // An existing texture object is refilled instead of replaced, so holders of its
            // TextureRef see the new glyphs.
            if (!textures[index])
                textures[index] = Texture::FromPixels("glyphs-" + std::to_string(index), page.width, page.height, std::move(rgba));
            else
                textures[index]->SetPixels(page.width, page.height, std::move(rgba));
            versions[index] = page.version;
        }
        return textures[index];
    }
};

SharedAtlas& Atlas()
{
    static SharedAtlas shared;
    return shared;
}

// Width, height and pivot have no setter that marks the layout dirty; this comparison is what
// notices a resized rectangle. A setting that is filled in by CurrentSettings must therefore be
// compared here as well.
bool SameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b)
{
    return a.fontFamily == b.fontFamily && a.fontSize == b.fontSize && a.fontStyle == b.fontStyle &&
           a.color == b.color && a.width == b.width && a.height == b.height && a.pivotX == b.pivotX &&
           a.pivotY == b.pivotY && a.alignment == b.alignment && a.lineSpacing == b.lineSpacing &&
           a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
           a.bestFit == b.bestFit && a.bestFitMinSize == b.bestFitMinSize && a.bestFitMaxSize == b.bestFitMaxSize &&
           a.language == b.language && a.direction == b.direction;
}

} // namespace

Color32 ToColor32(Color c)
{
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

Color ToColor(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

void TextGraphic::SetText(std::string value)
{
    // Until the first layout even an unchanged text marks the label dirty.
    if (value == text && everLaidOut)
        return;
    text = std::move(value);
    MarkLayoutDirty();
}

void TextGraphic::SetRevealLayout(std::string whole, std::string tail)
{
    if (whole == revealWhole && tail == revealTail)
        return;
    revealWhole = std::move(whole);
    revealTail = std::move(tail);
    MarkLayoutDirty();
}

// Tries "beginning plus tail" before "beginning alone". With whole "Hello" and tail "_", the text
// "He_" gives {2, true}, "He" gives {2, false} and "Hx" gives nothing, which means the text is
// laid out as usual. The tail goes first because a text ending in it might also be a plain
// beginning of the whole.
std::optional<TextGraphic::RevealPlan> TextGraphic::PlanReveal(const std::u16string& textUnits,
                                                               const std::u16string& wholeUnits,
                                                               const std::u16string& tailUnits) const
{
    if (wholeUnits.empty())
        return std::nullopt;
    const auto isBeginning = [&](std::size_t length) {
        return length <= wholeUnits.size() && textUnits.compare(0, length, wholeUnits, 0, length) == 0;
    };
    if (!tailUnits.empty() && textUnits.size() >= tailUnits.size() &&
        textUnits.compare(textUnits.size() - tailUnits.size(), tailUnits.size(), tailUnits) == 0 &&
        isBeginning(textUnits.size() - tailUnits.size()))
        return RevealPlan{textUnits.size() - tailUnits.size(), true};
    if (isBeginning(textUnits.size()))
        return RevealPlan{textUnits.size(), false};
    return std::nullopt;
}

// Expects `whole` to be the layout of the whole text followed by the tail, so that character
// `wholeLength` is the tail's first unit when the plan has a tail. The shift is the target
// position minus the tail's own: a tail laid out at x 100 that belongs at x 30 moves by -70.
TextLayoutResult TextGraphic::Reveal(const TextLayoutResult& whole, std::size_t wholeLength, const RevealPlan& plan)
{
    if (!plan.withTail)
        return whole.Revealed(plan.shown, whole.CharacterCount(), 0, 0);
    float dx = 0, dy = 0;
    float toX = 0, toY = 0, fromX = 0, fromY = 0;
    // With the whole text shown the tail already stands in its place, so the shift stays zero; it
    // also stays zero when either pen position is unavailable.
    if (plan.shown < wholeLength && whole.PenBefore(plan.shown, toX, toY) && whole.PenBefore(wholeLength, fromX, fromY)) {
        // The tail takes the next character's cell from the side that character is read from.
        const TextCharacter& next = whole.characters[plan.shown];
        const TextCharacter& tail = whole.characters[wholeLength];
        // Replaces the pen's x with the matching edge of the tail's cell: the right edge if the
        // next character reads right to left, otherwise the left one.
        fromX = next.rightToLeft ? tail.cursorX + tail.advance : tail.cursorX;
        dx = toX - fromX;
        dy = toY - fromY;
    }
    return whole.Revealed(plan.shown, wholeLength, dx, dy);
}

// Both flags are needed: one makes the next EnsureLayout run the layout, the other asks for the
// mesh to be built again.
void TextGraphic::MarkLayoutDirty()
{
    layoutDirty = true;
    SetVerticesDirty();
}

// This setter and those below do not compare with the old value, so setting the same one again
// still costs a layout.
void TextGraphic::SetFont(std::string family)
{
    settings.fontFamily = std::move(family);
    MarkLayoutDirty();
}

void TextGraphic::SetFontSize(float size)
{
    settings.fontSize = size;
    MarkLayoutDirty();
}

void TextGraphic::SetFontStyle(FontStyle style)
{
    settings.fontStyle = style;
    MarkLayoutDirty();
}

void TextGraphic::SetAlignment(TextAnchor alignment)
{
    settings.alignment = alignment;
    MarkLayoutDirty();
}

void TextGraphic::SetDirection(TextDirection direction)
{
    settings.direction = direction;
    MarkLayoutDirty();
}

void TextGraphic::SetLineSpacing(float spacing)
{
    settings.lineSpacing = spacing;
    MarkLayoutDirty();
}

void TextGraphic::SetHorizontalOverflow(HorizontalWrapMode mode)
{
    settings.horizontalOverflow = mode;
    MarkLayoutDirty();
}

void TextGraphic::SetVerticalOverflow(VerticalWrapMode mode)
{
    settings.verticalOverflow = mode;
    MarkLayoutDirty();
}

void TextGraphic::SetBestFit(bool enabled, int minSize, int maxSize)
{
    settings.bestFit = enabled;
    settings.bestFitMinSize = minSize;
    settings.bestFitMaxSize = maxSize;
    MarkLayoutDirty();
}

void TextGraphic::SetColor(Color value)
{
    Graphic::SetColor(value);
    // Only the colours change: recolour what is laid out instead of laying it out again.
    const Color32 colour = ToColor32(value);
    // A stale layout is left alone, since the next RunLayout gets the new colour from `settings`.
    // For a current one `laidOutWith` must change along with the glyphs, or SameSettings would see
    // a difference and force the layout this branch avoids.
    if (everLaidOut && !layoutDirty) {
        LaidOut().SetColor(colour);
        laidOutWith.color = colour;
    }
    settings.color = colour;
}

// Size and pivot are read from the rectangle at the time of the call; the copies in `settings` are
// not kept current.
TextLayoutSettings TextGraphic::CurrentSettings() const
{
    TextLayoutSettings current = settings;
    const RectTransform& rect = rectTransform();
    const Vector2 size = rect.Size();
    current.width = size.x;
    current.height = size.y;
    current.pivotX = rect.Pivot().x;
    current.pivotY = rect.Pivot().y;
    return current;
}

bool TextGraphic::LayoutDirty() const { return layoutDirty || !everLaidOut || !SameSettings(CurrentSettings(), laidOutWith); }

// The settings are captured once, so the layout and the later comparison use the same values. The
// flags change only after RunLayout returns; if it throws, the layout still counts as dirty. A new
// layout also outdates the mesh.
void TextGraphic::EnsureLayout()
{
    if (!LayoutDirty())
        return;
    laidOutWith = CurrentSettings();
    RunLayout(laidOutWith);
    layoutDirty = false;
    everLaidOut = true;
    SetVerticesDirty();
}

std::optional<TextGraphic::CaretSpot> TextGraphic::CaretAt(std::size_t unit)
{
    EnsureLayout();
    const TextLayoutResult& laid = LaidOut();
    const std::vector<TextCharacter>& characters = laid.characters;
    if (characters.empty() || laid.lines.empty()) {
        const Rect rect = RectOf(gameObject()).GetRect();
        // Reads the alignment as a 3 × 3 grid, row by row from the top left: 5 gives column 2 and
        // row 1, the right edge at middle height.
        const int column = static_cast<int>(settings.alignment) % 3, row = static_cast<int>(settings.alignment) / 3;
        // No line exists to measure, so the caret is 1.2 times the font size high: 24 for size 20.
        const float height = settings.fontSize * 1.2f;
        const float x = column == 0 ? rect.XMin() : column == 1 ? rect.Center().x : rect.XMax();
        const float top = row == 0 ? rect.YMax() : row == 1 ? rect.Center().y + height / 2 : rect.YMin() + height;
        return CaretSpot{x, top, top - height};
    }
    if (unit > characters.size())
        return std::nullopt;
    // After the end: beyond the last unit's cluster, in its reading direction.
    const bool end = unit == characters.size();
    const TextCharacter& at = characters[end ? unit - 1 : unit];
    // A unit whose line is negative or beyond the laid-out lines is not shown and has no caret.
    if (at.line < 0 || static_cast<std::size_t>(at.line) >= laid.lines.size())
        return std::nullopt;
    float x = at.readingX;
    if (end) {
        x = at.rightToLeft ? at.cursorX : at.cursorX + at.advance;
        // The last unit need not be the outermost one on its line, so the caret goes past the
        // furthest edge: the leftmost for right-to-left text, the rightmost otherwise.
        for (const TextCharacter& other : characters)
            if (other.line == at.line)
                x = at.rightToLeft ? std::min(x, other.cursorX) : std::max(x, other.cursorX + other.advance);
    }
    const TextLine& line = laid.lines[static_cast<std::size_t>(at.line)];
    return CaretSpot{x, line.top, line.bottom};
}

float TextGraphic::FontSizeUsed()
{
    EnsureLayout();
    return LaidOut().fontSizeUsed;
}

float TextGraphic::PreferredWidth() const
{
    // Layout groups ask through a const interface, yet the answer may need a layout first; the
    // cast lets the cached result be refreshed.
    const_cast<TextGraphic*>(this)->EnsureLayout();
    return LaidOut().preferredWidth;
}

float TextGraphic::PreferredHeight() const
{
    const_cast<TextGraphic*>(this)->EnsureLayout();
    return LaidOut().preferredHeight;
}

// Asking LayoutDirty instead of reading the flag also catches a rectangle that changed size
// without any setter being called.
bool TextGraphic::NeedsRebuild() const { return LayoutDirty(); }

TextureRef TextGraphic::MainTexture() const { return Atlas().Page(0); }

void TextGraphic::PopulateMesh(Mesh& mesh)
{
    EnsureLayout();
    TextLayoutResult& result = LaidOut();
    auto& shared = Atlas();
    // Has to come before the loops below, which read the glyphs' pages and texture coordinates,
    // and before Page(), which copies a page's pixels as they are at that moment.
    shared.atlas.FillUvs(result);
    const std::size_t quads = result.QuadCount();
    // Group the quads by atlas page so each page is drawn with its own texture.
    std::vector<std::vector<std::size_t>> byPage;
    for (std::size_t q = 0; q < quads; ++q) {
        const TextGlyph& glyph = result.glyphs[q];
        if (!glyph.Draws() || glyph.atlasPage < 0)
            continue;
        const auto page = static_cast<std::size_t>(glyph.atlasPage);
        if (byPage.size() <= page)
            byPage.resize(page + 1);
        byPage[page].push_back(q);
    }
    for (std::size_t page = 0; page < byPage.size(); ++page) {
        if (byPage[page].empty())
            continue;
        MeshSection section;
        section.texture = shared.Page(page);
        section.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
        for (std::size_t q : byPage[page]) {
            // Layout quads run top-left, top-right, bottom-right, bottom-left, with v from the top.
            auto vertex = [&](std::size_t k) {
                // Quad q owns vertices 4q to 4q + 3, so quad 3 uses 12 to 15.
                const TextVertex& v = result.vertices[q * 4 + k];
                // The layout counts v from the top while the mesh wants it from the bottom, hence
                // 1 - v.
                return UIVertex{Vector3(v.x, v.y), ToColor(v.color), {v.u, 1.0f - v.v}};
            };
            mesh.AddQuad(vertex(3), vertex(0), vertex(1), vertex(2));
        }
        section.indexCount = static_cast<std::uint32_t>(mesh.indices.size()) - section.firstIndex;
        mesh.sections.push_back(section);
    }
}

} // namespace Engine
