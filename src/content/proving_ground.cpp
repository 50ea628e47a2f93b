#include "content/proving_ground.h"

#include "content/box_geometry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <any>

namespace game {
namespace {

// The range's static boxes: ground on both banks, the river bed between them, the bridge, the wall.
std::vector<StaticBox> rangeBoxes() {
    return {
        {{-32, -0.5f, 0}, {56, 1, 120}},     // west bank
        {{32, -0.5f, 0}, {56, 1, 120}},      // east bank
        {{0, -3.5f, 0}, {8, 1, 120}, false}, // river bed: flat, but no one walks there
        {{0, -0.5f, 44}, {8, 1, 8}},         // the only bridge, near the north end
        {{21, 1.5f, -5}, {2, 3, 70}},        // a wall on the east bank
    };
}

struct PreparedRange {
    eng::NavMeshData navMesh;
};

std::any prepareRange(eng::LoadProgress& progress) {
    eng::TriangleSoup soup;
    std::vector<std::uint8_t> notWalkable;
    for (const StaticBox& box : rangeBoxes()) {
        appendBox(box, soup, notWalkable);
    }
    PreparedRange prepared;
    prepared.navMesh = eng::buildNavMesh(soup, notWalkable, eng::NavMeshBuildSettings{},
                                         [&](float f) { progress.report(f); });
    return prepared;
}

void buildRange(eng::Scene&, std::any& preparedAny) {
    for (const StaticBox& box : rangeBoxes()) {
        eng::GameObject* go = eng::GameObject::create(box.walkable ? "Ground" : "RiverBed");
        go->transform().setPosition(box.center);
        go->addComponent<eng::BoxCollider>(box.size);
        if (!box.walkable) {
            go->setTag("Water");
        }
    }

    eng::GameObject* directorObject = eng::GameObject::create("Director");
    auto* director = directorObject->addComponent<ProvingGroundDirector>();
    director->banks = {{-30, 0, -20}, {40, 0, -10}};

    for (int i = 0; i < 3; ++i) {
        eng::GameObject* walker = eng::GameObject::create("Walker " + std::to_string(i));
        walker->transform().setPosition({-40.0f + 4.0f * static_cast<float>(i), 0.0f, -30.0f});
        auto* agent = walker->addComponent<eng::NavMeshAgent>();
        agent->setSpeed(6.0f + static_cast<float>(i));
        agent->setStoppingDistance(0.5f);
        director->walkers.emplace_back(agent);
    }
    for (int i = 0; i < 5; ++i) {
        eng::GameObject* crate = eng::GameObject::create("Crate " + std::to_string(i));
        crate->transform().setPosition(
            {-20.0f + 2.5f * static_cast<float>(i), 3.0f + static_cast<float>(i), 10.0f});
        crate->transform().setEulerAngles({10.0f * static_cast<float>(i), 25.0f * static_cast<float>(i), 0});
        crate->addComponent<eng::BoxCollider>(glm::vec3(1.0f));
        director->crates.emplace_back(crate->addComponent<eng::Rigidbody>(20.0f));
    }

    auto* prepared = std::any_cast<PreparedRange>(&preparedAny);
    eng::NavSystem* nav = eng::Engine::current().system<eng::NavSystem>();
    if (!prepared || !nav) {
        eng::log::error(
            "Proving_Ground: no navigation mesh (the scene was not prepared or navigation is off)");
    } else if (!prepared->navMesh.ok()) {
        eng::log::error(eng::cat("Proving_Ground: navigation mesh failed: ", prepared->navMesh.error));
    } else {
        nav->setNavMesh(std::move(prepared->navMesh));
    }
}

} // namespace

void registerProvingGround(eng::SceneManager& scenes) {
    scenes.registerScene(kProvingGroundScene, buildRange, prepareRange);
}

void ProvingGroundDirector::start() {
    m_targets.assign(walkers.size(), 1);
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        if (eng::NavMeshAgent* agent = walkers[i].get()) {
            agent->setDestination(banks[1]);
        }
    }
}

void ProvingGroundDirector::update() {
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        eng::NavMeshAgent* agent = walkers[i].get();
        if (!agent || !agent->hasPath()) {
            continue;
        }
        if (agent->remainingDistance() <= agent->stoppingDistance() + 0.25f) {
            ++arrivals;
            m_targets[i] = 1 - m_targets[i];
            agent->setDestination(banks[static_cast<std::size_t>(m_targets[i])]);
        }
    }
}

int ProvingGroundDirector::cratesResting() const {
    int resting = 0;
    for (const auto& crate : crates) {
        if (const eng::Rigidbody* body = crate.get(); body && glm::length(body->velocity()) < 0.05f) {
            ++resting;
        }
    }
    return resting;
}

} // namespace game
