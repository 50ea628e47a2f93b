#include "content/mission/mission_wildlife.h"

#include "combat/enemy_animation_controller.h"
#include "combat/enemy_controller.h"
#include "combat/ragdoll_controller.h"
#include "content/creature_looks.h"
#include "content/mission/world/landform.h"
#include "creatures/animal_ai.h"
#include "creatures/dino_ai.h"
#include "creatures/king_kong_ai.h"
#include "creatures/ptera_ai.h"
#include "creatures/rex_roar.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_repeater.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_3d.h"
#include "platform/creature_ai.h"
#include "platform/creature_ai/creature_body.h"
#include "platform/creature_ai/creature_model.h"
#include "platform/creature_ai/creature_ragdoll.h"
#include "platform/physics_layers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

constexpr glm::vec4 kLabelColour{1.0f, 0.86f, 0.45f, 1.0f};

// The haunts on the ground, laid out round a spawn at kWildlifeLayoutSpawn (the scene moves them to the
// level's spawn and settles them on its map, see GroundAt). The raptor pack ranges over the whole valley,
// the spawn's side of it included; the tyrannosaur keeps to the north, the bear to its den in the
// north-west and the deer to the meadow in the north-east.
const std::vector<glm::vec2> kRaptorRange{{25.0f, -45.0f}, {-25.0f, -40.0f}, {20.0f, 40.0f},
                                          {55.0f, -80.0f}, {-50.0f, -75.0f}, {-70.0f, 10.0f}};
const std::vector<glm::vec2> kRaptorStarts{{48.0f, -5.0f}, {54.0f, 0.0f}};
const std::vector<glm::vec2> kRexRange{
    {-80.0f, 60.0f}, {-20.0f, 90.0f}, {40.0f, 80.0f}, {-60.0f, -10.0f}, {10.0f, 20.0f}};
constexpr glm::vec2 kRexStart{-40.0f, 75.0f};
const std::vector<glm::vec2> kWolfRange{{30.0f, -40.0f}, {-30.0f, -45.0f}, {10.0f, 30.0f},
                                        {60.0f, -85.0f}, {-55.0f, -85.0f}, {-75.0f, 20.0f}};
const std::vector<glm::vec2> kWolfStarts{{-50.0f, -5.0f}, {-55.0f, 0.0f}};
const std::vector<glm::vec2> kBearRange{{-70.0f, 60.0f}, {-20.0f, 85.0f}, {-85.0f, 0.0f}, {-30.0f, 20.0f}};
constexpr glm::vec2 kBearStart{-60.0f, 70.0f};
const std::vector<glm::vec2> kDeerRange{{60.0f, 60.0f}, {90.0f, 40.0f}, {30.0f, 90.0f}, {80.0f, 95.0f}};
const std::vector<glm::vec2> kDeerStarts{{65.0f, 70.0f}, {70.0f, 75.0f}};

// The roaring dinosaur's attack object: each time the attack begins, the creature roars.
class RoarWhenShown : public eng::Component {
public:
    eng::Ref<RexRoar> roar;

protected:
    void onEnable() override {
        if (RexRoar* r = roar.get()) {
            r->Roar();
        }
    }
};

std::vector<eng::Ref<eng::GameObject>> waypoints(const char* name, eng::Transform& parent,
                                                 const std::vector<glm::vec3>& at) {
    eng::GameObject* root = eng::GameObject::create(name, &parent);
    std::vector<eng::Ref<eng::GameObject>> out;
    for (const glm::vec3& p : at) {
        eng::GameObject* w = eng::GameObject::create("WayPoint", &root->transform());
        w->transform().setPosition(p);
        out.emplace_back(w);
    }
    return out;
}

struct Body {
    eng::GameObject* root = nullptr;
    eng::Text3D* label = nullptr;
    eng::GameObject* footStep = nullptr;
    eng::GameObject* attack = nullptr;
    eng::GameObject* idle = nullptr;
};

