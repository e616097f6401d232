#pragma once
// The ruler of a reign: a name from the localized list of rulers' names and a regnal number, the
// count of reigns of that name so far (the second Henry is Henry II). The ruler of the next reign
// follows from the stored state alone, so the start dialog can name it before the reign begins and
// the game crowns exactly that ruler.

#include <optional>
#include <string>
#include <vector>

struct Ruler {
    std::string name; // a localization term of the list ("ruler_henry")
    int number = 1;

    bool operator==(const Ruler&) const = default;

    // "Henry II" in the current language (the term "regnal" places the number: "Heinrich II.", "ヘンリー2世").
    std::string Title() const;

    // 1 ... 3999 in Roman numerals; other numbers in decimal.
    static std::string Roman(int number);
    // The terms of the rulers' names, in the order the draw indexes them.
    static const std::vector<std::string>& Names();

    // Whom the next new reign crowns: a name drawn by a hash of the finished games (never the name of
    // the last reign while another is free), numbered after the reigns of that name so far.
    static Ruler Next();
    // The ruler of the reign in progress or the last one; none before the first crowning.
    static std::optional<Ruler> Current();
    // The ruler of the game in progress, or while none is, the one the next game crowns.
    static Ruler OnThrone();
    // Stores the ruler as the current one and counts the reign of its name; inside the caller's batch.
    static void Crown(const Ruler& ruler);
    // The most reigns of one name so far (the highest regnal number crowned).
    static int HighestNumber();
};
