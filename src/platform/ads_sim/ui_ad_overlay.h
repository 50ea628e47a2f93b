// UiAdOverlay: the simulated ad network's ads drawn with the engine's UI, on a keep-alive canvas above
// the game.
//
// A shown full-screen ad darkens the whole screen (which also keeps touches from reaching the game) and
// shows a card marked "Test ad" with the format, the ad unit and the adapter that filled it, a countdown
// and a close control; touching the card counts as a click on the ad. Banners and the medium rectangle
// are boxes marked as test ads (adaptive banners span the screen width). Ads never cover a control or a
// caption of the game: a shown full-width banner reserves its band (eng::UiSystem::setReservedBands), and
// the rectangle takes its corner only while that is free of controls and captions, else the first free
// place among the other corners and the middle of either side, and hides while none is. The objects
// are made on first use under the root "AdsOverlay", which survives scene loads; the built-in player
// finds the close control like a person would, or through closeButton(). Main thread only; needs a
// UiSystem on the engine to be drawn and touched.
#pragma once

#include "engine/core/ref.h"
#include "platform/ads_sim/ad_overlay.h"

#include <map>
#include <memory>

namespace eng {

class Button;
class GameObject;
class Text;

class UiAdOverlay final : public AdOverlay {
public:
    // Above every game canvas unless one sorts higher.
    static constexpr int kSortOrder = 1000;

    UiAdOverlay() = default;
    // Removes the overlay's objects if they still exist.
    ~UiAdOverlay() override;

    void attach(AdOverlayInput& input) override;
    void showFullScreen(const AdCard& card) override;
    void setCountdown(int secondsLeft, bool rewardEarned) override;
    void hideFullScreen() override;
    void showBanner(std::uint64_t viewId, BannerSize size, BannerPosition position,
                    const std::string& adUnitId) override;
    void hideBanner(std::uint64_t viewId) override;

    // The overlay's root object, or null before first use.
    GameObject* root() const;
    // The close control of the shown card, or null when no full-screen ad is shown.
    Button* closeButton() const;
    // What the countdown line says now (empty when no card is shown).
    std::string countdownText() const;

private:
    class Placement;

    void build();
    GameObject& banner(std::uint64_t viewId);

    // Listeners hold this weakly, so a control touched after the overlay is gone does nothing.
    std::shared_ptr<AdOverlayInput*> m_inputSlot;
    Ref<GameObject> m_root;
    Ref<GameObject> m_screen;
    Ref<Text> m_detail;
    Ref<Text> m_countdown;
    Ref<Button> m_close;
    Ref<Placement> m_placement;
    std::map<std::uint64_t, Ref<GameObject>> m_banners;
    bool m_rewarded = false;
};

} // namespace eng
