/*
 * Builds the simulated ads out of engine UI objects and passes clicks on them back to the attached
 * input. showFullScreen() and showBanner() both go through build(), which creates the object tree
 * once and again only if its root has died. The full-screen card is one set of objects switched on
 * and off, while banners are made per view id and destroyed when hidden. showBanner() also records
 * each banner in Placement, which every late update recomputes the reserved bands and moves or
 * hides the rectangles. attach() has to come before the first show call, because the click
 * listeners capture the input slot that exists when they are made.
 */
#include "platform/ads_sim/ui_ad_overlay.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_modal_panel.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

#include <string>

namespace eng {
namespace {

// Colours are red, green, blue and alpha from 0 to 1; at alpha 0.86 the backdrop still lets a
// little of the game show through.
constexpr glm::vec4 kBackdrop{0.02f, 0.03f, 0.05f, 0.86f};
constexpr glm::vec4 kCard{0.97f, 0.97f, 0.95f, 1.0f};
constexpr glm::vec4 kInk{0.10f, 0.11f, 0.13f, 1.0f};
constexpr glm::vec4 kBadge{0.98f, 0.76f, 0.12f, 1.0f};
constexpr glm::vec4 kCloseFill{0.15f, 0.16f, 0.19f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kBannerFill{0.86f, 0.91f, 0.97f, 0.97f};

// The text lines in build() are 712 wide, which is this 760 less a margin of 24 on each side, so a
// new card width needs new line widths too.
constexpr glm::vec2 kCardSize{760.0f, 430.0f};
// Shared by showBanner() and Placement::place(), so the size first given to a rectangle matches
// the one used when searching for a free place.
constexpr glm::vec2 kRectangleSize{300.0f, 250.0f};

// With a stretching preset the size is added to the parent's size, so {0, 0} fills the parent and
// a negative size insets the object.
GameObject& node(GameObject& parent, const char* name, AnchorPreset preset, glm::vec2 position,
                 glm::vec2 size) {
    return *createUiObject(name, &parent.transform(), preset, position, size);
}

// Starts with empty text; the caller sets it through the returned reference, at once for fixed
// captions or later for the detail, countdown and banner lines.
Text& label(GameObject& parent, const char* name, AnchorPreset preset, glm::vec2 position, glm::vec2 size,
            int fontSize, const glm::vec4& colour, TextAlign align) {
    Text* text = node(parent, name, preset, position, size).addComponent<Text>(std::string(), fontSize);
    text->setColour(colour);
    text->setAlignment(align);
    return *text;
}

// The switch has no default, so a compiler can warn when a new format lacks a title; the return
// after it covers values outside the enum.
const char* formatTitle(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return "App open ad";
        case AdFormat::Interstitial:
            return "Interstitial ad";
        case AdFormat::Rewarded:
            return "Rewarded video";
        case AdFormat::RewardedInterstitial:
            return "Rewarded interstitial";
    }
    return "Ad";
}

// A full-width banner only distinguishes top from bottom, so TopLeft gives StretchTop just as Top
// does. For a rectangle the result is a starting point, since Placement re-anchors it to the top
// left once it finds a free place.
AnchorPreset anchorFor(BannerSize size, BannerPosition position) {
    const bool top = position == BannerPosition::Top || position == BannerPosition::TopLeft ||
                     position == BannerPosition::TopRight;
    if (size == BannerSize::AnchoredAdaptiveFullWidth) {
        return top ? AnchorPreset::StretchTop : AnchorPreset::StretchBottom;
    }
    switch (position) {
        case BannerPosition::Top:
            return AnchorPreset::TopCenter;
        case BannerPosition::Bottom:
            return AnchorPreset::BottomCenter;
        case BannerPosition::TopLeft:
            return AnchorPreset::TopLeft;
        case BannerPosition::TopRight:
            return AnchorPreset::TopRight;
        case BannerPosition::BottomLeft:
            return AnchorPreset::BottomLeft;
        case BannerPosition::BottomRight:
            return AnchorPreset::BottomRight;
    }
    return AnchorPreset::BottomRight;
}

bool atTop(BannerPosition position) {
    return position == BannerPosition::Top || position == BannerPosition::TopLeft ||
           position == BannerPosition::TopRight;
}

} // namespace

// Keeps the ads off the game's controls and captions, every frame after the game's updates: a full-width
// banner reserves its band across the screen (the game's canvases shrink into the rest), and a rectangle goes
// to the first place free of them — its own corner, the other corners, then the middle of either side —
// and is not shown while no place is free.
class UiAdOverlay::Placement final : public Component {
public:
    // The reference turns null when hideBanner() destroys the object, which is how place() learns
    // that an entry is finished.
    struct Entry {
        Ref<GameObject> banner;
        BannerSize size = BannerSize::MediumRectangle;
        BannerPosition position = BannerPosition::BottomRight;
    };
    // Filled by showBanner(). A rectangle hidden for lack of room keeps its entry, so it is tried
    // again on the next frame.
    std::map<std::uint64_t, Entry> entries;

protected:
    void lateUpdate() override { place(); }
    // Gives the bands back when the overlay goes away; otherwise the game's canvases would stay
    // shrunk around banners that are no longer there.
    void onDisable() override {
        if (UiSystem* ui = uiSystem()) {
            ui->setReservedBands(0.0f, 0.0f);
        }
    }

private:
    static UiSystem* uiSystem() { return Engine::exists() ? Engine::current().system<UiSystem>() : nullptr; }

