// AdOverlay: how the simulated ad network puts its ads on screen.
//
// The simulation decides what is shown when; an overlay only draws it and reports the player's touches.
// A full-screen ad is a card marked as a test ad with a countdown and a close control; banners and the
// medium rectangle are boxes at their positions. Geometry is in canvas pixels (origin top left, y down)
// of the reference canvas the overlay is given. The simulation owns its overlay and calls it on the
// main thread; the overlay calls back through AdOverlayInput, which stays valid while the overlay lives.
#pragma once

#include "platform/ads.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

namespace eng {

// What the player did to the overlay.
class AdOverlayInput {
public:
    virtual ~AdOverlayInput() = default;
    virtual void closePressed() = 0;
    virtual void fullScreenAdClicked() = 0;
    virtual void bannerClicked(std::uint64_t viewId) = 0;
};

struct AdCard {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    std::string adapter;
    double lengthSeconds = 5.0;
};

class AdOverlay {
public:
    virtual ~AdOverlay() = default;
    // Called once, before anything is shown.
    virtual void attach(AdOverlayInput& input) = 0;

    virtual void showFullScreen(const AdCard& card) = 0;
    // Seconds left on the card's countdown (whole seconds, rounded up); rewardEarned once a rewarded
    // card has run its full length.
    virtual void setCountdown(int secondsLeft, bool rewardEarned) = 0;
    virtual void hideFullScreen() = 0;

    // A banner view that has an ad and is to be visible; the same id again moves or refreshes it.
    virtual void showBanner(std::uint64_t viewId, BannerSize size, BannerPosition position,
                            const std::string& adUnitId) = 0;
    virtual void hideBanner(std::uint64_t viewId) = 0;
};

// Where a banner of the size goes on a canvas of the given size, as (x, y, width, height) in canvas
// pixels: adaptive banners span the width at a height between 50 and 90 pixels (15 % of the canvas
// height), medium rectangles are 300 x 250 in their corner; Top and Bottom centre a rectangle
// horizontally.
glm::vec4 bannerRect(BannerSize size, BannerPosition position, glm::vec2 canvas);

} // namespace eng
