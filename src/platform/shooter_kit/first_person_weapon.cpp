#include "platform/shooter_kit.h"
#include "platform/touch_controls.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_effects.h"
#include "engine/audio/sound_surface.h"
#include "engine/core/device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"
#include "platform/physics_layers.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

namespace {

// A nudge past a water surface so the onward cast does not meet the same face again.
constexpr float kWaterSkip = 0.02f;

// The shot receiver nearest up from the hit object (itself first): a creature's colliders sit below its
// root, which may stand under a group of its own.
ShotReceiver* receiverOnRoot(GameObject& hitObject) {
    for (Transform* t = &hitObject.transform(); t; t = t->parent()) {
        GameObject& go = t->gameObject();
        for (int i = 0; i < go.componentCount(); ++i) {
            if (auto* r = dynamic_cast<ShotReceiver*>(go.componentAt(i))) {
                return r;
            }
        }
    }
    return nullptr;
}

// A direction inside a cone of `degrees` half-angle around dir, from the device's seeded random source.
glm::vec3 spreadDirection(const glm::vec3& dir, float degrees) {
    if (degrees <= 0.0f) {
        return dir;
    }
    Random& rng = Device::current().random();
    const float tilt = glm::radians(degrees) * std::sqrt(rng.value());
    const float turn = rng.range(0.0f, 6.2831853f);
    glm::vec3 side =
        std::abs(dir.y) < 0.99f ? glm::normalize(glm::cross(dir, glm::vec3(0, 1, 0))) : glm::vec3(1, 0, 0);
    const glm::vec3 up = glm::cross(side, dir);
    const glm::vec3 offset = (side * std::cos(turn) + up * std::sin(turn)) * std::sin(tilt);
    return glm::normalize(dir * std::cos(tilt) + offset);
}

} // namespace

const GunStats* FirstPersonWeapon::currentGun() const {
    if (m_armedSlot < 1 || m_armedSlot > static_cast<int>(guns.size())) {
        return nullptr;
    }
    return &guns[static_cast<std::size_t>(m_armedSlot - 1)];
}

void FirstPersonWeapon::setHitHandler(Component* handlerComponent) {
    assert(!handlerComponent || dynamic_cast<ShotHitHandler*>(handlerComponent));
    m_handler = handlerComponent;
}

void FirstPersonWeapon::awake() {
    // Scenes that do not bring their own effects get the kit's: blood, dust and the muzzle flash.
    auto effect = [this](const char* name, ParticlePreset preset) {
        GameObject* go = GameObject::create(name, &transform());
        return go->addComponent<ParticleEffect>(preset);
    };
    if (!fleshImpact) {
        fleshImpact = effect("FleshImpact", ParticlePreset::Blood);
    }
    if (!dustImpact) {
        dustImpact = effect("DustImpact", ParticlePreset::Dust);
    }
    if (!muzzleFlash) {
        ParticleEffect* flash = effect("MuzzleFlash", ParticlePreset::MuzzleFlash);
        flash->transform().setLocalPosition({0.0f, -0.1f, 0.8f});
        muzzleFlash = flash;
    }
    if (!shotSource) {
        shotSource = getComponent<AudioSource>();
    }
    if (!shotSource) {
        auto* source = gameObject().addComponent<AudioSource>();
        source->setPlayOnAwake(false);
        shotSource = source;
    }
}

void FirstPersonWeapon::arm() {
    weaponSelected = true;
    if (guns.empty()) {
        m_armedSlot = 0;
        return;
    }
    // Slots past the last gun wrap, so "next gun" never runs out.
    const int n = static_cast<int>(guns.size());
    m_armedSlot = ((std::max(weaponIndex, 1) - 1) % n) + 1;
    m_ammo = currentGun()->magazine;
    m_reloadLeft = 0.0f;
    m_cooldown = 0.0f;
}

void FirstPersonWeapon::reload() {
    const GunStats* gun = currentGun();
    if (!gun || reloading() || m_ammo >= gun->magazine) {
        return;
    }
    m_reloadLeft = std::max(gun->reloadTime, 1e-3f);
}

void FirstPersonWeapon::update() {
    if (!weaponSelected) {
        arm();
    }
    const float dt = Time::deltaTime();
    m_cooldown -= dt;
    if (m_reloadLeft > 0.0f) {
        m_reloadLeft -= dt;
        if (m_reloadLeft <= 0.0f) {
            m_reloadLeft = 0.0f;
            if (const GunStats* gun = currentGun()) {
                m_ammo = gun->magazine;
            }
        }
    }
    if (m_recoilPitch > 0.0f && viewCamera) {
        const float back = std::min(m_recoilPitch, recoilReturnPerSecond * dt);
        m_recoilPitch -= back;
        Transform& kicked = recoilTransform ? *recoilTransform : viewCamera->transform();
        kicked.rotate(glm::vec3(back, 0.0f, 0.0f));
    }

    if (const TouchControls* c = findWhileMissing(controls, m_controlsSearch); c && c->fireHeld()) {
        tryFire();
    }
}

