// Proving_Ground: an engine test range. Two banks of a river joined by one bridge, a long wall, a
// few walkers that shuttle between the banks over the navmesh, and crates dropped onto the ground.
// It exercises physics, navigation and the frame loop end to end without any game rules, and is the
// scene of a plain headless run until the game's own scenes take over.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {
class SceneManager;
class NavMeshAgent;
class Rigidbody;
} // namespace eng

namespace game {

inline constexpr const char* kProvingGroundScene = "Proving_Ground";

void registerProvingGround(eng::SceneManager& scenes);

// Sends each walker to the other bank whenever it arrives, and counts arrivals.
class ProvingGroundDirector : public eng::Component {
public:
    std::vector<eng::Ref<eng::NavMeshAgent>> walkers;
    std::vector<eng::Ref<eng::Rigidbody>> crates;
    std::vector<glm::vec3> banks; // walkers alternate between these points
    int arrivals = 0;

    int cratesResting() const;

protected:
    void start() override;
    void update() override;

private:
    std::vector<int> m_targets;
};

} // namespace game
