/*
 * Checks how the audio service turns game events and stored settings into playing sources and a
 * mixer volume. MakeService builds the service with a source for each key, and the tests then
 * raise events, change settings or call the service, and read the sources and the exposed volume
 * back. Started tells which sounds a call restarted by letting them all play for a second first.
 * The service starts its music in its first frame, so the tests step the driver after MakeService
 * before they judge what is heard.
 */
#include <string>
#include <vector>

#include "services/AudioController.h"
#include "app/scenes/SceneSetup.h"
#include "core/UI/CustomButton.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/objects/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "support/DataStoreTest.h"

using namespace Engine;

namespace {

// MakeService hands the sources over by their index in this list, and Started reports in this
// order, so a change of order must be carried into both.
const char* const Keys[] = {"Click", "GameStart", "Writing", "GameOver", "CardSwipe", "Music"};

// The audio service as its template builds it, with silent clips of a minute, so that a source's
// clock tells when it was last started.
class AudioControllerTest : public TestSupport::DataStoreTest {
protected:
    // The name lets a second copy stand beside the first. Each call replaces the mixer member, so
    // SoundsVolume reads the mixer of the service made last.
    AudioController& MakeService(const char* name = "AudioController")
    {
        GameObject* root = GameObject::Create(name);
        World::ConstructionScope scope;
        mixer = AudioMixer::Create("MainMixer");
        const AudioMixerGroupRef sounds = mixer->AddGroup("Sounds");
        const AudioMixerGroupRef music = mixer->AddGroup("Music");
        // Only the sounds group gets an exposed volume: sounds are switched off by turning it
        // down, the music by stopping its source.
        mixer->ExposeVolume("soundsVol", sounds);
        std::vector<AudioSource*> made;
        for (const char* key : Keys) {
            // Each source sits on a child named after its key, which is how Source finds it.
            AudioSource* source = GameObject::Create(key, root->transform())->AddComponent<AudioSource>();
            source->SetClip(AudioClip::Silent(key, 60));
            // The music has a group to itself, so silencing the sounds leaves it audible.
            source->SetOutputAudioMixerGroup(std::string(key) == "Music" ? music : sounds);
            source->SetLoop(std::string(key) == "Music");
            made.push_back(source);
        }
        // Added and configured while the construction scope is still open; it closes when the
        // function returns.
        AudioController* audio = root->AddComponent<AudioController>();
        SceneSetup::Configure(*audio, {.mainMixer = mixer,
                                       .click = made[0],
                                       .start = made[1],
                                       .chatWriting = made[2],
                                       .gameOver = made[3],
                                       .cardSwipe = made[4],
                                       .music = made[5]});
        return *audio;
    }

    // Needs a live service under the default name and a key from Keys, as neither lookup is
    // checked.
    static AudioSource& Source(const char* key)
    {
        return *GameObject::Find("AudioController")->transform().Find(key)->gameObject().GetComponent<AudioSource>();
    }
    // 999 is neither of the levels the tests expect, 0 and -80, so a parameter that can't be read
    // fails the comparison.
    float SoundsVolume() const { return mixer->GetFloat("soundsVol").value_or(999); }

    // The sounds whose clocks were (re)started by the call, given that every sound was playing for a
    // while before it.
    std::vector<std::string> Started(const std::function<void()>& call)
    {
        // The music goes through PlayMusic because PlaySound ignores its key; its clock would
        // otherwise not be set back here.
        AudioController& audio = AudioController::Instance();
        for (const char* key : Keys)
            if (std::string(key) == "Music")
                audio.PlayMusic(key);
            else
                audio.PlaySound(key);
        // Puts every clock at about 1 s. A source that the call restarts is back at 0, below the
        // 0.5 limit, and one left alone stays above it. The minute-long clips can't run out
        // meanwhile.
        driver.Step(1.0f);
        call();
        std::vector<std::string> started;
        // IsPlaying is asked too, since a stopped source may also have a low clock.
        for (const char* key : Keys)
            if (Source(key).IsPlaying() && Source(key).Time() < 0.5f)
                started.push_back(key);
        return started;
    }

