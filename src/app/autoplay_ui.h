// The built-in player's finger: finds controls by name and taps them through eng::UiSystem::clickAt, as
// a person's tap would land — a control that is hidden, covered or not interactable does not react.
// Main thread only.
#pragma once

#include <string_view>

namespace eng {
class GameObject;
}

namespace game::autoplay {

enum class Tap { Unavailable, Waiting, Clicked };

class UiTapper {
public:
    // Real seconds between two taps, as a person taps.
    static constexpr float kInterval = 0.4f;

    // Taps the middle of the control's rectangle, at most once per kInterval of real time. Unavailable:
    // no control, no UI rectangle, or not active in the hierarchy. Waiting: too soon, a full-screen ad
    // covers the game (Adsmanager::fullScreenAdShowing), or the tap met no control (something covers it).
    Tap tap(eng::GameObject* control);

    // True while a full-screen ad covers the game. Once the ad has run its course the finger taps the
    // ad's close control, as a person would; a headless run's ads close by themselves and draw none.
    bool waitOutAd();

private:
    float m_nextTap = 0.0f;
};

// The first object named `name` in root's hierarchy (root included) that is active in the hierarchy, or
// null. Depth first, children in order.
eng::GameObject* findActive(eng::GameObject* root, std::string_view name);

// The child of parent (direct children only) named `name`, active or not, or null.
eng::GameObject* childNamed(eng::GameObject* parent, std::string_view name);

} // namespace game::autoplay
