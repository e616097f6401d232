#pragma once
// One entry of the records table as the records answer gives it.

#include <string>

struct ScoreItem {
    std::string Position;
    std::string Username;
    std::string Description;
    std::string Recordvalue;
    bool IsMine = false;

    bool operator==(const ScoreItem&) const = default;
};
