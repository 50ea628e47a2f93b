// A deterministic engine (one 0.02 s fixed step per frame) with the physics world installed, for the
// scenery helpers that live on contacts.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class SceneryFixture : public ::testing::Test, protected test_support::TestEngine<eng::PhysicsWorld> {
protected:
    SceneryFixture() : TestEngine(0.02) {}

    eng::GameObject* makeBox(const std::string& name, const glm::vec3& position,
                             const glm::vec3& size = glm::vec3(1.0f), bool trigger = false) {
        eng::GameObject* go = eng::GameObject::create(name);
        go->transform().setPosition(position);
        go->addComponent<eng::BoxCollider>(size)->setIsTrigger(trigger);
        return go;
    }

    eng::PhysicsWorld& physics = system<eng::PhysicsWorld>();
};
