// FixedView: holds the main camera at one place looking at one point (`--view`), so that a screenshot of
// a mission shows the same spot of its map on every run: a lake's shore, a ridge, the view from a hide.
//
// Heights are metres above the ground under each point (the highest collider a ray straight down
// meets), so a view reads the same on every map and biome. Every camera that paints the screen's
// picture is placed after every late update, over whatever rig moved it this frame, and keeps its field
// of view. Main thread only.
#pragma once

#include "engine/core/engine.h"

#include <glm/glm.hpp>

namespace game {

struct ViewPlace {
    float x = 0.0f, z = 0.0f; // metres on the map
    float height = 0.0f;      // metres above the ground there
    bool operator==(const ViewPlace&) const = default;
};

struct ViewSpec {
    ViewPlace eye;
    ViewPlace target;
    bool operator==(const ViewSpec&) const = default;
};

class FixedView final : public eng::EngineSystem {
public:
    explicit FixedView(ViewSpec spec) : m_spec(spec) {}
    void afterLateUpdate() override;

private:
    ViewSpec m_spec;
};

} // namespace game
