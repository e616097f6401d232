/*
 * Checks how a question picks its text by language and how its difficulty comes from its answers.
 * The first two tests use objects built in place. The last parses a one-card bank and changes the
 * stored language between calls on the same question, so it needs the data store fixture.
 */
#include "data/Question.h"

#include <gtest/gtest.h>

#include "data/Balance.h"
#include "data/PlayerData.h"
#include "support/DataStoreTest.h"

namespace {

class QuestionTexts : public TestSupport::DataStoreTest {};

} // namespace

TEST(QuestionText, EachLanguagePicksItsText)
{
    QuestionText text;
    text.en = "en";
    text.ru = "ru";
    text.de = "de";
    text.es = "es";
    text.fr = "fr";
    text.pt_BR = "pt";
    EXPECT_EQ(text.GetLocalizedQuestion(LocalizationType::EN), "en");
    EXPECT_EQ(text.GetLocalizedQuestion(LocalizationType::RU), "ru");
    EXPECT_EQ(text.GetLocalizedQuestion(LocalizationType::DE), "de");
    EXPECT_EQ(text.GetLocalizedQuestion(LocalizationType::ES), "es");
    EXPECT_EQ(text.GetLocalizedQuestion(LocalizationType::FR), "fr");
    EXPECT_EQ(text.GetLocalizedQuestion(LocalizationType::PT_BR), "pt");
    // Numbers that stand for none of the six languages, one of them negative, give the English
    // text instead of an empty one.
    EXPECT_EQ(text.GetLocalizedQuestion(static_cast<LocalizationType>(6)), "en");
    EXPECT_EQ(text.GetLocalizedQuestion(static_cast<LocalizationType>(-1)), "en");
}

TEST(Question, DifficultySumsTheAnswers)
{
    Question question;
    EXPECT_EQ(question.GetDifficulty(), 0);
    // Absolute values are added, so losses count like gains: 1 + 2 for "a", 3 + 4 + 5 for "b" and
    // 0 for "c" make 15, where a signed sum would give 5.
    question.SetAnswers({{"a", IndicatorsValues(1, -2, 0, 0, 0)}, {"b", IndicatorsValues(0, 0, -3, 4, 5)}, {"c", {}}});
    EXPECT_EQ(question.GetDifficulty(), 15);
}

TEST_F(QuestionTexts, TextFollowsTheStoredLanguageOnEveryCall)
{
    const auto bank = Balance::Parse(R"([{"1": {"question": {"EN": "Case", "en": "English", "RU": "Русский",
                                                             "pt_br": "Português", "fr": "Français"}}}])");
    const Question& question = *bank.Find(1);
    PlayerData::SetLocalization(LocalizationType::EN);
    EXPECT_EQ(question.GetQuestionText(), "English") << "the exact name wins over another case";
    PlayerData::SetLocalization(LocalizationType::RU);
    EXPECT_EQ(question.GetQuestionText(), "Русский");
    PlayerData::SetLocalization(LocalizationType::PT_BR);
    EXPECT_EQ(question.GetQuestionText(), "Português");
    PlayerData::SetLocalization(LocalizationType::DE);
    EXPECT_EQ(question.GetQuestionText(), "English") << "a language the bank leaves out shows English";
    // Written straight to the store, past SetLocalization, because 9 is no language a caller could
    // name.
    Store().SetInt("Localization", 9);
    EXPECT_EQ(question.GetQuestionText(), "English");
}
