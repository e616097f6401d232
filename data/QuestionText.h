#pragma once
// One question's text in every interface language. A language the bank leaves out is an empty text.

#include <string>

#include "hub/LocalizationType.h"

class QuestionText {
public:
    // The text for this language; English for EN, for any value outside the enumeration, and for a
    // language this question has no text in (logged once per language, not once per card).
    const std::string& GetLocalizedQuestion(LocalizationType type) const;

    std::string en;
    std::string ru;
    std::string de;
    std::string es;
    std::string fr;
    std::string pt_BR;
    std::string it;
    std::string pl;
    std::string ar;
    std::string ja;
};