    void place() {
        UiSystem* ui = uiSystem();
        if (!ui) {
            return;
        }
        // Dead entries must go first, because the loops below dereference each banner without
        // checking it.
        std::erase_if(entries, [](const auto& e) { return !e.second.banner; });
        float top = 0.0f;
        float bottom = 0.0f;
        // Banners on the same edge share one band as high as the tallest: heights of 90 and 60 at
        // the top reserve 90, not 150. The height read here is the one showBanner() set.
        for (const auto& [id, e] : entries) {
            if (e.size == BannerSize::AnchoredAdaptiveFullWidth && e.banner->activeSelf()) {
                const float h = e.banner->getComponent<UiRect>()->sizeDelta().y;
                (atTop(e.position) ? top : bottom) = std::max(atTop(e.position) ? top : bottom, h);
            }
        }
        ui->setReservedBands(top, bottom);
        const glm::vec2 screen = ui->drawList().canvasSize;
        const Canvas* own = getComponent<Canvas>();
        for (auto& [id, e] : entries) {
            if (e.size != BannerSize::MediumRectangle) {
                continue;
            }
            // Clamping to the canvas keeps right from going negative on a screen narrower than
            // 300. On a 1920 by 1080 canvas with a bottom band of 90, right is 1620, high is 0,
            // low is 1080 - 90 - 250 = 740 and middle is 370.
            const glm::vec2 size = glm::min(kRectangleSize, screen);
            const float left = 0.0f;
            const float right = screen.x - size.x;
            const float high = top;
            const float low = screen.y - bottom - size.y;
            const float middle = (high + low) * 0.5f;
            const glm::vec2 corner{
                e.position == BannerPosition::TopLeft || e.position == BannerPosition::BottomLeft ? left
                                                                                                  : right,
                atTop(e.position) ? high : low};
            // After its own corner the rectangle prefers the bottom to the top and right to left.
            // Its own corner appears twice in the list, which only repeats a test that has already
            // failed.
            const glm::vec2 candidates[] = {corner,       {right, low},    {left, low},   {right, high},
                                            {left, high}, {right, middle}, {left, middle}};
            bool placed = false;
            for (const glm::vec2& at : candidates) {
                // The overlay's own canvas is handed to the test because the rectangle itself
                // carries a button and a label.
                if (!ui->meetsAControlOrCaption({at.x, at.y, size.x, size.y}, own)) {
                    e.banner->getComponent<UiRect>()->place(AnchorPreset::TopLeft, at, size);
                    placed = true;
                    break;
                }
            }
            // Runs every frame in both directions, so a hidden rectangle comes back as soon as one
            // of the places is free.
            e.banner->setActive(placed);
        }
    }
};

// Clearing the slot covers a listener that still holds it locked at this moment; once the slot
// itself is released, the others fail to lock it. The objects are destroyed only while an engine
// exists.
UiAdOverlay::~UiAdOverlay() {
    if (m_inputSlot) {
        *m_inputSlot = nullptr;
    }
    if (Engine::exists()) {
        destroy(m_root.get());
    }
}

// Each call makes a new slot and drops the old one, so listeners built on the old slot go silent.
// Attach before anything is shown.
void UiAdOverlay::attach(AdOverlayInput& input) {
    m_inputSlot = std::make_shared<AdOverlayInput*>(&input);
}

// Does nothing while the root is alive. If the root was destroyed from outside, the old banner
// references are discarded and the whole tree is made anew.
void UiAdOverlay::build() {
    if (m_root) {
        return;
    }
    m_banners.clear();
    GameObject* root = GameObject::create("AdsOverlay");
    // The overlay's canvas must ignore the bands, since the banners sit inside the very strips
    // that the game's canvases leave free.
    root->addComponent<Canvas>(kSortOrder)->setKeepsClearOfReservedBands(false);
    m_placement = root->addComponent<Placement>();
    dontDestroyOnLoad(root);
    m_root = root;
    // Has to stay the first child of the root, because banner() finds it by index 0.
    node(*root, "Banners", AnchorPreset::StretchFull, {0.0f, 0.0f}, {0.0f, 0.0f});

    const std::weak_ptr<AdOverlayInput*> input = m_inputSlot;
    // Turns an input method into a click listener. The locked copy keeps the slot alive during the
    // call, and the inner pointer is checked as well because the destructor sets it to null.
    const auto tell = [input](void (AdOverlayInput::*what)()) {
        return [input, what] {
            const std::shared_ptr<AdOverlayInput*> slot = input.lock();
            if (slot && *slot) {
                ((*slot)->*what)();
            }
        };
    };

    // The backdrop has no button, so it swallows every touch that misses the card.
    GameObject& screen = node(*root, "FullScreenAd", AnchorPreset::StretchFull, {0.0f, 0.0f}, {0.0f, 0.0f});
    screen.addComponent<Image>(kBackdrop);
    GameObject& card = node(screen, "Card", AnchorPreset::Center, {0.0f, 0.0f}, kCardSize);
    card.addComponent<Image>(kCard);
    Button* adClick = card.addComponent<Button>();
    adClick->onClick.addListener(tell(&AdOverlayInput::fullScreenAdClicked));
    adClick->setFocusable(false); // an ad is opened by a tap, never by a key meant for Close

    GameObject& badge = node(card, "Badge", AnchorPreset::TopLeft, {24.0f, 22.0f}, {150.0f, 46.0f});
    badge.addComponent<Image>(kBadge);
    label(badge, "Label", AnchorPreset::StretchFull, {0.0f, 0.0f}, {0.0f, 0.0f}, 26, kInk,
          TextAlign::MiddleCenter)
        .setText("Test ad");
    m_detail = &label(card, "Detail", AnchorPreset::TopLeft, {24.0f, 96.0f}, {712.0f, 210.0f}, 26, kInk,
                      TextAlign::UpperLeft);
    m_countdown = &label(card, "Countdown", AnchorPreset::BottomLeft, {24.0f, -26.0f}, {712.0f, 48.0f}, 28,
                         kInk, TextAlign::MiddleLeft);

    GameObject& close = node(card, "Close", AnchorPreset::TopRight, {-22.0f, 22.0f}, {140.0f, 52.0f});
    close.addComponent<Image>(kCloseFill);
    Button* closeButton = close.addComponent<Button>();
    closeButton->onClick.addListener(tell(&AdOverlayInput::closePressed));
    m_close = closeButton;
    label(close, "Label", AnchorPreset::StretchFull, {0.0f, 0.0f}, {0.0f, 0.0f}, 26, kWhite,
          TextAlign::MiddleCenter)
        .setText("Close");

    m_screen = &screen;
    screen.addComponent<ModalPanel>(); // a full-screen ad takes the pointer and holds the hunt
    // A banner may be what triggers the build, so the card starts hidden until showFullScreen()
    // asks for it.
    screen.setActive(false);
}

void UiAdOverlay::showFullScreen(const AdCard& card) {
    build();
    // Kept because setCountdown() is not told the format; showFullScreen() must therefore run
    // before the first countdown update of an ad.
    m_rewarded = card.format == AdFormat::Rewarded || card.format == AdFormat::RewardedInterstitial;
    if (m_detail) {
        m_detail->setText(std::string(formatTitle(card.format)) + "\nAd unit: " + card.adUnitId +
                          "\nServed by: " + card.adapter +
                          "\n\nThis is a simulated ad; nothing is bought or sold.");
    }
    if (m_screen) {
        m_screen->setActive(true);
    }
}

// rewardEarned matters only for the two rewarded formats, and once it is true the seconds are
// ignored. For the others, 5 gives "Ad ends in 5 s" and 0 or less gives "Ad finished".
void UiAdOverlay::setCountdown(int secondsLeft, bool rewardEarned) {
    if (!m_countdown) {
        return;
    }
    std::string text;
    if (m_rewarded) {
        text = rewardEarned ? "Reward earned - you may close the ad"
                            : "Reward in " + std::to_string(secondsLeft) + " s - closing now forfeits it";
    } else {
        text = secondsLeft > 0 ? "Ad ends in " + std::to_string(secondsLeft) + " s" : "Ad finished";
    }
    m_countdown->setText(std::move(text));
}

// The card's objects stay for the next ad; the countdown is emptied so that ad does not open with
// the old text.
void UiAdOverlay::hideFullScreen() {
    if (m_screen) {
        m_screen->setActive(false);
    }
    if (m_countdown) {
        m_countdown->setText({});
    }
}

// Returns the live object for this view or makes one, also when the stored reference has died. A
// new banner has a placeholder place and height until showBanner() sets the real ones.
GameObject& UiAdOverlay::banner(std::uint64_t viewId) {
    build();
    const auto it = m_banners.find(viewId);
    if (it != m_banners.end() && it->second) {
        return *it->second;
    }
    GameObject* banners = uiChild(*m_root, 0);
    GameObject& b = node(*banners, "Banner", AnchorPreset::StretchTop, {0.0f, 0.0f}, {0.0f, 90.0f});
    b.addComponent<Image>(kBannerFill);
    const std::weak_ptr<AdOverlayInput*> input = m_inputSlot;
    Button* adClick = b.addComponent<Button>();
    adClick->setFocusable(false); // the keys and the pad move between the game's controls only
    adClick->onClick.addListener([input, viewId] {
        const std::shared_ptr<AdOverlayInput*> slot = input.lock();
        if (slot && *slot) {
            (*slot)->bannerClicked(viewId);
        }
    });
    label(b, "Label", AnchorPreset::StretchFull, {0.0f, 0.0f}, {-24.0f, -12.0f}, 22, kInk,
          TextAlign::MiddleCenter);
    m_banners[viewId] = &b;
    return b;
}

void UiAdOverlay::showBanner(std::uint64_t viewId, BannerSize size, BannerPosition position,
                             const std::string& adUnitId) {
    GameObject& b = banner(viewId);
    const glm::vec4 box = bannerRect(size, position, Canvas::kReferenceResolution);
    // The adaptive width is 0 because the stretching anchor supplies it; only the height comes
    // from the computed box. A rectangle keeps its fixed size.
    const glm::vec2 extent =
        size == BannerSize::AnchoredAdaptiveFullWidth ? glm::vec2(0.0f, box.w) : kRectangleSize;
    b.getComponent<UiRect>()->place(anchorFor(size, position), {0.0f, 0.0f}, extent);
    // The label is the first child that banner() gives the object, hence index 0.
    if (Text* text = uiChild<Text>(b, 0)) {
        text->setText("Test ad  |  " + adUnitId);
    }
    b.setActive(true);
    // Showing the same view again overwrites its entry, so a changed size or position takes effect
    // at the next late update.
    if (Placement* placement = m_placement.get()) {
        placement->entries[viewId] = {&b, size, position};
    }
}

void UiAdOverlay::hideBanner(std::uint64_t viewId) {
    const auto it = m_banners.find(viewId);
    if (it == m_banners.end()) {
        return;
    }
    // Placement is not told: its reference to the object turns null, and the next place() drops
    // the entry and any band it held.
    destroy(it->second.get());
    m_banners.erase(it);
}

GameObject* UiAdOverlay::root() const {
    return m_root.get();
}

// Visibility is read from the object itself rather than a separate flag, so a card hidden through
// its parent also yields null.
Button* UiAdOverlay::closeButton() const {
    return m_screen && m_screen->activeInHierarchy() ? m_close.get() : nullptr;
}

std::string UiAdOverlay::countdownText() const {
    return m_screen && m_screen->activeInHierarchy() && m_countdown ? m_countdown->text() : std::string();
}

} // namespace eng
