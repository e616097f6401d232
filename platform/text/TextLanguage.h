#pragma once
// The language that text without a language of its own is laid out in: the interface language, which
// the localization service keeps here. A BCP 47 tag ("en", "pt-BR", "ar", "ja"); empty reads as English.

#include <string>
#include <string_view>

namespace Engine {

class TextLanguage {
public:
    static std::string Interface();
    static void SetInterface(std::string_view tag);

    static bool IsRightToLeft(std::string_view tag);
    // The ICU locale name of a tag ("pt-BR" -> "pt_BR").
    static std::string IcuLocale(std::string_view tag);
};

} // namespace Engine
