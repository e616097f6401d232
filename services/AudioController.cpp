/*
 * Plays and stops audio sources that are looked up by string key, either on request or in answer
 * to hub events. Start fills one map for effects and one for music, subscribes the handlers, then
 * applies the stored settings through the same handlers that later changes use. The music setting
 * starts or stops its source, while the sounds setting only moves a mixer level.
 */
#include "services/AudioController.h"

#include "core/UI/CustomButton.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/services/Log.h"

namespace {

// The handle is resolved at each call, so a source that is unset or already gone is skipped just
// like an unknown key.
void Play(const std::map<std::string, Engine::Handle<Engine::AudioSource>>& sources, const std::string& key)
{
    if (auto found = sources.find(key); found != sources.end())
        if (Engine::AudioSource* source = found->second.Get())
            source->Play();
}

void Stop(const std::map<std::string, Engine::Handle<Engine::AudioSource>>& sources, const std::string& key)
{
    if (auto found = sources.find(key); found != sources.end())
        if (Engine::AudioSource* source = found->second.Get())
            source->Stop();
}

} // namespace

void AudioController::Start()
{
    // Another instance leaves here with empty maps and no subscriptions; otherwise one click would
    // be played once by each instance.
    if (!IsRegisteredInstance())
        return;
    // Filled before anything can call a handler: OnMusicState below looks up "Music" and would
    // find nothing in an empty map.
    m_soundsSources = {{"Click", m_Click},
                       {"GameStart", m_Start},
                       {"Writing", m_ChatWriting},
                       {"CardSwipe", m_CardSwipe},
                       {"GameOver", m_GameOver}};
    m_musicSources = {{"Music", m_Music}};

    connections += CORE::UI::CustomButton::Action_ButtonClick.Subscribe(this, &AudioController::OnButtonClick);
    connections += ActionController::AnswerButtonPressed.Subscribe(this, &AudioController::OnAnswer);
    connections += ActionController::GameStart.Subscribe(this, &AudioController::OnGameStart);
    connections += ActionController::GameOver.Subscribe(this, &AudioController::OnGameOver);
    connections += ActionController::ChangeMusicState.Subscribe(this, &AudioController::OnMusicState);
    connections += ActionController::ChangeSoundsState.Subscribe(this, &AudioController::OnSoundsState);

    if (!m_MainMixer)
        Engine::Log::Warning("AudioController: no mixer is set; the sounds setting cannot silence the effects");
    // The events report changes only, so the stored values are pushed through the handlers once by
    // hand.
    OnMusicState(PlayerData::IsMusicOn());
    OnSoundsState(PlayerData::IsSoundsOn());
}

void AudioController::OnDestroy() { connections.DisconnectAll(); }

void AudioController::PlaySound(const std::string& key) { Play(m_soundsSources, key); }
void AudioController::StopSound(const std::string& key) { Stop(m_soundsSources, key); }
void AudioController::PlayMusic(const std::string& key) { Play(m_musicSources, key); }
void AudioController::StopMusic(const std::string& key) { Stop(m_musicSources, key); }

void AudioController::OnButtonClick(std::string) { PlaySound("Click"); }
void AudioController::OnAnswer(IndicatorsValues, Direction) { PlaySound("CardSwipe"); }
void AudioController::OnGameStart(int, bool) { PlaySound("GameStart"); }
void AudioController::OnGameOver(int, std::string) { PlaySound("GameOver"); }

void AudioController::OnMusicState(bool isOn)
{
    if (isOn)
        PlayMusic("Music");
    else
        StopMusic("Music");
}

void AudioController::OnSoundsState(bool isOn)
{
    // With isOn false the mixer gets -80, and an effect already playing runs on unheard until its
    // end.
    if (m_MainMixer)
        m_MainMixer->SetFloat(SoundsVolume, isOn ? SoundsOnDecibels : SoundsOffDecibels);
}
