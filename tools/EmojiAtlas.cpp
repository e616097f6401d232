/*
 * Bakes the colour emoji of a font into one square-ish grid picture and a text table that says
 * where each emoji sits in it. WriteAll finds the font, has Bake build both results in memory, and
 * only then writes them to disk. Bake opens the font twice over, through FreeType for code points
 * and pictures and through HarfBuzz for shaping, collects the sequences with FindEmoji, and fills
 * the cells in the order of that sorted map. Glyph numbers tie the two libraries together: what
 * HarfBuzz shapes, FreeType draws. Failures surface as exceptions.
 */
#include "tools/EmojiAtlas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <unicode/uchar.h>

#include "tools/ArtFont.h"
#include "tools/PngFile.h"

namespace {

constexpr char32_t VariationSelector16 = 0xFE0F;
constexpr char32_t CombiningKeycap = 0x20E3;
constexpr char32_t FirstRegionalIndicator = 0x1F1E6;
constexpr char32_t LastRegionalIndicator = 0x1F1FF;
constexpr char32_t FirstSkinTone = 0x1F3FB;
constexpr char32_t LastSkinTone = 0x1F3FF;

bool Has(char32_t c, UProperty property) { return u_hasBinaryProperty(static_cast<UChar32>(c), property) != 0; }

// Code points that only join others into an emoji and draw nothing useful alone.
bool IsJoiningMark(char32_t c)
{
    // Skin tones and regional indicators are not listed here, so one that the font maps can still
    // enter as an emoji by itself.
    return c == 0x200D || c == CombiningKeycap || c == 0xFE0E || c == VariationSelector16 || (c >= 0xE0020 && c <= 0xE007F);
}

// Owns the FreeType and HarfBuzz handles of one font file. Both open face 0, which is why a glyph
// number from shaping can be passed to Picture.
class EmojiFont {
public:
    explicit EmojiFont(const std::filesystem::path& file)
    {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file.c_str(), 0, &face) != 0)
            throw std::runtime_error("FreeType cannot open " + file.string());
        // A bitmap font has no active size until one is selected, and loading a glyph needs one;
        // the first fixed size is taken.
        if (face->num_fixed_sizes > 0)
            FT_Select_Size(face, 0);
        blob = hb_blob_create_from_file(file.c_str());
        hbFace = hb_face_create(blob, 0);
        font = hb_font_create(hbFace);
    }
    ~EmojiFont()
    {
        // Released in reverse order of creation; the face must go before the library, which would
        // otherwise free it first.
        hb_font_destroy(font);
        hb_face_destroy(hbFace);
        hb_blob_destroy(blob);
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    // The handles are raw pointers, so a copy would release them a second time.
    EmojiFont(const EmojiFont&) = delete;
    EmojiFont& operator=(const EmojiFont&) = delete;

    // Every code point the font maps, in order.
    std::vector<char32_t> CodePoints() const
    {
        std::vector<char32_t> codePoints;
        FT_UInt glyph = 0;
        // The end of the character map is signalled by glyph 0, not by a special character code,
        // so the loop tests the glyph.
        for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
            codePoints.push_back(static_cast<char32_t>(c));
        return codePoints;
    }

    unsigned GlyphOf(char32_t c) const { return FT_Get_Char_Index(face, c); }

    // The one glyph the font draws for the sequence, or 0 when it draws several or none.
    unsigned ShapeToOneGlyph(const std::u32string& sequence) const
    {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(sequence.data()),
                            static_cast<int>(sequence.size()), 0, static_cast<int>(sequence.size()));
        // Shaping needs a direction and script; they are guessed from the buffer's contents, so
        // the text has to be added first.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        // After shaping, the codepoint field holds a glyph index, no longer a character. A base
        // and tone the font cannot combine come out as two glyphs and give 0; so does a single
        // missing glyph, whose index is 0 already.
        const unsigned glyph = count == 1 ? infos[0].codepoint : 0;
        hb_buffer_destroy(buffer);
        return glyph;
    }

    // The glyph's colour picture at the font's own size.
    std::optional<ArtRaster> Picture(unsigned glyph) const
    {
        if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return std::nullopt;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        // Plain outline glyphs render as grey coverage, not BGRA, and are turned away here along
        // with empty pictures.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0)
            return std::nullopt;
        // The bitmap sits in the face's one glyph slot and lasts only until the next glyph is
        // loaded.
        return ArtRaster::FromPremultipliedBgra8(bitmap.buffer, static_cast<int>(bitmap.width),
                                                 static_cast<int>(bitmap.rows), bitmap.pitch);
    }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* font = nullptr;
};

