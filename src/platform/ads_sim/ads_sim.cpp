/*
 * Puts the public ads interface in front of AdsSimCore, which holds the simulation's state. Loads
 * and the initialize callback are posted to the core's queue, and frameBegin delivers them before
 * it advances the running ad's countdown. The ad and banner handles given to the game share their
 * state object with the core but hold the core itself weakly, so they can outlive the simulation
 * and then do nothing. Pause and resume arrive through a relay component on an object created in
 * the first frame. The placement arithmetic for banners is here too.
 */
#include "platform/ads_sim/ads_sim.h"

#include "engine/core/game_object.h"
#include "platform/ads_sim/ads_sim_internal.h"

#include <algorithm>
#include <set>

namespace eng {
namespace {

// AdFormat has no banner case; banner loads name AdUnitKind::Banner themselves in the core. The
// return after the switch covers a value outside the enumeration.
AdUnitKind kindOf(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return AdUnitKind::AppOpen;
        case AdFormat::Interstitial:
            return AdUnitKind::Interstitial;
        case AdFormat::Rewarded:
            return AdUnitKind::Rewarded;
        case AdFormat::RewardedInterstitial:
            return AdUnitKind::RewardedInterstitial;
    }
    return AdUnitKind::Interstitial;
}

double now() {
    return adsSimNow();
}

// Passes the engine's pause and resume on to the simulation, which has no hooks of its own.
class AdsSimAppStateRelay final : public Component {
protected:
    // The simulation is looked up on each call rather than stored, because the relay object may
    // still exist when the system does not; the notification is then dropped.
    void onApplicationPause(bool paused) override {
        if (AdsSim* sim = Engine::current().system<AdsSim>()) {
            sim->setApplicationPaused(paused);
        }
    }
};

// The game's handle on a loaded ad. While the ad is on screen the core holds the same SimAd, so
// destroying the handle silences its events and reward, but the card stays up until it is closed.
class SimFullScreenAd final : public FullScreenAd {
public:
    SimFullScreenAd(std::shared_ptr<SimAd> ad, std::weak_ptr<AdsSimCore> core)
        : m_ad(std::move(ad)), m_core(std::move(core)) {}
    ~SimFullScreenAd() override { destroy(); }

    AdFormat format() const override { return m_ad->format; }
    const std::string& adUnitId() const override { return m_ad->unitId; }
    // Another ad being on screen is not considered here; show() then reports that refusal through
    // fullScreenContentFailed.
    bool canShowAd() const override { return !m_ad->shown && !m_ad->destroyed && !m_core.expired(); }
    void show(std::function<void(const AdReward&)> onReward) override {
        if (m_ad->destroyed) {
            return;
        }
        if (const std::shared_ptr<AdsSimCore> core = m_core.lock()) {
            core->show(m_ad, std::move(onReward));
        }
    }
    void destroy() override {
        // Queued events test this flag when they are delivered, so events posted before the call
        // are dropped as well. Clearing the handlers releases whatever they captured.
        m_ad->destroyed = true;
        m_ad->events = {};
    }
    std::string responseInfo() const override { return m_ad->response; }
    std::string mediationAdapterClassName() const override { return m_ad->unit.adapter; }
    void setEventHandlers(FullScreenAdEvents events) override {
        if (!m_ad->destroyed) {
            m_ad->events = std::move(events);
        }
    }

private:
    std::shared_ptr<SimAd> m_ad;
    std::weak_ptr<AdsSimCore> m_core;
};

// The game's handle on a banner. Its methods act through live(), so after destroy() or the end of
// the simulation they have no effect on the screen.
class SimBannerView final : public BannerView {
public:
    SimBannerView(std::shared_ptr<SimBanner> banner, std::weak_ptr<AdsSimCore> core)
        : m_banner(std::move(banner)), m_core(std::move(core)) {}
    ~SimBannerView() override { destroy(); }

    const std::string& adUnitId() const override { return m_banner->unitId; }
    void loadAd(const AdRequest& /*request*/) override {
        if (const auto core = live()) {
            core->loadBanner(m_banner);
        }
    }
    void show() override {
        if (const auto core = live()) {
            // Set before refresh(), which tests it. If no ad has loaded yet, refresh() does
            // nothing, and the flag makes finishBannerLoad draw the banner once one arrives.
            m_banner->visible = true;
            core->refresh(m_banner);
        }
    }
    void hide() override {
        if (const auto core = live()) {
            core->hideBanner(*m_banner);
        }
    }
    // Can be called repeatedly, and the destructor does call it again: the second time live()
    // returns null and only the flag and handlers are set once more. The same two lines cover a
    // core that is already gone.
    void destroy() override {
        if (const auto core = live()) {
            core->forgetBanner(*m_banner);
        }
        m_banner->destroyed = true;
        m_banner->events = {};
    }
    std::string responseInfo() const override {
        return m_banner->loaded ? m_banner->response : std::string();
    }
    void setEventHandlers(BannerViewEvents events) override {
        if (!m_banner->destroyed) {
            m_banner->events = std::move(events);
        }
    }

private:
    std::shared_ptr<AdsSimCore> live() const { return m_banner->destroyed ? nullptr : m_core.lock(); }

    std::shared_ptr<SimBanner> m_banner;
    std::weak_ptr<AdsSimCore> m_core;
};

} // namespace

AdsSim::AdsSim(AdsSimOptions options) : m_core(std::make_shared<AdsSimCore>(std::move(options))) {}

// Another AdsSdk may have been installed since, and that one must stay in place.
AdsSim::~AdsSim() {
    if (CurrentService<AdsSdk>::get() == this) {
        CurrentService<AdsSdk>::set(nullptr);
    }
}

