#pragma once
// The smallest bank a whole game is played on: two cards, every answer costing 4 of the treasury's 10
// (with TwoCardIndicators as resources/indicators.json), so the third answer of a game empties it.

namespace TestSupport {

inline constexpr const char* TwoCardBank = R"([
  {"1": {"question": {"en": "Raise the tolls?"},
         "answers": {"yes": {"finance": -4, "authority": 1, "crime": 0, "military": 0, "science": 0},
                     "no": {"finance": -4, "authority": -1, "crime": 0, "military": 0, "science": 0}}}},
  {"2": {"question": {"en": "Fund the academy?"},
         "answers": {"yes": {"finance": -4, "authority": 0, "crime": 0, "military": 0, "science": 2},
                     "no": {"finance": -4, "authority": 0, "crime": 1, "military": 0, "science": -1}}}}
])";

inline constexpr const char* TwoCardIndicators = R"({"StartValue": 10})";

} // namespace TestSupport
