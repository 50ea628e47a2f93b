// The drone's procedural quadcopter: an X-frame with a shell, four motors with two-blade rotors and
// their blur discs, landing skids, navigation lights and the gun pod on its gimbal — and the
// component that animates the rotors and the lights.
#include "platform/drone_flight.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kMass = 1.6f;
constexpr float kColliderRadius = 0.55f;
constexpr float kArmReach = 0.62f; // centre to motor axis, metres
// Above this spin the blades read as a blur: the disc is fully there and the blades are hidden.
constexpr float kBlurStart = 1400.0f;
constexpr float kBlurFull = 2600.0f;
constexpr float kDiscOpacity = 0.42f;

// The colours of the model's parts. Parts that never move against each other are drawn as one mesh
// (an Assembly) with these colours in its vertices, under one white material.
constexpr glm::vec4 kShell{0.27f, 0.29f, 0.33f, 1.0f};
constexpr glm::vec4 kAccent{0.96f, 0.46f, 0.08f, 1.0f};
constexpr glm::vec4 kMetal{0.5f, 0.52f, 0.55f, 1.0f};
constexpr glm::vec4 kDark{0.05f, 0.05f, 0.06f, 1.0f};

const std::shared_ptr<Material>& paintedLook() {
    static const auto kPainted = Material::create(ShaderKind::Lit, glm::vec4(1.0f));
    return kPainted;
}

// Collects rigid parts, each placed in the assembly's space, into one mesh: the airframe is one draw
// instead of twenty.
class Assembly {
public:
    void add(const Mesh& part, const glm::vec3& at, const glm::vec3& euler = glm::vec3(0.0f),
             const glm::vec3& scale = glm::vec3(1.0f)) {
        const glm::mat4 placed = glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(quatFromEuler(euler)) *
                                 glm::scale(glm::mat4(1.0f), scale);
        m_mesh->append(part, placed);
    }
    // The object that draws the parts, under parent at its origin.
    GameObject* build(const char* name, Transform& parent) {
        m_mesh->name = name;
        m_mesh->markChanged();
        GameObject* go = GameObject::create(name, &parent);
        go->addComponent<MeshRenderer>(m_mesh, paintedLook());
        return go;
    }

private:
    std::shared_ptr<Mesh> m_mesh = Mesh::create();
};

GameObject* part(const char* name, Transform& parent, const glm::vec3& at, std::shared_ptr<Mesh> mesh,
                 const std::shared_ptr<Material>& material, const glm::vec3& euler = glm::vec3(0.0f)) {
    GameObject* go = GameObject::create(name, &parent);
    go->transform().setLocalPosition(at);
    go->transform().setLocalEulerAngles(euler);
    if (mesh) {
        go->addComponent<MeshRenderer>(std::move(mesh), material);
    }
    return go;
}

std::shared_ptr<Material> ownLook(ShaderKind shader, const glm::vec4& colour, bool transparent = false) {
    auto m = Material::create(shader, colour);
    m->setTransparent(transparent);
    return m;
}

void addShell(Assembly& frame) {
    frame.add(*makeSphere(0.5f, 20, 12, kShell), {0.0f, 0.0f, 0.0f}, {}, {0.36f, 0.16f, 0.5f});
    frame.add(*makeSphere(0.5f, 18, 10, kAccent), {0.0f, 0.05f, 0.04f}, {}, {0.26f, 0.12f, 0.34f});
    frame.add(*makeBox({0.16f, 0.05f, 0.24f}, kDark), {0.0f, 0.11f, -0.06f});
    frame.add(*makeBox({0.05f, 0.052f, 0.245f}, kAccent), {0.0f, 0.115f, -0.06f});
    frame.add(*makeCylinder(0.006f, 0.14f, 5, kDark), {-0.06f, 0.14f, -0.2f}, {-25.0f, 0, 0});
    for (float side : {-1.0f, 1.0f}) {
        frame.add(*makeBox({0.02f, 0.16f, 0.02f}, kDark), {side * 0.12f, -0.12f, 0.0f},
                  {0.0f, 0.0f, side * -12.0f});
        frame.add(*makeCylinder(0.012f, 0.42f, 6, kDark), {side * 0.14f, -0.2f, 0.0f}, {90.0f, 0.0f, 0.0f});
    }
}

