/*
 * Turns the player's stored lists into reigns, endings and achievements and back, going through
 * PlayerData for all storage, so nothing is cached between calls. During a reign, OnAnswer
 * collects up to three decisions in the store; OnGameOver then joins them with the ruler, the days
 * and the chosen ending into one text entry and clears them for the next reign. Both finish in
 * Unlock, which compares the facts they gathered with the achievements not yet held. Reading is
 * tolerant: entries that do not decode and ids that are no longer known are left out rather than
 * failing the whole list.
 */
#include "data/Chronicle.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "data/Ending.h"
#include "data/PlayerData.h"
#include "data/StoryState.h"
#include "platform/services/Log.h"

namespace {

// Takes the whole text or nothing: "12" gives 12, while "12x", an empty text and a number too
// large for int give nullopt. A minus sign is accepted, so callers check the range themselves.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool Contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Regroups the flat stored integers in threes (day, card, answer). An incomplete group at the end
// is ignored: seven integers give two decisions.
std::vector<Chronicle::Decision> StoredDecisions()
{
    const std::vector<int> flat = PlayerData::ReignDecisions();
    std::vector<Chronicle::Decision> decisions;
    for (std::size_t i = 0; i + 2 < flat.size(); i += 3)
        decisions.push_back({flat[i], flat[i + 1], flat[i + 2]});
    return decisions;
}

} // namespace

// Decode splits on whitespace and colons, so the ruler's name and the ending id must each be a
// single word. The field order here has to stay in step with Decode, or reigns already stored
// become unreadable.
std::string Chronicle::Encode(const Reign& reign)
{
    std::string text = reign.ruler.name + " " + std::to_string(reign.ruler.number) + " " + std::to_string(reign.days) +
                       " " + reign.ending;
    for (const Decision& decision : reign.decisions)
        text += " " + std::to_string(decision.day) + ":" + std::to_string(decision.card) + ":" +
                std::to_string(decision.answer);
    return text;
}

std::optional<Chronicle::Reign> Chronicle::Decode(const std::string& text)
{
    std::istringstream words(text);
    std::string name, number, days, ending;
    // The four leading words are required; a reign without decisions is complete after them.
    if (!(words >> name >> number >> days >> ending))
        return std::nullopt;
    const auto regnal = Number(number);
    const auto length = Number(days);
    if (!regnal || *regnal < 1 || !length || *length < 0 || !Ending::Find(ending))
        return std::nullopt;
    Reign reign{{name, *regnal}, *length, ending, {}};
    for (std::string word; words >> word;) {
        const auto first = word.find(':');
        // A missing first colon is passed on as npos, so the one check below catches both missing
        // colons. For "4:102:0" the colons are at 1 and 5, and the card is the 3 characters from
        // position 2.
        const auto second = first == std::string::npos ? first : word.find(':', first + 1);
        if (second == std::string::npos)
            return std::nullopt;
        const auto day = Number(std::string_view(word).substr(0, first));
        const auto card = Number(std::string_view(word).substr(first + 1, second - first - 1));
        const auto answer = Number(std::string_view(word).substr(second + 1));
        if (!day || !card || !answer || *answer < 0)
            return std::nullopt;
        // Decisions past the limit are dropped but still had to parse: a malformed one rejects the
        // whole reign wherever it stands.
        if (reign.decisions.size() < DecisionsPerReign)
            reign.decisions.push_back({*day, *card, *answer});
    }
    return reign;
}

std::vector<Chronicle::Reign> Chronicle::Reigns()
{
    std::vector<Reign> reigns;
    for (const std::string& entry : PlayerData::ChronicleReigns()) {
        if (auto reign = Decode(entry))
            reigns.push_back(std::move(*reign));
        else
            Engine::Log::Warning("Chronicle: the stored reign \"" + entry + "\" cannot be read; it is left out");
    }
    return reigns;
}

Chronicle::Folded Chronicle::FoldedTotals()
{
    // Anything but two non-negative numbers, a missing entry included, counts as nothing folded
    // yet.
    const std::vector<int> stored = PlayerData::ChronicleFolded();
    if (stored.size() != 2 || stored[0] < 0 || stored[1] < 0)
        return {};
    return {stored[0], stored[1]};
}

std::vector<std::string> Chronicle::EndingsFound()
{
    std::vector<std::string> found;
    // PlayerData returns a fresh list, so its strings can be moved out; the duplicate check must
    // come before the move.
    for (std::string& id : PlayerData::EndingsFound())
        if (Ending::Find(id) && !Contains(found, id))
            found.push_back(std::move(id));
    return found;
}

std::vector<std::string> Chronicle::Unlocked()
{
    std::vector<std::string> unlocked;
    for (std::string& id : PlayerData::Achievements())
        if (Achievement::Find(id) && !Contains(unlocked, id))
            unlocked.push_back(std::move(id));
    return unlocked;
}

