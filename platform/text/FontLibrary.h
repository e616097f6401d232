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
    int FaceFor(int font, char32_t codePoint);
    int PrimaryFace(int font) const { return fonts[static_cast<std::size_t>(font)].primary; }

    FontFace& Face(int face) { return *faces[static_cast<std::size_t>(face)]; }
    std::size_t FaceCount() const { return faces.size(); }

private:
    struct Font {
        _FcPattern* request = nullptr;
        _FcFontSet* candidates = nullptr; // sorted by closeness, the primary first
        int primary = -1;
        std::unordered_map<char32_t, int> faceByCodePoint;
    };

    int LoadFace(_FcPattern* candidate, _FcPattern* request);

    struct FreeTypeLibrary;
    std::unique_ptr<FreeTypeLibrary> freeType;
    _FcConfig* config = nullptr;
    std::vector<Font> fonts;
    std::unordered_map<std::string, int> fontByRequest;
    std::vector<std::unique_ptr<FontFace>> faces;
    std::unordered_map<std::string, int> faceByKey;
    std::unordered_set<std::string> warnedFamilies;
};

} // namespace Engine