// The creature's root with its label pivot first, its state objects (walkers only) and its body.
Body buildBody(const eng::CreatureKind& kind, const glm::vec3& at, eng::Transform& parent, bool walker) {
    Body b;
    b.root = eng::GameObject::create(kind.name, &parent);
    b.root->transform().setPosition(at);
    eng::GameObject* pivot = eng::GameObject::create("LabelPivot", &b.root->transform());
    eng::GameObject* labelObject = eng::GameObject::create("Distance", &pivot->transform());
    b.label = labelObject->addComponent<eng::Text3D>("", 0.45f);
    b.label->colour = kLabelColour;
    if (walker) {
        // Its feet, its attack cries and its calls, each sounding while its behaviour shows it.
        const eng::CreatureSounds* sounds = eng::addCreatureSounds(*b.root, kind, false);
        b.footStep = sounds->objects.footStep.get();
        b.attack = sounds->objects.Attack.get();
        b.idle = sounds->objects.idle.get();
        auto* agent = b.root->addComponent<eng::NavMeshAgent>();
        agent->setRadius(0.4f * kind.size);
        agent->setHeight(1.5f * kind.size);
        agent->setAngularSpeed(240.0f);
    }
    const eng::CreatureModel model = eng::buildCreatureModel(*b.root, kind, creatureLookMaterial(kind));
    pivot->transform().setLocalPosition({0.0f, model.height + 0.6f, 0.0f});
    eng::buildCreatureRagdoll(model, eng::designBody(kind), kind.size);
    if (walker) {
        b.root->addComponent<eng::CreatureFooting>();
    }
    return b;
}

// The hit reaction that drops the ragdoll when the killing shot lands (see CreatureBehaviour). Added
// after every rigid body of the creature exists, since the ragdoll switch gathers them once.
void addHitReaction(eng::GameObject& root) {
    root.addComponent<EnemyAnimationController>();
    // The switch's Space-key check is a test aid: a hunter pressing Space must not fell the wildlife.
    root.addComponent<RagdollController>()->setEnabled(false);
    root.addComponent<EnemyController>();
}

template <class T>
void wireWalker(T& ai, const Body& b, float speed) {
    ai.Distance = b.label;
    ai.footStep = b.footStep;
    ai.Attack = b.attack;
    ai.idle = b.idle;
    b.root->getComponent<eng::NavMeshAgent>()->setSpeed(speed);
}

struct WalkerNumbers {
    float lookDistance;
    float attackDistance;
    float health;
    float speed;
};

class WildlifeBuilder {
public:
    WildlifeBuilder(const std::vector<eng::CreatureKind>& kinds, const GroundAt& ground,
                    const WildlifeLevel& level)
        : m_kinds(kinds), m_ground(ground), m_level(level), m_root(eng::GameObject::create("Wildlife")) {}

    eng::GameObject* root() const { return m_root; }
    eng::Transform& parent() const { return m_root->transform(); }
    glm::vec3 ground(glm::vec2 at) const { return m_ground(at); }

    // The kind of that name, or null: unknown (an error) or one the level hunts (left out).
    const eng::CreatureKind* kind(const char* name) const {
        if (std::find(m_level.huntedKinds.begin(), m_level.huntedKinds.end(), name) !=
            m_level.huntedKinds.end()) {
            eng::log::info(eng::cat("Wildlife: no wild ", name, " on a level that hunts them"));
            return nullptr;
        }
        const eng::CreatureKind* k = eng::findCreatureKind(m_kinds, name);
        if (!k) {
            eng::log::error(eng::cat("Wildlife: data/creatures.json has no kind \"", name,
                                     "\"; its creatures are left out"));
        }
        return k;
    }

    // The ground waypoints of a route walked by creatures that notice the player within lookDistance.
    // On a level that keeps clear of its spawn, points from which they would notice a player there are
    // dropped (the farthest stays if none is far enough).
    std::vector<eng::Ref<eng::GameObject>> groundWaypoints(const char* name, const std::vector<glm::vec2>& at,
                                                           float lookDistance = 0.0f) {
        std::vector<glm::vec3> points;
        for (glm::vec2 p : at) {
            points.push_back(ground(p));
        }
        if (m_level.keepClearOfSpawn && lookDistance > 0.0f && !points.empty()) {
            const auto fromSpawn = [this](const glm::vec3& p) { return this->fromSpawn(p); };
            const glm::vec3 farthest =
                *std::max_element(points.begin(), points.end(), [&](const glm::vec3& a, const glm::vec3& b) {
                    return fromSpawn(a) < fromSpawn(b);
                });
            std::erase_if(points,
                          [&](const glm::vec3& p) { return !clearOfSpawn(fromSpawn(p), lookDistance); });
            if (points.empty()) {
                points.push_back(farthest);
            }
        }
        return waypoints(name, parent(), points);
    }

