// Remote configuration: typed key-value settings that the game's operators change without a release,
// together with the services start-up and the anonymous sign-in that the remote-configuration service
// needs before a fetch.
//
// The client always holds some configuration (the last one fetched or cached, or none), and answers
// get-boolean and get-integer from it at once. A fetch replaces it asynchronously; when one completes
// the client tells every fetch-completed subscriber, on the main thread at the start of a later frame. A
// fetch that fails leaves the held configuration as it was and notifies nobody. Completions of the
// services start-up and the sign-in likewise arrive on the main thread.
//
// Implementations: remote_config_local/ (a JSON file read as the remote service, with a cache in the data
// directory) and fakes/ (scripted, for tests). The game reaches the installed one through
// RemoteConfigClient::current().
#pragma once

#include "platform/service.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {

// Outcome of the services start-up or of a sign-in.
struct ServiceResult {
    bool ok = true;
    std::string error; // set when !ok
};

// Attributes passed with a fetch (who asks and about which app); the service may vary its answer by them.
using RemoteConfigAttributes = std::map<std::string, std::string>;

// What a completed fetch reports.
struct RemoteConfigResponse {
    enum class Origin { Default, Cached, Remote };
    enum class Status { Success, Failed };
    Origin origin = Origin::Remote;
    Status status = Status::Success;
    std::string body;
    std::map<std::string, std::string> headers;
};

using ConfigSubscription = std::uint64_t; // 0 = none

class RemoteConfigClient {
public:
    virtual ~RemoteConfigClient() = default;

    // The installed client, or null when none is.
    static RemoteConfigClient* current() { return CurrentService<RemoteConfigClient>::get(); }

    // Starts the platform services; onComplete runs once.
    virtual void initializeServices(std::function<void(const ServiceResult&)> onComplete) = 0;
    // True once a player is signed in.
    virtual bool isSignedIn() const = 0;
    // Signs in without credentials; onComplete runs once.
    virtual void signInAnonymously(std::function<void(const ServiceResult&)> onComplete) = 0;

    // Starts a fetch; its completion is announced to the fetch-completed subscribers.
    virtual void fetchConfigs(const RemoteConfigAttributes& user, const RemoteConfigAttributes& app) = 0;
    virtual ConfigSubscription
    subscribeFetchCompleted(std::function<void(const RemoteConfigResponse&)> fn) = 0;
    virtual void unsubscribeFetchCompleted(ConfigSubscription subscription) = 0;

    // The held value of the key, or the default when the configuration has no such key of that type.
    virtual bool getBool(std::string_view key, bool defaultValue) const = 0;
    virtual int getInt(std::string_view key, int defaultValue) const = 0;
};

} // namespace eng
