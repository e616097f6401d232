/*
 * Turns a family name and style into a font index through fontconfig, and a font index and
 * character into the index of a loaded FontFace. ResolveFont keeps fontconfig's sorted candidates
 * for each request; FaceFor later walks them when the primary face lacks a character, and LoadFace
 * opens files only as they are needed. Results, failures included, are cached under string or
 * packed integer keys. Fonts and faces are only appended until destruction, so an index handed out
 * stays good.
 */
#include "platform/text/FontLibrary.h"

#include <algorithm>
#include <cctype>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/services/Log.h"

namespace Engine {
namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A pattern may list several family names, for instance in different languages, and a match on any
// of them counts.
bool HasFamily(FcPattern* pattern, std::string_view family)
{
    const std::string wanted = Lower(family);
    FcChar8* name = nullptr;
    for (int k = 0; FcPatternGetString(pattern, FC_FAMILY, k, &name) == FcResultMatch; ++k) {
        if (Lower(reinterpret_cast<const char*>(name)) == wanted)
            return true;
    }
    return false;
}

// Names that stand for whatever the system configures, so any match is the one asked for.
bool IsGenericFamily(std::string_view family)
{
    const std::string lower = Lower(family);
    for (const char* generic : {"sans-serif", "sans", "serif", "monospace", "mono", "system-ui", "cursive", "fantasy"}) {
        if (lower == generic)
            return true;
    }
    return false;
}

std::string FirstFamily(FcPattern* pattern)
{
    FcChar8* name = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch)
        return reinterpret_cast<const char*>(name);
    return "";
}

} // namespace

struct FontLibrary::FreeTypeLibrary {
    FT_Library handle = nullptr;
    FreeTypeLibrary()
    {
        if (FT_Init_FreeType(&handle) != 0) {
            handle = nullptr;
            Log::Error("FontLibrary: FreeType could not be initialised; text will not be drawn");
        }
    }
    ~FreeTypeLibrary()
    {
        if (handle)
            FT_Done_FreeType(handle);
    }
};

FontLibrary::FontLibrary() : freeType(std::make_unique<FreeTypeLibrary>())
{
    // Makes a configuration of its own, which the destructor must release. On failure it stays
    // null and ResolveFont answers -1 to each request.
    config = FcInitLoadConfigAndFonts();
    if (!config)
        Log::Error("FontLibrary: fontconfig could not load its configuration; text will not be drawn");
}

// The faces must be cleared here, while freeType still holds the open library. The configuration
// goes last, after the sets and patterns obtained with it.
FontLibrary::~FontLibrary()
{
    for (auto& font : fonts) {
        if (font.candidates)
            FcFontSetDestroy(font.candidates);
        if (font.request)
            FcPatternDestroy(font.request);
    }
    faces.clear();
    if (config)
        FcConfigDestroy(config);
}

FontLibrary& FontLibrary::Shared()
{
    static FontLibrary library;
    return library;
}

int FontLibrary::Resolve(std::string_view family, bool bold, bool italic)
{
    return ResolveFont(family, bold, italic, true);
}

