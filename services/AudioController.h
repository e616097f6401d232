#pragma once
// A long-lived service that plays the game's sounds from its events — a click for every named
// button, a swipe for every answer, a chime when a game starts or resumes, a fall when it ends — keeps
// the background music running or stopped, and mutes the sound effects through the mixer's "soundsVol"
// (0 dB on, -80 dB off) without stopping them. The stored settings apply from its first frame.
//
//   AudioController::Instance().PlaySound("Writing"); // the one sound no event plays

#include <map>
#include <string>

#include "core/MultiSceneSingletonGameObject.h"
#include "hub/Direction.h"
#include "hub/IndicatorsValues.h"
#include "platform/events/Connection.h"
#include "platform/base/Object.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

struct SceneSetup;

class AudioController : public CORE::MultiSceneSingletonGameObject<AudioController> {
public:
    static constexpr const char* SoundsVolume = "soundsVol";
    static constexpr float SoundsOnDecibels = 0;
    static constexpr float SoundsOffDecibels = -80;

    // A key that is not in the map does nothing.
    void PlaySound(const std::string& key);
    void StopSound(const std::string& key);
    void PlayMusic(const std::string& key);
    void StopMusic(const std::string& key);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    friend struct SceneSetup;

    void OnButtonClick(std::string buttonName);
    void OnAnswer(IndicatorsValues values, Direction direction);
    void OnGameStart(int gamesCount, bool restart);
    void OnGameOver(int days, std::string indicatorType);
    void OnMusicState(bool isOn);
    void OnSoundsState(bool isOn);

    Engine::AudioMixerRef m_MainMixer;
    Engine::Handle<Engine::AudioSource> m_Click;
    Engine::Handle<Engine::AudioSource> m_Start;
    Engine::Handle<Engine::AudioSource> m_ChatWriting;
    Engine::Handle<Engine::AudioSource> m_GameOver;
    Engine::Handle<Engine::AudioSource> m_CardSwipe;
    Engine::Handle<Engine::AudioSource> m_Music;
    std::map<std::string, Engine::Handle<Engine::AudioSource>> m_soundsSources;
    std::map<std::string, Engine::Handle<Engine::AudioSource>> m_musicSources;

    // The six handlers: the service subscribes once, on its first frame, and lets go when it goes.
    Engine::ScopedConnections connections;
};
