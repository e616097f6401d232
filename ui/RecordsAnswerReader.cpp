/*
 * Drives an expat parser over the pieces given to Feed and collects the entries in its callbacks.
 * OnStart, OnText and OnEnd share one State: depth and current field decide where text goes, and a
 * record is stored when its element closes, so an entry may be split over several pieces. Feed
 * turns a parse error or a refusal into a stored reason; TakeEntries then gives out either that
 * reason or the entries, and Take and Read build on it.
 */
#include "ui/RecordsAnswerReader.h"

#include <expat.h>

#include <array>
#include <cassert>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\0'; }

// "true" or "false" in any letter case, white space around allowed; nullopt for anything else.
std::optional<bool> ParseBoolean(std::string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    std::string lower(text);
    // Only A to Z are changed, so the result does not depend on the locale: " TRUE " gives true,
    // while "yes" or "1" gives nullopt.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

// The child elements of a record that make its entry, in ScoreItem's order.
constexpr std::array<const char*, 4> FieldNames{"position", "username", "description", "recordvalue"};
// Must stay the index of "username" in FieldNames: only on that element is the "selected"
// attribute read.
constexpr int UsernameField = 1;

} // namespace

// Depths: the root element is at 1, its "record" children at 2, their fields at 3. A field's text is
// all the text inside it, however deeply nested; only the first field of each name counts.
struct RecordsAnswerReader::State {
    XML_Parser parser = nullptr;
    int depth = 0;
    bool inRecord = false;
    ScoreItem item;
    // Which fields this record has already had; a repeated one leaves field at -1, so its text is
    // dropped.
    std::array<bool, FieldNames.size()> seen{};
    int field = -1;
    std::deque<ScoreItem> records;
    std::string error;
    bool done = false;
    bool refused = false;

    // The cases follow the order of FieldNames, so a change there needs one here; index 3 falls to
    // the default.
    std::string& FieldText(int index)
    {
        switch (index) {
        case 0: return item.Position;
        case 1: return item.Username;
        case 2: return item.Description;
        default: return item.Recordvalue;
        }
    }

    // Keeps the first reason and stops expat for good. XML_Parse then returns an error, and Feed,
    // finding refused already set, leaves the reason as it is.
    void Refuse(std::string reason)
    {
        if (!refused)
            error = std::move(reason);
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }

    static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        State& state = *static_cast<State*>(data);
        // Raised before the checks here and lowered after those in OnEnd, so both see the same
        // depth for the same element.
        ++state.depth;
        if (state.depth == 2 && std::strcmp(name, "record") == 0) {
            state.inRecord = true;
            state.item = {};
            state.seen = {};
            return;
        }
        if (!state.inRecord || state.depth != 3)
            return;
        for (int index = 0; index < static_cast<int>(FieldNames.size()); ++index) {
            if (std::strcmp(name, FieldNames[static_cast<std::size_t>(index)]) != 0 || state.seen[static_cast<std::size_t>(index)])
                continue;
            state.seen[static_cast<std::size_t>(index)] = true;
            state.field = index;
            if (index != UsernameField)
                return;
            for (const XML_Char** attribute = attributes; attribute[0]; attribute += 2) {
                if (std::strcmp(attribute[0], "selected") != 0)
                    continue;
                const auto mine = ParseBoolean(attribute[1]);
                if (!mine)
                    return state.Refuse("an entry's \"selected\" is neither true nor false");
                state.item.IsMine = *mine;
            }
            return;
        }
    }

    static void OnEnd(void* data, const XML_Char*)
    {
        State& state = *static_cast<State*>(data);
        if (state.depth == 3)
            state.field = -1;
        if (state.depth == 2 && state.inRecord) {
            state.records.push_back(std::move(state.item));
            state.inRecord = false;
        }
        --state.depth;
    }

    // expat may deliver one run of text in several calls, so the parts are appended. Between
    // fields, field is -1 and the white space there is ignored.
    static void OnText(void* data, const XML_Char* text, int length)
    {
        State& state = *static_cast<State*>(data);
        if (state.field >= 0)
            state.FieldText(state.field).append(text, static_cast<std::size_t>(length));
    }
};

RecordsAnswerReader::RecordsAnswerReader() : state(std::make_unique<State>())
{
    // The encoding named here takes precedence over one the answer declares.
    state->parser = XML_ParserCreate("UTF-8");
    assert(state->parser && "expat could not make a parser (out of memory?)");
    XML_SetUserData(state->parser, state.get());
    XML_SetElementHandler(state->parser, &State::OnStart, &State::OnEnd);
    XML_SetCharacterDataHandler(state->parser, &State::OnText);
    // Parameter entities and external parts of a document type are never read.
    XML_SetParamEntityParsing(state->parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

// The body runs before the members are destroyed, so the parser is freed before the State it
// points to.
RecordsAnswerReader::~RecordsAnswerReader() { XML_ParserFree(state->parser); }

bool RecordsAnswerReader::Feed(std::string_view piece, bool last)
{
    if (state->done)
        return !state->refused;
    // expat takes an int's worth at a time.
    constexpr std::size_t MaxPiece = static_cast<std::size_t>(std::numeric_limits<int>::max() / 2);
    // Runs at least once, so that even an empty last piece tells expat the answer has ended; only
    // then can it report an element left open.
    do {
        const std::string_view part = piece.substr(0, MaxPiece);
        piece.remove_prefix(part.size());
        const bool final = last && piece.empty();
        if (XML_Parse(state->parser, part.data(), static_cast<int>(part.size()), final ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            if (!state->refused) {
                // expat counts lines from 1 but columns from 0, hence the 1 added to the column
                // alone.
                state->error = std::string("it is not well-formed XML: ") + XML_ErrorString(XML_GetErrorCode(state->parser)) +
                               " at line " + std::to_string(XML_GetCurrentLineNumber(state->parser)) + ", column " +
                               std::to_string(XML_GetCurrentColumnNumber(state->parser) + 1);
                state->refused = true;
            }
            state->done = true;
            return false;
        }
    } while (!piece.empty());
    if (last)
        state->done = true;
    return true;
}

bool RecordsAnswerReader::Done() const { return state->done; }

std::optional<std::deque<ScoreItem>> RecordsAnswerReader::TakeEntries(std::string& error)
{
    assert(state->done && "RecordsAnswerReader::Take before the last piece was fed");
    if (state->refused) {
        error = state->error;
        return std::nullopt;
    }
    // Moves the entries out, so they can be taken only once.
    return std::move(state->records);
}

std::optional<std::vector<ScoreItem>> RecordsAnswerReader::Take(std::string& error)
{
    auto entries = TakeEntries(error);
    if (!entries)
        return std::nullopt;
    return std::vector<ScoreItem>(std::make_move_iterator(entries->begin()), std::make_move_iterator(entries->end()));
}

std::optional<std::vector<ScoreItem>> RecordsAnswerReader::Read(std::string_view answer, std::string& error)
{
    RecordsAnswerReader reader;
    reader.Feed(answer, true);
    return reader.Take(error);
}
