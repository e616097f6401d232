#pragma once
// Finds fonts through fontconfig and keeps their faces loaded. A font is a request (family, bold,
// italic) resolved once; it has a primary face and, for code points the primary lacks, fallback faces
// taken in fontconfig's order of closeness. Faces are shared between fonts and addressed by index,
// which is what laid-out glyphs and the glyph atlas refer to.
//
// Single-threaded, like the rest of the frame loop. Shared() serves the game; tests may make their own.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/text/FontFace.h"

struct _FcConfig;
struct _FcFontSet;
struct _FcPattern;

namespace Engine {

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    static FontLibrary& Shared();

    // A font index, or -1 when no usable font is installed at all. An unknown family resolves to
    // fontconfig's nearest match, with a warning once.
    int Resolve(std::string_view family, bool bold, bool italic);

    // The face that draws `codePoint` for font `font`: the primary face when it has the glyph,
    // otherwise the first fallback that does, otherwise the primary (which shows its missing-glyph box).
    // A preferred family (the script's or the language's own, "Noto Sans Arabic") is asked first, in
    // the font's weight and slant, when it is installed and has the glyph; `preferFirst` false asks it
    // only after the primary face.
    int FaceFor(int font, char32_t codePoint, std::string_view preferredFamily = {}, bool preferFirst = true);
    int PrimaryFace(int font) const { return fonts[static_cast<std::size_t>(font)].primary; }

    FontFace& Face(int face) { return *faces[static_cast<std::size_t>(face)]; }
    std::size_t FaceCount() const { return faces.size(); }

private:
    struct Font {
        _FcPattern* request = nullptr;
        _FcFontSet* candidates = nullptr; // sorted by closeness, the primary first
        int primary = -1;
        bool bold = false;
        bool italic = false;
        std::unordered_map<std::uint64_t, int> faceByCodePoint; // code point | preference << 32
    };

    int LoadFace(_FcPattern* candidate, _FcPattern* request);
    int ResolveFont(std::string_view family, bool bold, bool italic, bool warnIfMissing);
    // The primary face of the installed family, or -1 when fontconfig would substitute another.
    int InstalledFamilyFace(std::string_view family, bool bold, bool italic);

    struct FreeTypeLibrary;
    std::unique_ptr<FreeTypeLibrary> freeType;
    _FcConfig* config = nullptr;
    std::vector<Font> fonts;
    std::unordered_map<std::string, int> fontByRequest;
    std::vector<std::unique_ptr<FontFace>> faces;
    std::unordered_map<std::string, int> faceByKey;
    std::unordered_set<std::string> warnedFamilies;
    std::vector<std::string> preferredFamilies;
    std::unordered_map<std::string, int> installedFamilyFace;
};

} // namespace Engine
