// The question bank loader and the draw over whatever it accepted.

#include <algorithm>
#include <stdexcept>

#include "core/Pseudorandom.h"
#include "data/Balance.h"
#include "data/QuestionsStorage.h"
#include "fuzz/FuzzSupport.h"
#include "platform/objects/World.h"

// An input the parser refuses with one of the two caught exceptions ends quietly; any other
// exception escapes and is reported by the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::DataDir();
    FuzzSupport::QuietLog();
    QuestionMap bank;
    try {
        bank = Balance::Parse(FuzzSupport::AsText(data, size));
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (const std::out_of_range&) {
        return 0;
    }
    // Read before the move below empties the bank. An empty bank gives no draws, since drawing
    // from one throws.
    const auto draws = std::min<std::size_t>(bank.Size(), 4);
    QuestionsStorage::SetAllQuestions(std::move(bank));
    // Dropping the pool and the counter makes the draws independent of earlier inputs.
    QuestionsStorage::SetQuestions(std::nullopt);
    CORE::Pseudorandom::ResetCounter();
    for (std::size_t i = 0; i < draws; ++i) {
        const auto [number, question] = QuestionsStorage::GetRandomQuestion();
        if (!question || QuestionsStorage::GetQuestion(number) != question)
            __builtin_trap();
    }
    QuestionsStorage::SetAllQuestions({});
    QuestionsStorage::SetQuestions(std::nullopt);
    Engine::World::Reset();
    return 0;
}
