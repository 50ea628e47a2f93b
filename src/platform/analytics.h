// Analytics: the client that reports named events, with optional typed parameters, to the analytics
// service.
//
// Events are sent as they are logged, one call one event; the client keeps no queue the game can see. The
// dependency check reports, on the main thread at the start of a later frame, whether the client can
// work; the game may log events whether or not it has answered.
//
// Implementations: analytics_local/ (appends every event as a JSON line to a file in the data directory)
// and fakes/ (records events, for tests). The game reaches the installed one through
// AnalyticsClient::current().
#pragma once

#include "platform/service.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

enum class AnalyticsDependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

struct AnalyticsParameter {
    std::string name;
    std::variant<std::int64_t, std::string> value;
};

// The client's application object; obtaining it starts the client.
struct AnalyticsApp {
    std::string name;
};

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    // The installed client, or null when none is.
    static AnalyticsClient* current() { return CurrentService<AnalyticsClient>::get(); }

    // Checks (and where it can, repairs) what the client needs; onComplete runs once with the status.
    virtual void checkAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onComplete) = 0;
    // The default application object, started on first use. Never null.
    virtual std::shared_ptr<const AnalyticsApp> defaultApp() = 0;

    virtual void logEvent(std::string_view name) = 0;
    virtual void logEvent(std::string_view name, std::string_view parameterName, std::string_view value) = 0;
    virtual void logEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

} // namespace eng
