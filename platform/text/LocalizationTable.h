#pragma once
// The localization table as the shipped resources/localization.json holds it: an object of
// term -> {language code -> text}, read in one pass straight into the terms, without a document in
// between (at start-up it is the largest file the game reads).

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/Localization.h"

namespace Engine {

class LocalizationTable {
public:
    // A term's texts in the order of Localization::LanguageCodes; "" where a language has none.
    using Texts = std::array<std::string, Localization::LanguageCodes.size()>;
    using Terms = std::map<std::string, Texts, std::less<>>;

    // Reads as a document of std::map objects would: the last of two rows with one term wins whole, and
    // so does the last of two texts in one language. False, with the reason in `problem` and no terms,
    // when the text is not JSON or not an object of rows; otherwise what the rows get wrong is logged
    // in the sorted order of terms and, within a row, of language codes.
    [[nodiscard]] static bool Read(const std::string& text, Terms& terms, std::string& problem);

    // The position of a language code in Localization::LanguageCodes.
    static std::optional<std::size_t> LanguageIndex(std::string_view code);
};

} // namespace Engine
