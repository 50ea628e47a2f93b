// LocalRemoteConfig: the remote-configuration client served from a local JSON file.
//
// The configuration file (remote_config_file.h) plays the operators' service: a fetch reads and parses
// it on a worker thread and completes at the input stage (frameBegin) of a later frame, on the main
// thread; in a deterministic engine, at the first frame after the request. A good fetch replaces the
// held configuration, is written to the cache file and is announced to the fetch-completed subscribers.
// A bad one (missing, unreadable or malformed file) logs one error that names the file and the problem,
// keeps the held configuration and announces nothing.
//
// At construction the client holds the cached configuration from the last good fetch of an earlier run,
// if the cache file is there and sound (else nothing: every key reads as its default), and uses it until
// a fetch completes. The services start-up and the anonymous sign-in succeed at the next frame; the
// signed-in player lasts for the run.
//
// It is an engine system: add it to the engine and install it as the current RemoteConfigClient. Main
// thread only, apart from the worker that reads the file.
#pragma once

#include "engine/core/engine.h"
#include "platform/remote_config.h"
#include "platform/remote_config_local/remote_config_file.h"

#include <future>
#include <map>
#include <string>
#include <vector>

namespace eng {

struct LocalRemoteConfigOptions {
    std::string configPath; // the served file, e.g. "data/remote_config.json"
    std::string cachePath;  // last good configuration, e.g. "<data dir>/remote_config_cache.json"
};

class LocalRemoteConfig final : public RemoteConfigClient, public EngineSystem {
public:
    explicit LocalRemoteConfig(LocalRemoteConfigOptions options);
    // Waits for fetches in flight; uninstalls itself if it is the current client.
    ~LocalRemoteConfig() override;

    void initializeServices(std::function<void(const ServiceResult&)> onComplete) override;
    bool isSignedIn() const override { return !m_playerId.empty(); }
    void signInAnonymously(std::function<void(const ServiceResult&)> onComplete) override;
    void fetchConfigs(const RemoteConfigAttributes& user, const RemoteConfigAttributes& app) override;
    ConfigSubscription subscribeFetchCompleted(std::function<void(const RemoteConfigResponse&)> fn) override;
    void unsubscribeFetchCompleted(ConfigSubscription subscription) override;
    bool getBool(std::string_view key, bool defaultValue) const override;
    int getInt(std::string_view key, int defaultValue) const override;

    void frameBegin() override;

    // The configuration held now, and where it came from (Default when nothing was ever loaded).
    const RemoteConfigValues& values() const { return m_values; }
    RemoteConfigResponse::Origin origin() const { return m_origin; }
    const std::string& playerId() const { return m_playerId; }

private:
    struct Fetched {
        RemoteConfigParse parse;
        std::string body;
    };
    void complete(Fetched fetched);
    void writeCache(const std::string& body);

    LocalRemoteConfigOptions m_options;
    RemoteConfigValues m_values;
    RemoteConfigResponse::Origin m_origin = RemoteConfigResponse::Origin::Default;
    std::string m_playerId;
    std::vector<std::future<Fetched>> m_inFlight;
    std::map<ConfigSubscription, std::function<void(const RemoteConfigResponse&)>> m_subscribers;
    ConfigSubscription m_nextSubscription = 0;
    MainThreadQueue m_queue;
};

} // namespace eng
