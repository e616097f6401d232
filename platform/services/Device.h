#pragma once
// Facts about the device the game runs on. On the desktop the "device" is the machine and the user's
// locale; vibration has no hardware behind it and does nothing.

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

enum class SystemLanguage {
    English,
    Russian,
    Ukrainian,
    Belarusian,
    German,
    French,
    Spanish,
    Portuguese,
    Italian,
    Dutch,
    Polish,
    Czech,
    Slovak,
    Hungarian,
    Romanian,
    Bulgarian,
    Serbian,
    Croatian,
    Slovenian,
    Greek,
    Turkish,
    Swedish,
    Norwegian,
    Danish,
    Finnish,
    Icelandic,
    Estonian,
    Latvian,
    Lithuanian,
    Catalan,
    Basque,
    Arabic,
    Hebrew,
    Hindi,
    Indonesian,
    Thai,
    Vietnamese,
    Korean,
    Chinese,
    Japanese,
    Unknown,
};

class Device {
public:
    // Stable per machine, account and application: SHA-1 (40 lowercase hex digits) of the machine id,
    // the package identifier, ":" and the account (the user's numeric id), so two people with accounts
    // of their own on one computer are two players and the raw machine id never leaves the process.
    // "" when the machine id file is missing, empty or unreadable.
    static std::string UniqueIdentifier();
    // Reads the machine id from this file instead of /etc/machine-id; an empty path restores the default.
    static void SetMachineIdFile(const std::filesystem::path& file);
    // The account the identifier is for: the running user's numeric id, or this name instead (an
    // empty one restores the running user).
    static std::string Account();
    static void SetAccount(std::string name);

    // From the locale environment: the first entry of LANGUAGE, else LC_ALL, LC_MESSAGES, LANG (the first
    // that is set and not empty). "C", "POSIX" or nothing at all mean English.
    static Engine::SystemLanguage SystemLanguage();
    // The language of one locale name such as "uk_UA.UTF-8", "pt_BR" or "de"; Unknown for codes not listed.
    static Engine::SystemLanguage LanguageOfLocale(std::string_view locale);

    static bool IsMobilePlatform();
    static void Vibrate(int milliseconds);
};

} // namespace Engine