// Every emoji of at most two code points that the font draws as one glyph, with that glyph.
std::map<std::u32string, unsigned> FindEmoji(const EmojiFont& font)
{
    std::map<std::u32string, unsigned> found;
    const auto addShaped = [&](std::u32string sequence) {
        if (const unsigned glyph = font.ShapeToOneGlyph(sequence))
            found.emplace(std::move(sequence), glyph);
    };
    for (const char32_t c : font.CodePoints()) {
        const unsigned glyph = font.GlyphOf(c);
        // Digits, # and * carry the Unicode emoji property too, but below 0x80 they are ordinary
        // text; they come in later as keycaps.
        if (c < 0x80 || IsJoiningMark(c) || !Has(c, UCHAR_EMOJI))
            continue;
        // A symbol that is text by default (☺, ❤) is an emoji only with the variation selector; above
        // U+FFFF that pair no longer fits the rows' matching, and the symbol alone is taken.
        if (Has(c, UCHAR_EMOJI_PRESENTATION) || c > 0xFFFF)
            found.emplace(std::u32string(1, c), glyph);
        else
            found.emplace(std::u32string{c, VariationSelector16}, glyph);
        // The tone takes the place of the variation selector, which keeps the sequence at two code
        // points: 261d-fe0f untoned, 261d-1f3fb with the first tone.
        if (Has(c, UCHAR_EMOJI_MODIFIER_BASE))
            for (char32_t tone = FirstSkinTone; tone <= LastSkinTone; ++tone)
                addShaped({c, tone});
    }
    for (const char32_t c : std::u32string(U"0123456789#*"))
        addShaped({c, CombiningKeycap});
    // Every pair of regional indicators forms one glyph; the pairs that name no country all share the
    // font's unknown-flag glyph, the one most pairs map to, and are left out.
    std::map<std::u32string, unsigned> flags;
    // Counts how many pairs share a glyph. If glyph 7 serves 400 pairs and the others one each,
    // glyph 7 is the unknown flag and its 400 pairs are dropped.
    std::map<unsigned, int> pairsPerGlyph;
    for (char32_t first = FirstRegionalIndicator; first <= LastRegionalIndicator; ++first)
        for (char32_t second = FirstRegionalIndicator; second <= LastRegionalIndicator; ++second)
            if (const unsigned glyph = font.ShapeToOneGlyph({first, second})) {
                flags.emplace(std::u32string{first, second}, glyph);
                ++pairsPerGlyph[glyph];
            }
    const auto unknownFlag = std::max_element(pairsPerGlyph.begin(), pairsPerGlyph.end(),
                                              [](const auto& a, const auto& b) { return a.second < b.second; });
    // When no glyph is shared the highest count is 1, so there is no unknown flag and all pairs
    // stay. The end test must come first, as a font without flags leaves nothing to dereference.
    for (const auto& [pair, glyph] : flags)
        if (unknownFlag == pairsPerGlyph.end() || unknownFlag->second < 2 || glyph != unknownFlag->first)
            found.emplace(pair, glyph);
    return found;
}

// Lower-case hex without padding, joined by hyphens: U+2764 with its selector becomes 2764-fe0f.
std::string Key(const std::u32string& sequence)
{
    std::string key;
    for (const char32_t c : sequence) {
        if (!key.empty())
            key.push_back('-');
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(c), 16).ptr;
        key.append(digits, end);
    }
    return key;
}

std::string Number(double value)
{
    // to_chars ignores the locale, so the decimal separator is a point on any machine; a third is
    // written 0.333333.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr;
    return std::string(digits, end);
}

} // namespace

