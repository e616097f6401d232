/*
 * Opens a font through both FreeType and HarfBuzz, shapes text, measures glyphs and draws them
 * into buffers the caller supplies. Load settles whether the face has outlines or only colour
 * strikes, and that decides how FontUnitBox measures and which of the two drawing methods can
 * succeed. Shape works in font units; PixelBox scales the cached font-unit box to one size, and
 * the drawing methods lay their output out in such a box. Measuring and drawing share FreeType's
 * single glyph slot, so each draw sets its size and loads its glyph anew.
 */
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

// Static storage, because the caller gets a bare pointer. Shape passes the length as a literal 2,
// which must follow any change here.
const hb_feature_t* NoLigatures()
{
    static const hb_feature_t features[2] = {
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    return features;
}

struct Tap {
    int source;
    float weight;
};

// Which source pixels each target pixel along one axis takes, and how much, for a picture scaled by
// `scale` whose first source pixel starts `offset` target pixels from the first target pixel.
// Shrinking averages the area a target pixel covers; enlarging interpolates between the two nearest
// source pixels. Pixels off the picture are transparent, so edges fade as they should.
std::vector<std::vector<Tap>> Taps(int targetCount, int sourceCount, double offset, double scale)
{
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(targetCount));
    for (int t = 0; t < targetCount; ++t) {
        std::vector<Tap>& list = taps[static_cast<std::size_t>(t)];
        if (scale <= 1.0) {
            // The target pixel's span is mapped back to source coordinates. At scale 0.5 and
            // offset 0, target 0 spans 0 to 2, so sources 0 and 1 each overlap by 1 and weigh 0.5;
            // inside the picture the weights add up to 1.
            const double from = (t - offset) / scale, to = (t + 1 - offset) / scale;
            const int first = std::max(0, static_cast<int>(std::floor(from)));
            const int last = std::min(sourceCount - 1, static_cast<int>(std::ceil(to)) - 1);
            for (int s = first; s <= last; ++s) {
                const double overlap = std::min(to, s + 1.0) - std::max(from, static_cast<double>(s));
                if (overlap > 0.0)
                    list.push_back({s, static_cast<float>(overlap * scale)});
            }
        } else {
            // The halves convert between pixel edges and centres. At scale 2 and offset 0, target
            // 1 has centre 0.25 and takes 0.75 of source 0 and 0.25 of source 1; target 0 has
            // centre -0.25 and keeps only 0.75 of source 0.
            const double centre = (t + 0.5 - offset) / scale - 0.5;
            const int s = static_cast<int>(std::floor(centre));
            const auto fraction = static_cast<float>(centre - s);
            if (s >= 0 && s < sourceCount)
                list.push_back({s, 1.0f - fraction});
            if (s + 1 >= 0 && s + 1 < sourceCount)
                list.push_back({s + 1, fraction});
        }
    }
    return taps;
}

