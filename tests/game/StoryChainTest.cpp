// The story layer played in the real game scene: an answer sets a mark and schedules its follow-up,
// which takes the right day's place; a sequel never comes before its setup; a card waits for an
// indicator's range; a game killed after the answer resumes with the follow-up still scheduled.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/scenes/GameScene.h"
#include "data/Balance.h"
#include "data/PlayerData.h"
#include "data/StoryState.h"
#include "hub/ActionController.h"
#include "game/GameController.h"
#include "game/Indicator.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"
#include "support/KilledChild.h"

using namespace Engine;

namespace {

using Strings = std::vector<std::string>;

// 1 asks about the nephew: appointing him schedules 2 two days later; refusing opens 7. 2 only ever
// comes scheduled. 3 waits for an empty treasury. 4-6 are quiet days ("spend" costs 3 finance).
const char* ChainBank = R"([
  {"story": {"cast": {"mott": {"name": "speaker_mott", "portrait": "portrait_mott", "colour": "#7A5A1E"}},
             "kept_marks": ["met_the_nephew"]}},
  {"1": {"question": {"en": "Appoint my nephew?"}, "speaker": "mott",
         "answers": {"refuse": {"authority": 1, "set": ["nephew_refused", "met_the_nephew"]},
                     "appoint": {"finance": -1, "set": ["nephew_appointed", "met_the_nephew"],
                                 "follow_up": {"card": 2, "days": 2}}}}},
  {"2": {"question": {"en": "The nephew you appointed lost the ledgers."}, "speaker": "mott",
         "requires": ["nephew_appointed"], "scheduled_only": true, "answers": {"keep": {}}}},
  {"3": {"question": {"en": "The treasury is nearly empty."}, "range": {"finance": {"max": 6}},
         "answers": {"keep": {}}}},
  {"4": {"question": {"en": "A quiet day."}, "answers": {"keep": {}, "spend": {"finance": -3}}}},
  {"5": {"question": {"en": "Another quiet day."}, "answers": {"keep": {}, "spend": {"finance": -3}}}},
  {"6": {"question": {"en": "Rain."}, "answers": {"keep": {}, "spend": {"finance": -3}}}},
  {"7": {"question": {"en": "The nephew you refused sulks."}, "requires": ["nephew_refused"],
         "answers": {"keep": {}}}}
])";

class StoryChain : public TestSupport::DataStoreTest {
protected:
    StoryChain()
    {
        Screen::SetSize(1080, 1920);
        QuestionsStorage::SetAllQuestions(Balance::Parse(ChainBank));
        GameScene::Register();
        SceneManager::LoadScene(GameScene::Name);
        driver.Step();
    }
    ~StoryChain() override { QuestionsStorage::SetAllQuestions({}); }

    GameController& Controller() { return GameController::Instance(); }
    const Question* Shown()
    {
        QuestionPanel* card = Controller().CurrentQuestion();
        return card ? card->CurrentQuestion() : nullptr;
    }
    // Who the card on screen shows as its speaker: the cast id, and the texts of its visible labels and
    // the sprite of its visible portrait, or "(none)".
    std::string Speaker()
    {
        QuestionPanel* card = Controller().CurrentQuestion();
        if (!card)
            return "(no card)";
        std::string shown = card->Speaker().empty() ? "(none)" : card->Speaker();
        for (RichText* label : card->gameObject().GetComponentsInChildren<RichText>())
            if (label->gameObject().ActiveInHierarchy() && label->gameObject().Name() == "Name" &&
                label->gameObject().GetComponentInParent<OptionButton>() == nullptr)
                shown += " \"" + label->GetText() + "\"";
        for (Image* image : card->gameObject().GetComponentsInChildren<Image>())
            if (image->gameObject().ActiveInHierarchy() && image->gameObject().Name() == "Portrait")
                shown += image->GetSprite() ? " with a portrait" : " with an empty portrait";
        return shown;
    }
    // A new game whose first card is this one, as a resumed game at the start values would be.
    void StartOn(int number)
    {
        for (const auto& settings : GameScene::IndicatorsSettings())
            PlayerData::SetIndicatorValue(settings->Type(), settings->StartValue());
        PlayerData::SetCurrentQuestionID(number);
        PlayerData::SetDaysPerGameCount(0);
        Controller().StartGame();
        driver.RunFor(0.6);
    }
    void Click(const std::string& answer)
    {
        ASSERT_NE(Controller().CurrentQuestion(), nullptr);
        for (const auto& option : Controller().CurrentQuestion()->Options())
            if (OptionButton* button = option.Get(); button && button->Info().Name == answer) {
                const auto corners = RectOf(button->gameObject()).GetWorldCorners();
                EventSystem::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
                return;
            }
        FAIL() << "no button " << answer << " on card " << PlayerData::CurrentQuestionID();
    }
    void Answer(const std::string& answer)
    {
        Click(answer);
        driver.RunFor(1.6);
    }
    int Finance()
    {
        for (Indicator* indicator : Controller().Indicators())
            if (indicator->Type() == IndicatorType::Finance)
                return indicator->CurrentValue();
        return -1;
    }

    // Plays in a child process on the same store and kills it when `play` has run.
    void PlayInChildAndKill(const std::function<void()>& play) { TestSupport::PlayInChildAndKill(play); }
};

} // namespace

