/*
 * Answers configuration reads from a table the test controls and routes start-up and sign-in
 * completions through complete(), which runs or holds them. A fetch request only stores its
 * attributes; subscribers hear nothing until the test calls completeFetch.
 */
#include "platform/fakes/fake_remote_config.h"

#include <algorithm>

namespace eng {

void FakeRemoteConfig::initializeServices(std::function<void(const ServiceResult&)> onComplete) {
    calls.push_back("initialize");
    complete([this, fn = std::move(onComplete)] {
        if (fn) {
            fn(initializeResult);
        }
    });
}

void FakeRemoteConfig::signInAnonymously(std::function<void(const ServiceResult&)> onComplete) {
    calls.push_back("signIn");
    complete([this, fn = std::move(onComplete)] {
        // Set before the callback so that it already sees the new sign-in state. The result is
        // read here, so a held sign-in uses whatever signInResult holds at release.
        signedIn = signInResult.ok;
        if (fn) {
            fn(signInResult);
        }
    });
}

void FakeRemoteConfig::fetchConfigs(const RemoteConfigAttributes& user, const RemoteConfigAttributes& app) {
    calls.push_back("fetch");
    m_user = user;
    m_app = app;
}

ConfigSubscription
FakeRemoteConfig::subscribeFetchCompleted(std::function<void(const RemoteConfigResponse&)> fn) {
    calls.push_back("subscribe");
    // Ids start at 1 and grow, so the map's order is also the order of subscribing.
    m_subscribers[++m_next] = std::move(fn);
    return m_next;
}

void FakeRemoteConfig::unsubscribeFetchCompleted(ConfigSubscription subscription) {
    calls.push_back("unsubscribe");
    m_subscribers.erase(subscription);
}

bool FakeRemoteConfig::getBool(std::string_view key, bool defaultValue) const {
    const auto it = values.booleans.find(key);
    return it == values.booleans.end() ? defaultValue : it->second;
}

int FakeRemoteConfig::getInt(std::string_view key, int defaultValue) const {
    const auto it = values.integers.find(key);
    return it == values.integers.end() ? defaultValue : it->second;
}

int FakeRemoteConfig::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void FakeRemoteConfig::completeFetch(RemoteConfigValues next) {
    values = std::move(next);
    const RemoteConfigResponse response{RemoteConfigResponse::Origin::Remote,
                                        RemoteConfigResponse::Status::Success,
                                        formatRemoteConfig(values),
                                        {}};
    // Subscribers may subscribe or unsubscribe while being told, so the loop walks a copy. The
    // lookup in the live map skips one removed by an earlier callback; one added meanwhile waits
    // for the next fetch.
    const auto subscribers = m_subscribers;
    for (const auto& [id, fn] : subscribers) {
        if (m_subscribers.contains(id) && fn) {
            fn(response);
        }
    }
}

void FakeRemoteConfig::releaseCompletions() {
    // With holdCompletions still set, a request made by one of these completions is held for the
    // next release.
    auto held = std::move(m_held);
    m_held.clear();
    for (auto& fn : held) {
        fn();
    }
}

void FakeRemoteConfig::complete(std::function<void()> fn) {
    if (holdCompletions) {
        m_held.push_back(std::move(fn));
    } else {
        fn();
    }
}

} // namespace eng