void AdsSim::initialize(std::function<void(const AdsInitStatus&)> onComplete) {
    AdsInitStatus status;
    // The set reduces the adapters to distinct names in sorted order: units using "B", "A" and "B"
    // report "A", "B".
    std::set<std::string> adapters;
    for (const auto& [id, unit] : m_core->settings().units) {
        adapters.insert(unit.adapter);
    }
    status.adapters.assign(adapters.begin(), adapters.end());
    m_core->queue().post(now(), [onComplete = std::move(onComplete), status] {
        if (onComplete) {
            onComplete(status);
        }
    });
}

AdSubscription AdsSim::subscribeAppStateChanged(std::function<void(AppState)> handler) {
    return m_core->subscribe(std::move(handler));
}

void AdsSim::unsubscribeAppStateChanged(AdSubscription subscription) {
    m_core->unsubscribe(subscription);
}

// Nothing is decided at the time of the call: the refusal check and the fill draw run when the
// queue delivers the entry. With a latency of 1.5, a load requested at 10.0 s falls due at 11.5 s.
// An unknown unit has no latency and fails at the next delivery.
void AdsSim::load(AdFormat format, const std::string& adUnitId, const AdRequest& /*request*/,
                  AdLoadCompletion completion) {
    const AdUnitSettings* unit = m_core->unit(adUnitId);
    // The queue is part of the core, so a shared pointer captured in its entry would keep the core
    // alive through its own queue. The weak pointer is for the ad handle, which may outlive the
    // core.
    AdsSimCore* core = m_core.get();
    std::weak_ptr<AdsSimCore> weakCore = m_core;
    core->queue().post(now() + (unit ? unit->latencySeconds : 0.0),
                       [core, weakCore, format, adUnitId, completion = std::move(completion)] {
                           std::optional<AdError> error = core->refusal(adUnitId, kindOf(format));
                           const AdUnitSettings* u = core->unit(adUnitId);
                           // A refused load makes no draw and so leaves the random sequence
                           // untouched. Dereferencing u relies on refusal() having returned an
                           // error for an unknown unit.
                           if (!error && !core->fills(*u)) {
                               error = AdError{"No fill.", true};
                           }
                           if (error) {
                               completion(nullptr, std::move(error));
                               return;
                           }
                           auto ad = std::make_shared<SimAd>();
                           ad->format = format;
                           ad->unitId = adUnitId;
                           // Copied, so the handle can still name its adapter after the core and
                           // its settings are gone.
                           ad->unit = *u;
                           ad->response = core->responseText(adUnitId, *u);
                           completion(std::make_unique<SimFullScreenAd>(ad, weakCore), std::nullopt);
                       });
}

std::unique_ptr<BannerView> AdsSim::createBannerView(const std::string& adUnitId, BannerSize size,
                                                     BannerPosition position) {
    return std::make_unique<SimBannerView>(m_core->newBanner(adUnitId, size, position), m_core);
}

// Callbacks go first, so an ad shown from one of them already has this frame's step taken off its
// countdown. The unscaled step keeps the countdown on real time.
void AdsSim::frameBegin() {
    if (!m_relayCreated) {
        m_relayCreated = true;
        GameObject* relay = GameObject::create("AdsSimAppState");
        relay->addComponent<AdsSimAppStateRelay>();
        dontDestroyOnLoad(relay);
    }
    const Clock& clock = Engine::current().clock();
    m_core->queue().deliver(clock.realtimeSinceStartup());
    m_core->advance(clock.unscaledDeltaTime());
}

void AdsSim::setApplicationPaused(bool paused) {
    m_core->appStateChanged(paused ? AppState::Background : AppState::Foreground);
}

bool AdsSim::fullScreenAdShowing() const {
    return m_core->showing();
}
double AdsSim::fullScreenSecondsLeft() const {
    return m_core->secondsLeft();
}
void AdsSim::closeFullScreenAd() {
    m_core->close();
}
int AdsSim::bannersOnScreen() const {
    return m_core->bannersOnScreen();
}
const AdsSimSettings& AdsSim::settings() const {
    return m_core->settings();
}

// On a 1280 x 720 canvas an adaptive banner would be 108 high, is limited to 90, and at Bottom
// gives (0, 630, 1280, 90). A medium rectangle at BottomRight gives (980, 470, 300, 250). An
// adaptive banner fills the width, so left, centre and right coincide.
glm::vec4 bannerRect(BannerSize size, BannerPosition position, glm::vec2 canvas) {
    glm::vec2 box = size == BannerSize::MediumRectangle
                        ? glm::vec2(300.0f, 250.0f)
                        : glm::vec2(canvas.x, std::clamp(canvas.y * 0.15f, 50.0f, 90.0f));
    // Shrinks the box to a canvas smaller than it, which keeps right and bottom from going
    // negative.
    box = glm::min(box, canvas);
    const float left = 0.0f;
    const float right = canvas.x - box.x;
    const float centre = right * 0.5f;
    const float top = 0.0f;
    const float bottom = canvas.y - box.y;
    glm::vec2 at{centre, top};
    switch (position) {
        case BannerPosition::Top:
            at = {centre, top};
            break;
        case BannerPosition::Bottom:
            at = {centre, bottom};
            break;
        case BannerPosition::TopLeft:
            at = {left, top};
            break;
        case BannerPosition::TopRight:
            at = {right, top};
            break;
        case BannerPosition::BottomLeft:
            at = {left, bottom};
            break;
        case BannerPosition::BottomRight:
            at = {right, bottom};
            break;
    }
    return {at.x, at.y, box.x, box.y};
}

} // namespace eng
