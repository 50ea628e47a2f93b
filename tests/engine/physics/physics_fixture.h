// A deterministic engine (one 0.02 s fixed step per frame) with the physics world installed, and
// helpers that place colliders.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class PhysicsFixture : public ::testing::Test, protected test_support::BareEngine<eng::PhysicsWorld> {
protected:
    PhysicsFixture() : BareEngine(0.02) {}

    eng::GameObject* makeBox(const std::string& name, const glm::vec3& position,
                             const glm::vec3& size = glm::vec3(1.0f), int layer = 0, bool trigger = false) {
        eng::GameObject* go = eng::GameObject::create(name);
        go->setLayer(layer);
        go->transform().setPosition(position);
        go->addComponent<eng::BoxCollider>(size)->setIsTrigger(trigger);
        return go;
    }

    eng::PhysicsWorld& physics = system<eng::PhysicsWorld>();
};