    AudioMixerRef mixer;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(AudioControllerTest, AFirstStartPlaysTheMusicWithTheEffectsAudible)
{
    MakeService();
    EXPECT_FALSE(Source("Music").IsPlaying()) << "nothing plays before the first frame";
    driver.Step();
    EXPECT_TRUE(Source("Music").IsPlaying());
    EXPECT_EQ(SoundsVolume(), 0);
    for (const char* key : {"Click", "GameStart", "Writing", "GameOver", "CardSwipe"})
        EXPECT_FALSE(Source(key).IsPlaying()) << key;
}

TEST_F(AudioControllerTest, StoredSettingsApplyFromTheFirstFrame)
{
    // Stored before the service exists, so no change event can reach it: it has to read both
    // settings itself when it starts.
    PlayerData::SetIsMusicOn(false);
    PlayerData::SetIsSoundsOn(false);
    MakeService();
    driver.Step();
    EXPECT_FALSE(Source("Music").IsPlaying());
    EXPECT_EQ(SoundsVolume(), -80);
}

TEST_F(AudioControllerTest, SoundsOffSilencesTheEffectsWhileTheMusicPlaysAndMusicOffStopsOnlyTheMusic)
{
    MakeService();
    driver.Step();
    PlayerData::SetIsSoundsOn(false);
    // Read without a frame in between, so the stored setting must reach the mixer within the
    // setter's call.
    EXPECT_EQ(SoundsVolume(), -80);
    CORE::UI::CustomButton::Action_ButtonClick("Settings");
    driver.Step();
    EXPECT_TRUE(Source("Click").IsPlaying()) << "an effect keeps playing into the silenced group";
    EXPECT_EQ(Source("Click").EffectiveVolume(), 0);
    EXPECT_TRUE(Source("Music").IsPlaying());
    EXPECT_GT(Source("Music").EffectiveVolume(), 0);

    PlayerData::SetIsSoundsOn(true);
    PlayerData::SetIsMusicOn(false);
    EXPECT_EQ(SoundsVolume(), 0);
    EXPECT_FALSE(Source("Music").IsPlaying());
    // This is still the click started above, two frames at most into its minute: turning the
    // sounds on makes it audible again without a restart.
    EXPECT_GT(Source("Click").EffectiveVolume(), 0);
    PlayerData::SetIsMusicOn(true);
    EXPECT_TRUE(Source("Music").IsPlaying());
}

TEST_F(AudioControllerTest, EachGameEventStartsItsOwnSound)
{
    MakeService();
    driver.Step();
    struct Case {
        const char* event;
        std::function<void()> raise;
        Strings started;
    };
    // Started plays every sound anew for each row, so the rows don't depend on one another. "music
    // on" expects Music although it is already playing, which means that the event restarts it
    // from the beginning.
    const Case cases[] = {
        {"button click", [] { CORE::UI::CustomButton::Action_ButtonClick("Restart"); }, {"Click"}},
        {"answer", [] { ActionController::AnswerButtonPressed(IndicatorsValues{}, Direction::Right); }, {"CardSwipe"}},
        {"game start", [] { ActionController::GameStart(3, true); }, {"GameStart"}},
        {"game over", [] { ActionController::GameOver(5, "Crime"); }, {"GameOver"}},
        {"music on", [] { ActionController::ChangeMusicState(true); }, {"Music"}},
        {"sounds on", [] { ActionController::ChangeSoundsState(true); }, {}},
        {"days", [] { ActionController::DaysChanged(4); }, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Started(c.raise), c.started) << c.event;
}

TEST_F(AudioControllerTest, AnAnswerPressGivesOneClickAndOneSwipe)
{
    // The events are shared by the whole process and may already have handlers, so the test
    // compares with these counts instead of expecting exactly one.
    const std::size_t clicks = CORE::UI::CustomButton::Action_ButtonClick.HandlerCount();
    const std::size_t answers = ActionController::AnswerButtonPressed.HandlerCount();
    MakeService();
    driver.Step();
    // A copy that a later scene brings along gives way and adds no handler of its own.
    MakeService("Copy");
    driver.Step();
    EXPECT_EQ(CORE::UI::CustomButton::Action_ButtonClick.HandlerCount(), clicks + 1);
    EXPECT_EQ(ActionController::AnswerButtonPressed.HandlerCount(), answers + 1);
    // Started can't show a sound started twice in one call, as its clock reads 0 either way. The
    // handler counts above are what prove that each event reaches a single service.
    EXPECT_EQ((Started([] {
                  // What an answer button raises on a press.
                  CORE::UI::CustomButton::Action_ButtonClick("");
                  ActionController::AnswerButtonPressed(IndicatorsValues{}, Direction::Left);
              })),
              (Strings{"Click", "CardSwipe"}));

    // Once the service is destroyed its handlers must be gone too, or a later event would call
    // into a dead object.
    Destroy(&AudioController::Instance().gameObject());
    driver.Step();
    EXPECT_EQ(CORE::UI::CustomButton::Action_ButtonClick.HandlerCount(), clicks);
    EXPECT_EQ(ActionController::AnswerButtonPressed.HandlerCount(), answers);
}

TEST_F(AudioControllerTest, OnlyTheKeysOfEachMapPlayAndStop)
{
    AudioController& audio = MakeService();
    driver.Step();
    audio.PlaySound("Writing"); // no event plays it, but it can be played
    EXPECT_TRUE(Source("Writing").IsPlaying());
    audio.StopSound("Writing");
    EXPECT_FALSE(Source("Writing").IsPlaying());

    // Keys are matched exactly: an unknown one, "click" in lower case and the music's own key
    // start nothing and raise no error.
    for (const char* key : {"Thunder", "", "click", "Music"})
        audio.PlaySound(key);
    // Click is a sound and not music, so this must leave it silent; the loop below checks it with
    // the other effects.
    audio.PlayMusic("Click");
    for (const char* key : {"Click", "GameStart", "Writing", "GameOver", "CardSwipe"})
        EXPECT_FALSE(Source(key).IsPlaying()) << key;
    audio.StopSound("Music");
    EXPECT_TRUE(Source("Music").IsPlaying()) << "the music is not one of the sounds";
    audio.StopMusic("Music");
    EXPECT_FALSE(Source("Music").IsPlaying());
}
