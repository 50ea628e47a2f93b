// The platform services as scripted fakes for a test fixture, each installed as the current service
// while alive; see test_engine.h for where they go among a fixture's bases (before the engine, so that
// they outlive it). FakeServices is the three that every game scene meets; a fixture that needs fewer
// or others takes the single pieces:
//
//     class MenuFixture : ..., protected test_support::FakeServices<PlacementRecorder>, ... { ... };
//     class GdprScriptTest : ..., protected test_support::FakeConsentService, ... { ... };
#pragma once

#include "platform/fakes/fake_ads_sdk.h"
#include "platform/fakes/fake_analytics.h"
#include "platform/fakes/fake_consent.h"
#include "platform/fakes/fake_notifications.h"
#include "platform/fakes/fake_remote_config.h"
#include "platform/service.h"

namespace test_support {

struct FakeAnalyticsService {
    eng::FakeAnalytics analytics;
    eng::ScopedService<eng::AnalyticsClient> analyticsScope{analytics};
};

struct FakeAdsService {
    eng::FakeAdsSdk ads;
    eng::ScopedService<eng::AdsSdk> adsScope{ads};
};

// RemoteConfig is the remote-configuration fake (a recorder of the test's own, or the platform's).
template <class RemoteConfig = eng::FakeRemoteConfig>
struct FakeRemoteConfigService {
    RemoteConfig config;
    eng::ScopedService<eng::RemoteConfigClient> configScope{config};
};

struct FakeConsentService {
    eng::FakeConsent consent;
    eng::ScopedService<eng::ConsentInformation> consentScope{consent};
};

struct FakeNotificationsService {
    eng::FakeNotifications notifications;
    eng::ScopedService<eng::NotificationClient> notificationsScope{notifications};
};

// The ads SDK, the remote configuration and the analytics client.
template <class RemoteConfig = eng::FakeRemoteConfig>
struct FakeServices : FakeAnalyticsService, FakeAdsService, FakeRemoteConfigService<RemoteConfig> {};

} // namespace test_support