    // A walking creature of the kind on the ground at `at`: its body, hit reaction and behaviour T
    // with the walker's numbers and route. On a level that keeps clear of its spawn, one that would
    // start within notice of the spawn starts at its route's first waypoint instead. Null when the kind
    // is left out.
    template <class T>
    T* walker(const char* kindName, glm::vec2 at, const WalkerNumbers& n,
              const std::vector<eng::Ref<eng::GameObject>>& route) {
        const eng::CreatureKind* k = kind(kindName);
        if (!k) {
            return nullptr;
        }
        glm::vec3 place = ground(at);
        if (m_level.keepClearOfSpawn && !route.empty() && !clearOfSpawn(fromSpawn(place), n.lookDistance)) {
            place = route.front()->transform().position();
        }
        const Body b = buildBody(*k, place, parent(), true);
        addHitReaction(*b.root);
        auto* ai = b.root->addComponent<T>();
        wireWalker(*ai, b, n.speed);
        ai->LookDistance = n.lookDistance;
        ai->Attack_Distance = n.attackDistance;
        ai->Health = n.health;
        ai->WayPoint = route;
        return ai;
    }

    DinoAI* dino(const char* kindName, glm::vec2 at, const WalkerNumbers& n,
                 const std::vector<eng::Ref<eng::GameObject>>& route) {
        return walker<DinoAI>(kindName, at, n, route);
    }

    template <class T>
    T* animal(const char* kindName, glm::vec2 at, const WalkerNumbers& n, float bite,
              const std::vector<eng::Ref<eng::GameObject>>& route) {
        T* ai = walker<T>(kindName, at, n, route);
        if (ai) {
            ai->forceOF_Attack = bite;
        }
        return ai;
    }

    PteraAi* flier(const char* kindName, const glm::vec3& at,
                   const std::vector<eng::Ref<eng::GameObject>>& route) {
        const eng::CreatureKind* k = kind(kindName);
        if (!k) {
            return nullptr;
        }
        const Body b = buildBody(*k, at, parent(), false);
        // A kinematic body, so that its trigger meets the island's static ground; the solid sphere is
        // what it lands on when it falls dead. Both on the body layer, where the rifle's hits count.
        b.root->setLayer(eng::layers::kCreatureBody);
        b.root->addComponent<eng::Rigidbody>(8.0f)->setIsKinematic(true);
        b.root->addComponent<eng::SphereCollider>(0.6f * k->size);
        b.root->addComponent<eng::SphereCollider>(0.9f * k->size)->setIsTrigger(true);
        // Its voice, and its calls now and then; the calls' source is the one it loses at death.
        b.root->addComponent<eng::CreatureSounds>()->voice = eng::creatureVoiceFor(*k);
        auto* calls = b.root->addComponent<eng::SoundRepeater>();
        calls->clips = {eng::voiceClip(eng::VoiceFamily::Ptera, eng::Utterance::Call)};
        calls->minInterval = 4.0f;
        calls->maxInterval = 9.0f;
        calls->firstDelay = -1.0f;
        calls->volume = 0.7f;
        calls->minDistance = 8.0f;
        addHitReaction(*b.root);
        auto* ai = b.root->addComponent<PteraAi>();
        ai->Distance = b.label;
        ai->LookDistance = 45.0f;
        ai->Attack_Distance = 3.5f;
        ai->Health = 40.0f;
        ai->WayPoint = route;
        return ai;
    }

private:
    static bool clearOfSpawn(float distance, float lookDistance) {
        return distance > lookDistance + kSpawnClearanceMargin;
    }

    float fromSpawn(const glm::vec3& p) const { return glm::length(glm::vec2(p.x, p.z) - m_level.spawn); }

    const std::vector<eng::CreatureKind>& m_kinds;
    const GroundAt& m_ground;
    const WildlifeLevel& m_level;
    eng::GameObject* m_root;
};

