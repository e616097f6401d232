/*
 * Picks a language's text by reference; an empty text is returned as it is, with no fallback to
 * English.
 */
#include "data/QuestionText.h"

const std::string& QuestionText::GetLocalizedQuestion(LocalizationType type) const
{
    switch (type) {
    case LocalizationType::RU: return ru;
    case LocalizationType::DE: return de;
    case LocalizationType::ES: return es;
    case LocalizationType::PT_BR: return pt_BR;
    case LocalizationType::FR: return fr;
    // EN leaves the switch for the return that also serves values outside the enumeration.
    case LocalizationType::EN: break;
    }
    return en;
}
