/*
 * Turns each request the game makes into a text line and stores the callback that came with it, so
 * that a test decides when and how it is answered. The SDK object, its ads and its banner views
 * all share one registry, which holds the log, the waiting callbacks and lists of the existing ads
 * and views. A load waits there until fill or failLoad takes it out and runs its completion; ad
 * and banner events are raised on the objects themselves. Callbacks may call back into the fake,
 * so stored state is moved out or copied before they run.
 */
#include "platform/fakes/fake_ads_sdk.h"

#include <algorithm>
#include <cassert>
#include <map>

namespace eng {

// Held by shared pointer from the SDK, every ad and every view, so an ad that outlives the SDK
// object can still log its destruction and unlist itself.
struct FakeAdsRegistry {
    struct PendingLoad {
        AdFormat format;
        std::string unitId;
        AdLoadCompletion completion;
    };
    std::vector<std::string> calls;
    std::vector<PendingLoad> loads;
    std::vector<std::function<void(const AdsInitStatus&)>> inits;
    std::map<AdSubscription, std::function<void(AppState)>> appState;
    AdSubscription nextSubscription = 0;
    // These two lists do not own their items: constructors append and destructors remove, so a
    // listed pointer refers to an object that still exists.
    std::vector<FakeFullScreenAd*> ads;
    std::vector<FakeBannerView*> banners;

