/*
 * Appends each logged event, with its own copies of the name and parameters, to one list in call
 * order, and holds dependency-check completions back until completeDependencyCheck hands them a
 * status.
 */
#include "platform/fakes/fake_analytics.h"

namespace eng {

void FakeAnalytics::checkAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onComplete) {
    ++m_checks;
    m_pending.push_back(std::move(onComplete));
}

std::shared_ptr<const AnalyticsApp> FakeAnalytics::defaultApp() {
    ++m_appRequests;
    return m_app;
}

void FakeAnalytics::logEvent(std::string_view name) {
    events.push_back({std::string(name), {}});
}

void FakeAnalytics::logEvent(std::string_view name, std::string_view parameterName, std::string_view value) {
    events.push_back({std::string(name), {{std::string(parameterName), std::string(value)}}});
}

void FakeAnalytics::logEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    events.push_back({std::string(name), parameters});
}

std::vector<std::string> FakeAnalytics::names() const {
    std::vector<std::string> out;
    for (const Event& e : events) {
        out.push_back(e.name);
    }
    return out;
}

void FakeAnalytics::completeDependencyCheck(AnalyticsDependencyStatus status) {
    // The list is taken out before the loop because a completion may ask for another check, which
    // would grow the vector being walked; such a request waits for the next call instead.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& fn : pending) {
        if (fn) {
            fn(status);
        }
    }
}

} // namespace eng
