#pragma once
// The localization service: texts shown to the player are term keys ("start", "gameover") that this
// service turns into the current language's text, read from the shipped table resources/localization.json,
// an object of term -> {language code -> text}.
//
// A term without a text in the current language shows the English one; a term with neither shows its
// own key. Each such miss is logged once per term and language, so a label rebuilt every opening does not
// flood the log.
//
// The language chosen with SetLanguage is remembered in the data directory's "language" file. Until the
// player has chosen one, the language follows the system language on every launch, as the player record
// does, so labels and question texts never disagree. The table and the remembered language are read on
// first use and read again when the assets or data directory has moved, or on Reload.

#include "platform/services/Device.h"
#include "platform/events/Event.h"

#include <array>
#include <string>
#include <string_view>

namespace Engine {

class Localization {
public:
    // In the order of the game's language enumeration, so an index here is that enumeration's value.
    static constexpr std::array<std::string_view, 10> LanguageCodes = {"EN", "RU", "DE", "ES", "PT_BR",
                                                                       "FR", "IT", "PL", "AR", "JA"};
    static constexpr std::string_view FallbackLanguage = "EN";

    // The text of the term in the current language, falling back to English, then to the key itself.
    static std::string Translate(std::string_view term);
    // The term's text used as an ICU message with one number, {0}, formatted in the current language:
    // "{0, plural, one {# dzień} other {# dni}}" picks the language's plural form ("#" is the number,
    // written with Latin digits). A text that is no valid message is logged once and shown with {0}
    // replaced by the plain number.
    static std::string TranslateCount(std::string_view term, long long count);
    // Whether the table has a row for the term (it may still lack texts).
    static bool HasTerm(std::string_view term);

    // Makes the language current and remembers it for later launches. An unknown code is logged and
    // changes nothing; the return value tells whether the code was accepted. LanguageChanged is raised
    // only when the current language actually changes.
    static bool SetLanguage(std::string_view code);
    static std::string_view CurrentLanguage();
    // The BCP 47 tag of a language code ("PT_BR" -> "pt-BR"), "en" for an unknown code.
    static std::string_view LanguageTag(std::string_view code);
    static bool IsLanguageCode(std::string_view code);
    // The language a first launch takes on a device with this system language.
    static std::string_view LanguageForSystem(SystemLanguage language);

    // (new language, previous language); both views stay valid for the whole process.
    static Event<std::string_view, std::string_view>& LanguageChanged();

    // Upper case by the rules of the current language, or of the given one ("straße" -> "STRASSE").
    // Malformed UTF-8 comes out with U+FFFD in place of the bad bytes.
    static std::string ToUpper(std::string_view text);
    static std::string ToUpper(std::string_view text, std::string_view languageCode);

    // Forgets the table, the language and which misses were logged; the next call reads everything
    // again, as a new launch would. Subscriptions to LanguageChanged are kept.
    static void Reload();
};

} // namespace Engine
