// The built-in player on foot: plays a frame of a mission through the same input a person uses — the
// look axes to turn the view, the walking axis, the right mouse button for the scope, the wheel to zoom
// and the left button to fire — deciding only from what it reads in the scene (autoplay.h tells the
// aiming rules). In the safari the jeep ride (autoplay_jeep.h) comes first and has the controls while
// it lasts. Main thread only.
#pragma once

#include "app/autoplay_jeep.h"
#include "app/autoplay_ui.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Input;
class TouchControls;
} // namespace eng

namespace game {

class CreatureBehaviour;
class DestoryChest;
class GameManager;

namespace autoplay {

// What findObjectsOfType<T>() would give, without walking the scene in every frame: the scene is
// searched again only when objects were made since the last search, and in between the components
// found are kept while they live and their objects are active.
template <class T>
class SceneSearch {
public:
    const std::vector<T*>& active();

private:
    std::uint64_t m_made = ~std::uint64_t{0};
    std::vector<eng::Ref<T>> m_found;
    std::vector<T*> m_active;
};

enum class HuntFrame {
    Played,         // the frame is played (or there was nothing to do)
    ScopeScreenshot // stopAt "scope": the target sits in the zoomed scope's crosshair
};

class Hunter {
public:
    // stopAt "scope" makes play() report the moment of the scope screenshot; other values are ignored.
    explicit Hunter(std::string stopAt = {}) : m_stopAt(std::move(stopAt)) {}

    // Plays one frame. controls: the mission's touch controls while shown, else null (the hunter then
    // lets go of everything, the ride aside). The tapper presses the jeep's get-in and get-out controls.
    HuntFrame play(GameManager& m, eng::Input& input, const eng::TouchControls* controls, UiTapper& tapper);
    // Lets go of every axis and button it holds.
    void release(eng::Input& input);
    // The scene is going: the chests it gave up on and the ride start again in the next mission.
    void forget();
    // The player drove the jeep in this mission.
    bool drove() const { return m_ride.drove(); }

private:
    struct Aim {
        eng::GameObject* root = nullptr;
        glm::vec3 point{0.0f};
        bool creature = false;
        bool lethal = false;
        bool last = false;
    };

    eng::GameObject* nearestIntruder(const glm::vec3& eye);
    bool chooseAim(GameManager& m, const glm::vec3& eye, float damage, Aim& aim);
    bool ride(GameManager& m, eng::Input& input, UiTapper& tapper, eng::GameObject* body,
              const glm::vec3& eye, const glm::vec3& forward);
    void turn(eng::Input& input, eng::GameObject* body, const glm::vec2& error);

    std::string m_stopAt;
    float m_vertical = 0.0f;
    float m_horizontal = 0.0f;
    float m_lookX = 0.0f;
    float m_lookY = 0.0f;
    bool m_fireDown = false;
    bool m_scopeDown = false;
    int m_scopeSettle = 0;
    SceneSearch<CreatureBehaviour> m_wildlife;
    SceneSearch<DestoryChest> m_chests;
    std::vector<eng::ObjectId> m_chestsDone; // shot or given up
    eng::ObjectId m_chestAimed;              // the chest the held fire button aims at, if any
    int m_shotsAtPress = 0;
    float m_chestSearch = 0.0f; // seconds spent walking towards an unseen chest
    JeepRide m_ride;
};

} // namespace autoplay
} // namespace game
