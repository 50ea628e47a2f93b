// What the built-in player's parts share: where to aim at a creature or chest, what the view's ray
// meets, and moving an injected axis. Main thread only (they read the running scene's physics).
#pragma once

#include <glm/glm.hpp>

namespace eng {
class GameObject;
class Input;
} // namespace eng

namespace game::autoplay {

// Where to aim at root: the middle of its collider on `layer`, else a metre above its feet.
glm::vec3 aimPoint(eng::GameObject& root, int layer);

// Whether the first thing a ray from eye along dir (within range metres) meets belongs to root — a
// collider of root's hierarchy, or of the hierarchy root heads; if so, how far away it met it (metres)
// goes to `at`.
bool rayMeets(const glm::vec3& eye, const glm::vec3& dir, float range, eng::GameObject& root,
              float* at = nullptr);

// Moves the injected axis `name` to value unless it is there already; `last` is the caller's record of
// the value it injected last.
void setAxis(eng::Input& input, const char* name, float& last, float value);

} // namespace game::autoplay