std::filesystem::path EmojiAtlas::DefaultFont()
{
    std::string error;
    const auto font = ArtFont::Open("Noto Color Emoji", error);
    if (!font)
        throw std::runtime_error(error);
    return font->File();
}

EmojiAtlas::Baked EmojiAtlas::Bake(const std::filesystem::path& fontFile, int cellSize)
{
    const EmojiFont font(fontFile);
    const auto emoji = FindEmoji(font);
    if (emoji.empty())
        throw std::runtime_error(fontFile.string() + " holds no colour emoji");

    // One clear pixel between cells keeps filtering from bleeding into a neighbour.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(emoji.size()))));
    // A row of n cells takes n * cellSize + n - 1 pixels. With a side limit of 1023 and 32
    // columns, 1024 / 32 - 1 gives 31, and 32 * 32 - 1 fills exactly 1023.
    if (cellSize == 0)
        cellSize = (MaxAtlasSide + 1) / columns - 1;
    if (cellSize < 4)
        throw std::runtime_error("the emoji cells must be at least 4 pixels");
    const int stride = cellSize + 1;
    // Division rounded up: 10 emoji make 4 columns, and (10 + 3) / 4 gives 3 rows.
    const int rows = static_cast<int>((emoji.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    Baked baked{ArtRaster(columns * stride - 1, rows * stride - 1), {}, {}, cellSize};
    // Doubles, because integer division would cut the fractions below to 0. With two rows of
    // 31-pixel cells the height is 63: the top row's lower edge is 1 - 31 / 63 = 0.507937, the
    // bottom row's 1 - 63 / 63 = 0.
    const double width = baked.atlas.Width();
    const double height = baked.atlas.Height();

    // Advances only for emoji that have a picture, so skipped ones leave no holes; the spare cells
    // gather at the end of the grid.
    int index = 0;
    for (const auto& [sequence, glyph] : emoji) {
        const auto picture = font.Picture(glyph);
        if (!picture)
            continue;
        const int x = (index % columns) * stride;
        const int y = (index / columns) * stride;
        // The font's pictures are a little wider than tall: fit the width, centre the height.
        const float scale = static_cast<float>(cellSize) / static_cast<float>(std::max(picture->Width(), picture->Height()));
        // A 136 by 128 picture in a 31-pixel cell becomes 31 wide and about 29.18 high, and is
        // moved down by about 0.91.
        const float w = picture->Width() * scale;
        const float h = picture->Height() * scale;
        baked.atlas.Draw(*picture, x + (cellSize - w) / 2, y + (cellSize - h) / 2, w, h);
        // UV rectangles count from the bottom of the picture.
        baked.table += Key(sequence) + " " + Number(x / width) + " " + Number(1.0 - (y + cellSize) / height) + " " +
                       Number(cellSize / width) + " " + Number(cellSize / height) + "\n";
        // Kept in step with the table: entry i, row i and cell i are the same emoji.
        baked.sequences.push_back(sequence);
        ++index;
    }
    return baked;
}

EmojiAtlas::Written EmojiAtlas::WriteAll(const std::filesystem::path& assetsFolder, int cellSize)
{
    // Baking comes first, so a missing font or a bad cell size throws before any folder or file is
    // touched.
    const Baked baked = Bake(DefaultFont(), cellSize);
    Written written{assetsFolder / AtlasFile, assetsFolder / TableFile, baked.atlas.Width(), baked.atlas.Height(),
                    baked.sequences.size()};
    std::filesystem::create_directories(written.atlas.parent_path());
    std::filesystem::create_directories(written.table.parent_path());
    std::string error;
    if (!PngFile::Write(written.atlas, baked.atlas, error))
        throw std::runtime_error(error);
    std::ofstream table(written.table, std::ios::binary | std::ios::trunc);
    table << baked.table;
    // Flushing here brings a write error to light while it can still be reported; a failed open
    // has already set the stream's error state and is caught as well.
    if (!table.flush())
        throw std::runtime_error("cannot write " + written.table.string());
    return written;
}
