// Autoplay: the built-in player behind --autoplay. It plays a mission scene the way a person does,
// through injected input (look axes, the walking axis, mouse buttons for fire and scope, the wheel for
// zoom) and taps on the UI (eng::UiSystem::clickAt at a control's screen position); it never calls a
// game operation. It only reads the scene to decide: the mission's panels, the targets' placement and
// health, the view camera and what lies under the reticle.
//
// Before a mission (no mission controller in the scene) the bot goes through the consent form, the
// splash and the main menu's forward path into the next dinosaur level, or the campaign's next level
// (autoplay_menus.h). In the safari it first rides the jeep towards the animals (autoplay_jeep.h).
//
// One frame of the bot in a mission (after late update, so it sees the frame's final state):
//   1. panels: close the briefing (and skip the drone tutorial), decline (or, with acceptOffers, accept)
//      the revive and double-coin offers, collect the dinosaur win, press Next on the win panel and play
//      the reloaded level; after `levels` wins the run ends (an injected quit, as closing the window).
//      So does a lost mission. A campaign says instead what follows a win or a loss.
//   2. while the player can act: pick the nearest living target — or, while no target is near, the
//      chest: shot once it is in sight, walked towards (for a limited time) while it is nearer than
//      every target, as its marker shows the way — turn the view onto it, scope and zoom in, walk back while
//      a target is closer than kComfortDistance, walk forward when the target is out of sight, and fire when
//      the reticle ray meets the target — but never the lethal shot at the last target from kKeepAwayDistance
//      or nearer, so that the last kill is far enough for the kill camera.
// With stopAt set it ends the run early for a screenshot: at the first shot taken through the zoomed
// scope ("scope"), or while the kill camera rides with the bullet ("kill_camera"); in the drone mode see
// autoplay_drone.h ("crosshair", "drone"). Main thread only.
#pragma once

#include "engine/core/engine.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace game {

// The bot's decisions, apart from the scene so that they can be tested alone.
namespace autoplay {

inline constexpr float kKeepAwayDistance = 28.0f;    // eye to shot; the kill camera needs 25 from the muzzle
inline constexpr float kSelfDefenceDistance = 12.0f; // nearer than this the bot fires regardless
inline constexpr float kComfortDistance = 45.0f;     // walk back from nearer targets

struct TargetView {
    glm::vec3 position{0.0f};
    bool alive = false;
};

// Index of the nearest living target to `from`, or -1 when none lives.
int nearestLiving(const glm::vec3& from, const std::vector<TargetView>& targets);

// The walking axis: -1 back, 0 stand, +1 forward. visible: the target is in the line of sight.
float strideFor(float distance, bool visible);

// Whether the bot may fire now: the reticle is on the target, and the shot is not a lethal one at the
// last living target from too near for the kill camera (unless the target is upon the player).
bool mayFire(bool reticleOnTarget, bool lethal, bool lastTarget, float distance);

// Yaw and pitch (degrees; yaw right-positive, pitch up-positive) that the view must turn by to look from
// `eye` along `forward` at `point`; yaw within [-180, 180].
glm::vec2 aimError(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& point);

} // namespace autoplay

namespace autoplay {
class Campaign;
}

struct AutoplayOptions {
    bool acceptOffers = false; // watch the revive, double-coin and daily-chest videos instead of declining
    std::string stopAt;        // "", "scope", "kill_camera"; drone mode: "crosshair", "drone"
    int levels = 1;            // levels to win (each left through Next) before the run ends
    bool endless = false;      // never end the run (the soak moves on from mission to mission itself)
    // Set: the bot plays this campaign (campaign.h) instead of `levels` levels in a row: it goes
    // through the menu into each mode, plays the levels the campaign asks for, tells it how each
    // ended, retries or moves on as it says, and ends the run when it is over or nothing ended for
    // kCampaignStallSeconds. The caller keeps it to print its table after the run.
    std::shared_ptr<autoplay::Campaign> campaign;
};

// Real (with a fixed step, simulated) seconds without a level ending after which a campaign counts as
// stalled: longer than any level's clock with a revive, its briefing, offers and loads.
inline constexpr float kCampaignStallSeconds = 900.0f;

// Adds the bot to the engine as a system; it acts in whatever scene is running.
void installAutoplay(eng::Engine& engine, AutoplayOptions options);

// Options from the environment: ZK_AUTOPLAY_ACCEPT=1, ZK_AUTOPLAY_LEVELS=n,
// ZK_AUTOPLAY_STOP=scope|kill_camera|crosshair|drone. A bad value is logged and the default kept.
// With campaign set the options carry a new campaign of every level of each mode, or of the first n
// of each with ZK_AUTOPLAY_LEVELS=n (a shorter tour).
AutoplayOptions autoplayOptionsFromEnvironment(bool campaign = false);

} // namespace game
