#pragma once
// The tracker analytics SDK's component: events of a category, an action, a label and a 64-bit value,
// inside a tracking session that starts with the component and stops when it is destroyed. Events are
// queued and dispatched every dispatch period of real time (the setting AnalyticsDispatchSeconds,
// 20 s when unset) and when the session stops. This stand-in dispatches into the analytics journal
// (AnalyticsJournal): one line per event, and a line when a session starts and stops.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objects/Component.h"

namespace Engine {

class AnalyticsTracker : public Component {
public:
    void SetBundleIdentifier(std::string_view identifier) { bundleIdentifier = identifier; }
    void SetBundleVersion(std::string_view version) { bundleVersion = version; }
    void SetProductName(std::string_view name) { productName = name; }
    const std::string& BundleIdentifier() const { return bundleIdentifier; }
    const std::string& BundleVersion() const { return bundleVersion; }
    const std::string& ProductName() const { return productName; }

    void LogEvent(std::string_view category, std::string_view action, std::string_view label, std::int64_t value);
    // Dispatches what is queued and ends the session; later events are dropped until a new session.
    void StopSession();
    void StartSession();
    bool InSession() const { return inSession; }
    std::size_t QueuedEvents() const { return queue.size(); }
    // Writes the queue now.
    void Dispatch();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct QueuedEvent {
        std::string category, action, label;
        std::int64_t value = 0;
    };

    std::string bundleIdentifier, bundleVersion, productName;
    std::vector<QueuedEvent> queue;
    bool inSession = false;
    double dispatchPeriod = 20.0;
    double lastDispatch = 0.0;
};

} // namespace Engine
