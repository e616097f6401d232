/*
 * Works out from the answers' marks and follow-ups which cards lead to which, groups linked cards
 * into chains, and measures how played games run through them. The constructor fixes the chains
 * once; each Add() then folds one game into running figures kept per player model and card, and
 * Markdown() turns those figures into tables. Games have to be added before the text is asked for,
 * since a model and card without games read as zeros. The bank is not kept, so Markdown() takes it
 * again to quote the cards' texts.
 */
#include "tools/ChainReport.h"

#include "tools/MarkdownCell.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

namespace {

std::string Fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Short(const Question* question) { return MarkdownCell::Of(question ? question->Texts().en : "", 60); }

} // namespace

ChainReport::ChainReport(const QuestionMap& bank)
{
    // The cards that set each mark, as a set, so a card that sets it in several answers counts
    // once.
    std::map<std::string, std::set<int>> setters;
    std::map<int, std::set<int>> setupsOf;
    for (const auto& [number, question] : bank)
        for (std::size_t i = 0; i < question->Answers().size(); ++i)
            if (const AnswerStory* story = question->AnswerStoryAt(i)) {
                for (const auto& mark : story->set)
                    setters[mark].insert(number);
                // A card that schedules itself is not its own setup; with such a link it could be
                // placed only by the loop fallback below.
                for (const FollowUp& followUp : story->followUps)
                    if (followUp.card != number)
                        setupsOf[followUp.card].insert(number);
            }
    // Needs the finished setters map, because a mark may be set by a card that comes later in the
    // bank. A mark that no card sets adds no setup.
    for (const auto& [number, question] : bank)
        if (const QuestionStory* story = question->Story())
            for (const auto& mark : story->required)
                for (int setter : setters[mark])
                    if (setter != number)
                        setupsOf[number].insert(setter);
    // Chains: the cards linked by a setup, grouped.
    std::map<int, int> parent;
    // Finds the representative of a card's group, entering an unknown card as its own, and points
    // the cards on the way straight at it to shorten later lookups.
    const std::function<int(int)> root = [&](int card) {
        if (!parent.count(card))
            parent[card] = card;
        return parent[card] == card ? card : parent[card] = root(parent[card]);
    };
    // Only linked cards get here, so a card without setups or sequels belongs to no chain.
    for (const auto& [card, setups] : setupsOf)
        for (int setup : setups)
            parent[root(setup)] = root(card);
    std::map<int, std::vector<int>> groups;
    // Both ends of each link are in the map by now, so root() may change parents here but adds no
    // entry during the iteration. Map order leaves each group's cards ascending.
    for (const auto& [card, unused] : parent)
        groups[root(card)].push_back(card);
    for (auto& [unused, cards] : groups) {
        // Setups before what they open: a card comes after every card of the chain it follows.
        std::vector<Card> chain;
        std::set<int> placed;
        // Repeats until all are placed. If 5 follows 9 and 9 follows 12, the first pass places 12,
        // the second 9 and the third 5.
        while (chain.size() < cards.size()) {
            bool progress = false;
            for (int card : cards) {
                if (placed.count(card))
                    continue;
                const auto& setups = setupsOf[card];
                if (std::all_of(setups.begin(), setups.end(), [&](int s) { return placed.count(s) > 0; })) {
                    chain.push_back({card, std::vector<int>(setups.begin(), setups.end())});
                    placed.insert(card);
                    progress = true;
                }
            }
            // Reached when every card left waits for another one; placing them all at once also
            // ends the outer loop.
            if (!progress) // a loop: the rest in number order
                for (int card : cards)
                    if (placed.insert(card).second)
                        chain.push_back({card, std::vector<int>(setupsOf[card].begin(), setupsOf[card].end())});
        }
        chains.push_back(std::move(chain));
    }
    // A group holds at least two cards, so front() exists.
    std::sort(chains.begin(), chains.end(), [](const auto& a, const auto& b) { return a.front().number < b.front().number; });
}

void ChainReport::Add(PlayerModel model, const GameRulesGame& game)
{
    if (chains.empty())
        return;
    std::map<int, int> firstDay;
    // emplace keeps the earlier entry, so a card shown again counts by its first showing. The
    // position in answered serves as the day, from 0.
    for (std::size_t day = 0; day < game.answered.size(); ++day)
        firstDay.emplace(game.answered[day].first, static_cast<int>(day));
    for (const auto& chain : chains)
        for (const Card& card : chain) {
            Figures& f = figures[{static_cast<int>(model), card.number}];
            ++f.games;
            const auto shown = firstDay.find(card.number);
            if (shown == firstDay.end())
                continue;
            ++f.reached;
            if (card.setups.empty())
                continue;
            // Days start at 0, so -1 can mean no setup. With setups on days 3, 8 and 12 and the
            // card on day 10, the 12 is ignored, latestSetup is 8 and the gap is 2.
            int latestSetup = -1;
            for (int setup : card.setups)
                if (const auto at = firstDay.find(setup); at != firstDay.end() && at->second < shown->second)
                    latestSetup = std::max(latestSetup, at->second);
            if (latestSetup < 0) {
                ++f.beforeSetup;
                continue;
            }
            const int days = shown->second - latestSetup;
            // Tests afterSetup before it is raised: the first gap must replace the initial 0,
            // which would otherwise remain the minimum.
            f.fewestDays = f.afterSetup ? std::min(f.fewestDays, days) : days;
            f.mostDays = f.afterSetup ? std::max(f.mostDays, days) : days;
            ++f.afterSetup;
            f.daysAfter += days;
        }
}

ChainReport::Figures ChainReport::FiguresOf(PlayerModel model, int card) const
{
    const auto found = figures.find({static_cast<int>(model), card});
    return found == figures.end() ? Figures() : found->second;
}

std::string ChainReport::Markdown(const QuestionMap& bank) const
{
    if (chains.empty())
        return {};
    std::string text = "\n## Story chains\n\nFor each chain, the share of games that reach each card and, for a card "
                       "that follows others, how many days after the last of them it came (mean, fewest-most) and "
                       "how often it came with none of them before it (a sequel before its setup).\n";
    for (const auto& chain : chains) {
        text += "\n| card | follows | random: reached | days after | first | thoughtful: reached | days after | "
                "first | text |\n|---:|---|---:|---|---:|---:|---|---:|---|\n";
        for (const Card& card : chain) {
            std::string follows;
            for (int setup : card.setups)
                follows += (follows.empty() ? "" : ", ") + std::to_string(setup);
            text += "| " + std::to_string(card.number) + " | " + follows;
            // Adds three cells per model in the order of the header above, so the two have to
            // change together.
            for (PlayerModel model : {PlayerModel::Random, PlayerModel::Thoughtful}) {
                const Figures f = FiguresOf(model, card.number);
                text += " | " + Fixed(f.ReachedPercent(), 1) + "% | ";
                // Left blank when no game showed the card after a setup, since 0 days would read
                // as a real gap.
                if (!card.setups.empty() && f.afterSetup)
                    text += Fixed(f.AverageDaysAfter(), 1) + " (" + std::to_string(f.fewestDays) + "-" +
                            std::to_string(f.mostDays) + ")";
                text += " | " + (card.setups.empty() ? std::string() : std::to_string(f.beforeSetup));
            }
            text += " | " + Short(bank.Find(card.number)) + " |\n";
        }
    }
    return text;
}