bool FirstPersonWeapon::tryFire() {
    const GunStats* gun = currentGun();
    if (!gun || reloading() || m_cooldown > 1e-4f) {
        return false;
    }
    if (m_ammo <= 0) {
        reload();
        return false;
    }
    const float interval = 1.0f / gun->fireRate;
    // Keep the part of the frame that overshot the interval, so the rate holds at any frame rate.
    m_cooldown = (m_cooldown < 0.0f && m_cooldown > -interval ? m_cooldown : 0.0f) + interval;
    --m_ammo;
    ++m_shotsFired;

    Transform* view = viewCamera ? &viewCamera->transform() : &transform();
    const bool scopedNow = scoped || (controls && controls->scopeHeld());
    const glm::vec3 dir = spreadDirection(view->forward(), scopedNow ? 0.0f : gun->spread);
    m_lastHits.clear();
    castShot(view->position(), dir, gun->range, *gun);

    if (ParticleEffect* flash = muzzleFlash.get()) {
        flash->play();
    }
    if (shotSource && Engine::current().system<AudioSystem>()) {
        if (auto clip = SoundBank::find("rifle_shot")) {
            shotSource->setPitch(sfx::varied(0.03f));
            shotSource->setVolume(0.75f);
            shotSource->playOneShot(clip);
        }
    }
    // The view climbs with each shot; a look component keeps the climb, otherwise it settles back.
    if (viewCamera) {
        if (auto* look = viewCamera->getComponentInParent<CameraLook>()) {
            look->kick(gun->recoil);
        } else {
            m_recoilPitch += gun->recoil;
            Transform& kicked = recoilTransform ? *recoilTransform : viewCamera->transform();
            kicked.rotate(glm::vec3(-gun->recoil, 0.0f, 0.0f));
        }
    }
    if (m_ammo == 0) {
        reload();
    }
    return true;
}

void FirstPersonWeapon::castShot(const glm::vec3& origin, const glm::vec3& direction, float range,
                                 const GunStats& gun) {
    PhysicsWorld* physics = PhysicsWorld::current();
    if (!physics) {
        return;
    }
    glm::vec3 from = origin;
    float left = range;
    for (int cast = 0; cast < 2 && left > 0.0f; ++cast) {
        RaycastHit rh;
        if (!physics->raycast(from, direction, left, rh)) {
            return;
        }
        ShotHit hit;
        hit.point = rh.point;
        hit.normal = rh.normal;
        hit.distance = glm::distance(origin, rh.point);
        hit.collider = rh.collider;
        hit.object = rh.gameObject;
        hit.layer = rh.gameObject ? rh.gameObject->layer() : 0;
        hit.origin = origin;
        hit.direction = direction;
        hit.damage = gun.damage;
        hit.secondCast = cast > 0;
        const bool water = rh.gameObject && rh.gameObject->compareTag("Water");
        if (rh.rigidbody && rh.rigidbody->useGravity() && !rh.rigidbody->isKinematic()) {
            rh.rigidbody->addForceAtPosition(direction * pushImpulse, rh.point, ForceMode::Impulse);
        }
        m_lastHits.push_back(hit);
        resolve(hit);
        if (!water) {
            return;
        }
        left -= rh.distance + kWaterSkip;
        from = rh.point + direction * kWaterSkip;
    }
}

namespace {

// What the bullet struck, by ear: a SoundSurface on the object or a parent says so outright; else
// creatures are flesh, "Water" splashes, "Trees" and chests are wood, and the rest is ground.
ImpactSurface impactSurfaceOf(const ShotHit& hit, bool creature) {
    if (creature) {
        return ImpactSurface::Flesh;
    }
    GameObject* object = hit.object.get();
    if (!object) {
        return ImpactSurface::Ground;
    }
    if (auto* marked = object->getComponentInParent<SoundSurface>()) {
        return marked->surface;
    }
    if (object->compareTag("Water")) {
        return ImpactSurface::Water;
    }
    if (object->compareTag("Trees") || hit.layer == eng::layers::kChest) {
        return ImpactSurface::Wood;
    }
    return ImpactSurface::Ground;
}

} // namespace

void FirstPersonWeapon::playImpactSound(const ShotHit& hit, bool creature) {
    // Far louder than nature would have it: at sniper range the strike is the player's confirmation.
    // It comes back as late as sound would, so a distant hit is heard after the crack of the shot.
    sfx::playAt(impactClip(impactSurfaceOf(hit, creature)), hit.point,
                {.volume = 1.0f,
                 .pitch = sfx::varied(0.06f),
                 .minDistance = 25.0f,
                 .delaySeconds = sfx::travelSeconds(hit.distance)});
}

void FirstPersonWeapon::resolve(const ShotHit& hit) {
    GameObject* object = hit.object.get();
    bool creature = hit.layer == eng::layers::kCreatureHead || hit.layer == eng::layers::kCreatureBody;
    if (Component* handler = m_handler.get()) {
        dynamic_cast<ShotHitHandler&>(*handler).onShotHit(*this, hit);
    } else if (object) {
        if (ShotReceiver* receiver = receiverOnRoot(*object)) {
            receiver->receiveShot(hit);
            creature = true;
        }
    }
    if (hit.secondCast) {
        return;
    }
    playImpactSound(hit, creature);
    ParticleEffect* effect = creature ? fleshImpact.get() : dustImpact.get();
    if (effect) {
        effect->playAt(hit.point + hit.normal * 0.05f);
    }
}

} // namespace eng