void buildDinosaurWildlife(WildlifeBuilder& w, const std::optional<IslandSite>& island) {
    // Bigger and darker than the raptors that levels hunt, so that the pack is never taken for the quarry.
    const WalkerNumbers pack{50.0f, 3.4f, 90.0f, 7.0f};
    const auto valley = w.groundWaypoints("RaptorRange", kRaptorRange, pack.lookDistance);
    for (glm::vec2 at : kRaptorStarts) {
        w.dino("Utahraptor", at, pack, valley);
    }

    const WalkerNumbers rexNumbers{60.0f, 7.0f, 260.0f, 4.0f};
    const auto north = w.groundWaypoints("RexRange", kRexRange, rexNumbers.lookDistance);
    if (DinoAI* rex = w.dino("TRex", kRexStart, rexNumbers, north)) {
        auto* roarSource = rex->gameObject().addComponent<eng::AudioSource>(eng::SoundBank::get("roar"));
        roarSource->setPlayOnAwake(false);
        roarSource->setSpatialBlend(1.0f);
        roarSource->setMinDistance(10.0f);
        roarSource->setMaxDistance(300.0f);
        auto* roar = rex->gameObject().addComponent<RexRoar>();
        roar->RoarSound = roarSource;
        if (eng::GameObject* attack = rex->Attack.get()) {
            attack->addComponent<RoarWhenShown>()->roar = roar;
            // The roar opens the attack; the snarls of the bites follow once it has rung out.
            if (auto* snarls = attack->getComponent<eng::SoundRepeater>()) {
                snarls->firstDelay = 2.6f;
            }
        }
    }

    if (!island) {
        return;
    }
    const glm::vec3 top = island->top;
    const float r = island->radius;
    std::vector<glm::vec2> shore;
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.0f * static_cast<float>(i));
        shore.push_back(glm::vec2(top.x, top.z) + 0.6f * r * glm::vec2(std::cos(a), std::sin(a)));
    }
    const auto apeRange = w.groundWaypoints("ApeRange", shore);
    w.animal<KingKongAI>("KingKong", glm::vec2(top.x, top.z), {40.0f, 6.0f, 450.0f, 3.5f}, 12.0f, apeRange);

    // High circles over the island, and two spots on its ground where a flier comes down to rest.
    std::vector<glm::vec3> sky;
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.0f * static_cast<float>(i) + 30.0f);
        sky.push_back(top + glm::vec3(1.6f * r * std::cos(a), 16.0f + 4.0f * static_cast<float>(i % 3),
                                      1.6f * r * std::sin(a)));
    }
    sky.push_back(top + glm::vec3(0.25f * r, 0.2f, 0.0f));
    sky.push_back(top + glm::vec3(-0.25f * r, 0.2f, 0.1f * r));
    const auto flightPath = waypoints("FlightPath", w.parent(), sky);
    w.flier("Pteranodon", top + glm::vec3(1.2f * r, 20.0f, 0.0f), flightPath);
    w.flier("Pteranodon", top + glm::vec3(0.15f * r, 0.45f, 0.0f), flightPath); // resting on the island
}

void buildAnimalWildlife(WildlifeBuilder& w) {
    const WalkerNumbers wolf{40.0f, 2.2f, 60.0f, 7.0f};
    const auto woods = w.groundWaypoints("WolfRange", kWolfRange, wolf.lookDistance);
    for (glm::vec2 at : kWolfStarts) {
        w.animal<AnimalAI>("Wolf", at, wolf, 5.0f, woods);
    }

    const WalkerNumbers bear{30.0f, 3.0f, 160.0f, 3.5f};
    const auto den = w.groundWaypoints("BearRange", kBearRange, bear.lookDistance);
    w.animal<AnimalAI>("Bear", kBearStart, bear, 9.0f, den);

    // The deer flee rather than come: they may graze near the spawn.
    const auto meadow = w.groundWaypoints("DeerRange", kDeerRange);
    for (glm::vec2 at : kDeerStarts) {
        if (auto* deer = w.animal<AnimalAI>("Deer", at, {35.0f, 1.5f, 40.0f, 2.5f}, 0.0f, meadow)) {
            deer->isAttackingAnimal = false;
        }
    }
}

} // namespace

