#pragma once
// What the bank says of the story as a whole: the cast that speaks its cards and the marks that
// outlive a reign. A bank without story fields has an empty table.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "data/CastMember.h"

class StoryTable {
public:
    std::vector<CastMember> cast;
    std::vector<std::string> keptMarks; // sorted

    const CastMember* FindCast(std::string_view id) const
    {
        for (const CastMember& member : cast)
            if (member.id == id)
                return &member;
        return nullptr;
    }
    bool IsKept(std::string_view mark) const { return std::binary_search(keptMarks.begin(), keptMarks.end(), mark); }
    bool Empty() const { return cast.empty() && keptMarks.empty(); }
};
