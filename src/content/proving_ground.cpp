/*
 * Sets up a test scene in two stages that share one list of boxes. The prepare stage turns the
 * boxes into a navigation mesh, and the build stage makes colliders and visible meshes from the
 * same boxes, adds walkers and crates, then hands the mesh to the navigation system. Because both
 * stages read the same list, what walkers can cross matches what is drawn and collided with. Once
 * running, the director flips each walker's target between two points, pairing walkers and targets
 * by index.
 */
#include "content/proving_ground.h"

#include "content/box_geometry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"

#include <any>
#include <cmath>

namespace game {
namespace {

// The range's static boxes: ground on both banks, the river bed between them, the bridge, the wall.
std::vector<StaticBox> rangeBoxes() {
    // Each entry is centre, then full size. The banks span x -60 to -4 and 4 to 60, so the 8-wide
    // bed and bridge meet them edge to edge, and the tops of banks and bridge lie at y 0. The wall
    // covers x 20 to 22 and z -40 to 30, so a walker heading for the east target must cross at z
    // 44 and then come round the wall's north end.
    return {
        {{-32, -0.5f, 0}, {56, 1, 120}},     // west bank
        {{32, -0.5f, 0}, {56, 1, 120}},      // east bank
        {{0, -3.5f, 0}, {8, 1, 120}, false}, // river bed: flat, but no one walks there
        {{0, -0.5f, 44}, {8, 1, 8}},         // the only bridge, near the north end
        {{21, 1.5f, -5}, {2, 3, 70}},        // a wall on the east bank
    };
}

// Its own type, so that buildRange can recognise the payload inside the std::any.
struct PreparedRange {
    eng::NavMeshData navMesh;
};

// Makes no game objects. A failed mesh build is not reported here: the result travels on as it is,
// and buildRange checks ok() and logs the error.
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

// Slowly circles the range so that a window shows all of it.
class OrbitCamera : public eng::Component {
public:
    float radius = 95.0f;
    float height = 55.0f;
    float degreesPerSecond = 6.0f;

protected:
    void lateUpdate() override {
        // Taken from absolute time instead of being summed per frame, so the frame rate does not
        // change the orbit. It starts at 200 degrees, near x -32, z -89, and at 6 degrees per
        // second a full turn takes 60 seconds.
        const float angle = glm::radians(200.0f + degreesPerSecond * eng::Time::time());
        transform().setPosition({radius * std::sin(angle), height, radius * std::cos(angle)});
        transform().lookAt(glm::vec3(0.0f, 0.0f, 5.0f));
    }
};

void addLook(eng::GameObject& go, const std::shared_ptr<eng::Mesh>& mesh, const glm::vec4& colour) {
    go.addComponent<eng::MeshRenderer>(mesh, eng::Material::create(eng::ShaderKind::Lit, colour));
}

void buildLighting() {
    auto sky = eng::Material::create(eng::ShaderKind::Sky);
    sky->setFloat("_Exposure", 1.0f);
    eng::RenderSettings::active().skybox = sky;
    eng::GameObject* sun = eng::GameObject::create("Sun");
    sun->transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    sun->addComponent<eng::Light>(glm::vec3(1.0f, 0.95f, 0.85f), 1.2f);
    eng::GameObject* camera = eng::GameObject::create("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<eng::Camera>();
    camera->addComponent<OrbitCamera>();
}

void buildRange(eng::Scene&, std::any& preparedAny) {
    buildLighting();
    for (const StaticBox& box : rangeBoxes()) {
        eng::GameObject* go = eng::GameObject::create(box.walkable ? "Ground" : "RiverBed");
        go->transform().setPosition(box.center);
        go->addComponent<eng::BoxCollider>(box.size);
        // The order of the tests matters: the river bed is 1 high and 120 long like a bank, so it
        // must be picked out first. The wall then matches by height (3 > 2) and the bridge by
        // length (8 < 10), which leaves the banks.
        const glm::vec4 colour = !box.walkable        ? glm::vec4(0.15f, 0.35f, 0.6f, 1.0f)
                                 : box.size.y > 2.0f  ? glm::vec4(0.55f, 0.5f, 0.45f, 1.0f)
                                 : box.size.z < 10.0f ? glm::vec4(0.45f, 0.3f, 0.15f, 1.0f)
                                                      : glm::vec4(0.35f, 0.55f, 0.25f, 1.0f);
        addLook(*go, eng::makeBox(box.size), colour);
        if (!box.walkable) {
            go->setTag("Water");
        }
    }

    eng::GameObject* directorObject = eng::GameObject::create("Director");
    auto* director = directorObject->addComponent<ProvingGroundDirector>();
    // Index 0 is the west bank and index 1 the east. The walkers below start in the west, which is
    // why start() sends them to index 1 first.
    director->banks = {{-30, 0, -20}, {40, 0, -10}};

    for (int i = 0; i < 3; ++i) {
        eng::GameObject* walker = eng::GameObject::create("Walker " + std::to_string(i));
        walker->transform().setPosition({-40.0f + 4.0f * static_cast<float>(i), 0.0f, -30.0f});
        addLook(*walker, eng::makeCapsule(0.5f, 2.0f), {0.85f, 0.35f, 0.2f, 1.0f});
        auto* agent = walker->addComponent<eng::NavMeshAgent>();
        // Speeds 6, 7 and 8 spread the walkers out along the shared route.
        agent->setSpeed(6.0f + static_cast<float>(i));
        agent->setStoppingDistance(0.5f);
        director->walkers.emplace_back(agent);
    }
    for (int i = 0; i < 5; ++i) {
        eng::GameObject* crate = eng::GameObject::create("Crate " + std::to_string(i));
        // Crates start 2.5 apart, more than a unit cube's diagonal of about 1.73, so they do not
        // overlap whatever their tilt. Heights 3 to 7 make them land one after another.
        crate->transform().setPosition(
            {-20.0f + 2.5f * static_cast<float>(i), 3.0f + static_cast<float>(i), 10.0f});
        crate->transform().setEulerAngles({10.0f * static_cast<float>(i), 25.0f * static_cast<float>(i), 0});
        crate->addComponent<eng::BoxCollider>(glm::vec3(1.0f));
        addLook(*crate, eng::makeBox(glm::vec3(1.0f)), {0.8f, 0.65f, 0.3f, 1.0f});
        director->crates.emplace_back(crate->addComponent<eng::Rigidbody>(20.0f));
    }

    // The pointer form of any_cast gives null on an empty or foreign payload instead of throwing,
    // so the scene still gets its objects and only the walkers lack a mesh.
    auto* prepared = std::any_cast<PreparedRange>(&preparedAny);
    eng::NavSystem* nav = eng::Engine::current().system<eng::NavSystem>();
    if (!prepared || !nav) {
        eng::log::error(
            "Proving_Ground: no navigation mesh (the scene was not prepared or navigation is off)");
    } else if (!prepared->navMesh.ok()) {
        eng::log::error(eng::cat("Proving_Ground: navigation mesh failed: ", prepared->navMesh.error));
    } else {
        // Moves the mesh out of the payload, so one prepared result serves one build.
        nav->setNavMesh(std::move(prepared->navMesh));
    }
}

} // namespace

void registerProvingGround(eng::SceneManager& scenes) {
    scenes.registerScene(kProvingGroundScene, buildRange, prepareRange);
}

// The walkers list and both banks must be filled before this runs: m_targets gets its size here,
// and update() indexes it by walker.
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
        // An agent without a path must not reach the test below, because its remaining distance
        // can read 0 and would count as an arrival.
        if (!agent || !agent->hasPath()) {
            continue;
        }
        // The extra 0.25 accepts an agent that halts slightly short: with a stopping distance of
        // 0.5, arrival counts from 0.75.
        if (agent->remainingDistance() <= agent->stoppingDistance() + 0.25f) {
            ++arrivals;
            m_targets[i] = 1 - m_targets[i];
            agent->setDestination(banks[static_cast<std::size_t>(m_targets[i])]);
        }
    }
}

// Looks at linear speed at the moment of the call, so a crate that has not begun to fall counts
// too. Crates that no longer exist are skipped.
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
