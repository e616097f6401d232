#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "data/BankElements.h"

namespace {

std::vector<BankJson> ReadAll(std::string_view text)
{
    std::vector<BankJson> elements;
    BankElements::Read(text, [&](BankJson&& element, std::size_t position) {
        EXPECT_EQ(position, elements.size() + 1);
        elements.push_back(std::move(element));
    });
    return elements;
}

} // namespace

// Each element comes out as a parse of it alone would build it: nesting, member order, every kind of
// value, a repeated name keeping its first place and its last value.
TEST(BankElements, EachElementIsTheValueItsTextHolds)
{
    const std::vector<std::string> texts = {
        R"({"7": {"question": {"en": "A \"quoted\" line", "ru": "Строка"}, "answers": {"b": {"finance": -2}, "a": {}}}})",
        R"({"story": {"cast": {"mott": {"colour": "#aabbcc", "names": [1, 2.5, true, null, [[]], {}]}}}})",
        R"(3)",
        R"("text")",
        R"([1, {"x": [2, {"y": 3}]}])",
        R"({"1": 1, "2": 2, "1": 3})",
    };
    std::string bank = "[";
    for (const auto& text : texts)
        bank += (bank.size() > 1 ? ",\n" : "") + text;
    bank += "]";
    const auto elements = ReadAll(bank);
    ASSERT_EQ(elements.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(elements[i].dump(), BankJson::parse(texts[i]).dump()) << texts[i];
    EXPECT_TRUE(ReadAll("[]").empty());
}

// A fault in an element stops the calls but the text is still read through: a syntax error later in
// it is what is reported, as the whole text's parse would; without one, the element's fault is.
TEST(BankElements, ASyntaxErrorAnywhereComesBeforeAnElementsFault)
{
    int calls = 0;
    const auto failAtSecond = [&](BankJson&&, std::size_t position) {
        ++calls;
        if (position == 2)
            throw std::out_of_range("the second element");
    };
    EXPECT_THROW(BankElements::Read(R"([1, 2, 3, 4])", failAtSecond), std::out_of_range);
    EXPECT_EQ(calls, 2);
    try {
        BankElements::Read(R"([1, 2, 3, {"broken": ])", failAtSecond);
        FAIL() << "a syntax error was not reported";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()).rfind("question bank: [json.exception.parse_error", 0), 0u) << error.what();
    }
    for (const char* notArray : {R"({"1": {}})", "5", R"("bank")"}) {
        calls = 0;
        EXPECT_THROW(BankElements::Read(notArray, failAtSecond), std::invalid_argument) << notArray;
        EXPECT_EQ(calls, 0) << notArray;
    }
    EXPECT_THROW(BankElements::Read("[1] [2]", failAtSecond), std::invalid_argument);
}
