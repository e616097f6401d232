#pragma once
// The endings a reign can come to: for each indicator, endings told by the story's marks of the reign
// and, failing those, by the reign's length. Each has a title and a short text (localization terms
// "ending_" + id and "ending_" + id + "_text") and a picture (sprites/endings/id.png, painted by the
// art tool).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hub/IndicatorType.h"

struct Ending {
    std::string id;
    IndicatorType indicator = IndicatorType::Finance;
    int minDays = 0;        // the reign lasted at least this many days ...
    int maxDays = 1 << 30;  // ... and at most this many
    std::vector<std::string> marks;   // every one set at the end of the reign
    std::vector<std::string> without; // none of these set
    // Told by a choice few reigns make: the balance report names it rather than asking it to be common.
    bool rareOnPurpose = false;

    std::string TitleTerm() const { return "ending_" + id; }
    std::string TextTerm() const { return "ending_" + id + "_text"; }
    std::string Sprite() const { return "sprites/endings/" + id; }

    // Every ending, each indicator's in the order they are tried.
    static const std::vector<Ending>& All();
    static const Ending* Find(std::string_view id);
    // The first ending of the indicator whose days and marks fit; every indicator has one for any reign.
    static const Ending& For(IndicatorType indicator, int days, const std::function<bool(std::string_view)>& hasMark);
    // The endings of one indicator.
    static std::vector<const Ending*> OfIndicator(IndicatorType indicator);
};
