/*
 * Turns the JSON text of the localization table into terms while the parser walks it, with no
 * document tree built. The parser's events reach small callbacks that use the nesting depth to
 * tell rows from texts; keys set the current term or code, values fill the row being gathered, and
 * a finished row goes into the caller's map. Row faults are gathered by term on the way and logged
 * after a successful parse, which is what gives them a sorted order. The reader holds the state of
 * one document, so each read makes a fresh one.
 */
#include "platform/text/LocalizationTable.h"

#include <nlohmann/json.hpp>

#include <set>
#include <utility>
#include <vector>

#include "platform/services/Log.h"

namespace Engine {
namespace {

// nlohmann's SAX reader calls these; only on success are the warnings logged, the terms then complete.
class TableReader {
public:
    using Terms = LocalizationTable::Terms;
    using Texts = LocalizationTable::Texts;

    explicit TableReader(Terms& terms) : terms(terms) {}

    bool Read(const std::string& text, std::string& problem)
    {
        // On malformed text parse_error has stored the message by the time this returns false. A
        // document such as 5 or [] parses but leaves topIsObject false, so it fails here too. The
        // map is emptied because rows read before the failure are already in it.
        const bool parsed = nlohmann::json::sax_parse(text, this);
        if (!parsed || !topIsObject) {
            problem = !parsed ? "is not valid JSON (" + error + ")" : "is not a JSON object of terms";
            terms.clear();
            return false;
        }
        for (const auto& term : repeated)
            Log::Warning("Localization: the term \"" + term + "\" has more than one row; the last one is used");
        // Lives across the whole loop, so an unknown language is warned of once, at its first term
        // in sorted order, however many rows use it.
        std::set<std::string, std::less<>> reportedLanguages;
        for (const auto& [term, faults] : rowFaults) {
            if (faults.shape == Shape::EmptyTerm) {
                Log::Warning("Localization: a row of the table has an empty term; it is skipped");
                continue;
            }
            if (faults.shape == Shape::NotObject) {
                Log::Warning("Localization: the row \"" + term + "\" is not an object of texts by language; it is skipped");
                continue;
            }
            for (const auto& [code, known] : faults.codes) {
                if (!known) {
                    if (reportedLanguages.insert(code).second)
                        Log::Warning("Localization: the table has texts in the unknown language \"" + code +
                                     "\" (first in \"" + term + "\"); they are ignored");
                } else {
                    Log::Warning("Localization: the " + code + " text of \"" + term + "\" is not a string; it is ignored");
                }
            }
        }
        return true;
    }

    // The reader's callbacks. `depth` counts the containers open around the event: 0 the document,
    // 1 the table's members (rows), 2 a row's members (texts), deeper only inside a text that is not one.
    bool null() { return Scalar(); }
    bool boolean(bool) { return Scalar(); }
    bool number_integer(nlohmann::json::number_integer_t) { return Scalar(); }
    bool number_unsigned(nlohmann::json::number_unsigned_t) { return Scalar(); }
    bool number_float(nlohmann::json::number_float_t, const std::string&) { return Scalar(); }
    bool binary(nlohmann::json::binary_t&) { return Scalar(); }
    bool string(std::string& value)
    {
        // An array row also has values at depth 2, and code may be left from an earlier row, so
        // rowIsObject must hold too. Clearing notString lets a good text undo an earlier bad one:
        // {"en": 1, "en": "Hi"} ends as "Hi" with no warning.
        if (depth == 2 && rowIsObject) {
            if (const auto index = LocalizationTable::LanguageIndex(code)) {
                row[*index] = std::move(value);
                notString[*index] = false;
                return true;
            }
        }
        return Scalar();
    }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // Keys deeper than depth 2 belong to a value already noted as no text, so they must leave term
    // and code alone.
    bool key(std::string& name)
    {
        if (depth == 1) {
            // Every row read so far is a term or has its fault noted (an empty or non-object one).
            if (terms.count(name) || rowFaults.count(name))
                repeated.push_back(name);
            term = std::move(name);
        } else if (depth == 2) {
            code = std::move(name);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& exception)
    {
        error = exception.what();
        return false;
    }

private:
    enum class Shape { Object, EmptyTerm, NotObject };
    struct RowFaults {
        Shape shape = Shape::Object;
        std::map<std::string, bool> codes; // the codes with a fault: true a known one whose text is no string
    };

    // A value that is not a container: the document, a row or a text.
    bool Scalar()
    {
        if (depth == 0)
            topIsObject = false;
        else if (depth == 1)
            EndRow(false);
        else if (depth == 2)
            NotAText();
        return true;
    }
    // Acts on the depth outside the container and only then steps in. An array row is ended here
    // at once, before its contents arrive.
    bool Open(bool object)
    {
        if (depth == 0) {
            topIsObject = object;
        } else if (depth == 1) {
            if (object)
                StartRow();
            else
                EndRow(false);
        } else if (depth == 2) {
            NotAText();
        }
        ++depth;
        return true;
    }
    bool Close()
    {
        // Depth 1 again means a row has just closed. An array row cleared rowIsObject when it
        // opened, so it is not ended twice.
        --depth;
        if (depth == 1 && rowIsObject)
            EndRow(true);
        return true;
    }

    void StartRow()
    {
        rowIsObject = true;
        row = Texts{};
        notString.fill(false);
        unknownCodes.clear();
    }
    // Clears the text as well as flagging it, since the last of two texts wins even when it is
    // bad: {"en": "Hi", "en": 1} leaves "" and a warning. A string under an unknown code ends up
    // here as well.
    void NotAText()
    {
        if (!rowIsObject)
            return;
        if (const auto index = LocalizationTable::LanguageIndex(code)) {
            row[*index].clear();
            notString[*index] = true;
        } else {
            unknownCodes.insert(code);
        }
    }
    // The row of `term` is complete: it replaces whatever an earlier row of the same term left.
    void EndRow(bool object)
    {
        rowIsObject = false;
        // Faults of an earlier row with this term go with that row; left in place, they would also
        // keep the emplace below from storing the new ones.
        rowFaults.erase(term);
        if (term.empty()) {
            rowFaults[term].shape = Shape::EmptyTerm;
            return;
        }
        if (!object) {
            terms.erase(term);
            rowFaults[term].shape = Shape::NotObject;
            return;
        }
        // The row is moved from here; StartRow fills it afresh before the next texts arrive.
        terms.insert_or_assign(term, std::move(row));
        RowFaults faults;
        for (auto& unknown : unknownCodes)
            faults.codes.emplace(unknown, false);
        for (std::size_t i = 0; i < notString.size(); ++i)
            if (notString[i])
                faults.codes.emplace(std::string(Localization::LanguageCodes[i]), true);
        if (!faults.codes.empty())
            rowFaults.emplace(term, std::move(faults));
    }

    Terms& terms;
    int depth = 0;
    bool topIsObject = false;
    std::string error;
    std::vector<std::string> repeated;
    std::map<std::string, RowFaults, std::less<>> rowFaults;

    std::string term;
    std::string code;
    bool rowIsObject = false;
    Texts row;
    std::array<bool, Localization::LanguageCodes.size()> notString{};
    std::set<std::string> unknownCodes;
};

} // namespace

bool LocalizationTable::Read(const std::string& text, Terms& terms, std::string& problem)
{
    return TableReader(terms).Read(text, problem);
}

std::optional<std::size_t> LocalizationTable::LanguageIndex(std::string_view code)
{
    for (std::size_t i = 0; i < Localization::LanguageCodes.size(); ++i)
        if (Localization::LanguageCodes[i] == code)
            return i;
    return std::nullopt;
}

} // namespace Engine
