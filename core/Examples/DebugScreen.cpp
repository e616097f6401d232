/*
 * Shows how to fill debug panels with rows that edit, choose and act on the fields of a screen.
 * Start calls Show, which builds two panel descriptions and hands them to the panels. The rows
 * hold lambdas that read a field for display and change it through a method that keeps it in
 * range. These lambdas capture this, so they must not run once the screen is gone. Reset puts the
 * fields back and runs Show again.
 */
#include "core/Examples/DebugScreen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/NumberText.h"
#include "platform/services/Log.h"

using namespace Engine;
using namespace CORE::UI::DebugPanel;

namespace CORE::Examples {

namespace {

// The field choice is an index into this array and language one into the next. ChosenValue and
// Language do no bounds check, so whatever changes those fields must keep them in range.
constexpr std::array<const char*, 3> Choices{"1", "2", "3"};
constexpr std::array<const char*, 6> Languages{"EN", "RU", "DE", "ES", "PT_BR", "FR"};
constexpr int VolumeStep = 10;

} // namespace

void DebugScreen::Start() { Show(); }

// The first number of a row is its index in the panel, counted across all kinds of rows. Since
// each kind has its own list, the order of the push_back calls does not mix them; the indexes must
// be kept distinct by hand.
Panel DebugScreen::Panel1()
{
    Panel panel{.Name = "Panel1"};
    panel.EditIntValueRows.push_back({0, "Edit int:", [this] { return intValue; }, [this](bool up) { StepInt(up); }});
    panel.EditFloatValueRows.push_back(
        {1, "Edit float:", [this] { return floatValue; }, [this](bool up) { StepFloat(up); }});
    panel.EditStringValueRows.push_back({2, "Edit string:", [this] { return stringValue; },
                                         [this](const std::string& text) { stringValue = text; }});
    panel.EditStringValueRows.push_back({3, "Edit int list:", [this] { return IntListText(); },
                                         [this](const std::string& text) { SetIntList(text); }});
    panel.ChooseValueRows.push_back({4, "Choose value", [this] { return ChosenValue(); }, [this](int step) { Choose(step); }});
    panel.ButtonsRows.push_back({5,
                                 {{"TestButton1", [] { Log::Info("DebugScreen: TestButton1 pressed"); }},
                                  {"TestButton2", [] { Log::Info("DebugScreen: TestButton2 pressed"); }}}});
    panel.Delimiters = {2, 4};
    return panel;
}

Panel DebugScreen::Panel2()
{
    Panel panel{.Name = "Panel2"};
    panel.ChooseValueRows.push_back(
        {0, "Language", [this] { return Language(); }, [this](int step) { ChooseLanguage(step); }});
    // Moves in steps of ten and stops at the ends: 50 goes up to 60, and 100 stays 100.
    panel.EditIntValueRows.push_back({1, "Volume:", [this] { return volume; }, [this](bool up) {
                                          volume = std::clamp(volume + (up ? VolumeStep : -VolumeStep), 0, 100);
                                      }});
    panel.EditStringValueRows.push_back({2, "Player name:", [this] { return playerName; },
                                         [this](const std::string& text) { playerName = text; }});
    panel.ButtonsRows.push_back({4, {{"Log values", [this] { LogValues(); }}, {"Reset", [this] { ResetValues(); }}}});
    // Index 3 holds no row; its spacer still separates the buttons.
    panel.Delimiters = {1, 3};
    return panel;
}

// Runs again on each reset, so a panel is cleared before it is filled. Either handle may be empty;
// the other panel is then still built.
void DebugScreen::Show()
{
    if (DebugPanel* first = m_FirstPanel.Get()) {
        first->Clear();
        first->Init(Panel1(), m_Button, m_Text, m_InputField);
    }
    if (DebugPanel* second = m_SecondPanel.Get()) {
        second->Clear();
        second->Init(Panel2(), m_Button, m_Text, m_InputField);
    }
}

void DebugScreen::ResetValues()
{
    intValue = 5;
    floatValue = 1.0f;
    stringValue = "Hello";
    intList = {1, 2, 3};
    choice = 0;
    language = 0;
    volume = 50;
    playerName = "Player";
    Show();
}

std::string DebugScreen::ChosenValue() const { return Choices[static_cast<std::size_t>(choice)]; }

std::string DebugScreen::Language() const { return Languages[static_cast<std::size_t>(language)]; }

void DebugScreen::StepInt(bool up) { intValue = std::clamp(intValue + (up ? 1 : -1), MinInt, MaxInt); }

// Rounds to the nearest tenth before clamping: 1.04 becomes 10.4, then 10, then 1.0. Clamping last
// keeps the result within the limits whatever the rounding did.
void DebugScreen::StepFloat(bool up)
{
    // Kept on tenths, so a hundred steps do not drift away from the values the row shows.
    const float stepped = std::round((floatValue + (up ? FloatStep : -FloatStep)) * 10.0f) / 10.0f;
    floatValue = std::clamp(stepped, MinFloat, MaxFloat);
}

// Gives the form SetIntList reads, for example "1,2,3", so a text shown in the row can be entered
// again unchanged. An empty list gives an empty text.
std::string DebugScreen::IntListText() const
{
    std::string text;
    for (std::size_t i = 0; i < intList.size(); ++i)
        text += (i ? "," : "") + NumberText::FormatInt(intList[i]);
    return text;
}

// Collects the numbers in a local list and replaces the field only at the end, so one bad part
// leaves the old list whole.
void DebugScreen::SetIntList(const std::string& text)
{
    std::vector<int> parsed;
    // A text of nothing but spaces and tabs skips the loop and empties the list instead of being
    // refused.
    const bool blank = text.find_first_not_of(" \t") == std::string::npos;
    // For "1,2" start goes 0, 2, 4 and the loop ends, as 4 exceeds the size 3. The comparison
    // includes equality so that a comma at the end leaves one more, empty part to be judged by
    // TryParseInt.
    for (std::size_t start = 0; !blank && start <= text.size();) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const auto value = NumberText::TryParseInt(std::string_view(text).substr(start, comma - start));
        if (!value) {
            Log::Warning("DebugScreen: '" + text + "' is not a comma-separated list of whole numbers; the list stays " +
                         IntListText());
            return;
        }
        parsed.push_back(*value);
        start = comma + 1;
    }
    intList = std::move(parsed);
}

// Stops at the ends: from index 2 a step of 1 stays at 2.
void DebugScreen::Choose(int step)
{
    choice = std::clamp(choice + step, 0, static_cast<int>(Choices.size()) - 1);
}

void DebugScreen::ChooseLanguage(int step)
{
    const int count = static_cast<int>(Languages.size());
    // Wraps round at both ends. The remainder of a negative number is negative in C++, hence the
    // added count: from 0 a step of -1 gives -1, then 5, which is "FR".
    language = ((language + step) % count + count) % count;
}

void DebugScreen::LogValues() const
{
    Log::Info("DebugScreen: int " + NumberText::FormatInt(intValue) + ", float " + NumberText::FormatFloat(floatValue) +
              ", string '" + stringValue + "', int list " + IntListText() + ", choice " + ChosenValue() +
              ", language " + Language() + ", volume " + NumberText::FormatInt(volume) + ", player name '" + playerName + "'");
}

} // namespace CORE::Examples
