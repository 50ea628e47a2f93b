// The mission's treasure chest. The chest template is a root object carrying DestoryChest with the chest
// itself (carrying BoxEffects) as a child; its colliders sit on physics layer 7. Shooting it opens it:
// the lid animation, the opening effects, the coins credited to "Coins" at once, and the whole chest
// removed 1.7 s (scaled) after the shot. A chest pays once: a shot that hits it again before it is gone
// changes nothing. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace eng {
class Animator;
class GameObject;
} // namespace eng

namespace game {

class BoxEffects : public eng::Component {
public:
    // [0] closed-chest effect, [1] opening effect, [2] opened effect; missing entries are skipped.
    std::vector<eng::Ref<eng::GameObject>> listOfEffects;
    eng::Ref<eng::Animator> ChestAnim;  // boolean "ChestOpen" plays the lid
    eng::Ref<eng::GameObject> ChestBox; // the visible closed chest
    int GetRewardAmount = 0;            // coins

    // Opens the chest: lid flag, coins credited now, OpenAnim after 0.2 s, ChestOpend after 1.5 s.
    // Does nothing once the chest is open.
    void ChestRewardGet();
    bool opened() const { return m_opened; }
    void OpenAnim();
    void ChestOpend();

protected:
    void start() override;

private:
    bool m_opened = false;
};

class DestoryChest : public eng::Component {
public:
    eng::Ref<eng::Transform> TreasureIcon; // turned every frame to face the mission's player

    // Removes the chest root 0.2 s later.
    void DestoryChestBox();
    void ChestBox();

protected:
    void update() override;
};

} // namespace game
