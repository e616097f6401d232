/*
 * Exercises BankCheck::Check, which takes a question bank and a table of translated terms as JSON
 * text and returns problems, notes, counts and story links. Most tests start from Content, a small
 * bank and table that pass together, change a few JSON values and look for a fragment of the
 * expected message among the problems. A case therefore proves that its own fault is reported, not
 * that it is the only one. The tests of the shipped content read it through the assets directory,
 * so that must point at the real assets. Two further tests cover the label measure and the list of
 * exceptions to the word rules.
 */
#include "tools/BankCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/services/Paths.h"
#include "platform/text/Localization.h"

namespace {

using Json = nlohmann::ordered_json;

// Reads the file in binary so that its bytes arrive unchanged. A file that cannot be opened is not
// noticed here: the result is then empty, which is not valid JSON, and the test using it fails on
// that instead.
std::string ShippedResource(const char* name)
{
    std::ifstream file(Engine::Paths::AssetsDir() / "resources" / name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives a term the same text in every language code, which is accepted in the table. The table's
// codes are upper case (EN, PT_BR), while the bank's question texts use en and pt_BR, so this
// helper does not suit questions.
Json Texts(const std::string& text)
{
    Json texts = Json::object();
    for (std::string_view code : Engine::Localization::LanguageCodes)
        texts[std::string(code)] = text;
    return texts;
}

// A bank of two questions and a table that holds every term they and the screens need.
struct Content {
    // Many expected messages below quote these numbers and the order of the answers, which
    // ordered_json keeps, so a change here reaches far. Indicators may be left out, as in card 1's
    // "refuse". Card 1 has a different text for each language because a sentence repeated in two
    // of them is a problem; card 2's one-letter texts repeat ("Q" in en and fr) and still pass.
    Json bank = Json::parse(R"([
      {"1": {"question": {"en": "Raise taxes?", "ru": "Поднять налоги?", "de": "Steuern erhöhen?",
                          "es": "¿Subir impuestos?", "fr": "Hausser les impôts ?", "pt_BR": "Aumentar impostos?"},
             "answers": {"tax": {"finance": 3, "authority": -2, "crime": 1, "military": 0, "science": 0},
                         "refuse": {"finance": -1, "authority": 1}}}},
      {"2": {"question": {"en": "Q", "ru": "В", "de": "F", "es": "P", "fr": "Q", "pt_BR": "P"},
             "answers": {"tax": {"finance": 2, "science": -1}, "refuse": {"crime": 1, "military": 1},
                         "arrest": {"crime": -2, "finance": -1}}}}
    ])");
    Json table = Json::object();

    Content()
    {
        // Every interface term must be in the table with a text for each language, so the list is
        // taken from BankCheck itself and a newly added term is covered without a change here.
        for (const auto& term : BankCheck::InterfaceTerms())
            table[term] = Texts("Text of " + term);
        // Set after the loop so that its generic text cannot replace these two. The share text has
        // to carry both {0} and {1}, and the policy text a link with an https address, or the
        // unchanged content would already fail.
        table["sharemessage_android"] = Texts("Play {0}: {1}");
        table["policy"] = Texts(R"(Read the <link="https://example.org/privacy">privacy policy</link>.)");
        // The three labels must differ, since two answers of one card that read the same are a
        // problem. Both cards use "tax" and "refuse", which makes them shared terms; "arrest"
        // belongs to card 2 alone, and the pronoun tests rely on that difference.
        table["tax"] = Texts("Tax");
        table["refuse"] = Texts("Refuse");
        table["arrest"] = Texts("Arrest");
    }

    // Both values are turned back into text, so every edit passes through the same parsing as a
    // real file. A Json object holds each name once, so repeated names cannot be produced this
    // way.
    BankCheck::Result Check() const { return BankCheck::Check(bank.dump(), table.dump()); }
};

// Matches any part of any problem, so other problems do not disturb the result. When a test
// expects false, the part must be specific enough not to occur in an unrelated message.
bool HasProblem(const BankCheck::Result& result, const std::string& part)
{
    for (const auto& problem : result.problems)
        if (problem.find(part) != std::string::npos)
            return true;
    return false;
}

std::string Listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

TEST(BankCheck, ShippedBankAndTablePass)
{
    const auto result = BankCheck::Check(ShippedResource("state_questions.json"), ShippedResource("localization.json"));
    EXPECT_TRUE(result.Passed()) << Listed(result.problems);
    // A lower bound rather than the exact count, so cards can be added without touching the test
    // while a bank that lost much of its content fails.
    EXPECT_GE(result.questions, 200);
    EXPECT_TRUE(result.notes.empty()) << Listed(result.notes);
}

TEST(BankCheck, ASoundBankPasses)
{
    const auto result = Content().Check();
    EXPECT_TRUE(result.Passed()) << Listed(result.problems);
    EXPECT_EQ(result.questions, 2);
    // Answers are counted per card, 2 + 3 = 5, while the terms below are counted once however many
    // cards use them: tax, refuse and arrest make 3.
    EXPECT_EQ(result.answers, 5);
    EXPECT_EQ(result.answerTerms, 3);
}

TEST(BankCheck, EachFaultIsReported)
{
    // Each row names a fault, the edit that makes it and a fragment of the message it must give.
    // The edit works on content that passes otherwise, so the reported problem can only come from
    // the edit.
    struct Case {
        const char* fault;
        std::function<void(Content&)> make;
        std::string problem;
    } cases[] = {
        {"a language missing", [](Content& c) { c.bank[0]["1"]["question"].erase("de"); }, "question 1: no \"de\" text"},
        {"an empty text", [](Content& c) { c.bank[1]["2"]["question"]["pt_BR"] = " "; }, "question 2: no \"pt_BR\" text"},
        {"a number twice", [](Content& c) { c.bank.push_back(Json{{"1", c.bank[1]["2"]}}); }, "question 1: the number is used twice"},
        {"a name that is no number", [](Content& c) { c.bank.push_back(Json{{"x1", c.bank[1]["2"]}}); }, "\"x1\" is not a question number"},
        {"one answer", [](Content& c) { c.bank[0]["1"]["answers"].erase("refuse"); }, "question 1: 1 answers"},
        {"five answers", [](Content& c) {
             // Card 2 has three answers, so two more make the five that are reported. The new keys
             // are not in the table either, which adds problems this row does not look at.
             auto& answers = c.bank[1]["2"]["answers"];
             answers["a4"] = Json{{"finance", -1}};
             answers["a5"] = Json{{"finance", -1}};
         }, "question 2: 5 answers"},
        {"a question too long", [](Content& c) { c.bank[0]["1"]["question"]["ru"] = std::string(221, 'x'); },
         "the \"ru\" text has 221 characters, over 220"},
        {"a delta out of range", [](Content& c) { c.bank[0]["1"]["answers"]["tax"]["finance"] = 9; },
         "\"finance\" of answer \"tax\" is 9"},
        {"a delta that is no integer", [](Content& c) { c.bank[0]["1"]["answers"]["tax"]["science"] = 1.5; },
         "\"science\" of answer \"tax\" is not an integer"},
        {"an unknown indicator", [](Content& c) { c.bank[0]["1"]["answers"]["tax"]["religion"] = 1; },
         "has the member \"religion\""},
        {"an answer good for everything", [](Content& c) {
             // Falling crime counts as a gain, so finance +1 with crime -1 is good on both counts
             // and nothing is paid for it.
             c.bank[0]["1"]["answers"]["refuse"] = Json{{"finance", 1}, {"crime", -1}};
         }, "answer \"refuse\" costs nothing"},
        {"an answer that changes nothing", [](Content& c) { c.bank[0]["1"]["answers"]["refuse"] = Json::object(); },
         "answer \"refuse\" changes nothing"},
        {"too many stars", [](Content& c) {
             // The difficulty is the sum of all the card's changes without their signs: 5 + 5 + 5
             // for "tax", 4 + 5 for "refuse" and 2 + 1 for the untouched "arrest" give 27.
             c.bank[1]["2"]["answers"]["tax"] = Json{{"finance", 5}, {"science", -5}, {"crime", 5}};
             c.bank[1]["2"]["answers"]["refuse"] = Json{{"finance", -4}, {"military", 5}};
         }, "question 2: difficulty 27 (stars), over 20"},
        {"an answer key not in the table", [](Content& c) { c.table.erase("arrest"); },
         "question 2: the answer \"arrest\" is not in the table"},
        {"an answer untranslated", [](Content& c) { c.table["tax"].erase("FR"); }, "term \"tax\": no FR text"},
        {"an answer label too wide", [](Content& c) { c.table["refuse"]["DE"] = "Ablehnen und lange abwarten"; },
         "the DE button label \"Ablehnen und lange abwarten\" is "},
        {"a Japanese label of too many characters", [](Content& c) { c.table["refuse"]["JA"] = "税金を払わずに逃げる者を港で捕まえる"; },
         "the JA button label"},
        {"a later language missing from a term", [](Content& c) { c.table["tax"].erase("AR"); }, "term \"tax\": no AR text"},
        {"an interface term missing", [](Content& c) { c.table.erase("gameover"); },
         "term \"gameover\": shown by the game but not in the table"},
        {"an interface term untranslated", [](Content& c) { c.table["loading"]["RU"] = ""; }, "term \"loading\": no RU text"},
        {"a share text without its link", [](Content& c) { c.table["sharemessage_android"]["ES"] = "Juega {0}"; },
         "the ES text lacks {0} (the game's name) or {1}"},
        {"a policy text without links", [](Content& c) { c.table["policy"]["PT_BR"] = "Leia a política."; },
         "term \"policy\": the PT_BR text has no link"},
        {"a delta of the int's size", [](Content& c) { c.bank[0]["1"]["answers"]["tax"]["military"] = 2147483647; },
         "\"military\" of answer \"tax\" is 2147483647, beyond"},
        {"a delta of the int's other end", [](Content& c) { c.bank[0]["1"]["answers"]["tax"]["crime"] = -2147483647 - 1; },
         "\"crime\" of answer \"tax\" is -2147483648, beyond"},
        {"a delta beyond any int", [](Content& c) { c.bank[0]["1"]["answers"]["tax"]["finance"] = 1e30; },
         "\"finance\" of answer \"tax\" is not an integer"},
        {"a negative question number", [](Content& c) { c.bank.push_back(Json{{"-3", c.bank[1]["2"]}}); },
         "question -3: a negative number, which the game skips"},
        {"a text that is another language's", [](Content& c) {
             c.bank[0]["1"]["question"]["fr"] = c.bank[0]["1"]["question"]["en"];
         }, "question 1: the \"fr\" text is the \"en\" one"},
        {"a text pasted into another language", [](Content& c) {
             // Neither language is English here: the texts are compared with each other, not just
             // with the English one.
             c.bank[0]["1"]["question"]["de"] = c.bank[0]["1"]["question"]["ru"];
         }, "question 1: the \"de\" text is the \"ru\" one"},
        {"two answers that read the same", [](Content& c) { c.table["arrest"]["DE"] = c.table["tax"]["DE"]; },
         "question 2: answers \"tax\" and \"arrest\" both read \"Tax\" in DE"},
        {"two answers that read the same but for case", [](Content& c) { c.table["arrest"]["ES"] = "TAX"; },
         "question 2: answers \"tax\" and \"arrest\" both read \"Tax\" in ES"},
        {"two answers with the same effects", [](Content& c) {
             // The message lists the effects, so it depends on card 2's "tax" staying at finance 2
             // and science -1.
             c.bank[1]["2"]["answers"]["arrest"] = c.bank[1]["2"]["answers"]["tax"];
         }, "question 2: answers \"tax\" and \"arrest\" have the same effects (Finance +2, Science -1)"},
        {"an answer beaten on every indicator", [](Content& c) {
             // Science is equal at -1 and only finance is lower, 1 against 2. Being no better
             // anywhere and worse somewhere is enough to be dominated.
             c.bank[1]["2"]["answers"]["arrest"] = Json{{"finance", 1}, {"science", -1}};
         }, "question 2: answer \"arrest\" (Finance +1, Science -1) is dominated by \"tax\" (Finance +2, Science -1)"},
        {"an answer that only adds more crime", [](Content& c) {
             // Crime is printed with its sign turned, so 2 in the data reads "Crime -2" in the
             // message: more crime is a loss. Card 1's "tax" has the same finance and authority
             // but crime 1, so "arrest" is worse on that alone.
             c.bank[0]["1"]["answers"]["arrest"] = Json{{"finance", 3}, {"authority", -2}, {"crime", 2}};
         }, "question 1: answer \"arrest\" (Finance +3, Authority -2, Crime -2) is dominated by \"tax\""},
        {"a spending answer that costs no money", [](Content& c) { c.table["tax"]["EN"] = "Buy new boots"; },
         "question 1: answer \"tax\" reads \"Buy new boots\", a spending, but costs no money"},
        {"a bare refusal that is the dearest answer", [](Content& c) {
             // Costs count only the losses: crime 2 and military -1 make 3, while "tax" loses 1 of
             // science and "arrest" 1 of finance, its falling crime being a gain.
             c.bank[1]["2"]["answers"]["refuse"] = Json{{"crime", 2}, {"military", -1}};
         }, "question 2: answer \"refuse\" reads \"Refuse\", which gives no reason, yet costs the most of its card"},
        {"a policy link that is no address", [](Content& c) {
             c.table["policy"]["FR"] = R"(Lisez <link="privacy">la politique</link>.)";
         }, "the FR link \"privacy\" is not an https address"},
    };
    for (const auto& c : cases) {
        // Built anew for each row, so that one fault cannot carry over into the next row's result.
        Content content;
        c.make(content);
        const auto result = content.Check();
        EXPECT_TRUE(HasProblem(result, c.problem)) << c.fault << ":\n" << Listed(result.problems);
    }
}

TEST(BankCheck, AnswerLabelsAreMeasuredAsTheButtonShowsThem)
{
    // Upper-cased by the language's rules: "ß" becomes "SS", and "i" a Turkish-free "I".
    EXPECT_FLOAT_EQ(BankCheck::AnswerLabelWidth("straße", "DE"), BankCheck::AnswerLabelWidth("STRASSE", "EN"));
    // Four letters on each side, so the difference can only come from the width of the glyphs and
    // not from the character count.
    EXPECT_GT(BankCheck::AnswerLabelWidth("mmmm", "EN"), BankCheck::AnswerLabelWidth("nnnn", "EN"));
    // Japanese characters are as wide as the font is tall, so about 17 fit where 22 Latin capitals did.
    const float japanese = BankCheck::AnswerLabelWidth("税金を上げる", "JA");
    // Six characters at 44 each should give 264; the tolerance of 6 leaves room for small
    // differences in the font's advances.
    EXPECT_NEAR(japanese, 6 * 44.0f, 6.0f);
    // Called without arguments, AnswerLabelWidth gives the widest label a button allows. The 21
    // characters here stay under it, and the 27 of the next line go over; that longer label is the
    // one the too-wide case above uses in mixed case.
    EXPECT_LT(BankCheck::AnswerLabelWidth("AUSGEWOGENE ANTWORT!!", "DE"), BankCheck::AnswerLabelWidth());
    EXPECT_GT(BankCheck::AnswerLabelWidth("ABLEHNEN UND LANGE ABWARTEN", "DE"), BankCheck::AnswerLabelWidth());
    // Arabic is shaped and measured in its own font: joined letters are narrower than isolated ones.
    EXPECT_LT(BankCheck::AnswerLabelWidth("رفع الضرائب", "AR"), BankCheck::AnswerLabelWidth("ر ف ع ا ل ض ر ا ئ ب", "AR"));
}

TEST(BankCheck, NamesThatAppearTwiceInOneObjectAreReported)
{
    Content content;
    // The repetition is made in the text, because a Json object would merge the two names before
    // Check could see them.
    std::string bank = content.bank.dump();
    const std::string answer = R"("refuse":{"finance":-1,"authority":1})";
    // The search string has to match the dump exactly: no spaces, and members in the order they
    // were written. If card 1's "refuse" changes, find returns npos and replace throws.
    bank.replace(bank.find(answer), answer.size(), answer + "," + answer);
    auto result = BankCheck::Check(bank, content.table.dump());
    EXPECT_TRUE(HasProblem(result, "bank: the name \"refuse\" appears twice in one object")) << Listed(result.problems);

    std::string table = content.table.dump();
    // Position 1 is just behind the opening brace, and the trailing comma joins the new member to
    // those already there. The table's own "tax" follows later, which makes two.
    table.insert(1, R"("tax":{"EN":"Tax"},)");
    result = BankCheck::Check(content.bank.dump(), table);
    EXPECT_TRUE(HasProblem(result, "table: the name \"tax\" appears twice in one object")) << Listed(result.problems);
}

TEST(BankCheck, TextsThatAreNoContentFailWithoutThrowing)
{
    // The four calls go from text that breaks off, through a wrong outermost type on either side,
    // to a valid but empty bank. The bank and the table are judged separately: in the third call
    // the bank has no questions, yet the table's fault must still be named.
    EXPECT_TRUE(HasProblem(BankCheck::Check("[{\"1\": ", "{}"), "bank: not valid JSON"));
    EXPECT_TRUE(HasProblem(BankCheck::Check("{}", "{}"), "bank: not a JSON array"));
    EXPECT_TRUE(HasProblem(BankCheck::Check("[]", "[]"), "table: not a JSON object of terms"));
    EXPECT_TRUE(HasProblem(BankCheck::Check("[]", "{}"), "bank: no questions"));
}

// A term several cards share must agree with each card's subject; a gendered object pronoun agrees with one.
TEST(BankCheck, ASharedTermWithAGenderedPronounIsRefusedInEveryLanguage)
{
    // The last field is the word the message must quote, spelt as in the label. French, German and
    // Russian have the pronoun as a word of its own, while Spanish and Portuguese attach it to the
    // verb, so there the whole verb is quoted.
    struct Case {
        const char* language;
        const char* label;
        const char* pronoun;
    } cases[] = {
        {"FR", "Le taxer", "Le"},      {"FR", "Ne pas la vendre", "la"}, {"ES", "Gravarla", "Gravarla"},
        {"ES", "Venderlos", "Venderlos"}, {"PT_BR", "Vendê-la", "Vendê-la"}, {"DE", "Ihn besteuern", "Ihn"},
        {"RU", "Продать её", "её"},
    };
    for (const auto& c : cases) {
        Content content; // "tax" is an answer of both cards; its English text names no gender
        content.table["tax"][c.language] = c.label;
        const auto result = content.Check();
        // The message has to list both cards by number, so that a maintainer knows which subjects
        // the shared term must agree with.
        EXPECT_TRUE(HasProblem(result, std::string("term \"tax\": shared by 2 cards (question 1, question 2), but its ") +
                                           c.language + " text \"" + c.label + "\" carries \"" + c.pronoun + "\""))
            << c.language << " " << c.label << ":\n" << Listed(result.problems);
    }
}

TEST(BankCheck, ASharedTermTranslatedWithTheOtherGenderIsRefused)
{
    Content content;
    // An English text that names a gender excuses a shared term only where the translation has the
    // same one: "her" against the masculine "Le" is still refused.
    content.table["tax"]["EN"] = "Tax her";
    content.table["tax"]["FR"] = "Le taxer";
    const auto result = content.Check();
    EXPECT_TRUE(HasProblem(result, "term \"tax\": shared by 2 cards (question 1, question 2), but its FR text \"Le taxer\""))
        << Listed(result.problems);
}

TEST(BankCheck, PronounsThatFitAnyCardAndTermsOfOneCardPass)
{
    Content content;
    // Shared by both cards: forms that also mean "it, the matter", and articles before a noun.
    content.table["refuse"]["FR"] = "L’ignorer";
    content.table["refuse"]["ES"] = "Ignorarlo";
    content.table["refuse"]["DE"] = "Es verbieten";
    content.table["refuse"]["RU"] = "Игнорировать его";
    content.table["tax"]["FR"] = "Payer la dette";
    content.table["tax"]["PT_BR"] = "Cobrar a taxa";
    // One card only: its pronoun can agree with that card.
    content.table["arrest"]["FR"] = "La vendre";
    content.table["arrest"]["DE"] = "Sie verkaufen";
    // Shared, but the English term says whom: every card is about a woman.
    content.table["tax"] = Texts("Tax");
    content.table["tax"]["EN"] = "Tax her";
    content.table["tax"]["FR"] = "La taxer";
    content.table["tax"]["DE"] = "Sie besteuern";
    content.table["tax"]["ES"] = "Gravarla";
    content.table["tax"]["RU"] = "Обложить её";
    // Texts that are names and numbers only may be the same in two languages.
    content.bank[0]["1"]["question"]["es"] = "Ana 1920";
    content.bank[0]["1"]["question"]["pt_BR"] = "Ana 1920";
    const auto result = content.Check();
    EXPECT_TRUE(result.Passed()) << Listed(result.problems);
}

TEST(BankCheck, StoryFieldsPassAndTheirFaultsAreReported)
{
    Content content;
    // The cast is an element of the same array as the cards. A card's speaker is a key of this
    // cast, and the entry's name is in turn a term of the table, so all three places must agree.
    content.bank.push_back(Json::parse(
        R"({"story": {"cast": {"mott": {"name": "cast_mott", "portrait": "portrait_mott", "colour": "#C9A227"}}}})"));
    content.bank[0]["1"]["speaker"] = "mott";
    // Card 2 below both requires this mark and is shown only when scheduled. The "tax" answer
    // therefore has to set the mark and schedule the card; with either missing, card 2 would be
    // reported as one that can never be shown.
    content.bank[0]["1"]["answers"]["tax"]["set"] = Json::parse(R"(["taxed"])");
    content.bank[0]["1"]["answers"]["tax"]["follow_up"] = Json::parse(R"({"card": 2, "days": [2, 4]})");
    content.bank[1]["2"]["requires"] = Json::parse(R"(["taxed"])");
    content.bank[1]["2"]["range"] = Json::parse(R"({"finance": {"max": 6}})");
    content.bank[1]["2"]["scheduled_only"] = true;
    content.bank[1]["2"]["answers"]["refuse"]["clear"] = Json::parse(R"(["taxed"])");
    // A follow-up must share a name or word with the card and answer that lead to it; "taxes"
    // links this text to card 1's question.
    content.bank[1]["2"]["question"]["en"] = "Since you raised the taxes, the markets are empty.";
    content.table["cast_mott"] = Texts("Treasurer Mott");
    const auto passed = content.Check();
    EXPECT_TRUE(passed.Passed()) << Listed(passed.problems);

    // Nobody in the cast has this key. The expected text carries the bank loader's own message
    // behind the checker's prefix, so rewording either one breaks the test.
    content.bank[0]["1"]["speaker"] = "lyss";
    const auto failed = content.Check();
    EXPECT_TRUE(HasProblem(failed, "bank: the game refuses it: question bank: question 1: the speaker \"lyss\""))
        << Listed(failed.problems);
}

// Each fault of the story layer is reported in words that name the card and what to do.
TEST(BankCheck, StoryFaultsAreReportedByCard)
{
    struct Case {
        const char* fault;
        std::function<void(Json&, Json&)> make;
        const char* problem;
    };
    const Case cases[] = {
        {"a required mark no answer sets", [](Json& bank, Json&) { bank[1]["2"]["requires"] = Json::parse(R"(["taxd"])"); },
         "question 2 requires the mark \"taxd\", which no answer sets: it can never be shown"},
        {"an excluded mark no answer sets", [](Json& bank, Json&) { bank[1]["2"]["excludes"] = Json::parse(R"(["taxd"])"); },
         "question 2 excludes the mark \"taxd\", which no answer sets: is it misspelt?"},
        {"a follow-up to a missing card",
         [](Json& bank, Json&) { bank[0]["1"]["answers"]["tax"]["follow_up"] = Json::parse(R"({"card": 9})"); },
         "question 1: answer \"tax\" schedules card 9, which is not in the bank"},
        {"a scheduled-only card nothing schedules", [](Json& bank, Json&) { bank[1]["2"]["scheduled_only"] = true; },
         "question 2 is shown only when scheduled, and no answer schedules it"},
        {"a card opened only by a card that cannot be shown",
         [](Json& bank, Json&) {
             // Nothing schedules card 1, so it is never shown and its "tax" never sets the mark.
             // Card 2 requires that mark: an answer does set it, so only following the cards from
             // one to the next reveals that card 2 stays closed.
             bank[0]["1"]["scheduled_only"] = true;
             bank[0]["1"]["answers"]["tax"]["set"] = Json::parse(R"(["taxed"])");
             bank[1]["2"]["requires"] = Json::parse(R"(["taxed"])");
             // Card 3 has no conditions, which leaves the bank a card that can be drawn and keeps
             // this case apart from the one where every card has conditions.
             bank.push_back(Json::parse(R"({"3": {"question": {"en": "Q", "ru": "В", "de": "F", "es": "P", "fr": "Q",
                 "pt_BR": "P"}, "answers": {"tax": {"finance": 1, "science": -1}, "refuse": {"crime": 1}}}})"));
         },
         "question 2 can never be shown: the cards that open it can never be shown themselves"},
        {"a range no indicator can reach",
         [](Json& bank, Json&) { bank[1]["2"]["range"] = Json::parse(R"({"finance": {"min": 5000}})"); },
         "question 2: its Finance range lies outside 1 ... "},
        {"every card with conditions",
         [](Json& bank, Json&) {
             bank[0]["1"]["excludes"] = Json::parse(R"(["taxed"])");
             bank[1]["2"]["excludes"] = Json::parse(R"(["taxed"])");
             // Some answer must set the excluded mark, otherwise it would be reported as possibly
             // misspelt. Once this answer is given, both cards are shut out and no card is left to
             // draw.
             bank[1]["2"]["answers"]["tax"]["set"] = Json::parse(R"(["taxed"])");
         },
         "bank: every card has conditions, so a reign could reach a day with no card to draw"},
        {"a follow-up that tells another story",
         [](Json& bank, Json&) {
             bank[0]["1"]["answers"]["tax"]["follow_up"] = Json::parse(R"({"card": 2, "days": 2})");
             bank[1]["2"]["question"]["en"] = "Dragons are nesting in the belfry.";
         },
         "question 2, the follow-up of 1's \"tax\", shares no name or word with that card and answer"},
        {"a speaker's name missing from the table",
         [](Json& bank, Json&) {
             // The cast entry is complete apart from its name term, which is deliberately never
             // added to the table.
             bank.push_back(Json::parse(R"({"story": {"cast": {"mott": {"name": "speaker_mott", "portrait": "portrait_mott"}}}})"));
             bank[0]["1"]["speaker"] = "mott";
         },
         "term \"speaker_mott\": a speaker's name in the cast, but not in the table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Content content;
        c.make(content.bank, content.table);
        const auto result = content.Check();
        EXPECT_TRUE(HasProblem(result, c.problem)) << Listed(result.problems);
    }
    // The same bank with the follow-up telling the taxes' own story passes, and lists the link.
    Content content;
    content.bank[0]["1"]["answers"]["tax"]["follow_up"] = Json::parse(R"({"card": 2, "days": [2, 3]})");
    content.bank[1]["2"]["question"]["en"] = "The taxes you raised have emptied the markets.";
    content.bank[1]["2"]["scheduled_only"] = true;
    const auto result = content.Check();
    EXPECT_TRUE(result.Passed()) << Listed(result.problems);
    // Stops the test here when the list is empty, since the next check reads its first element.
    ASSERT_EQ(result.chains.size(), 1u);
    // The day range [2, 3] is printed as "2-3 days later". The shared word appears in shortened
    // form, "taxe" for "taxes", while "Raise" and "raised" are not counted as the same word.
    EXPECT_EQ(result.chains[0], "1 \"Raise taxes?\" --Tax--> 2-3 days later 2 \"The taxes you raised have emptied the "
                                "markets.\" (sharing: taxe)");
}

TEST(BankCheck, TheWordRulesReadTheLabelAsAPlayerDoes)
{
    // The rows cover two rules: a bare refusal must not cost more than the card's other answers,
    // and a label about spending must cost money. "Refuse" with crime 2 costs 2 against 1 and is
    // flagged; "Pay the guard" passes with finance -1 and is flagged when authority pays instead.
    struct Case {
        const char* label;
        Json effect; // of card 2's "refuse", whose others cost 1 each
        bool flagged;
    } cases[] = {
        {"Refuse", Json{{"crime", 2}}, true},
        {"Ignore it!", Json{{"military", -3}}, true},
        {"Refuse", Json{{"crime", 1}, {"military", 1}}, false},   // as dear as the others, not dearer
        {"Let the gangs be", Json{{"crime", 3}}, false},        // its words say why crime rises
        {"Pay the guard", Json{{"finance", -1}, {"crime", -1}}, false},
        {"Pay the guard", Json{{"crime", -1}, {"authority", -1}}, true},
        {"Buy time", Json{{"military", 1}, {"authority", -1}}, true},
        {"Let the guilds pay", Json{{"finance", 1}, {"authority", -1}}, false}, // somebody else spends
        {"Repayment day", Json{{"finance", 1}, {"authority", -1}}, false},      // a word, not the verb
    };
    for (const auto& c : cases) {
        Content content;
        // The other languages keep "Refuse", yet a label such as "Let the gangs be" must pass, so
        // the word rules go by the English text.
        content.table["refuse"]["EN"] = c.label;
        content.bank[1]["2"]["answers"]["refuse"] = c.effect;
        const auto result = content.Check();
        // Both rules begin their message with this fragment, so either of them counts as flagged.
        // Comparing with the flag also makes the test fail when a harmless label is reported.
        EXPECT_EQ(HasProblem(result, "answer \"refuse\" reads"), c.flagged) << c.label << " " << c.effect.dump() << ":\n"
                                                                          << Listed(result.problems);
    }
}

TEST(BankCheck, EveryExceptionToTheWordRulesNamesAShippedAnswerWithItsReason)
{
    const auto bank = Json::parse(ShippedResource("state_questions.json"));
    // An exception whose card or answer has been removed or renamed fails here, so the list cannot
    // silently keep entries that no longer apply.
    for (const auto& exception : BankCheck::WordRuleExceptions()) {
        bool found = false;
        for (const auto& element : bank) {
            const auto card = element.find(std::to_string(exception.card));
            // An earlier hit is kept by the first operand. The contains call must come before the
            // lookup, because reading a missing key from a const Json object is undefined.
            found = found || (card != element.end() && card->contains("answers") &&
                              (*card)["answers"].contains(exception.answer));
        }
        EXPECT_TRUE(found) << exception.card << " " << exception.answer;
        // More than ten characters are asked for, so an empty or token reason does not get
        // through.
        EXPECT_GT(std::string_view(exception.reason).size(), 10u) << exception.card << " " << exception.answer;
    }
}
