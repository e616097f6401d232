/*
 * Finds an installed font through fontconfig, opens it with FreeType and renders from it in two
 * ways: one colour emoji as a raster, or a line of text as a coverage mask. Open is the only step
 * that touches fontconfig; it keeps the file's path and an opened face, which both renderers then
 * share. Each renderer sets the face up for its own use, so the face's size and glyph slot hold
 * only what the latest call left there.
 */
#include "tools/ArtFont.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

// Owns both FreeType handles. The face goes first because it belongs to the library, and the null
// checks cover an Open that failed between the two.
struct ArtFont::FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeType()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// Defined here, where FreeType is a complete type, since destroying the member that owns it needs
// the full definition.
ArtFont::~ArtFont() = default;

std::unique_ptr<ArtFont> ArtFont::Open(const std::string& pattern, std::string& error)
{
    std::filesystem::path path;
    // A configuration of our own, freed here: fontconfig's implicit default one is never released.
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
        // Both substitutions have to come before the match, which expects a request with the
        // configuration's rules and the default values filled in.
        FcConfigSubstitute(config, request, FcMatchPattern);
        FcDefaultSubstitute(request);
        FcResult result;
        // Returns the closest font rather than an exact one, so a misspelt family usually yields
        // some other installed font and not an error.
        FcPattern* match = FcFontMatch(config, request, &result);
        FcChar8* found = nullptr;
        // The string belongs to the match, so it is copied into path before the match is
        // destroyed.
        if (match && FcPatternGetString(match, FC_FILE, 0, &found) == FcResultMatch)
            path = reinterpret_cast<const char*>(found);
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(request);
        FcConfigDestroy(config);
    }
    if (path.empty()) {
        error = "no installed font matches \"" + pattern + "\"";
        return nullptr;
    }
    std::unique_ptr<ArtFont> font(new ArtFont);
    font->file = path;
    font->freeType = std::make_unique<FreeType>();
    // The library must exist before the face. If either call fails, returning drops font, and its
    // destructor releases whatever was opened.
    if (FT_Init_FreeType(&font->freeType->library) != 0 ||
        FT_New_Face(font->freeType->library, path.c_str(), 0, &font->freeType->face) != 0) {
        error = "FreeType cannot open " + path.string();
        return nullptr;
    }
    return font;
}

std::optional<ArtRaster> ArtFont::Emoji(char32_t codePoint)
{
    FT_Face face = freeType->face;
    // Bitmap emoji fonts come in fixed sizes and cannot be scaled freely, so the first size on
    // offer is selected.
    if (face->num_fixed_sizes > 0)
        FT_Select_Size(face, 0);
    const FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
    // Glyph index 0 is the font's "missing" glyph, which must not pass for an emoji.
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return std::nullopt;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // A glyph without colour renders as grey coverage, which has one byte per pixel instead of
    // four and cannot be read as BGRA.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        return std::nullopt;
    return ArtRaster::FromPremultipliedBgra8(bitmap.buffer, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows),
                                             bitmap.pitch);
}

ArtFont::Mask ArtFont::Text(std::string_view text, int pixelSize, int margin)
{
    FT_Face face = freeType->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // First pass: the pen positions and the ink's extent around the baseline.
    struct Placed {
        int left, top, width, rows;
        std::vector<unsigned char> pixels;
    };
    std::vector<Placed> glyphs;
    int pen = 0;
    // Starts as an inverted, empty box. If no glyph has ink, as with an empty text or only spaces,
    // minX stays above maxX and an empty mask is returned.
    int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    FT_UInt previous = 0;
    for (char c : text) {
        // Without the cast a byte above 127 could be negative and turn into a huge code point.
        const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
        if (previous && FT_HAS_KERNING(face)) {
            FT_Vector kerning;
            FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kerning);
            // FreeType's distances here are in 1/64 pixel, so the shift by 6 gives whole pixels:
            // 640 becomes 10.
            pen += static_cast<int>(kerning.x >> 6);
        }
        previous = glyph;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Placed placed{pen + slot->bitmap_left, slot->bitmap_top, static_cast<int>(slot->bitmap.width),
                      static_cast<int>(slot->bitmap.rows), {}};
        // The pixels are copied because the next glyph loaded reuses the slot. Rows are read by
        // pitch, which can be larger than the width.
        for (int y = 0; y < placed.rows; ++y)
            for (int x = 0; x < placed.width; ++x)
                placed.pixels.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
        if (placed.width > 0 && placed.rows > 0) {
            minX = std::min(minX, placed.left);
            maxX = std::max(maxX, placed.left + placed.width);
            // bitmap_top counts upwards from the baseline while rows run downwards, hence the
            // sign. A glyph with top 12 and 15 rows covers -12 to 3.
            minY = std::min(minY, -placed.top);
            maxY = std::max(maxY, -placed.top + placed.rows);
        }
        glyphs.push_back(std::move(placed));
        pen += static_cast<int>(slot->advance.x >> 6);
    }
    Mask mask;
    if (minX > maxX)
        return mask;
    // Ink from 1 to 41 with a margin of 2 gives a width of 44, the margin being added on both
    // sides.
    mask.width = maxX - minX + 2 * margin;
    mask.height = maxY - minY + 2 * margin;
    mask.coverage.assign(static_cast<std::size_t>(mask.width) * mask.height, 0.0f);
    for (const Placed& g : glyphs)
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                const int mx = g.left - minX + margin + x;
                const int my = -g.top - minY + margin + y;
                float& cell = mask.coverage[static_cast<std::size_t>(my) * mask.width + mx];
                // Kerned neighbours can overlap. Their coverage adds up but is capped at full: 200
                // and 100 out of 255 would make 1.18 and are stored as 1.
                cell = std::min(1.0f, cell + g.pixels[static_cast<std::size_t>(y) * g.width + x] / 255.0f);
            }
    return mask;
}