// One arm with its motor (an empty "Motor" object marks it), rotor and lights; returns the rotor's
// record.
DronePropellers::Rotor buildArm(Transform& frameObject, Assembly& frame, float bearing, float direction,
                                const std::shared_ptr<Mesh>& discMesh,
                                const std::shared_ptr<Material>& discLook) {
    const float rad = glm::radians(bearing);
    const glm::vec3 out{std::sin(rad), 0.0f, std::cos(rad)};
    const glm::vec3 motor = out * kArmReach;
    frame.add(*makeBox({0.045f, 0.035f, kArmReach}, kShell), out * (kArmReach * 0.5f), {0.0f, bearing, 0.0f});
    frame.add(*makeCylinder(0.05f, 0.07f, 14, kMetal), motor + glm::vec3(0.0f, 0.03f, 0.0f));
    frame.add(*makeCylinder(0.042f, 0.025f, 14, kAccent), motor + glm::vec3(0.0f, 0.075f, 0.0f));
    part("Motor", frameObject, motor + glm::vec3(0.0f, 0.03f, 0.0f), nullptr, nullptr);

    DronePropellers::Rotor rotor;
    rotor.direction = direction;
    GameObject* hub = part("Rotor", frameObject, motor + glm::vec3(0.0f, 0.1f, 0.0f), nullptr, nullptr);
    Assembly blades;
    blades.add(*makeCylinder(0.018f, 0.02f, 8, kDark), {});
    blades.add(*makeBox({0.44f, 0.006f, 0.04f}, kDark), {}, {0.0f, 0.0f, direction * 6.0f});
    blades.build("Blades", hub->transform());
    rotor.blades = &hub->transform();
    rotor.discLook = discLook;
    GameObject* disc = part("BlurDisc", frameObject, motor + glm::vec3(0.0f, 0.1f, 0.0f), discMesh, discLook);
    rotor.disc = &disc->transform();
    return rotor;
}

DronePropellers::Blinker light(Transform& frame, const glm::vec3& at, const glm::vec4& colour, float period,
                               float onShare, float phase) {
    DronePropellers::Blinker b;
    b.on = colour;
    b.off = glm::vec4(glm::vec3(colour) * 0.18f, 1.0f);
    b.period = period;
    b.onShare = onShare;
    b.phase = phase;
    b.look = ownLook(ShaderKind::Unlit, colour);
    part("Light", frame, at, makeSphere(0.022f, 8, 6), b.look);
    return b;
}

// The gun pod hangs under the body on the gimbal: a housing with a sight lens and a short barrel.
Transform* buildGunPod(Transform& gimbal) {
    Assembly pod;
    pod.add(*makeBox({0.05f, 0.08f, 0.05f}, kDark), {0.0f, 0.05f, 0.0f});
    pod.add(*makeBox({0.13f, 0.1f, 0.22f}, kShell), {0.0f, 0.0f, 0.02f});
    pod.add(*makeBox({0.135f, 0.02f, 0.225f}, kAccent), {0.0f, 0.0f, 0.02f});
    pod.add(*makeCylinder(0.016f, 0.3f, 10, kMetal), {-0.02f, -0.01f, 0.26f}, {90.0f, 0.0f, 0.0f});
    pod.add(*makeCylinder(0.026f, 0.05f, 10, kDark), {-0.02f, -0.01f, 0.41f}, {90.0f, 0.0f, 0.0f});
    pod.build("GunPod", gimbal);
    static const auto lens = Material::create(ShaderKind::Unlit, {0.15f, 0.35f, 0.6f, 1.0f});
    part("Lens", gimbal, {0.045f, 0.0f, 0.13f}, makeSphere(0.022f, 10, 8), lens);
    GameObject* muzzle = part("Muzzle", gimbal, {-0.02f, -0.01f, 0.44f}, nullptr, nullptr);
    return &muzzle->transform();
}

} // namespace

