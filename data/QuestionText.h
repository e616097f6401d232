#pragma once
// One question's text in every interface language. A language the bank leaves out is an empty text.

#include <string>

#include "data/LocalizationType.h"

class QuestionText {
public:
    // The text for this language; English for EN and for any value outside the enumeration.
    const std::string& GetLocalizedQuestion(LocalizationType type) const;

    std::string en;
    std::string ru;
    std::string de;
    std::string es;
    std::string fr;
    std::string pt_BR;
};
