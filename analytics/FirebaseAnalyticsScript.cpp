/*
 * Turns game and ad events into analytics log entries. Start asks for the dependency check, whose
 * answer reaches OnDependenciesChecked, and an available status leads on to Initialize, which sets
 * the user data and subscribes the handlers. After that each handler works alone, from its event's
 * arguments and, for finished games, the stored game count.
 */
#include "analytics/FirebaseAnalyticsScript.h"

#include <string>

#include "ads/Module/AdManager.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/services/Log.h"

using Engine::EventAnalytics::DependencyStatus;

void FirebaseAnalyticsScript::Start()
{
    // The answer comes on a later frame; by then this component may be gone.
    const Engine::Handle<FirebaseAnalyticsScript> self(this);
    Engine::EventAnalytics::CheckAndFixDependenciesAsync([self](DependencyStatus status) {
        if (self)
            self.Get()->OnDependenciesChecked(status);
    });
}

void FirebaseAnalyticsScript::OnDependenciesChecked(DependencyStatus status)
{
    // Stored before the test, so GetDependencyStatus also tells why a check failed; until the
    // answer comes it holds UnavailableOther.
    dependencyStatus = status;
    if (dependencyStatus != DependencyStatus::Available) {
        Engine::Log::Info("Could not resolve all Firebase dependencies: " +
                          std::string(Engine::EventAnalytics::Name(dependencyStatus)));
        return;
    }
    Engine::Log::Info("Firebase Initialized: " + std::string(Engine::EventAnalytics::Name(dependencyStatus)));
    Initialize();
}

void FirebaseAnalyticsScript::Initialize()
{
    Engine::EventAnalytics::SetAnalyticsCollectionEnabled(true);
    Engine::EventAnalytics::SetUserProperty(Engine::EventAnalytics::UserPropertySignUpMethod, "Google");
    // The user is set before the handlers are attached, so what they log comes after the identity
    // is known.
    Engine::EventAnalytics::SetUserId(PlayerData::UserId());
    // Events raised before this point are not queued, so a milestone passed while the check was
    // pending is not reported later.
    connections += Ads::Module::AdManager::OnAdRevenuePaid.Subscribe(this, &FirebaseAnalyticsScript::onAdRevenuePaid);
    connections += ActionController::GameOver.Subscribe(this, &FirebaseAnalyticsScript::onGameDone);
    connections += ActionController::OnAdClickEvent.Subscribe(this, &FirebaseAnalyticsScript::onAdClicked);
    connections += ActionController::OnAdShownEvent.Subscribe(this, &FirebaseAnalyticsScript::onAdShown);
    connections += ActionController::AchievementUnlocked.Subscribe(this, &FirebaseAnalyticsScript::onAchievementUnlocked);
}

void FirebaseAnalyticsScript::OnDestroy()
{
    // Empty in a run whose dependency check failed: nothing was attached.
    connections.DisconnectAll();
}

void FirebaseAnalyticsScript::onGameDone(int, std::string)
{
    // The finished game is already counted: a stored 4 is the fifth game.
    const int gamesCount = PlayerData::GamesCount();
    // The milestones are games 5, 10, 25 and 50, so a stored 24 logs "Games25". The test is for
    // equality: a count that is already past a milestone does not report it.
    if (gamesCount == 4 || gamesCount == 9 || gamesCount == 24 || gamesCount == 49)
        Engine::EventAnalytics::LogEvent("Games" + std::to_string(gamesCount + 1), "", 0);
}

void FirebaseAnalyticsScript::onAdShown(int adsCount)
{
    // AdReporting announces the count after raising it, so unlike the game count it needs no added
    // one: the fifth display arrives as 5 and logs "AdView5".
    if (adsCount == 5 || adsCount == 10 || adsCount == 20)
        Engine::EventAnalytics::LogEvent("AdView" + std::to_string(adsCount), "Shown", 0);
}

void FirebaseAnalyticsScript::onAchievementUnlocked(std::string achievement)
{
    // The parameter is this handler's own copy, so it can be moved into the event.
    Engine::EventAnalytics::LogEvent("unlock_achievement", {{"achievement_id", std::move(achievement)}});
}

void FirebaseAnalyticsScript::onAdClicked(int adsClickCount)
{
    // The count is already raised here too: the third click logs "AdClick3" and the fourth logs
    // nothing.
    if (adsClickCount == 1 || adsClickCount == 3 || adsClickCount == 10)
        Engine::EventAnalytics::LogEvent("AdClick" + std::to_string(adsClickCount), "Clicked", 0);
}

void FirebaseAnalyticsScript::onAdRevenuePaid(std::string adFormat, std::string, Engine::AdSdk::AdInfo adInfo)
{
    // The country code, the unnamed second argument, is not sent. The revenue goes out unconverted
    // beside a fixed "USD", so it has to be in dollars when it arrives.
    Engine::EventAnalytics::LogEvent("custom_ad", {
                                                      {"ad_platform", std::string("MAX")},
                                                      {"ad_source", adInfo.networkName},
                                                      {"ad_unit_name", adInfo.adUnitIdentifier},
                                                      {"ad_format", adFormat},
                                                      {"currency", std::string("USD")},
                                                      {"value", adInfo.revenue},
                                                  });
}
