/*
 * Picks a card's text for a language, falling back to English where the translation is empty. One
 * flag per language, shared by all cards, limits the log to a single line each until the
 * registered reset clears them.
 */
#include "data/QuestionText.h"

#include <array>
#include <atomic>

#include "platform/services/Log.h"
#include "platform/services/ProcessState.h"

namespace {

const std::string* TextOf(const QuestionText& text, LocalizationType type)
{
    switch (type) {
    case LocalizationType::RU: return &text.ru;
    case LocalizationType::DE: return &text.de;
    case LocalizationType::ES: return &text.es;
    case LocalizationType::PT_BR: return &text.pt_BR;
    case LocalizationType::FR: return &text.fr;
    case LocalizationType::IT: return &text.it;
    case LocalizationType::PL: return &text.pl;
    case LocalizationType::AR: return &text.ar;
    case LocalizationType::JA: return &text.ja;
    case LocalizationType::EN: break;
    }
    // English and values outside the enum end here; the caller turns nullptr into en.
    return nullptr;
}

// Indexed by the enum's value, so the order must follow LocalizationType.
constexpr std::array<const char*, 10> Codes = {"en", "ru", "de", "es", "pt_BR", "fr", "it", "pl", "ar", "ja"};

} // namespace

const std::string& QuestionText::GetLocalizedQuestion(LocalizationType type) const
{
    const std::string* text = TextOf(*this, type);
    if (!text)
        return en;
    // With English empty too, the empty translation is returned and nothing is logged.
    if (text->empty() && !en.empty()) {
        // A bank translated a language at a time shows English cards meanwhile; one line says so.
        static std::array<std::atomic<bool>, Codes.size()> reported{};
        static const Engine::ProcessState::Registration registration{"QuestionText reports", [] {
            for (auto& once : reported)
                once = false;
        }};
        const auto index = static_cast<std::size_t>(type);
        // exchange sets the flag and returns its old value in one step, so concurrent callers log
        // once.
        if (!reported[index].exchange(true))
            Engine::Log::Info(std::string("Question bank: cards without a \"") + Codes[index] +
                              "\" text show their English one");
        return en;
    }
    return *text;
}
