#pragma once
// Feeds the tracker analytics SDK: start-up, policy acceptance, game start and end, and menu use. Its
// handlers stay attached for the whole run (the object survives scene loads); the tracker's session
// stops when it is destroyed. A long-lived service of the loading scene; m_Analytics is the tracker
// component beside it.

#include <string>

#include "platform/analytics/AnalyticsTracker.h"
#include "platform/events/Connection.h"
#include "platform/objects/Component.h"

class GoogleAnalytics : public Engine::Component {
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend struct SceneSetup;

    void Track(const std::string& category, const std::string& action, const std::string& label);

    void OnStart(bool firstStart);
    void OnEnd();
    void OnOpenPolicyDialog();
    void OnTermsAccepted();
    void OnGameStart(int gamesCount, bool restart);
    void OnGameOver(int days, std::string indicatorType);
    void OnMenuClick(std::string menuButton, int days);
    void OnOpenMenuDialog(int daysCount);

    Engine::Handle<Engine::AnalyticsTracker> m_Analytics;
    Engine::ScopedConnections connections;
};
