#pragma once
// One member of the bank's cast: who speaks a card. The card shows the portrait and the translated
// name in the member's colour.

#include <cstdint>
#include <string>

struct CastMember {
    std::string id;       // how cards name the speaker ("mott")
    std::string name;     // localization term of the shown name ("cast_mott")
    std::string portrait; // sprite name of the portrait ("portrait_mott")
    std::uint32_t colour = 0xFFFFFF; // 0xRRGGBB
};