Achievement::Facts Chronicle::Totals()
{
    Achievement::Facts facts;
    // With no game counted the stored maximum reads as 1 by default, which would show a best reign
    // nobody played.
    facts.bestDays = PlayerData::GamesCount() > 0 ? PlayerData::MaxDaysPerGameCount() : 0;
    facts.reigns = PlayerData::GamesCount();
    facts.totalDays = PlayerData::AllDaysCount();
    facts.endingsFound = EndingsFound();
    facts.highestNumber = Ruler::HighestNumber();
    return facts;
}

void Chronicle::StartReign()
{
    // Skips the write when there is nothing to clear.
    if (!PlayerData::ReignDecisions().empty())
        PlayerData::SetReignDecisions({});
}

// Starts from the known ids already held, so an achievement is reported once only. The store is
// written only when something new was met, and then with the filtered list, which also drops
// unknown and duplicate ids from it.
std::vector<std::string> Chronicle::Unlock(const Achievement::Facts& facts)
{
    std::vector<std::string> unlocked = Unlocked();
    std::vector<std::string> now;
    for (const Achievement& achievement : Achievement::All())
        if (!Contains(unlocked, achievement.id) && achievement.MetBy(facts)) {
            unlocked.push_back(achievement.id);
            now.push_back(achievement.id);
        }
    if (!now.empty()) {
        PlayerData::SetAchievements(unlocked);
        for (const std::string& id : now)
            Engine::Log::Info("Chronicle: achievement unlocked: " + id);
    }
    return now;
}

std::vector<std::string> Chronicle::OnAnswer(const Answer& answer, const StoryState& story)
{
    if (answer.setsMarks) {
        std::vector<Decision> decisions = StoredDecisions();
        // The first decisions of a reign are the ones kept; later ones leave the stored list
        // untouched.
        if (decisions.size() < DecisionsPerReign) {
            decisions.push_back({answer.day, answer.card, answer.answer});
            std::vector<int> flat;
            for (const Decision& decision : decisions)
                flat.insert(flat.end(), {decision.day, decision.card, decision.answer});
            PlayerData::SetReignDecisions(flat);
        }
    }
    Achievement::Facts facts;
    facts.reignDays = answer.daysAfter;
    // True when the reign goes on with at least one indicator at exactly 1.
    facts.survivedAtOne = !answer.ended && std::find(answer.values.begin(), answer.values.end(), 1) != answer.values.end();
    facts.answeredCard = answer.card;
    facts.marks = story.Marks();
    facts.marks.insert(facts.marks.end(), story.KeptMarks().begin(), story.KeptMarks().end());
    // Totals stay at zero: they count finished reigns, judged at the game over.
    facts.endingsFound = {};
    return Unlock(facts);
}

Chronicle::Ended Chronicle::OnGameOver(int days, IndicatorType indicator, const StoryState& story)
{
    // The marks are asked from the story as it stands now, so this must run before the story's
    // marks of the reign are cleared.
    const Ending& ending = Ending::For(indicator, days, [&](std::string_view mark) { return story.HasMark(mark); });
    Ended ended{ending.id, false, {}};
    std::vector<std::string> found = EndingsFound();
    if (!Contains(found, ending.id)) {
        found.push_back(ending.id);
        PlayerData::SetEndingsFound(found);
        ended.isNew = true;
    }

    // A game over without a current ruler is still recorded, under the first name with number 1.
    const Ruler ruler = Ruler::Current().value_or(Ruler{Ruler::Names().front(), 1});
    std::vector<std::string> stored = PlayerData::ChronicleReigns();
    stored.push_back(Encode({ruler, days, ending.id, StoredDecisions()}));
    if (stored.size() > KeptReigns) {
        Folded folded = FoldedTotals();
        // Usually one entry is over the limit: 101 stored reigns fold the oldest one and keep 100.
        const std::size_t excess = stored.size() - KeptReigns;
        for (std::size_t i = 0; i < excess; ++i) {
            // The reign is counted even if its entry cannot be decoded; only its days are then
            // missing from the total.
            ++folded.reigns;
            if (const auto old = Decode(stored[i]))
                folded.days += old->days;
        }
        stored.erase(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(excess));
        PlayerData::SetChronicleFolded({folded.reigns, folded.days});
    }
    PlayerData::SetChronicleReigns(stored);
    // Must follow the Encode above, which reads the decisions that this clears.
    StartReign();
    Engine::Log::Info("Chronicle: " + ruler.name + " " + std::to_string(ruler.number) + " ends after " +
                      std::to_string(days) + " days: " + ending.id + (ended.isNew ? " (new)" : ""));

    // Totals reads the counters from the store, so the finished reign has to be counted there
    // before this call.
    Achievement::Facts facts = Totals();
    facts.endingsFound = found;
    facts.reignDays = days;
    facts.endedAfter = days;
    facts.rulerNumber = ruler.number;
    ended.unlocked = Unlock(facts);
    return ended;
}