DroneRig buildDrone(const glm::vec3& position, float yawDegrees) {
    DroneRig rig;
    GameObject* root = GameObject::create("Drone");
    root->transform().setPosition(position);
    root->transform().setRotation(quatFromEuler({0.0f, yawDegrees, 0.0f}));
    root->addComponent<SphereCollider>(kColliderRadius);
    auto* body = root->addComponent<Rigidbody>(kMass);
    body->setInterpolate(true);
    rig.flight = root->addComponent<DroneFlightController>();

    GameObject* frame = GameObject::create("Airframe", &root->transform());
    Transform& f = frame->transform();
    Assembly airframe;
    addShell(airframe);
    auto* props = root->addComponent<DronePropellers>();
    props->flight = rig.flight;
    // X frame: front right and rear left turn one way, the other two the other.
    const float bearings[4] = {45.0f, -45.0f, 135.0f, -135.0f};
    const float turns[4] = {1.0f, -1.0f, -1.0f, 1.0f};
    // The rotors spin alike, so their blur discs share one mesh and one look and draw together.
    const auto discMesh = makeCylinder(0.23f, 0.004f, 24);
    const auto discLook = ownLook(ShaderKind::Unlit, {0.12f, 0.12f, 0.14f, 0.0f}, true);
    for (int i = 0; i < 4; ++i) {
        props->rotors[static_cast<std::size_t>(i)] =
            buildArm(f, airframe, bearings[i], turns[i], discMesh, discLook);
    }
    airframe.build("Body", f);
    // Navigation lights under the motors: red port, green starboard, white strobes at the tail.
    const float below = -0.01f;
    auto under = [&](float bearing) {
        const float r = glm::radians(bearing);
        return glm::vec3(std::sin(r), 0.0f, std::cos(r)) * kArmReach + glm::vec3(0.0f, below, 0.0f);
    };
    props->lights.push_back(light(f, under(-45.0f), {1.0f, 0.12f, 0.1f, 1.0f}, 1.2f, 0.7f, 0.0f));
    props->lights.push_back(light(f, under(45.0f), {0.15f, 1.0f, 0.3f, 1.0f}, 1.2f, 0.7f, 0.0f));
    props->lights.push_back(light(f, under(135.0f), {1.0f, 1.0f, 1.0f, 1.0f}, 0.9f, 0.12f, 0.0f));
    props->lights.push_back(light(f, under(-135.0f), {1.0f, 1.0f, 1.0f, 1.0f}, 0.9f, 0.12f, 0.2f));

    GameObject* gimbal = GameObject::create("Gimbal", &root->transform());
    gimbal->transform().setLocalPosition({0.0f, -0.16f, 0.14f});
    rig.muzzle = buildGunPod(gimbal->transform());
    rig.gimbal = &gimbal->transform();

    rig.flight->gimbal = rig.gimbal;
    rig.flight->tiltBody = &f;
    rig.flight->setHeading(yawDegrees, rig.flight->pitch());
    rig.propellers = props;
    rig.sound = root->addComponent<DroneMotorSound>();
    rig.sound->flight = rig.flight;
    return rig;
}

void DronePropellers::update() {
    const DroneFlightController* f = flight.get();
    const float thrust = f ? f->thrust() : 0.0f;
    const float wanted = idleSpin + (fullSpin - idleSpin) * thrust;
    // Rotors spin up and down quickly but not at once.
    const float dt = Time::deltaTime();
    m_spin += (wanted - m_spin) * (1.0f - std::exp(-8.0f * dt));
    const float blur = std::clamp((m_spin - kBlurStart) / (kBlurFull - kBlurStart), 0.0f, 1.0f);
    for (Rotor& r : rotors) {
        r.angle = std::fmod(r.angle + r.direction * m_spin * dt, 360.0f);
        if (Transform* blades = r.blades.get()) {
            blades->setLocalEulerAngles({0.0f, r.angle, 0.0f});
            blades->gameObject().setActive(blur < 1.0f);
        }
        if (r.discLook) {
            glm::vec4 c = r.discLook->colour();
            c.a = kDiscOpacity * blur;
            r.discLook->setColour(c);
        }
        if (Transform* disc = r.disc.get()) {
            disc->gameObject().setActive(blur > 0.0f);
        }
    }
    // Lights blink on the real clock: a paused game still shows the drone powered.
    m_clock += Time::unscaledDeltaTime();
    for (Blinker& b : lights) {
        if (!b.look || b.period <= 0.0f) {
            continue;
        }
        const float t = std::fmod(m_clock + b.phase, b.period) / b.period;
        b.look->setColour(t < b.onShare ? b.on : b.off);
    }
}

} // namespace eng
