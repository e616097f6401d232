#pragma once
// Reads a records answer into its entries, strictly: an answer that is not well-formed XML (two root
// elements, an entity that is not declared, an attribute given twice, text after the root, ...) or
// whose "selected" is neither true nor false is refused whole. The answer may be fed in pieces, so
// that a large one is read over several frames:
//
//   RecordsAnswerReader reader;
//   reader.Feed(firstPart, false); ... reader.Feed(lastPart, true);
//   std::string error;
//   if (auto records = reader.Take(error)) show(*records);

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ScoreItem.h"

class RecordsAnswerReader {
public:
    RecordsAnswerReader();
    ~RecordsAnswerReader();
    RecordsAnswerReader(const RecordsAnswerReader&) = delete;
    RecordsAnswerReader& operator=(const RecordsAnswerReader&) = delete;

    // Reads the next piece of the answer; `last` for the final one. False once the answer is refused
    // (what follows is then not read).
    bool Feed(std::string_view piece, bool last);
    // True after the last piece or a refusal.
    bool Done() const;
    // The entries in table order, or nullopt with the reason in `error`. Only once Done. Kept in a
    // deque while read, so that a long table never moves all its entries at once as it grows.
    std::optional<std::deque<ScoreItem>> TakeEntries(std::string& error);
    std::optional<std::vector<ScoreItem>> Take(std::string& error);

    // The whole answer at once.
    static std::optional<std::vector<ScoreItem>> Read(std::string_view answer, std::string& error);

private:
    struct State;
    std::unique_ptr<State> state;
};
