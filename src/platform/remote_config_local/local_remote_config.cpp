/*
 * Serves configuration values from a local JSON file that a worker reads and the main thread
 * applies. A fetch only queues a future; frameBegin collects the finished ones and passes each to
 * complete, which replaces the held values, writes the cache and tells the subscribers. Workers
 * get a copy of the path and return their result by value, so the members need no lock while the
 * main thread alone uses them. Start-up, sign-in and fetch results all depend on frameBegin being
 * called.
 */
#include "platform/remote_config_local/local_remote_config.h"

#include "engine/core/text_file.h"

#include "engine/log/log.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace eng {
namespace {

double now() {
    return Engine::exists() ? Engine::current().clock().realtimeSinceStartup() : 0.0;
}

// The two draws are joined in hex without padding, so 255 and 16 would give "anon-ff10" and the
// length varies.
std::string anonymousPlayerId() {
    std::random_device device;
    std::ostringstream id;
    id << "anon-" << std::hex << device() << device();
    return id.str();
}

} // namespace

LocalRemoteConfig::LocalRemoteConfig(LocalRemoteConfigOptions options) : m_options(std::move(options)) {
    // An empty cache path turns caching off, here and in writeCache.
    if (m_options.cachePath.empty() || !std::filesystem::exists(m_options.cachePath)) {
        return;
    }
    RemoteConfigParse cached = loadRemoteConfigFile(m_options.cachePath);
    if (!cached.values) {
        log::error(cat(cached.error, "; the cached configuration is not used"));
        return;
    }
    m_values = std::move(*cached.values);
    m_origin = RemoteConfigResponse::Origin::Cached;
}

LocalRemoteConfig::~LocalRemoteConfig() {
    for (auto& f : m_inFlight) {
        f.wait();
    }
    // Clears the slot only if it still holds this client, so a replacement installed meanwhile
    // stays.
    if (CurrentService<RemoteConfigClient>::get() == this) {
        CurrentService<RemoteConfigClient>::set(nullptr);
    }
}

void LocalRemoteConfig::initializeServices(std::function<void(const ServiceResult&)> onComplete) {
    // Queued, so the callback runs from a later frameBegin and not inside this call.
    m_queue.post(now(), [fn = std::move(onComplete)] {
        if (fn) {
            fn(ServiceResult{});
        }
    });
}

void LocalRemoteConfig::signInAnonymously(std::function<void(const ServiceResult&)> onComplete) {
    m_queue.post(now(), [this, fn = std::move(onComplete)] {
        // The id is made on delivery, so isSignedIn stays false until then. A repeated sign-in
        // keeps the first id.
        if (m_playerId.empty()) {
            m_playerId = anonymousPlayerId();
        }
        if (fn) {
            fn(ServiceResult{});
        }
    });
}

// The attributes have no effect on the answer. The async launch policy matters: a deferred task
// would never report ready to the poll in frameBegin.
void LocalRemoteConfig::fetchConfigs(const RemoteConfigAttributes& /*user*/,
                                     const RemoteConfigAttributes& /*app*/) {
    // The file stands in for the service, so it is read off the main thread like a network answer.
    m_inFlight.push_back(std::async(std::launch::async, [path = m_options.configPath] {
        Fetched fetched;
        std::string why;
        std::optional<std::string> text = readTextFile(path, kMaxDataFileBytes, &why);
        if (!text) {
            fetched.parse.error = path + ": " + why;
            return fetched;
        }
        fetched.body = std::move(*text);
        fetched.parse = parseRemoteConfig(fetched.body, path);
        return fetched;
    }));
}

ConfigSubscription
LocalRemoteConfig::subscribeFetchCompleted(std::function<void(const RemoteConfigResponse&)> fn) {
    // Incrementing first makes the first id 1, which leaves 0 to mean none.
    m_subscribers[++m_nextSubscription] = std::move(fn);
    return m_nextSubscription;
}

void LocalRemoteConfig::unsubscribeFetchCompleted(ConfigSubscription subscription) {
    m_subscribers.erase(subscription);
}

// Booleans and integers are held apart, so a key stored as an integer gives the default here.
bool LocalRemoteConfig::getBool(std::string_view key, bool defaultValue) const {
    const auto it = m_values.booleans.find(key);
    return it == m_values.booleans.end() ? defaultValue : it->second;
}

int LocalRemoteConfig::getInt(std::string_view key, int defaultValue) const {
    const auto it = m_values.integers.find(key);
    return it == m_values.integers.end() ? defaultValue : it->second;
}

void LocalRemoteConfig::frameBegin() {
    // Runs before the fetch loop, so a fetch started by one of these callbacks can already
    // complete in this call.
    m_queue.deliver(now());
    // Fetches complete in the order they were asked for. A deterministic engine waits for the worker so
    // that the frame of completion never depends on thread timing.
    const bool wait = Engine::exists() && Engine::current().deterministic();
    while (!m_inFlight.empty()) {
        std::future<Fetched>& front = m_inFlight.front();
        // A zero timeout only polls. Stopping at an unfinished front holds back later fetches that
        // are ready, which keeps the order.
        if (!wait && front.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            break;
        }
        Fetched fetched = front.get();
        // Removed before complete runs, because a subscriber may start another fetch and so change
        // this list.
        m_inFlight.erase(m_inFlight.begin());
        complete(std::move(fetched));
    }
}

void LocalRemoteConfig::complete(Fetched fetched) {
    if (!fetched.parse.values) {
        log::error(cat(fetched.parse.error, "; the configuration in use is kept"));
        return;
    }
    // Replaced before anyone is told, so subscribers that read a key get the new value.
    m_values = std::move(*fetched.parse.values);
    m_origin = RemoteConfigResponse::Origin::Remote;
    writeCache(formatRemoteConfig(m_values));
    RemoteConfigResponse response;
    response.body = std::move(fetched.body);
    response.headers["Content-Type"] = "application/json";
    // A subscriber may unsubscribe itself or others while being told.
    const auto subscribers = m_subscribers;
    for (const auto& [id, fn] : subscribers) {
        // Skips those unsubscribed during this round. One added meanwhile is not in the copy and
        // first hears of the next fetch.
        if (m_subscribers.contains(id) && fn) {
            fn(response);
        }
    }
}

// A failure here is only logged; the fetched values stay in use for this run.
void LocalRemoteConfig::writeCache(const std::string& body) {
    if (m_options.cachePath.empty()) {
        return;
    }
    // Written beside and renamed over the old cache, so a crash mid-write never leaves half a file.
    const std::string temp = m_options.cachePath + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << body;
        out.flush();
        if (!out) {
            log::error(cat(temp, ": cannot be written; the configuration cache is not updated"));
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, m_options.cachePath, ec);
    if (ec) {
        log::error(cat(m_options.cachePath, ": cannot be replaced (", ec.message(),
                       "); the configuration cache is not updated"));
    }
}

} // namespace eng
