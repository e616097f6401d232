#pragma once
// Feeds the event analytics SDK: game-count, ad-view and ad-click milestones and every ad revenue
// report. Reports nothing until the SDK's dependency check has answered "available", and nothing at all
// in a run whose check failed. A long-lived service of the loading scene.

#include <string>

#include "platform/ads/AdInfo.h"
#include "platform/analytics/EventAnalytics.h"
#include "platform/events/Connection.h"
#include "platform/objects/Component.h"

class FirebaseAnalyticsScript : public Engine::Component {
public:
    Engine::EventAnalytics::DependencyStatus GetDependencyStatus() const { return dependencyStatus; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnDependenciesChecked(Engine::EventAnalytics::DependencyStatus status);
    void Initialize();

    void onGameDone(int days, std::string indicatorName);
    void onAdShown(int adsCount);
    // Each achievement as the event SDK's "unlock_achievement" with its id, once per installation.
    void onAchievementUnlocked(std::string achievement);
    void onAdClicked(int adsClickCount);
    void onAdRevenuePaid(std::string adFormat, std::string countryCode, Engine::AdSdk::AdInfo adInfo);

    Engine::EventAnalytics::DependencyStatus dependencyStatus = Engine::EventAnalytics::DependencyStatus::UnavailableOther;
    Engine::ScopedConnections connections;
};