// Resamples premultiplied BGRA into straight RGBA. Mixing happens premultiplied, so transparent
// pixels add no dark fringe; a transparent pixel then takes its neighbours' colour, so that a
// filtering texture lookup at the picture's edge blends towards the picture, not towards black.
void ResamplePremultipliedBgra(const std::uint8_t* source, int sourceWidth, int sourceHeight, int sourcePitch,
                               double left, double top, double scaleX, double scaleY, std::uint8_t* target,
                               int width, int height, int pitch)
{
    // A source pixel's weight is its row weight times its column weight, so one list per axis
    // position is enough for the whole picture.
    const auto columns = Taps(width, sourceWidth, left, scaleX);
    const auto rows = Taps(height, sourceHeight, top, scaleY);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = target + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            float b = 0, g = 0, r = 0, a = 0;
            for (const Tap& row : rows[static_cast<std::size_t>(y)]) {
                const std::uint8_t* line = source + static_cast<std::ptrdiff_t>(row.source) * sourcePitch;
                for (const Tap& column : columns[static_cast<std::size_t>(x)]) {
                    const std::uint8_t* pixel = line + static_cast<std::ptrdiff_t>(column.source) * 4;
                    const float weight = row.weight * column.weight;
                    b += pixel[0] * weight, g += pixel[1] * weight, r += pixel[2] * weight, a += pixel[3] * weight;
                }
            }
            std::uint8_t* pixel = out + static_cast<std::ptrdiff_t>(x) * 4;
            const float alpha = std::clamp(a, 0.0f, 255.0f);
            pixel[3] = static_cast<std::uint8_t>(std::lround(alpha));
            // Testing the rounded alpha keeps zero out of the division, since a non-zero byte
            // means a is at least 0.5. Red 64 at alpha 128 becomes 64 * 255 / 128 = 127.5, stored
            // as 128.
            const float unpremultiply = pixel[3] > 0 ? 255.0f / a : 0.0f;
            pixel[0] = static_cast<std::uint8_t>(std::lround(std::clamp(r * unpremultiply, 0.0f, 255.0f)));
            pixel[1] = static_cast<std::uint8_t>(std::lround(std::clamp(g * unpremultiply, 0.0f, 255.0f)));
            pixel[2] = static_cast<std::uint8_t>(std::lround(std::clamp(b * unpremultiply, 0.0f, 255.0f)));
        }
    }
    // A second pass, because the neighbours to the right and below must be finished first. Filled
    // pixels keep alpha 0 and are skipped as sources, so colour spreads one pixel only and the
    // scan order does not matter.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = target + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * 4;
            if (pixel[3] != 0)
                continue;
            int sum[3] = {0, 0, 0}, count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const std::uint8_t* near = target + static_cast<std::ptrdiff_t>(ny) * pitch + static_cast<std::ptrdiff_t>(nx) * 4;
                    if (near[3] == 0)
                        continue;
                    sum[0] += near[0], sum[1] += near[1], sum[2] += near[2];
                    ++count;
                }
            if (count > 0)
                for (int c = 0; c < 3; ++c)
                    pixel[c] = static_cast<std::uint8_t>(sum[c] / count);
        }
    }
}

} // namespace

