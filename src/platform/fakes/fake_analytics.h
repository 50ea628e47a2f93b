// FakeAnalytics: an analytics client for tests that keeps every event in memory.
//
// The dependency check waits until the test calls completeDependencyCheck. Install it with
// ScopedService<AnalyticsClient>. Main thread only.
#pragma once

#include "platform/analytics.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class FakeAnalytics final : public AnalyticsClient {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };

    void checkAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onComplete) override;
    std::shared_ptr<const AnalyticsApp> defaultApp() override;
    void logEvent(std::string_view name) override;
    void logEvent(std::string_view name, std::string_view parameterName, std::string_view value) override;
    void logEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;

    std::vector<Event> events;
    // Names of the events, oldest first.
    std::vector<std::string> names() const;
    int dependencyChecks() const { return m_checks; }
    int appRequests() const { return m_appRequests; }
    // Runs the pending dependency-check completions with the status.
    void completeDependencyCheck(AnalyticsDependencyStatus status);

private:
    std::vector<std::function<void(AnalyticsDependencyStatus)>> m_pending;
    std::shared_ptr<const AnalyticsApp> m_app = std::make_shared<const AnalyticsApp>(AnalyticsApp{"fake"});
    int m_checks = 0;
    int m_appRequests = 0;
};

} // namespace eng