    template <class T>
    static void forget(std::vector<T*>& list, T* item) {
        // Keeps the order of the remaining items, which ad() and banner() need to find the newest
        // one.
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
};

namespace {

const char* formatName(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return "app_open";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded_interstitial";
    }
    // Reached only by a value outside the enumerators above; having no default case lets compilers
    // warn when a new format is not handled.
    return "?";
}

const char* positionName(BannerPosition position) {
    switch (position) {
        case BannerPosition::Top:
            return "top";
        case BannerPosition::Bottom:
            return "bottom";
        case BannerPosition::TopLeft:
            return "top-left";
        case BannerPosition::TopRight:
            return "top-right";
        case BannerPosition::BottomLeft:
            return "bottom-left";
        case BannerPosition::BottomRight:
            return "bottom-right";
    }
    return "?";
}

// Calls a handler through a copy, since it may destroy the object that holds it.
template <class Fn, class... Args>
void raise(const Fn& handler, const Args&... args) {
    // An event the game set no handler for is skipped silently.
    if (handler) {
        const Fn copy = handler;
        copy(args...);
    }
}

} // namespace

// ---- FakeFullScreenAd

FakeFullScreenAd::FakeFullScreenAd(std::shared_ptr<FakeAdsRegistry> registry, AdFormat format,
                                   std::string unitId)
    : m_registry(std::move(registry)), m_format(format), m_unitId(std::move(unitId)) {
    m_registry->ads.push_back(this);
}

FakeFullScreenAd::~FakeFullScreenAd() {
    // Logs the destroy line for an ad that the game merely dropped; if destroy was called earlier,
    // nothing is added.
    destroy();
    FakeAdsRegistry::forget(m_registry->ads, this);
}

void FakeFullScreenAd::show(std::function<void(const AdReward&)> onReward) {
    // A show is logged and counted whatever canShow says, so a test can detect a second attempt.
    m_registry->calls.push_back("show " + m_unitId);
    ++m_shows;
    canShow = false;
    // Replaces the callback of an earlier show. It stays set after paying, so each earnReward call
    // pays again.
    m_onReward = std::move(onReward);
}

void FakeFullScreenAd::destroy() {
    if (!m_destroyed) {
        m_destroyed = true;
        m_registry->calls.push_back("destroy " + m_unitId);
    }
}

void FakeFullScreenAd::raisePaid(const AdValue& value) {
    raise(m_events.paid, value);
}
void FakeFullScreenAd::raiseImpression() {
    raise(m_events.impressionRecorded);
}
void FakeFullScreenAd::raiseClicked() {
    raise(m_events.clicked);
}
void FakeFullScreenAd::raiseOpened() {
    raise(m_events.fullScreenContentOpened);
}
void FakeFullScreenAd::raiseClosed() {
    raise(m_events.fullScreenContentClosed);
}
void FakeFullScreenAd::raiseFailedToOpen(const std::string& message) {
    raise(m_events.fullScreenContentFailed, AdError{message});
}
void FakeFullScreenAd::earnReward(const AdReward& reward) {
    raise(m_onReward, reward);
}

// ---- FakeBannerView

FakeBannerView::FakeBannerView(std::shared_ptr<FakeAdsRegistry> registry, std::string unitId, BannerSize size,
                               BannerPosition position)
    : m_registry(std::move(registry)), m_unitId(std::move(unitId)), m_size(size), m_position(position) {
    m_registry->banners.push_back(this);
}

FakeBannerView::~FakeBannerView() {
    destroy();
    FakeAdsRegistry::forget(m_registry->banners, this);
}

void FakeBannerView::loadAd(const AdRequest& /*request*/) {
    // A banner load adds no pending entry, so pendingLoads does not count it; the test answers
    // with raiseLoaded or raiseLoadFailed.
    ++m_loads;
    m_registry->calls.push_back("banner load " + m_unitId);
}
void FakeBannerView::show() {
    m_visible = true;
    m_registry->calls.push_back("banner show " + m_unitId);
}
void FakeBannerView::hide() {
    m_visible = false;
    m_registry->calls.push_back("banner hide " + m_unitId);
}
void FakeBannerView::destroy() {
    if (!m_destroyed) {
        m_destroyed = true;
        // Set here as well as in hide, so visible() is false for a destroyed view that the game
        // still holds.
        m_visible = false;
        m_registry->calls.push_back("banner destroy " + m_unitId);
    }
}

void FakeBannerView::raiseLoaded() {
    raise(m_events.loaded);
}
void FakeBannerView::raiseLoadFailed(const std::string& message, bool noFill) {
    raise(m_events.loadFailed, AdError{message, noFill});
}
void FakeBannerView::raisePaid(const AdValue& value) {
    raise(m_events.paid, value);
}
void FakeBannerView::raiseImpression() {
    raise(m_events.impressionRecorded);
}
void FakeBannerView::raiseClicked() {
    raise(m_events.clicked);
}
void FakeBannerView::raiseOpened() {
    raise(m_events.fullScreenContentOpened);
}
void FakeBannerView::raiseClosed() {
    raise(m_events.fullScreenContentClosed);
}

// ---- FakeAdsSdk

FakeAdsSdk::FakeAdsSdk() : m_registry(std::make_shared<FakeAdsRegistry>()) {}
FakeAdsSdk::~FakeAdsSdk() = default;

void FakeAdsSdk::initialize(std::function<void(const AdsInitStatus&)> onComplete) {
    m_registry->calls.push_back("init");
    m_registry->inits.push_back(std::move(onComplete));
}

AdSubscription FakeAdsSdk::subscribeAppStateChanged(std::function<void(AppState)> handler) {
    // Incremented before use, so the first id is 1. The map is ordered by id, so subscribers are
    // told in the order they subscribed.
    m_registry->appState[++m_registry->nextSubscription] = std::move(handler);
    return m_registry->nextSubscription;
}

void FakeAdsSdk::unsubscribeAppStateChanged(AdSubscription subscription) {
    m_registry->appState.erase(subscription);
}

void FakeAdsSdk::load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                      AdLoadCompletion completion) {
    // For an interstitial "u1" with keywords a and b the line becomes "load interstitial u1
    // [a,b]"; without keywords the brackets are left out.
    std::string line = std::string("load ") + formatName(format) + " " + adUnitId;
    if (!request.keywords.empty()) {
        line += " [";
        for (std::size_t i = 0; i < request.keywords.size(); ++i) {
            line += (i ? "," : "") + request.keywords[i];
        }
        line += "]";
    }
    m_registry->calls.push_back(std::move(line));
    // Appended at the end, so the front-to-back search in fill and failLoad meets the oldest load
    // of a unit first.
    m_registry->loads.push_back({format, adUnitId, std::move(completion)});
}

