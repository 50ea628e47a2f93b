// A small world for the creature behaviour tests: physics and navigation over a flat 300 x 300 floor
// (or any triangle soup), saved progress in memory, the player body at the origin, and builders for a
// creature with its agent, animator, distance label (its first child) and three state objects.
#pragma once

#include "creatures/creature_behaviour.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/render/text_3d.h"
#include "platform/shooter_kit.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace creaturetest {

inline void addFloor(eng::TriangleSoup& s, float x0, float z0, float x1, float z1) {
    const auto base = static_cast<std::uint32_t>(s.vertices.size());
    for (const glm::vec3& v :
         {glm::vec3(x0, 0, z0), glm::vec3(x0, 0, z1), glm::vec3(x1, 0, z1), glm::vec3(x1, 0, z0)}) {
        s.vertices.push_back(v);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        s.indices.push_back(base + i);
    }
}

inline eng::TriangleSoup flatFloor() {
    eng::TriangleSoup floor;
    addFloor(floor, -150.0f, -150.0f, 150.0f, 150.0f);
    return floor;
}

// What a builder made besides the behaviour itself.
struct CreatureParts {
    eng::GameObject* root = nullptr;
    eng::Text3D* label = nullptr;
    eng::GameObject* footStep = nullptr;
    eng::GameObject* attack = nullptr;
    eng::GameObject* idle = nullptr;
};

class CreatureWorld : public test_support::TestEngine<eng::PhysicsWorld, eng::NavSystem> {
public:
    explicit CreatureWorld(double frameSeconds = 1.0 / 60.0, const eng::TriangleSoup& level = flatFloor())
        : TestEngine(frameSeconds) {
        eng::NavMeshBuildSettings settings;
        settings.cellSize = 0.5f;
        settings.tileSize = 64;
        eng::NavMeshData data = eng::buildNavMesh(level, {}, settings);
        EXPECT_TRUE(data.ok()) << data.error;
        EXPECT_TRUE(nav->setNavMesh(std::move(data)));
        player = eng::GameObject::create("Player")->addComponent<eng::FirstPersonPlayer>();
    }

    // A creature root at `at` with its label pivot as child 0 (the label inside it), the three state
    // objects, an Animator, a NavMeshAgent when asked for, and the behaviour T.
    template <class T>
    T* spawn(glm::vec3 at, CreatureParts* parts = nullptr, bool withAgent = true) {
        eng::GameObject* root = eng::GameObject::create("Creature");
        root->transform().setPosition(at);
        eng::GameObject* pivot = eng::GameObject::create("LabelPivot", &root->transform());
        eng::GameObject* labelObject = eng::GameObject::create("Distance", &pivot->transform());
        auto* label = labelObject->addComponent<eng::Text3D>("", 0.5f);
        CreatureParts made{root, label, eng::GameObject::create("footStep", &root->transform()),
                           eng::GameObject::create("Attack", &root->transform()),
                           eng::GameObject::create("idle", &root->transform())};
        root->addComponent<eng::Animator>();
        if (withAgent) {
            root->addComponent<eng::NavMeshAgent>()->setSpeed(4.0f);
        }
        T* behaviour = root->addComponent<T>();
        if (parts) {
            *parts = made;
        }
        return behaviour;
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.runFrame();
        }
    }

    eng::NavSystem* const nav = &system<eng::NavSystem>();
    eng::FirstPersonPlayer* player = nullptr;
};

// Ties a walking behaviour's designer fields to the parts a builder made.
template <class T>
void wireParts(T& behaviour, const CreatureParts& parts) {
    behaviour.Distance = parts.label;
    behaviour.footStep = parts.footStep;
    behaviour.Attack = parts.attack;
    behaviour.idle = parts.idle;
}

inline bool animBool(const eng::Component& behaviour, std::string_view name) {
    const auto* anim = behaviour.getComponent<eng::Animator>();
    return anim && anim->getBool(name);
}

} // namespace creaturetest