TEST_F(StoryChain, AnAnswerSetsItsMarkAndItsFollowUpTakesTheRightDay)
{
    StartOn(1);
    EXPECT_EQ(Speaker(), "mott \"Treasurer Mott\" with a portrait");
    Click("appoint");
    driver.Step(); // the answer's batch is written at once, before the second's wait
    EXPECT_EQ(PlayerData::StoryMarks(), Strings{"nephew_appointed"});
    EXPECT_EQ(PlayerData::KeptStoryMarks(), Strings{"met_the_nephew"}) << "declared kept in the story element";
    EXPECT_EQ(PlayerData::StorySchedule(), (std::vector<int>{2, 2})) << "card 2 on day 0 + 2";
    driver.RunFor(1.6);

    EXPECT_EQ(Controller().Days(), 1);
    EXPECT_NE(PlayerData::CurrentQuestionID(), 2) << "one day early";
    Answer("keep");
    EXPECT_EQ(Controller().Days(), 2);
    EXPECT_EQ(PlayerData::CurrentQuestionID(), 2) << "the follow-up takes day 2's place";
    EXPECT_EQ(Speaker(), "mott \"Treasurer Mott\" with a portrait");
    EXPECT_EQ(PlayerData::StorySchedule(), std::vector<int>{}) << "taken from the schedule with its draw";
    const auto excluded = PlayerData::ExcludedQuestions();
    EXPECT_EQ(std::count(excluded.begin(), excluded.end(), 2), 1) << "listed as asked in this pass";
    Answer("keep");
    EXPECT_EQ(Speaker(), "(none)") << "a card without a speaker shows none, on the same pooled card";

    // Played on (1 was put on screen by hand, so it is still in the pool), the scheduled-only card does
    // not come again, and the reign keeps its marks.
    for (int day = 0; day < 12; ++day) {
        Answer(PlayerData::CurrentQuestionID() == 1 ? "refuse" : "keep");
        EXPECT_NE(PlayerData::CurrentQuestionID(), 2);
    }
    const auto marks = PlayerData::StoryMarks();
    EXPECT_TRUE(std::count(marks.begin(), marks.end(), "nephew_appointed"));
}

TEST_F(StoryChain, ASequelNeverComesBeforeItsSetupAndANewReignForgetsTheMarks)
{
    for (int reign = 0; reign < 2; ++reign) {
        SCOPED_TRACE("reign " + std::to_string(reign));
        PlayerData::SetCurrentQuestionID(-1);
        Controller().StartGame();
        driver.RunFor(0.6);
        EXPECT_EQ(PlayerData::StoryMarks(), Strings{}) << "a new reign starts without the last one's marks";
        if (reign == 1) {
            EXPECT_EQ(PlayerData::KeptStoryMarks(), Strings{"met_the_nephew"}) << "kept across reigns";
        }
        bool refused = false;
        for (int day = 0; day < 30; ++day) {
            const int shown = PlayerData::CurrentQuestionID();
            EXPECT_FALSE(shown == 7 && !refused) << "the sulking nephew before he was refused, day " << day;
            EXPECT_NE(shown, 2) << "never appointed, his sequel never comes";
            if (shown == 1) {
                Answer("refuse");
                refused = true;
            } else {
                Answer("keep");
            }
        }
        EXPECT_TRUE(refused);
        Controller().RestartGame();
        driver.RunFor(1.5);
    }
}

TEST_F(StoryChain, ACardWaitsForItsIndicatorRange)
{
    StartOn(4);
    const int start = Finance();
    ASSERT_GT(start, 6);
    std::vector<int> shown;
    while (Finance() > 6) {
        shown.push_back(PlayerData::CurrentQuestionID());
        EXPECT_NE(shown.back(), 3) << "drawn with Finance at " << Finance();
        const bool quiet = shown.back() >= 4 && shown.back() <= 6;
        Answer(quiet ? "spend" : shown.back() == 1 ? "refuse" : "keep");
        ASSERT_LT(shown.size(), 40u);
    }
    // The treasury is low now: the waiting card comes within the rest of the pass or the next one.
    bool came = false;
    for (int day = 0; day < 8 && !came && Finance() > 0; ++day) {
        came = PlayerData::CurrentQuestionID() == 3;
        Answer(PlayerData::CurrentQuestionID() == 1 ? "refuse" : "keep");
    }
    EXPECT_TRUE(came);
}

TEST_F(StoryChain, KilledAfterAnAnswerThatSchedulesAFollowUpResumesWithItScheduled)
{
    for (double killAfter : {0.1, 1.3}) { // within the second's wait; after the next card's draw
        SCOPED_TRACE("killed " + std::to_string(killAfter) + " s after the answer");
        PlayInChildAndKill([&] {
            StartOn(1);
            Click("appoint");
            driver.RunFor(killAfter);
        });
        EXPECT_EQ(PlayerData::StoryMarks(), Strings{"nephew_appointed"});
        EXPECT_EQ(PlayerData::StorySchedule(), (std::vector<int>{2, 2}));
        Controller().StartGame();
        driver.RunFor(0.6);
        EXPECT_EQ(Controller().Days(), 1);
        EXPECT_NE(PlayerData::CurrentQuestionID(), 1) << "the answered card is not asked again";
        EXPECT_EQ(PlayerData::StorySchedule(), (std::vector<int>{2, 2}));
        Answer("keep");
        EXPECT_EQ(PlayerData::CurrentQuestionID(), 2) << "the follow-up still comes on day 2";
        Controller().RestartGame();
        driver.RunFor(1.5);
        PlayerData::SetExcludedQuestions({});
        QuestionsStorage::SetQuestions(std::nullopt);
    }
}
