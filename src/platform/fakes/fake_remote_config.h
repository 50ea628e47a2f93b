// FakeRemoteConfig: a scripted remote-configuration client for tests.
//
// It holds a configuration the test sets directly (`values`) or through completeFetch, which also tells
// the fetch-completed subscribers, as a finished fetch would. The services start-up and the sign-in
// complete at once with the scripted results, unless holdCompletions is set; then they wait for
// releaseCompletions. `calls` records the requests in order: "initialize", "signIn", "fetch",
// "subscribe", "unsubscribe". Install it with ScopedService<RemoteConfigClient>. Main thread only.
#pragma once

#include "platform/remote_config.h"
#include "platform/remote_config_local/remote_config_file.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class FakeRemoteConfig final : public RemoteConfigClient {
public:
    void initializeServices(std::function<void(const ServiceResult&)> onComplete) override;
    bool isSignedIn() const override { return signedIn; }
    void signInAnonymously(std::function<void(const ServiceResult&)> onComplete) override;
    void fetchConfigs(const RemoteConfigAttributes& user, const RemoteConfigAttributes& app) override;
    ConfigSubscription subscribeFetchCompleted(std::function<void(const RemoteConfigResponse&)> fn) override;
    void unsubscribeFetchCompleted(ConfigSubscription subscription) override;
    bool getBool(std::string_view key, bool defaultValue) const override;
    int getInt(std::string_view key, int defaultValue) const override;

    // Script.
    RemoteConfigValues values;
    ServiceResult initializeResult;
    ServiceResult signInResult;
    bool signedIn = false;
    bool holdCompletions = false;
    std::vector<std::string> calls;

    int count(const std::string& call) const;
    int subscribers() const { return static_cast<int>(m_subscribers.size()); }
    // Attributes of the last fetch.
    const RemoteConfigAttributes& lastUserAttributes() const { return m_user; }
    const RemoteConfigAttributes& lastAppAttributes() const { return m_app; }
    // A fetch finished: the held configuration becomes next and every subscriber hears it.
    void completeFetch(RemoteConfigValues next);
    // Runs the held start-up and sign-in completions.
    void releaseCompletions();

private:
    void complete(std::function<void()> fn);

    std::map<ConfigSubscription, std::function<void(const RemoteConfigResponse&)>> m_subscribers;
    ConfigSubscription m_next = 0;
    std::vector<std::function<void()>> m_held;
    RemoteConfigAttributes m_user;
    RemoteConfigAttributes m_app;
};

} // namespace eng
