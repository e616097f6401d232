#pragma once
// The event analytics SDK: named events with typed parameters, a user id and user properties, usable
// once its asynchronous dependency check has answered "available". This stand-in keeps everything it
// receives in the analytics journal (AnalyticsJournal) instead of sending it anywhere.
//
// The check's outcome is the setting AnalyticsDependencyStatus (a DependencyStatus name, "Available" when
// unset); the answer arrives on the main thread, during a later frame than the one that asked.
// Collection starts enabled; with collection off, events and user data are dropped.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine::EventAnalytics {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
std::string_view Name(DependencyStatus status);

// The predefined user property for how the user signed up.
inline constexpr std::string_view UserPropertySignUpMethod = "sign_up_method";

struct Parameter {
    std::string name;
    std::variant<std::string, double, std::int64_t> value;
};

void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> answer);

void SetAnalyticsCollectionEnabled(bool enabled);
bool AnalyticsCollectionEnabled();
void SetUserProperty(std::string_view name, std::string_view value);
void SetUserId(std::string_view userId);
void LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value);
void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);

} // namespace Engine::EventAnalytics