// Returns an index into fonts, or -1 when nothing can be drawn. The key folds case and adds the
// style, so "DejaVu Sans" in bold becomes "dejavu sans|b|-".
int FontLibrary::ResolveFont(std::string_view family, bool bold, bool italic, bool warnIfMissing)
{
    std::string key = Lower(family);
    key += bold ? "|b" : "|-";
    key += italic ? "|i" : "|-";
    if (auto found = fontByRequest.find(key); found != fontByRequest.end())
        return found->second;
    if (!config || !freeType->handle) {
        fontByRequest.emplace(key, -1);
        return -1;
    }

    FcPattern* request = FcPatternCreate();
    const std::string familyName(family);
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
    FcPatternAddInteger(request, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(request, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(request, FC_SCALABLE, FcTrue);
    // The configuration's rules, such as aliases, come first and the defaults then fill what is
    // still open; sorting expects both to have been done.
    FcConfigSubstitute(config, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    // Sorted by closeness to the request. Trimming drops fonts that add no characters beyond those
    // before them, which keeps the fallback walk in FaceFor short.
    FcFontSet* candidates = FcFontSort(config, request, FcTrue, nullptr, &result);

    Font font;
    font.bold = bold;
    font.italic = italic;
    font.request = request;
    font.candidates = candidates;
    for (int k = 0; candidates && k < candidates->nfont && font.primary < 0; ++k) {
        font.primary = LoadFace(candidates->fonts[k], request);
        // The insert stands last because it has a side effect: a family is recorded only when a
        // warning is really due, and then warned about once.
        if (font.primary >= 0 && warnIfMissing && !familyName.empty() && !IsGenericFamily(familyName) &&
            !HasFamily(candidates->fonts[k], familyName) && warnedFamilies.insert(Lower(familyName)).second)
            Log::Warning("FontLibrary: font family '" + familyName + "' is not installed; using '" +
                         FirstFamily(candidates->fonts[k]) + "'");
    }
    if (font.primary < 0) {
        Log::Error("FontLibrary: no usable font for family '" + familyName + "'; text will not be drawn");
        if (candidates)
            FcFontSetDestroy(candidates);
        FcPatternDestroy(request);
        fontByRequest.emplace(key, -1);
        return -1;
    }
    // From here the entry owns the request and the candidates, which FaceFor needs for fallbacks
    // and the destructor frees.
    fonts.push_back(std::move(font));
    const int index = static_cast<int>(fonts.size()) - 1;
    fontByRequest.emplace(key, index);
    return index;
}

// Preparing merges the request with the candidate and applies the font rules, which is where a
// synthetic bold or slant is asked for.
int FontLibrary::LoadFace(FcPattern* candidate, FcPattern* request)
{
    FcPattern* prepared = FcFontRenderPrepare(config, request, candidate);
    if (!prepared)
        return -1;
    FcChar8* file = nullptr;
    int faceIndex = 0;
    FcBool embolden = FcFalse;
    FcMatrix* matrix = nullptr;
    if (FcPatternGetString(prepared, FC_FILE, 0, &file) != FcResultMatch) {
        FcPatternDestroy(prepared);
        return -1;
    }
    FcPatternGetInteger(prepared, FC_INDEX, 0, &faceIndex);
    FcPatternGetBool(prepared, FC_EMBOLDEN, 0, &embolden);
    const bool oblique = FcPatternGetMatrix(prepared, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix &&
                         matrix->xy != 0.0;
    // The string belongs to the prepared pattern, so it is copied before that is destroyed.
    const std::string path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(prepared);

    // The synthetic styles are part of the key because they change the glyphs: one file can be
    // loaded both plain and emboldened, while requests that agree share a face.
    const std::string key = path + "|" + std::to_string(faceIndex) + (embolden ? "|b" : "|-") + (oblique ? "|i" : "|-");
    if (auto found = faceByKey.find(key); found != faceByKey.end())
        return found->second;
    auto face = FontFace::Load(freeType->handle, path, faceIndex, embolden == FcTrue, oblique);
    if (!face) {
        Log::Warning("FontLibrary: cannot load font file '" + path + "'");
        faceByKey.emplace(key, -1);
        return -1;
    }
    faces.push_back(std::move(face));
    const int index = static_cast<int>(faces.size()) - 1;
    faceByKey.emplace(key, index);
    return index;
}

// Fontconfig answers an unknown name with its nearest match, so the first candidate must really
// carry the name; otherwise the result is -1.
int FontLibrary::InstalledFamilyFace(std::string_view family, bool bold, bool italic)
{
    std::string key = Lower(family);
    key += bold ? "|b" : "|-";
    key += italic ? "|i" : "|-";
    if (auto found = installedFamilyFace.find(key); found != installedFamilyFace.end())
        return found->second;
    int face = -1;
    const int font = ResolveFont(family, bold, italic, false);
    if (font >= 0) {
        const Font& entry = fonts[static_cast<std::size_t>(font)];
        if (entry.candidates && entry.candidates->nfont > 0 && HasFamily(entry.candidates->fonts[0], family))
            face = entry.primary;
    }
    installedFamilyFace.emplace(std::move(key), face);
    return face;
}

int FontLibrary::FaceFor(int font, char32_t codePoint, std::string_view preferredFamily, bool preferFirst)
{
    std::uint64_t preference = 0;
    if (!preferredFamily.empty()) {
        auto known = std::find(preferredFamilies.begin(), preferredFamilies.end(), preferredFamily);
        if (known == preferredFamilies.end())
            known = preferredFamilies.insert(known, std::string(preferredFamily));
        // 0 means no preference, and family i takes 2i + 1 or 2i + 2. The second family gives 3
        // with preferFirst and 4 without.
        preference = static_cast<std::uint64_t>(known - preferredFamilies.begin()) * 2 + (preferFirst ? 1 : 2);
    }
    // The character fills the low 32 bits: U+0041 with preference 3 gives 0x300000041.
    const std::uint64_t key = static_cast<std::uint64_t>(codePoint) | preference << 32;
    // Read the entry again after InstalledFamilyFace: resolving a family may grow `fonts`.
    if (const auto& cache = fonts[static_cast<std::size_t>(font)].faceByCodePoint; !cache.empty()) {
        if (auto found = cache.find(key); found != cache.end())
            return found->second;
    }
    // Copied as values, since a reference into fonts might not survive the InstalledFamilyFace
    // call below.
    const bool bold = fonts[static_cast<std::size_t>(font)].bold;
    const bool italic = fonts[static_cast<std::size_t>(font)].italic;
    const int preferred = preferredFamily.empty() ? -1 : InstalledFamilyFace(preferredFamily, bold, italic);
    const bool preferredHas = preferred >= 0 && faces[static_cast<std::size_t>(preferred)]->HasCodePoint(codePoint);
    Font& entry = fonts[static_cast<std::size_t>(font)];
    const bool primaryHas = faces[static_cast<std::size_t>(entry.primary)]->HasCodePoint(codePoint);
    // Stays the answer when no font has the character, so the primary face's missing glyph is
    // shown.
    int chosen = entry.primary;
    if (preferredHas && (preferFirst || !primaryHas)) {
        chosen = preferred;
    } else if (!primaryHas && entry.candidates) {
        // A colour emoji font also has digits, arrows and the like; text takes those from a text font
        // and the picture only where no other font has the character.
        int colourFace = -1;
        for (int k = 0; k < entry.candidates->nfont; ++k) {
            FcPattern* candidate = entry.candidates->fonts[k];
            FcCharSet* charset = nullptr;
            // The listed character set is tested first, so files without the character are not
            // opened; the loaded face then has to confirm it.
            if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch ||
                !FcCharSetHasChar(charset, codePoint))
                continue;
            const int face = LoadFace(candidate, entry.request);
            if (face < 0 || !faces[static_cast<std::size_t>(face)]->HasCodePoint(codePoint))
                continue;
            if (!faces[static_cast<std::size_t>(face)]->ColourBitmaps()) {
                chosen = face;
                // Forgets an earlier colour face, which would otherwise replace the text face
                // after the loop.
                colourFace = -1;
                break;
            }
            if (colourFace < 0)
                colourFace = face;
        }
        if (colourFace >= 0)
            chosen = colourFace;
    }
    // Stored even when nothing was found, so the walk runs once per character and preference.
    entry.faceByCodePoint.emplace(key, chosen);
    return chosen;
}

} // namespace Engine
