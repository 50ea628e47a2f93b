// Fixture for the combat tests: a deterministic engine with saved progress in memory and a log capture,
// and builders for the pieces a kill shot touches — a creature (CreatureAI, Animator and NavMeshAgent on
// the root, head and body colliders' objects on layers 19 and 6), the mission's GameManager with its
// target lists and kill counters (disabled, so only its fields take part), and the bullet template.
#pragma once

#include "combat/bullet.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/render/particle_effect.h"
#include "game/game_manager.h"
#include "platform/creature_ai.h"
#include "platform/physics_layers.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace combat_test {

// Counts the creature-AI's damage hook calls on the creature's object.
class DamageCounter : public eng::Component, public eng::CreatureEvents {
public:
    int damages = 0;
    void OnDamage() override { ++damages; }
    void OnDeath() override {}
};

struct Creature {
    eng::Ref<eng::GameObject> root;
    eng::Ref<eng::CreatureAI> ai;
    eng::Ref<eng::Transform> head;
    eng::Ref<eng::Transform> body;
    eng::Ref<DamageCounter> counter;
};

class CombatFixture : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    explicit CombatFixture(double frameStep = 1.0 / 60.0) : TestEngine(frameStep) {}
    ~CombatFixture() override { eng::Time::setTimeScale(1.0f); }

    Creature makeCreature(const glm::vec3& at, int health) {
        Creature c;
        eng::GameObject* root = eng::GameObject::create("Raptor");
        root->transform().setPosition(at);
        root->addComponent<eng::NavMeshAgent>();
        root->addComponent<eng::Animator>();
        c.ai = root->addComponent<eng::CreatureAI>();
        c.ai->health = health;
        c.counter = root->addComponent<DamageCounter>();
        eng::GameObject* head = eng::GameObject::create("Head", &root->transform());
        head->setLayer(eng::layers::kCreatureHead);
        eng::GameObject* body = eng::GameObject::create("Body", &root->transform());
        body->setLayer(eng::layers::kCreatureBody);
        c.root = root;
        c.head = &head->transform();
        c.body = &body->transform();
        return c;
    }

    // A GameManager whose lists have the given lengths and whose counters read the given kills.
    game::GameManager& makeManager(int dinos, int deadDinos, int animals = 0, int deadAnimals = 0) {
        eng::GameObject* go = eng::GameObject::create("GameManager");
        auto* gm = go->addComponent<game::GameManager>();
        gm->setEnabled(false);
        for (int i = 0; i < dinos; ++i) {
            gm->Dino.emplace_back(eng::GameObject::create("Dino"));
        }
        for (int i = 0; i < animals; ++i) {
            gm->animal.emplace_back(eng::GameObject::create("Animal"));
        }
        gm->deadDino = deadDinos;
        gm->deadAnimal = deadAnimals;
        return *gm;
    }

    // Root "Bullet" with Bullet; child 0 "Visual" (the body), 1 "Cap", 2 "Shell".
    static eng::Prefab bulletTemplate() {
        return eng::Prefab("Bullet", [](eng::GameObject& root) {
            auto* bullet = root.addComponent<game::Bullet>();
            bullet->visualTransform = &eng::GameObject::create("Visual", &root.transform())->transform();
            bullet->Cap = &eng::GameObject::create("Cap", &bullet->visualTransform->transform())->transform();
            bullet->Shell =
                &eng::GameObject::create("Shell", &bullet->visualTransform->transform())->transform();
        });
    }

    eng::Transform& makeBlood() {
        eng::GameObject* go = eng::GameObject::create("Blood");
        go->addComponent<eng::ParticleEffect>(eng::ParticlePreset::Blood);
        return go->transform();
    }

    int logged(std::string_view text) const {
        int n = 0;
        for (const auto& line : log.lines()) {
            n += line.text == text ? 1 : 0;
        }
        return n;
    }
};

} // namespace combat_test
