#include "platform/text/FontFace.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

namespace Engine {
namespace {

// The shear FreeType uses for its own synthetic oblique.
constexpr float ObliqueShear = 0x0366A / 65536.0f;
// Shaping memoises words; a label whose text keeps changing (counters, typing) must not grow it forever.
constexpr std::size_t MaxCachedShapes = 8192;

const hb_feature_t* NoLigatures()
{
    static const hb_feature_t features[2] = {
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    return features;
}

} // namespace

std::unique_ptr<FontFace> FontFace::Load(FT_LibraryRec_* library, const std::filesystem::path& file, int index,
                                         bool syntheticBold, bool syntheticItalic)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (!blob) {
        FT_Done_Face(face);
        return nullptr;
    }
    hb_face_t* shapingFace = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    hb_font_t* shapingFont = hb_font_create(shapingFace);
    hb_face_destroy(shapingFace);
    const int unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    hb_font_set_scale(shapingFont, unitsPerEm, unitsPerEm);

    std::unique_ptr<FontFace> result(new FontFace());
    result->file = file;
    result->index = index;
    result->syntheticBold = syntheticBold;
    result->syntheticItalic = syntheticItalic;
    result->face = face;
    result->shapingFont = shapingFont;
    result->buffer = hb_buffer_create();
    result->unitsPerEm = static_cast<float>(unitsPerEm);
    result->ascender = static_cast<float>(face->ascender);
    result->descender = static_cast<float>(-face->descender);
    if (result->ascender + result->descender <= 0.0f) {
        result->ascender = 0.8f * result->unitsPerEm;
        result->descender = 0.2f * result->unitsPerEm;
    }
    result->lineGap = std::max(0.0f, static_cast<float>(face->height) - result->ascender - result->descender);
    result->boxes.resize(static_cast<std::size_t>(face->num_glyphs));
    return result;
}

FontFace::~FontFace()
{
    hb_buffer_destroy(buffer);
    hb_font_destroy(shapingFont);
    FT_Done_Face(face);
}

std::string FontFace::FamilyName() const { return face->family_name ? face->family_name : ""; }

bool FontFace::HasCodePoint(char32_t codePoint) const { return FT_Get_Char_Index(face, codePoint) != 0; }

const std::vector<ShapedGlyph>& FontFace::Shape(std::u16string_view piece, bool rightToLeft, std::string_view script)
{
    const hb_script_t scriptTag =
        script.empty() ? HB_SCRIPT_INVALID : hb_script_from_string(script.data(), static_cast<int>(script.size()));
    const std::uint64_t kind = static_cast<std::uint64_t>(scriptTag) << 1 | (rightToLeft ? 1u : 0u);
    if (auto cache = shapes.find(kind); cache != shapes.end()) {
        if (auto found = cache->second.find(piece); found != cache->second.end())
            return found->second;
    }
    if (cachedShapes >= MaxCachedShapes) {
        shapes.clear();
        cachedShapes = 0;
    }

    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(piece.data()), static_cast<int>(piece.size()),
                        0, static_cast<int>(piece.size()));
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (scriptTag != HB_SCRIPT_INVALID)
        hb_buffer_set_script(buffer, scriptTag);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(shapingFont, buffer, NoLigatures(), 2);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const float boldExtra = syntheticBold ? unitsPerEm / 24.0f : 0.0f;
    std::vector<ShapedGlyph> glyphs(count);
    for (unsigned k = 0; k < count; ++k) {
        glyphs[k].glyph = infos[k].codepoint;
        glyphs[k].cluster = infos[k].cluster;
        glyphs[k].advance = static_cast<float>(positions[k].x_advance) + boldExtra;
        glyphs[k].offsetX = static_cast<float>(positions[k].x_offset);
        glyphs[k].offsetY = static_cast<float>(positions[k].y_offset);
    }
    if (rightToLeft) {
        // HarfBuzz hands right-to-left glyphs over in visual order; turn whole clusters around so the
        // clusters read logically while each keeps its glyphs in drawing order.
        std::reverse(glyphs.begin(), glyphs.end());
        for (std::size_t first = 0; first < glyphs.size();) {
            std::size_t last = first + 1;
            while (last < glyphs.size() && glyphs[last].cluster == glyphs[first].cluster)
                ++last;
            std::reverse(glyphs.begin() + static_cast<std::ptrdiff_t>(first), glyphs.begin() + static_cast<std::ptrdiff_t>(last));
            first = last;
        }
    }
    ++cachedShapes;
    return shapes[kind].emplace(std::u16string(piece), std::move(glyphs)).first->second;
}

const FontFace::Box& FontFace::FontUnitBox(std::uint32_t glyph)
{
    static const Box none{0, 0, 0, 0, true};
    if (glyph >= boxes.size())
        return none;
    Box& box = boxes[glyph];
    if (box.known)
        return box;
    box.known = true;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0)
        return box;
    FT_BBox bounds;
    FT_Outline_Get_CBox(&face->glyph->outline, &bounds);
    box.xMin = static_cast<float>(bounds.xMin);
    box.yMin = static_cast<float>(bounds.yMin);
    box.xMax = static_cast<float>(bounds.xMax);
    box.yMax = static_cast<float>(bounds.yMax);
    if (syntheticBold) {
        // Emboldening grows the outline by about the strength; a margin of twice that keeps corners in.
        const float grow = 2.0f * unitsPerEm / 24.0f;
        box.xMin -= grow, box.yMin -= grow, box.xMax += grow, box.yMax += grow;
    }
    if (syntheticItalic) {
        box.xMin += ObliqueShear * box.yMin;
        box.xMax += ObliqueShear * box.yMax;
    }
    return box;
}

GlyphPixelBox FontFace::PixelBox(std::uint32_t glyph, std::int32_t size64)
{
    const Box& box = FontUnitBox(glyph);
    if (box.xMax <= box.xMin || box.yMax <= box.yMin || size64 <= 0)
        return {};
    const double scale = static_cast<double>(size64) / 64.0 / unitsPerEm;
    GlyphPixelBox pixels;
    pixels.left = static_cast<int>(std::floor(box.xMin * scale));
    pixels.bottom = static_cast<int>(std::floor(box.yMin * scale));
    pixels.right = static_cast<int>(std::ceil(box.xMax * scale));
    pixels.top = static_cast<int>(std::ceil(box.yMax * scale));
    return pixels;
}

bool FontFace::Rasterize(std::uint32_t glyph, std::int32_t size64, const GlyphPixelBox& box, std::uint8_t* pixels,
                         int pitch)
{
    if (box.Empty() || size64 <= 0)
        return false;
    if (FT_Set_Char_Size(face, 0, size64, 72, 72) != 0)
        return false;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Outline* outline = &face->glyph->outline;
    if (syntheticBold) {
        const FT_Pos strength = size64 / 24;
        FT_Outline_EmboldenXY(outline, strength, strength);
    }
    if (syntheticItalic) {
        FT_Matrix shear{0x10000, static_cast<FT_Fixed>(ObliqueShear * 65536.0f), 0, 0x10000};
        FT_Outline_Transform(outline, &shear);
    }
    FT_Outline_Translate(outline, -static_cast<FT_Pos>(box.left) * 64, -static_cast<FT_Pos>(box.bottom) * 64);

    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(box.Height());
    bitmap.width = static_cast<unsigned>(box.Width());
    bitmap.pitch = pitch;
    bitmap.buffer = pixels;
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    return FT_Outline_Get_Bitmap(face->glyph->library, outline, &bitmap) == 0;
}

} // namespace Engine
