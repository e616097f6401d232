/*
 * Exercises audio sources, clips and mixer groups on an output device that makes no sound, with
 * time moved on by stepping frames. The fixture writes a half-second WAV file and creates one
 * object; each test adds sources to it, steps frames and checks the play state, the position and
 * the volume on the source's channel. Volume is checked at two stages: the effective volume,
 * worked out from source and groups, and the channel volume, which catches up when a frame is
 * stepped. Log texts are compared as well, since refused calls and unreadable clips show up there.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/objects/GameObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "support/AssetFiles.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Sources on the silent device, with clips written for the test; frames of 1/60 s.
class AudioSources : public TestSupport::EngineTest {
protected:
    AudioSources()
    {
        EXPECT_TRUE(assets.WriteWav("sounds/half-second.wav", 0.5));
        object = GameObject::Create("Speaker");
    }

    // Adds one more source to the same object on every call, so sources made in one test are
    // switched on and off together by SetActive on that object.
    AudioSource* AddSource(const AudioClipRef& clip, bool loop = false)
    {
        auto* source = object->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->SetLoop(loop);
        return source;
    }

    void RunFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
            driver.Step();
    }

    TestSupport::TempAssetsDir assets;
    GameObject* object = nullptr;
};

} // namespace

TEST_F(AudioSources, AClipFromAWavFileKnowsItsLengthOnTheSilentDevice)
{
    auto clip = AudioClip::FromAsset("sounds/half-second.wav");
    EXPECT_TRUE(AudioDevice::IsOpen());
    EXPECT_TRUE(AudioDevice::IsSilent());
    EXPECT_TRUE(clip->IsLoaded());
    EXPECT_NEAR(clip->Length(), 0.5f, 0.001f);
    // The first reference is still held here, which is what makes the second lookup return the
    // same clip.
    EXPECT_EQ(AudioClip::FromAsset("sounds/half-second.wav"), clip) << "a live clip is shared";
}

TEST_F(AudioSources, ASourcePlaysForItsClipsLengthAndStopsWhenAsked)
{
    AudioSource* source = AddSource(AudioClip::FromAsset("sounds/half-second.wav"));
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GT(source->ChannelVolume(), 0.99f) << "a mixer channel plays it";
    RunFrames(27); // 0.45 s
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.45f, 0.001f);
    // 33 frames since Play, past the 30 that half a second takes; the position then reads zero
    // instead of resting at the end.
    RunFrames(6); // 0.55 s
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0);

    source->Play();
    RunFrames(6);
    source->Play(); // from the start again
    EXPECT_EQ(source->Time(), 0);
    // These 27 frames on top of the 6 before the second Play would make 33 and pass the clip's
    // end, so a source still playing here proves that Play rewound it.
    RunFrames(27);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->ChannelVolume(), 0) << "its channel was halted";
}

TEST_F(AudioSources, ALoopingSourcePlaysUntilStopped)
{
    AudioSource* source = AddSource(AudioClip::FromAsset("sounds/half-second.wav"), true);
    source->Play();
    RunFrames(120); // 2 s: four times round
    EXPECT_TRUE(source->IsPlaying());
    // The position wraps with each round instead of counting up to 2 s.
    EXPECT_LT(source->Time(), 0.5f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSources, DisablingASourceStopsItAndADisabledSourceDoesNotPlay)
{
    AudioSource* source = AddSource(AudioClip::FromAsset("sounds/half-second.wav"), true);
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains("AudioSource on 'Speaker' cannot play while it is disabled or inactive"));

    // Set while the object is still inactive, so it is the activation below, with no further call
    // to Play, that starts the source.
    source->SetPlayOnEnable(true);
    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSources, AMissingClipIsSilentLoggedOnceAndStillLoops)
{
    auto missing = AudioClip::FromAsset("sounds/missing.ogg");
    EXPECT_FALSE(missing->IsLoaded());
    EXPECT_EQ(missing->Length(), 0);
    // Drops the only reference, so the next lookup has to load again; otherwise the shared clip
    // would come back and a single warning would prove nothing.
    missing.reset();
    missing = AudioClip::FromAsset("sounds/missing.ogg"); // loaded again once the first is gone
    std::size_t lines = 0;
    // A match at position 0 means the text starts with this prefix; the reason after the bracket
    // is left out of the comparison.
    for (const auto& text : log.Texts(LogLevel::Warning))
        lines += text.rfind("Audio clip 'sounds/missing.ogg' cannot be read (", 0) == 0 ? 1 : 0;
    EXPECT_EQ(lines, 1u);

    AudioSource* once = AddSource(missing);
    once->Play();
    EXPECT_FALSE(once->IsPlaying()) << "a clip of no length is over at once";
    AudioSource* music = AddSource(missing, true);
    // Looping keeps a clip of no length playing, where the source above ended at once, so game
    // code that waits on music behaves the same without the file.
    music->Play();
    RunFrames(10);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->ChannelVolume(), 0);
}

TEST_F(AudioSources, ASilentClipMadeInCodePlaysForItsLength)
{
    AudioSource* source = AddSource(AudioClip::Silent("pause", 0.25f));
    source->Play();
    // 14 frames are 0.233 s and the two below make 0.267 s, which keeps both checks clear of the
    // exact end at 0.25 s, where rounding would decide.
    RunFrames(14);
    EXPECT_TRUE(source->IsPlaying());
    RunFrames(2);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSources, MixerParametersSetTheVolumeOfTheSourcesRoutedToTheirGroup)
{
    AudioMixerRef mixer = AudioMixer::Create("Main");
    AudioMixerGroupRef sounds = mixer->AddGroup("Sounds");
    AudioMixerGroupRef music = mixer->AddGroup("Music");
    mixer->ExposeVolume("soundsVol", sounds);
    mixer->ExposeVolume("masterVol", mixer->Master());

    auto clip = AudioClip::FromAsset("sounds/half-second.wav");
    AudioSource* effect = AddSource(clip, true);
    effect->SetOutputAudioMixerGroup(sounds);
    effect->SetVolume(0.5f);
    AudioSource* song = AddSource(clip, true);
    song->SetOutputAudioMixerGroup(music);
    AudioSource* unrouted = AddSource(clip, true);
    effect->Play();
    song->Play();
    unrouted->Play();
    EXPECT_NEAR(effect->ChannelVolume(), 0.5f, 0.01f);

    struct Case {
        const char* parameter;
        float decibels;
        // A volume is the source's own times 10^(dB/20) for its group and the groups above, capped
        // at 1. At -20 dB the effect gets 0.5 × 0.1 = 0.05; at +20 dB it would get 5 and is held
        // at 1.
        float effect, song; // effective volumes
    } cases[] = {
        {"soundsVol", -80, 0, 1},             // sounds off: the music plays on
        {"soundsVol", 0, 0.5f, 1},            // back on
        {"soundsVol", -6.0206f, 0.25f, 1},    // half the amplitude
        {"soundsVol", -20, 0.05f, 1},         // a tenth
        {"soundsVol", -200, 0, 1},            // below silence is silence
        {"soundsVol", 20, 1, 1},              // louder, but not past full scale
        {"soundsVol", 0, 0.5f, 1},
        {"masterVol", -6.0206f, 0.25f, 0.5f}, // groups multiply down the tree
    };
    // The rows build on each other, because the mixer keeps each value: soundsVol has to be back
    // at 0 dB before the masterVol row, or its boost would still count there.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + " " + std::to_string(c.decibels));
        EXPECT_TRUE(mixer->SetFloat(c.parameter, c.decibels));
        // Read before the frame is stepped, so a parameter must act on the effective volume at
        // once.
        EXPECT_NEAR(effect->EffectiveVolume(), c.effect, 0.001f);
        EXPECT_NEAR(song->EffectiveVolume(), c.song, 0.001f);
        driver.Step(); // the channels follow once a frame
        EXPECT_NEAR(effect->ChannelVolume(), c.effect, 0.01f);
        EXPECT_NEAR(song->ChannelVolume(), c.song, 0.01f);
    }
    // The master group was lowered last, yet a source without a group is untouched by it.
    EXPECT_NEAR(unrouted->EffectiveVolume(), 1, 0.001f);
    EXPECT_TRUE(effect->IsPlaying()) << "a silenced group does not stop its sources";

    EXPECT_EQ(mixer->GetFloat("soundsVol"), 0.0f);
    EXPECT_EQ(mixer->GetFloat("masterVol"), -6.0206f);
    EXPECT_EQ(mixer->GetFloat("nothing"), std::nullopt);
}

TEST(AudioMixer, UnknownParametersAndNaNChangeNothing)
{
    CapturingLogSink log;
    AudioMixerRef mixer = AudioMixer::Create("Main");
    AudioMixerGroupRef sounds = mixer->AddGroup("Sounds");
    mixer->ExposeVolume("soundsVol", sounds);
    EXPECT_FALSE(mixer->SetFloat("soundVol", -80));
    // NaN never equals itself, so had it been stored, the comparison with 0 below would fail.
    EXPECT_FALSE(mixer->SetFloat("soundsVol", std::nanf("")));
    EXPECT_EQ(mixer->GetFloat("soundsVol"), 0.0f);
    // Comparing the whole list also fixes the order and number of the warnings: one for each
    // refused call.
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"AudioMixer 'Main' has no exposed parameter 'soundVol'",
                                        "AudioMixer 'Main': parameter 'soundsVol' cannot be set to NaN"}));
    EXPECT_EQ(mixer->FindGroup("Sounds"), sounds);
    EXPECT_EQ(mixer->FindGroup("Master"), mixer->Master());
    EXPECT_EQ(mixer->FindGroup("Voices"), nullptr);
}
