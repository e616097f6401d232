/*
 * Passes hub events on to a tracker as category, action and label, with Track as the single way
 * out. Awake gives the tracker the application's identity, keeps the object across scene loads and
 * subscribes the handlers. With no tracker set the handlers still run, but Track sends nothing.
 */
#include "analytics/GoogleAnalytics.h"

#include "hub/ActionController.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

void GoogleAnalytics::Awake()
{
    // The identity is filled in before the first subscription, so no hub event is logged without
    // it.
    if (m_Analytics) {
        m_Analytics.Get()->SetBundleIdentifier(Engine::Application::Identifier());
        m_Analytics.Get()->SetBundleVersion(Engine::Application::Version());
        m_Analytics.Get()->SetProductName(Engine::Application::ProductName());
    } else {
        Engine::Log::Warning("GoogleAnalytics: no tracker is set; its events go nowhere");
    }
    Engine::DontDestroyOnLoad(&gameObject());
    connections += ActionController::Start.Subscribe(this, &GoogleAnalytics::OnStart);
    connections += ActionController::End.Subscribe(this, &GoogleAnalytics::OnEnd);
    connections += ActionController::OpenPolicyDialog.Subscribe(this, &GoogleAnalytics::OnOpenPolicyDialog);
    connections += ActionController::UpdateTermsDialogAcceptClicked.Subscribe(this, &GoogleAnalytics::OnTermsAccepted);
    connections += ActionController::GameStart.Subscribe(this, &GoogleAnalytics::OnGameStart);
    connections += ActionController::GameOver.Subscribe(this, &GoogleAnalytics::OnGameOver);
    connections += ActionController::MenuClick.Subscribe(this, &GoogleAnalytics::OnMenuClick);
    connections += ActionController::OpenMenuDialog.Subscribe(this, &GoogleAnalytics::OnOpenMenuDialog);
}

void GoogleAnalytics::OnDestroy()
{
    // The handlers go first, so none of them can log into a session that has been stopped.
    connections.DisconnectAll();
    if (m_Analytics)
        m_Analytics.Get()->StopSession();
}

void GoogleAnalytics::Track(const std::string& category, const std::string& action, const std::string& label)
{
    // The numeric value is 0 for each event; day and game counts travel as text in the action or
    // the label.
    if (m_Analytics)
        m_Analytics.Get()->LogEvent(category, action, label, 0);
}

// The first start is logged in place of "Start", not beside it, so the total of starts is the sum
// of both categories.
void GoogleAnalytics::OnStart(bool firstStart) { Track(firstStart ? "FirstStart" : "Start", "", ""); }
void GoogleAnalytics::OnEnd() { Track("End", "", ""); }
void GoogleAnalytics::OnOpenPolicyDialog() { Track("PoliciesDialog", "", ""); }
void GoogleAnalytics::OnTermsAccepted() { Track("PoliciesAccept", "", ""); }

void GoogleAnalytics::OnGameStart(int gamesCount, bool restart)
{
    // A restart is left out here, while OnGameOver makes no such distinction, so "GameDone" can
    // outnumber "GameStart".
    if (!restart)
        Track("GameStart", std::to_string(gamesCount), "");
}

void GoogleAnalytics::OnGameOver(int days, std::string indicatorType) { Track("GameDone", std::to_string(days), indicatorType); }
void GoogleAnalytics::OnMenuClick(std::string menuButton, int days) { Track("MenuClick", menuButton, std::to_string(days)); }
// Shares the "MenuClick" category with the button clicks; the action "Open" tells the two apart,
// and the day count is the label in both.
void GoogleAnalytics::OnOpenMenuDialog(int daysCount) { Track("MenuClick", "Open", std::to_string(daysCount)); }
