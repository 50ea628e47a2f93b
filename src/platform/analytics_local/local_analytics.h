// LocalAnalytics: the analytics client that keeps every event in a JSON-lines file.
//
// Each logged event is appended at once as one line and flushed, so a run that is killed keeps every
// event logged before:
//   {"name":"Session_1","parameters":{},"time":"2025-03-01T18:04:05.120Z"}
// Parameters keep the order they were given in; integer values are JSON numbers, texts JSON strings.
// If the file cannot be opened the client logs one error naming it, drops events and reports its
// dependencies as unavailable.
//
// It is an engine system (the dependency check completes at the input stage of the next frame): add it to
// the engine and install it as the current AnalyticsClient. Main thread only.
#pragma once

#include "engine/core/engine.h"
#include "platform/analytics.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace eng {

class LocalAnalytics final : public AnalyticsClient, public EngineSystem {
public:
    // Appends to the file at path (created if absent). clock gives the "time" text of each event; by
    // default the UTC wall clock in ISO 8601 with milliseconds.
    explicit LocalAnalytics(std::string path, std::function<std::string()> clock = {});
    // Closes the file; uninstalls itself if it is the current client.
    ~LocalAnalytics() override;

    void checkAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onComplete) override;
    std::shared_ptr<const AnalyticsApp> defaultApp() override;
    void logEvent(std::string_view name) override;
    void logEvent(std::string_view name, std::string_view parameterName, std::string_view value) override;
    void logEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;

    void frameBegin() override;

    const std::string& path() const { return m_path; }
    bool started() const { return m_app != nullptr; }

private:
    void append(std::string_view name, const std::vector<AnalyticsParameter>& parameters);

    std::string m_path;
    std::function<std::string()> m_clock;
    std::FILE* m_file = nullptr;
    std::shared_ptr<const AnalyticsApp> m_app;
    MainThreadQueue m_queue;
};

// The UTC wall clock as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string utcTimestamp();

} // namespace eng