IslandSite buildIslandStandIn(const GroundAt& ground, glm::vec2 at, float radius) {
    constexpr float kThickness = 0.5f;
    IslandSite site;
    site.radius = radius;
    site.top = ground(at) + glm::vec3(0.0f, kThickness * 0.5f, 0.0f);
    site.island = eng::GameObject::create("DINOISLAND");
    site.island->transform().setPosition(ground(at));
    const auto sand = eng::makeCylinder(radius, kThickness, 24, {0.78f, 0.7f, 0.5f, 1.0f});
    site.island->addComponent<eng::MeshRenderer>(sand, eng::Material::create(eng::ShaderKind::Lit));
    site.island->addComponent<eng::BoxCollider>(
        glm::vec3(2.0f * radius * 0.9f, kThickness, 2.0f * radius * 0.9f));
    return site;
}

std::vector<glm::vec2> wildlifeHaunts(Wildlife wildlife) {
    std::vector<glm::vec2> out;
    const auto add = [&out](const std::vector<glm::vec2>& points) {
        out.insert(out.end(), points.begin(), points.end());
    };
    if (wildlife == Wildlife::Dinosaurs) {
        add(kRaptorRange);
        add(kRaptorStarts);
        add(kRexRange);
        out.push_back(kRexStart);
    } else {
        add(kWolfRange);
        add(kWolfStarts);
        add(kBearRange);
        out.push_back(kBearStart);
        add(kDeerRange);
        add(kDeerStarts);
    }
    return out;
}

glm::vec3 settleHaunt(const LandGrid& land, const eng::NavSystem* nav, glm::vec2 haunt, glm::vec2 spawn) {
    // A haunt moved with the spawn may land on the mountains round the hunting ground, beyond the
    // navmesh; it comes back in toward the middle of the map first.
    constexpr float kInnerGround = 0.8f;
    constexpr float kMaxSlope = 0.3f;
    constexpr float kReach = 60.0f;
    glm::vec2 at = haunt + (spawn - kWildlifeLayoutSpawn);
    const float inner = kInnerGround * land.playRadius;
    if (const float r = glm::length(at); r > inner) {
        at *= inner / r;
    }
    const auto onGround = [&land](glm::vec2 p) {
        return glm::vec3(p.x, land.heights.heightAt(p.x, p.y), p.y);
    };
    const bool meshed = nav && nav->hasNavMesh();
    // Dry, gentle ground with the navmesh on it (not on a rock's top beside it, nor round a trunk).
    const auto fits = [&](glm::vec2 p) {
        if (land.underWater(p, 0.5f) || land.slopeAt(p) > kMaxSlope) {
            return false;
        }
        if (!meshed) {
            return true;
        }
        const auto onMesh = nav->samplePosition(onGround(p), 1.5f);
        return onMesh && glm::length(glm::vec2(onMesh->x, onMesh->z) - p) < 0.5f;
    };
    if (fits(at)) {
        return onGround(at);
    }
    for (float r = 2.0f; r <= kReach; r += 2.0f) {
        const int steps = static_cast<int>(r * 3.0f);
        for (int k = 0; k < steps; ++k) {
            const float a = static_cast<float>(k) / static_cast<float>(steps) * 6.2831853f;
            if (const glm::vec2 p = at + r * glm::vec2(std::cos(a), std::sin(a)); fits(p)) {
                return onGround(p);
            }
        }
    }
    return onGround(at);
}

WildlifeTally wildlifeTally() {
    WildlifeTally tally;
    for (const CreatureBehaviour* c : eng::findObjectsOfType<CreatureBehaviour>(true)) {
        ++tally.creatures;
        tally.noticed += c->timesNoticed();
        tally.bites += c->bitesLanded();
        tally.damage += c->damageDealt();
    }
    return tally;
}

eng::GameObject* buildWildlife(Wildlife wildlife, const std::vector<eng::CreatureKind>& kinds,
                               const GroundAt& ground, const std::optional<IslandSite>& island,
                               const WildlifeLevel& level) {
    WildlifeBuilder w(kinds, ground, level);
    if (wildlife == Wildlife::Dinosaurs) {
        buildDinosaurWildlife(w, island);
    } else {
        buildAnimalWildlife(w);
    }
    return w.root();
}

} // namespace game
