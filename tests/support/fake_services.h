// The platform services as scripted fakes for a test fixture; see test_engine.h for where they go among
// a fixture's bases (before the engine, so that they outlive it).
#pragma once

#include "platform/fakes/fake_ads_sdk.h"
#include "platform/fakes/fake_analytics.h"
#include "platform/fakes/fake_remote_config.h"
#include "platform/service.h"

namespace test_support {

// The ads SDK, the remote configuration and the analytics client as fakes, each installed as the current
// service while alive. RemoteConfig is the remote-configuration fake (a recorder of the test's own).
template <class RemoteConfig = eng::FakeRemoteConfig>
struct FakeServices {
    eng::FakeAnalytics analytics;
    eng::ScopedService<eng::AnalyticsClient> analyticsScope{analytics};
    eng::FakeAdsSdk ads;
    eng::ScopedService<eng::AdsSdk> adsScope{ads};
    RemoteConfig config;
    eng::ScopedService<eng::RemoteConfigClient> configScope{config};
};

} // namespace test_support