// Each library opens the file for itself, and a failure closes the FreeType face before returning.
// The FreeType library must outlive the result, whose destructor calls FT_Done_Face.
std::unique_ptr<FontFace> FontFace::Load(FT_LibraryRec_* library, const std::filesystem::path& file, int index,
                                         bool syntheticBold, bool syntheticItalic)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &face) != 0)
        return nullptr;
    // A face with outlines takes the outline path even if it also has colour. One with neither
    // outlines nor colour strikes is refused.
    const bool colourBitmaps = !FT_IS_SCALABLE(face) && FT_HAS_COLOR(face) && FT_HAS_FIXED_SIZES(face);
    if (!FT_IS_SCALABLE(face) && !colourBitmaps) {
        FT_Done_Face(face);
        return nullptr;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (!blob) {
        FT_Done_Face(face);
        return nullptr;
    }
    hb_face_t* shapingFace = hb_face_create(blob, static_cast<unsigned>(index));
    // HarfBuzz counts references: the face holds the blob and the font holds the face, so only the
    // local references are dropped here and below.
    hb_blob_destroy(blob);
    hb_font_t* shapingFont = hb_font_create(shapingFace);
    // FreeType gives a font without outlines no units per em; its advances are still in the head table's.
    const int unitsPerEm = face->units_per_EM > 0                   ? face->units_per_EM
                           : hb_face_get_upem(shapingFace) > 0u ? static_cast<int>(hb_face_get_upem(shapingFace))
                                                                   : 1000;
    hb_face_destroy(shapingFace);
    // A scale equal to the units per em makes HarfBuzz report positions in font units, independent
    // of the drawn size.
    hb_font_set_scale(shapingFont, unitsPerEm, unitsPerEm);

    std::unique_ptr<FontFace> result(new FontFace());
    result->file = file;
    result->index = index;
    // A picture is neither thickened nor slanted, as other software shows emoji in bold or italic text.
    result->syntheticBold = syntheticBold && !colourBitmaps;
    result->syntheticItalic = syntheticItalic && !colourBitmaps;
    result->colourBitmaps = colourBitmaps;
    result->face = face;
    result->shapingFont = shapingFont;
    result->buffer = hb_buffer_create();
    result->unitsPerEm = static_cast<float>(unitsPerEm);
    result->ascender = static_cast<float>(face->ascender);
    result->descender = static_cast<float>(-face->descender);
    // While the height is not positive, the metrics fall back from FreeType's to HarfBuzz's and
    // then to fixed shares of the em, 800 and 200 at 1000 units, so the height is never zero.
    if (hb_font_extents_t extents{}; result->ascender + result->descender <= 0.0f &&
                                     hb_font_get_h_extents(shapingFont, &extents) &&
                                     extents.ascender - extents.descender > 0) {
        result->ascender = static_cast<float>(extents.ascender);
        result->descender = static_cast<float>(-extents.descender);
    }
    if (result->ascender + result->descender <= 0.0f) {
        result->ascender = 0.8f * result->unitsPerEm;
        result->descender = 0.2f * result->unitsPerEm;
    }
    // For example 1200 - 900 - 250 = 50. The clamp covers faces whose stated height is below
    // ascender plus descender.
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

// The result refers into the cache. New entries leave it valid, as unordered_map does not move its
// elements, but a miss on a full cache destroys every entry, so a caller must not keep the
// reference across further calls.
const std::vector<ShapedGlyph>& FontFace::Shape(std::u16string_view piece, bool rightToLeft, std::string_view script)
{
    const hb_script_t scriptTag =
        script.empty() ? HB_SCRIPT_INVALID : hb_script_from_string(script.data(), static_cast<int>(script.size()));
    // Widened before the shift so the 32-bit tag loses no bit. An empty script has tag 0, which
    // gives guessed pieces their own keys, 0 and 1.
    const std::uint64_t kind = static_cast<std::uint64_t>(scriptTag) << 1 | (rightToLeft ? 1u : 0u);
    if (auto cache = shapes.find(kind); cache != shapes.end()) {
        if (auto found = cache->second.find(piece); found != cache->second.end())
            return found->second;
    }
    // The count spans all scripts and directions. Checking after the lookup means a hit never
    // empties the cache.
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
    // Fills in only what is still unset, so the direction and a given script stand.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(shapingFont, buffer, NoLigatures(), 2);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    // The same 1/24 em that Rasterize uses as its strength; at 1000 units each advance grows by
    // about 41.7.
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
        // Glyphs a, b, c with visual clusters 2, 2, 0 are now c, b, a. Turning the run of cluster
        // 2 back gives c, a, b: the clusters read 0, 2, 2 and a still comes before b.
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
    // Set before loading, so a glyph that fails to load or draws nothing keeps its zero box and is
    // not tried again.
    box.known = true;
    if (colourBitmaps) {
        // The largest strike's picture, its metrics read without decoding it.
        int largest = 0;
        for (int k = 1; k < face->num_fixed_sizes; ++k)
            if (face->available_sizes[k].y_ppem > face->available_sizes[largest].y_ppem)
                largest = k;
        const FT_Bitmap_Size& strike = face->available_sizes[largest];
        if (strike.x_ppem <= 0 || strike.y_ppem <= 0 || FT_Select_Size(face, largest) != 0 ||
            FT_Load_Glyph(face, glyph, FT_LOAD_COLOR | FT_LOAD_BITMAP_METRICS_ONLY) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_BITMAP || face->glyph->bitmap.width == 0 ||
            face->glyph->bitmap.rows == 0)
            return box;
        // Strike sizes are in 64ths of a pixel. With 2048 units and 128 pixels per em, stored as
        // 8192, one strike pixel is 2048 * 64 / 8192 = 16 units.
        const float unitsX = unitsPerEm * 64.0f / static_cast<float>(strike.x_ppem);
        const float unitsY = unitsPerEm * 64.0f / static_cast<float>(strike.y_ppem);
        box.xMin = static_cast<float>(face->glyph->bitmap_left) * unitsX;
        box.xMax = static_cast<float>(face->glyph->bitmap_left + static_cast<int>(face->glyph->bitmap.width)) * unitsX;
        box.yMax = static_cast<float>(face->glyph->bitmap_top) * unitsY;
        box.yMin = static_cast<float>(face->glyph->bitmap_top - static_cast<int>(face->glyph->bitmap.rows)) * unitsY;
        return box;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0)
        return box;
    FT_BBox bounds;
    // The control box also encloses the curves' control points, so it may exceed the shape but
    // never cuts it.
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
        // The shear adds about 0.21 * y to x: for y from -200 to 700 the left edge moves about 43
        // left and the right edge about 149 right. It follows the bold margin, as Rasterize also
        // emboldens before it slants.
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
    // A size64 of 1024 is 16 pixels per em, so at 1000 units the scale is 0.016. An x range of 50
    // to 540 becomes 0.8 to 8.64 and is rounded outwards to 0 and 9, keeping partly covered
    // pixels.
    const double scale = static_cast<double>(size64) / 64.0 / unitsPerEm;
    GlyphPixelBox pixels;
    pixels.left = static_cast<int>(std::floor(box.xMin * scale));
    pixels.bottom = static_cast<int>(std::floor(box.yMin * scale));
    pixels.right = static_cast<int>(std::ceil(box.xMax * scale));
    pixels.top = static_cast<int>(std::ceil(box.yMax * scale));
    return pixels;
}

int FontFace::StrikeFor(std::int32_t size64) const
{
    // With strikes of 32 and 128 pixels, size 20 takes 32, size 40 takes 128, and size 200 falls
    // back to 128. The caller must make sure that there is at least one strike.
    int chosen = -1, largest = 0;
    for (int k = 0; k < face->num_fixed_sizes; ++k) {
        const FT_Pos ppem = face->available_sizes[k].y_ppem;
        if (ppem > face->available_sizes[largest].y_ppem)
            largest = k;
        if (ppem >= size64 && (chosen < 0 || ppem < face->available_sizes[chosen].y_ppem))
            chosen = k;
    }
    return chosen >= 0 ? chosen : largest;
}

// The strike used here may differ from the largest one, which FontUnitBox measured, so placement
// reads the loaded glyph's own metrics. On success every pixel of the box is overwritten,
// transparent ones included.
bool FontFace::RasterizeColour(std::uint32_t glyph, std::int32_t size64, const GlyphPixelBox& box, std::uint8_t* rgba,
                               int pitch)
{
    if (!colourBitmaps || box.Empty() || size64 <= 0 || face->num_fixed_sizes <= 0)
        return false;
    const int strikeIndex = StrikeFor(size64);
    const FT_Bitmap_Size& strike = face->available_sizes[strikeIndex];
    if (strike.x_ppem <= 0 || strike.y_ppem <= 0 || FT_Select_Size(face, strikeIndex) != 0 ||
        FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0 || face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
        return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0 || bitmap.pitch <= 0)
        return false;
    // The strike's picture scaled to the size, placed where its metrics put it in the box.
    const double scaleX = static_cast<double>(size64) / static_cast<double>(strike.x_ppem);
    const double scaleY = static_cast<double>(size64) / static_cast<double>(strike.y_ppem);
    // At scale 0.25, a bitmap_left of 8 and a box.left of 1 start the picture 8 * 0.25 - 1 = 1
    // pixel in. Buffer rows run downwards, so the vertical offset is taken from box.top.
    const double left = face->glyph->bitmap_left * scaleX - box.left;
    const double top = box.top - face->glyph->bitmap_top * scaleY;
    ResamplePremultipliedBgra(bitmap.buffer, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), bitmap.pitch,
                              left, top, scaleX, scaleY, rgba, box.Width(), box.Height(), pitch);
    return true;
}

// Applies bold and slant in the order FontUnitBox allowed for them, so the shape fits its box.
// FreeType writes only where the outline has coverage, so the caller must pass a zeroed buffer.
bool FontFace::Rasterize(std::uint32_t glyph, std::int32_t size64, const GlyphPixelBox& box, std::uint8_t* pixels,
                         int pitch)
{
    if (colourBitmaps || box.Empty() || size64 <= 0)
        return false;
    // At 72 dots per inch a point is a pixel, so size64 counts 64ths of a pixel.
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
    // FreeType puts the origin at the bitmap's bottom left, so the box corner is moved there. A
    // shift by whole pixels leaves the coverage unchanged.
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
