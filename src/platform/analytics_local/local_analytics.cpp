/*
 * Writes each analytics event to a file as one JSON line and answers dependency checks through a
 * queue. The three logEvent() forms all end in append(), which does nothing without an open file.
 * Check results wait in the queue until frameBegin() delivers them, so the object must run as an
 * engine system for the callbacks to arrive.
 */
#include "platform/analytics_local/local_analytics.h"

#include "engine/log/log.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>

namespace eng {

std::string utcTimestamp() {
    using namespace std::chrono;
    const auto t = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(t);
    // Keeps only the part below a second: 5120 ms since the epoch gives 120.
    const auto millis = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

LocalAnalytics::LocalAnalytics(std::string path, std::function<std::string()> clock)
    : m_path(std::move(path)),
      m_clock(clock ? std::move(clock) : std::function<std::string()>(utcTimestamp)) {
    // Append mode keeps the lines of earlier runs.
    m_file = std::fopen(m_path.c_str(), "ab");
    if (!m_file) {
        log::error(cat(m_path, ": cannot be opened for appending; analytics events are not kept"));
    }
}

LocalAnalytics::~LocalAnalytics() {
    if (m_file) {
        std::fclose(m_file);
    }
    // Another client may have been installed since, and that one must stay.
    if (CurrentService<AnalyticsClient>::get() == this) {
        CurrentService<AnalyticsClient>::set(nullptr);
    }
}

void LocalAnalytics::checkAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onComplete) {
    // The status is fixed at the time of the call, not at delivery.
    const AnalyticsDependencyStatus status =
        m_file ? AnalyticsDependencyStatus::Available : AnalyticsDependencyStatus::UnavailableOther;
    const double now = Engine::exists() ? Engine::current().clock().realtimeSinceStartup() : 0.0;
    m_queue.post(now, [fn = std::move(onComplete), status] {
        if (fn) {
            fn(status);
        }
    });
}

std::shared_ptr<const AnalyticsApp> LocalAnalytics::defaultApp() {
    // Created once, so every caller shares one object; its existence is also what started()
    // reports.
    if (!m_app) {
        m_app = std::make_shared<const AnalyticsApp>(AnalyticsApp{"[DEFAULT]"});
    }
    return m_app;
}

void LocalAnalytics::logEvent(std::string_view name) {
    append(name, {});
}

void LocalAnalytics::logEvent(std::string_view name, std::string_view parameterName, std::string_view value) {
    append(name, {{std::string(parameterName), std::string(value)}});
}

void LocalAnalytics::logEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    append(name, parameters);
}

void LocalAnalytics::frameBegin() {
    m_queue.deliver(Engine::current().clock().realtimeSinceStartup());
}

void LocalAnalytics::append(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    if (!m_file) {
        return;
    }
    nlohmann::ordered_json line;
    line["name"] = std::string(name);
    // Set even without parameters, so each line has the same three keys.
    line["parameters"] = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& p : parameters) {
        // A repeated parameter name overwrites the earlier value but keeps its first position.
        std::visit([&](const auto& v) { line["parameters"][p.name] = v; }, p.value);
    }
    line["time"] = m_clock();
    // Names come from game code and may hold any bytes; invalid UTF-8 is replaced rather than dropped.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // A failed write is logged and the file stays open, so later events are still tried.
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size() || std::fflush(m_file) != 0) {
        log::error(cat(m_path, ": an analytics event could not be written"));
    }
}

} // namespace eng