std::unique_ptr<BannerView> FakeAdsSdk::createBannerView(const std::string& adUnitId, BannerSize size,
                                                         BannerPosition position) {
    m_registry->calls.push_back("banner create " + adUnitId + " " + positionName(position) + " " +
                                (size == BannerSize::MediumRectangle ? "rectangle" : "adaptive"));
    return std::make_unique<FakeBannerView>(m_registry, adUnitId, size, position);
}

const std::vector<std::string>& FakeAdsSdk::calls() const {
    return m_registry->calls;
}
void FakeAdsSdk::clearCalls() {
    m_registry->calls.clear();
}

void FakeAdsSdk::finishInitialize() {
    // Taken out before running, so a completion that calls initialize again queues for the next
    // finishInitialize instead of changing the list being walked. The clear guarantees an empty
    // list after the move.
    auto inits = std::move(m_registry->inits);
    m_registry->inits.clear();
    for (auto& fn : inits) {
        if (fn) {
            fn(AdsInitStatus{{"FakeAdapter"}});
        }
    }
}

void FakeAdsSdk::setAppState(AppState state) {
    // Handlers may subscribe or unsubscribe while this loop runs, so it walks a copy; one added
    // during the round first hears the next state.
    const auto subscribers = m_registry->appState;
    for (const auto& [id, fn] : subscribers) {
        // Looks in the current map too: if handler 1 unsubscribes 2, then 2 is skipped although
        // the copy still has it.
        if (m_registry->appState.contains(id) && fn) {
            fn(state);
        }
    }
}

int FakeAdsSdk::appStateSubscribers() const {
    return static_cast<int>(m_registry->appState.size());
}

int FakeAdsSdk::pendingLoads(const std::string& unitId) const {
    return static_cast<int>(std::count_if(m_registry->loads.begin(), m_registry->loads.end(),
                                          [&](const auto& l) { return l.unitId == unitId; }));
}

FakeFullScreenAd* FakeAdsSdk::fill(const std::string& unitId) {
    auto& loads = m_registry->loads;
    const auto it =
        std::find_if(loads.begin(), loads.end(), [&](const auto& l) { return l.unitId == unitId; });
    assert(it != loads.end() && "no load of this unit is pending");
    // Moved out and erased before the completion runs, since the completion may request another
    // load and so invalidate the iterator.
    FakeAdsRegistry::PendingLoad load = std::move(*it);
    loads.erase(it);
    auto ad = std::make_unique<FakeFullScreenAd>(m_registry, load.format, unitId);
    FakeFullScreenAd* raw = ad.get();
    load.completion(std::move(ad), std::nullopt);
    const auto& live = m_registry->ads;
    // Ownership went to the completion, which may have dropped the ad. The destructor unlists it,
    // so comparing addresses here tells whether it survived without reading through the pointer.
    return std::find(live.begin(), live.end(), raw) != live.end() ? raw : nullptr;
}

void FakeAdsSdk::failLoad(const std::string& unitId, const std::string& message, bool noFill) {
    auto& loads = m_registry->loads;
    const auto it =
        std::find_if(loads.begin(), loads.end(), [&](const auto& l) { return l.unitId == unitId; });
    assert(it != loads.end() && "no load of this unit is pending");
    FakeAdsRegistry::PendingLoad load = std::move(*it);
    loads.erase(it);
    load.completion(nullptr, AdError{message, noFill});
}

FakeFullScreenAd* FakeAdsSdk::ad(const std::string& unitId) const {
    // Walks from the newest end: with ads u1, u2, u1 listed, asking for u1 gives the third. A
    // destroyed ad is still found while the game holds it.
    for (auto it = m_registry->ads.rbegin(); it != m_registry->ads.rend(); ++it) {
        if ((*it)->adUnitId() == unitId) {
            return *it;
        }
    }
    return nullptr;
}

FakeBannerView* FakeAdsSdk::banner(const std::string& unitId) const {
    for (auto it = m_registry->banners.rbegin(); it != m_registry->banners.rend(); ++it) {
        if ((*it)->adUnitId() == unitId) {
            return *it;
        }
    }
    return nullptr;
}

int FakeAdsSdk::liveBanners() const {
    // Counts views that still exist, including those destroyed but not yet released by their
    // owner.
    return static_cast<int>(m_registry->banners.size());
}

} // namespace eng
