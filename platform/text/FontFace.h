#pragma once
// One loaded font file: the FreeType face for outlines and the HarfBuzz font for shaping. Shaping and
// glyph boxes work in font units, unhinted, so one shaping serves every size and a layout scales
// linearly; that is also what keeps headless layout identical to the drawn one.
//
// A colour emoji font (CBDT or sbix) has pictures in fixed-size strikes instead of outlines. Its
// glyph boxes come from the strike's picture metrics turned into font units, so it lays out like any
// other font, and its glyphs are drawn by resampling the strike's picture to the size asked for.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_font_t;
struct hb_buffer_t;

namespace Engine {

struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0; // UTF-16 offset in the shaped piece
    float advance = 0.0f;      // font units
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// A glyph's extent in whole pixels around its origin, y up. Empty when it draws nothing.
struct GlyphPixelBox {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    bool Empty() const { return right <= left || top <= bottom; }
    int Width() const { return right - left; }
    int Height() const { return top - bottom; }
};

class FontFace {
public:
    // Returns null when the file cannot be read as a font. Synthetic styles emulate bold or italic for
    // a family that lacks the real face.
    [[nodiscard]] static std::unique_ptr<FontFace> Load(FT_LibraryRec_* library, const std::filesystem::path& file,
                                                        int index, bool syntheticBold, bool syntheticItalic);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::filesystem::path& File() const { return file; }
    int Index() const { return index; }
    std::string FamilyName() const;
    bool SyntheticBold() const { return syntheticBold; }
    bool SyntheticItalic() const { return syntheticItalic; }
    // Glyphs are colour pictures from fixed-size strikes: drawn by RasterizeColour, not Rasterize.
    bool ColourBitmaps() const { return colourBitmaps; }

    float UnitsPerEm() const { return unitsPerEm; }
    // Font units; descender is positive downwards.
    float Ascender() const { return ascender; }
    float Descender() const { return descender; }
    float LineGap() const { return lineGap; }

    bool HasCodePoint(char32_t codePoint) const;

    // Shapes one piece of one script and direction without optional ligatures, so every character keeps
    // its own glyph where the script allows it (Arabic's required ligatures stay). `script` is an ISO 15924
    // tag ("Arab"); empty lets HarfBuzz guess it. Glyphs come in logical order, right-to-left pieces too:
    // the glyphs of one cluster stay in their visual order. Cached by piece, script and direction.
    const std::vector<ShapedGlyph>& Shape(std::u16string_view piece, bool rightToLeft = false,
                                          std::string_view script = {});

    GlyphPixelBox PixelBox(std::uint32_t glyph, std::int32_t size64);

    // Draws the glyph's coverage into an 8-bit buffer laid out as `box` (top row first). Returns false
    // when the glyph has no outline to draw.
    bool Rasterize(std::uint32_t glyph, std::int32_t size64, const GlyphPixelBox& box, std::uint8_t* pixels,
                   int pitch);
    // Draws a colour glyph into RGBA pixels (four bytes, alpha not premultiplied) laid out as `box`, top
    // row first, `pitch` bytes apart. Returns false for a face without colour strikes or a glyph with
    // no picture.
    bool RasterizeColour(std::uint32_t glyph, std::int32_t size64, const GlyphPixelBox& box, std::uint8_t* rgba,
                         int pitch);

private:
    FontFace() = default;

    struct Box {
        float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        bool known = false;
    };
    const Box& FontUnitBox(std::uint32_t glyph);
    // The strike a colour glyph of this size is drawn from: the smallest at least as large, so that
    // pictures are only ever shrunk, else the largest.
    int StrikeFor(std::int32_t size64) const;

    struct PieceHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
    };

    std::filesystem::path file;
    int index = 0;
    bool syntheticBold = false;
    bool syntheticItalic = false;
    bool colourBitmaps = false;
    FT_FaceRec_* face = nullptr;
    hb_font_t* shapingFont = nullptr;
    hb_buffer_t* buffer = nullptr;
    float unitsPerEm = 1000.0f;
    float ascender = 0.0f;
    float descender = 0.0f;
    float lineGap = 0.0f;
    std::vector<Box> boxes;
    using Shapes = std::unordered_map<std::u16string, std::vector<ShapedGlyph>, PieceHash, std::equal_to<>>;
    // By direction and script (one bit and an ISO 15924 tag), then by piece.
    std::unordered_map<std::uint64_t, Shapes> shapes;
    std::size_t cachedShapes = 0;
};

} // namespace Engine
