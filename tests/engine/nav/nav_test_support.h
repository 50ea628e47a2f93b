// Small level geometry for the navigation tests: floors, boxes and ramps as triangle soups, and an
// engine fixture with a NavSystem installed.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace navtest {

// Adds triangle (a, b, c), flipped if needed so that its front faces along `outward`.
inline void addTri(eng::TriangleSoup& s, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward) {
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) {
        std::swap(b, c);
    }
    for (const glm::vec3& v : {a, b, c}) {
        s.indices.push_back(static_cast<std::uint32_t>(s.vertices.size()));
        s.vertices.push_back(v);
    }
}

inline void addQuad(eng::TriangleSoup& s, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
                    glm::vec3 outward) {
    addTri(s, a, b, c, outward);
    addTri(s, a, c, d, outward);
}

// A horizontal floor at height y over [x0, x1] x [z0, z1], facing up. Returns its triangle count.
inline std::size_t addFloor(eng::TriangleSoup& s, float x0, float z0, float x1, float z1, float y = 0.0f) {
    addQuad(s, {x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {0, 1, 0});
    return 2;
}

// A closed box, every face outward.
inline void addBox(eng::TriangleSoup& s, glm::vec3 lo, glm::vec3 hi) {
    const glm::vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                            {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    addQuad(s, c[4], c[5], c[6], c[7], {0, 1, 0});
    addQuad(s, c[0], c[1], c[2], c[3], {0, -1, 0});
    addQuad(s, c[0], c[1], c[5], c[4], {0, 0, -1});
    addQuad(s, c[3], c[2], c[6], c[7], {0, 0, 1});
    addQuad(s, c[0], c[3], c[7], c[4], {-1, 0, 0});
    addQuad(s, c[1], c[2], c[6], c[5], {1, 0, 0});
}

// Settings for the small test levels: the defaults with smaller tiles, so that every level spans
// several tiles and paths cross tile borders.
inline eng::NavMeshBuildSettings testSettings() {
    eng::NavMeshBuildSettings s;
    s.tileSize = 32;
    return s;
}

class NavFixture : public ::testing::Test, protected test_support::BareEngine<eng::NavSystem> {
protected:
    eng::NavSystem& nav = system<eng::NavSystem>();

    void useLevel(const eng::TriangleSoup& soup, const std::vector<std::uint8_t>& notWalkable = {},
                  const eng::NavMeshBuildSettings& settings = testSettings()) {
        eng::NavMeshData data = eng::buildNavMesh(soup, notWalkable, settings);
        ASSERT_TRUE(data.ok()) << data.error;
        ASSERT_TRUE(nav.setNavMesh(std::move(data)));
    }

    eng::NavMeshAgent* spawnAgent(const glm::vec3& at, float speed = 3.5f) {
        eng::GameObject* go = eng::GameObject::create("Walker");
        go->transform().setPosition(at);
        auto* agent = go->addComponent<eng::NavMeshAgent>();
        agent->setSpeed(speed);
        return agent;
    }

    // Runs frames until the agent comes to rest near its destination or maxFrames pass; `each` sees
    // every frame's position.
    template <class Fn>
    int walk(eng::NavMeshAgent& agent, int maxFrames, Fn&& each) {
        for (int i = 0; i < maxFrames; ++i) {
            engine.runFrame();
            each(agent.transform().position());
            if (glm::length(agent.velocity()) < 1e-3f &&
                agent.remainingDistance() <= agent.stoppingDistance() + 0.05f) {
                return i + 1;
            }
        }
        return maxFrames;
    }
};

} // namespace navtest
