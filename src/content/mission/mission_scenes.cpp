#include "content/mission/mission_scenes.h"

#include "combat/bullet_time_controller.h"
#include "combat/kill_camera_rig.h"
#include "content/creature_looks.h"
#include "content/mission/briefing_voice.h"
#include "content/mission/drone_rig.h"
#include "content/mission/level_data.h"
#include "content/mission/mission_ambience.h"
#include "content/mission/mission_cinematics.h"
#include "content/mission/mission_combat.h"
#include "content/mission/mission_hud.h"
#include "content/mission/mission_map_hud.h"
#include "content/mission/mission_touches.h"
#include "content/mission/mission_wildlife.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/damage_death_manager.h"
#include "game/game_manager.h"
#include "game/platform_kit_internal.h"
#include "game/saved_progress.h"
#include "platform/creature_ai/creature_body.h"
#include "platform/creature_ai/creature_model.h"
#include "platform/physics_layers.h"

#include <any>
#include <optional>

namespace game {
namespace {

// Everything a mission scene needs that can be made off the main thread.
struct PreparedMission {
    std::optional<LevelCatalogue> levels;
    std::vector<eng::CreatureKind> kinds;
    std::vector<eng::GunStats> guns;
    eng::Terrain terrain;
    eng::NavMeshData navMesh;
    std::vector<std::shared_ptr<eng::AudioClip>> briefingClips; // dinosaur levels
};

eng::TerrainOptions terrainFor(Mode mode) {
    eng::TerrainOptions options;
    options.resolution = 91;
    options.size = 360.0f;
    options.height = 14.0f;
    options.frequency = 0.008f;
    options.octaves = 4;
    options.seed = 11 + static_cast<int>(mode);
    options.flatRadius = 40.0f;
    options.flatHeight = 2.0f;
    options.origin = {0.0f, 0.0f, 0.0f};
    const ModeInfo* info = modeInfo(mode);
    options.ramp = info && info->terrain == TerrainPalette::Desert ? eng::TerrainRamp::desert()
                                                                   : eng::TerrainRamp::forest();
    return options;
}

std::any prepareMission(Mode mode, const std::string& dataDir, eng::LoadProgress& progress) {
    PreparedMission prepared;
    std::string error;
    // The two platform loaders log their own failures.
    if (auto kinds = eng::loadCreatureKinds(dataDir + "/creatures.json", error)) {
        prepared.kinds = std::move(*kinds);
    }
    std::vector<std::string> names;
    for (const auto& kind : prepared.kinds) {
        names.push_back(kind.name);
    }
    if (!prepared.kinds.empty()) {
        prepared.levels = loadLevels(dataDir + "/levels.json", names, error);
        if (!prepared.levels) {
            eng::log::error(error);
        }
    }
    if (auto guns = eng::loadGuns(dataDir + "/guns.json", error)) {
        prepared.guns = std::move(*guns);
    }
    const ModeInfo* info = modeInfo(mode);
    const std::vector<LevelData>* levels =
        info && prepared.levels ? prepared.levels->find(info->levelsKey) : nullptr;
    if (info && info->creatureFacts && levels) {
        for (const LevelData& level : *levels) {
            const std::optional<DinoBriefing>& b = level.briefing;
            prepared.briefingClips.push_back(
                b ? synthesizeBriefingVoice(b->name, {b->pronunciation, b->period, b->length}) : nullptr);
        }
    }
    // The bodies of the mode's hunted kinds are meshed here, off the main thread; spawning finds them made.
    for (const LevelData& level : levels ? *levels : std::vector<LevelData>{}) {
        for (const auto& creature : level.creatures) {
            if (const eng::CreatureKind* kind = eng::findCreatureKind(prepared.kinds, creature.kind)) {
                eng::creatureBodyMesh(*kind, eng::designBody(*kind));
            }
        }
    }
    progress.report(0.1f);
    prepared.terrain = eng::buildTerrain(terrainFor(mode));
    progress.report(0.3f);
    eng::NavMeshBuildSettings nav;
    nav.cellSize = 1.0f;
    nav.cellHeight = 0.25f;
    nav.agentRadius = 0.6f;
    nav.agentMaxClimb = 0.8f;
    nav.tileSize = 48;
    prepared.navMesh = eng::buildNavMesh(prepared.terrain.heights.soup(), nav,
                                         [&](float f) { progress.report(0.3f + 0.6f * f); });
    return prepared;
}

glm::vec3 ground(const eng::Terrain& terrain, glm::vec2 xz, float lift = 0.0f) {
    return {xz.x, terrain.heights.heightAt(xz.x, xz.y) + lift, xz.y};
}

void buildTerrain(const eng::Terrain& terrain) {
    eng::GameObject* go = eng::GameObject::create("Terrain");
    go->addComponent<eng::MeshRenderer>(terrain.mesh, eng::Material::create(eng::ShaderKind::Lit));
    const eng::Heightfield& h = terrain.heights;
    go->addComponent<eng::HeightfieldCollider>(h.columns, h.rows, h.heights, h.cellSize, h.origin);
}

// One dressing root: trees or rocks of its colours scattered around the play area.
eng::GameObject* buildDressing(const char* name, const eng::Terrain& terrain, const glm::vec4& foliage,
                               const glm::vec4& rock, int seed) {
    eng::GameObject* root = eng::GameObject::create(name);
    const auto crown = eng::makeCone(2.2f, 6.0f, 7, foliage);
    const auto trunk = eng::makeCylinder(0.35f, 2.0f, 6, {0.35f, 0.24f, 0.15f, 1.0f});
    const auto stone = eng::makeBox({2.5f, 1.6f, 2.0f}, rock);
    const auto material = eng::Material::create(eng::ShaderKind::Lit);
    eng::Random random(static_cast<std::uint64_t>(seed));
    for (int i = 0; i < 36; ++i) {
        const glm::vec2 at{random.range(-160.0f, 160.0f), random.range(-160.0f, 160.0f)};
        if (glm::length(at - glm::vec2(0.0f, -60.0f)) < 25.0f) {
            continue; // keep the spawn clear
        }
        eng::GameObject* prop = eng::GameObject::create("Prop", &root->transform());
        prop->transform().setPosition(ground(terrain, at));
        // Scenery stops shots and keeps the kill camera's target views out of the trees.
        prop->setLayer(eng::layers::kScenery);
        if (i % 3 == 2) {
            prop->addComponent<eng::MeshRenderer>(stone, material);
            prop->addComponent<eng::BoxCollider>(glm::vec3(2.5f, 1.6f, 2.0f));
            prop->transform().setEulerAngles({0.0f, random.range(0.0f, 360.0f), 0.0f});
            continue;
        }
        eng::GameObject* stem = eng::GameObject::create("Trunk", &prop->transform());
        stem->transform().setLocalPosition({0.0f, 1.0f, 0.0f});
        stem->addComponent<eng::MeshRenderer>(trunk, material);
        eng::GameObject* top = eng::GameObject::create("Crown", &prop->transform());
        top->transform().setLocalPosition({0.0f, 4.5f, 0.0f});
        top->addComponent<eng::MeshRenderer>(crown, material);
        prop->addComponent<eng::BoxCollider>(glm::vec3(0.8f, 6.5f, 0.8f), glm::vec3(0.0f, 3.25f, 0.0f));
        prop->setTag("Trees");
    }
    root->setActive(false);
    return root;
}

void buildPlayer(GameManager& m, const PreparedMission& p, glm::vec3 at) {
    const PlayerRig rig = buildPlayerRig(at, p.guns);
    m.player = rig.body;
    m.FPS_Camera = rig.camera;
    m.FPS_Weapon = rig.weapon;
    // The mission activates the body once it stands on the level's spawn.
    rig.body->setActive(false);
}

void buildLevels(GameManager& m, const PreparedMission& p, const std::vector<LevelData>& levels,
                 const ModeInfo& info) {
    GameManager::ObjectList& list = info.levels == LevelList::Dino_Levels ? m.Dino_Levels : m.Animal_Levels;
    eng::GameObject* spawns = eng::GameObject::create("SpawnPoints"); // also the dead-target marker
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelData& data = levels[i];
        eng::GameObject* level = eng::GameObject::create("Level " + std::to_string(i + 1));
        std::vector<glm::vec3> waypoints;
        for (const glm::vec2& w : data.waypoints) {
            waypoints.push_back(ground(p.terrain, w));
        }
        for (const CreaturePlacement& c : data.creatures) {
            const eng::CreatureKind* kind = eng::findCreatureKind(p.kinds, c.kind);
            if (!kind) {
                continue; // the loader already refused unknown kinds
            }
            eng::CreatureAI* ai = eng::spawnCreature(*kind, ground(p.terrain, c.at),
                                                     creatureLookMaterial(*kind), &level->transform());
            ai->waypoints = waypoints;
            ai->gameObject().addComponent<Damage_Death_Manager>();
            if (!info.creatureTag.empty()) {
                // The drone's gun knows its quarry by the tag on the collider it hits.
                const std::string tag(info.creatureTag);
                ai->gameObject().setTag(tag);
                for (eng::Collider* c : ai->gameObject().getComponentsInChildren<eng::Collider>(true)) {
                    c->gameObject().setTag(tag);
                }
            }
        }
        level->setActive(false);
        list.emplace_back(level);
        m.LevelTime.push_back(data.time);
        eng::GameObject* spawn =
            eng::GameObject::create("Spawn " + std::to_string(i + 1), &spawns->transform());
        spawn->transform().setPosition(ground(p.terrain, data.spawn));
        m.playerPosition.emplace_back(&spawn->transform());
        if (data.briefing) {
            m.DinoName.push_back(data.briefing->name);
            m.DinoPeriod.push_back(data.briefing->period);
            m.DinoLength.push_back(data.briefing->length);
            m.NamePron.push_back(data.briefing->pronunciation);
        }
    }
}

// The level the mission will set up: the saved one, or level 0 as the manager falls back to.
int levelToPlay(Mode mode, std::size_t levelCount) {
    const ModeInfo* info = modeInfo(mode);
    const int index = info ? progress::read(info->levelKey) : 0;
    return index < 0 || index >= static_cast<int>(levelCount) ? 0 : index;
}

// The drone takes off over the spawn of the level it will play, heading for that level's dinosaurs.
DroneRigParts buildDronePlayer(GameManager& m, const PreparedMission& p,
                               const std::vector<LevelData>& levels) {
    glm::vec2 spawn{0.0f, -60.0f};
    glm::vec2 toward{0.0f, 1.0f};
    if (!levels.empty()) {
        const LevelData& level =
            levels[static_cast<std::size_t>(levelToPlay(m.Selected_Mode, levels.size()))];
        spawn = level.spawn;
        glm::vec2 centre{0.0f};
        for (const CreaturePlacement& c : level.creatures) {
            centre += c.at / static_cast<float>(level.creatures.size());
        }
        toward = centre - spawn;
    }
    const float yaw = glm::degrees(std::atan2(toward.x, toward.y));
    const DroneRigParts rig =
        buildDroneRig(ground(p.terrain, spawn), yaw,
                      p.terrain.heights.cellSize * static_cast<float>(p.terrain.heights.columns - 1) * 0.47f);
    m.player = rig.drone;
    m.FPS_Camera = rig.camera;
    return rig;
}

// The chest spots of the level the mission will set up.
void addTreasureSpots(GameManager& m, const PreparedMission& p, const std::vector<LevelData>& levels) {
    if (levels.empty()) {
        return;
    }
    const int index = levelToPlay(m.Selected_Mode, levels.size());
    eng::GameObject* spots = eng::GameObject::create("TreasurePositions");
    for (const glm::vec2& t : levels[static_cast<std::size_t>(index)].treasure) {
        eng::GameObject* spot = eng::GameObject::create("TreasurePosition", &spots->transform());
        spot->transform().setPosition(ground(p.terrain, t, 0.3f));
        m.TreasurePosition.emplace_back(&spot->transform());
    }
}

const eng::CreatureKind* firstKind(const PreparedMission& p, const LevelData& level) {
    return level.creatures.empty() ? nullptr : eng::findCreatureKind(p.kinds, level.creatures.front().kind);
}

// The dinosaur briefing's data: the facts of every level's creature, the showcase picture, the voices.
MissionHudData dinoHudData(Mode mode, const PreparedMission& p, const std::vector<LevelData>& levels) {
    MissionHudData data;
    std::vector<const eng::CreatureKind*> kinds;
    for (const LevelData& level : levels) {
        const eng::CreatureKind* kind = firstKind(p, level);
        kinds.push_back(kind);
        if (kind) {
            data.levelFacts.push_back({kind->name, static_cast<int>(level.creatures.size()), kind->health,
                                       kind->runSpeed, kind->attackDamage});
        } else {
            data.levelFacts.emplace_back();
        }
    }
    data.showcasePicture = buildCreatureShowcase(kinds, levelToPlay(mode, levels.size()));
    data.objectiveClips = p.briefingClips;
    return data;
}

void buildMission(Mode mode, std::any& preparedAny) {
    auto* prepared = std::any_cast<PreparedMission>(&preparedAny);
    if (!prepared) {
        eng::log::error(eng::cat(modeName(mode), ": the scene was not prepared"));
        return;
    }
    const PreparedMission& p = *prepared;
    const ModeInfo* found = modeInfo(mode);
    if (!found) {
        eng::log::error(eng::cat("mode ", static_cast<int>(mode), ": no such mode"));
        return;
    }
    const ModeInfo& info = *found;
    eng::NavSystem* nav = eng::Engine::current().system<eng::NavSystem>();
    if (!nav) {
        eng::log::error(eng::cat(modeName(mode), ": navigation is off; creatures will stand still"));
    } else if (!p.navMesh.ok()) {
        eng::log::error(eng::cat(modeName(mode), ": navigation mesh failed: ", p.navMesh.error));
    } else {
        nav->setNavMesh(std::move(prepared->navMesh));
    }

    eng::GameObject* sun = eng::GameObject::create("DirectionalLight");
    sun->transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    auto* light = sun->addComponent<eng::Light>(glm::vec3(1.0f, 0.96f, 0.88f), 1.2f);
    buildTerrain(p.terrain);

    eng::GameObject* managerObject = eng::GameObject::create("GameManager");
    auto* m = managerObject->addComponent<GameManager>();
    m->Selected_Mode = mode;
    m->DirectionalLight = light;
    m->Snow_Environment =
        buildDressing("Snow_Environment", p.terrain, {0.86f, 0.9f, 0.95f, 1}, {0.7f, 0.72f, 0.78f, 1}, 5);
    m->Forest_Environment =
        buildDressing("Forest_Environment", p.terrain, {0.16f, 0.42f, 0.18f, 1}, {0.45f, 0.43f, 0.4f, 1}, 6);
    m->Desert_Enviroment =
        buildDressing("Desert_Enviroment", p.terrain, {0.5f, 0.55f, 0.25f, 1}, {0.78f, 0.6f, 0.4f, 1}, 7);

    static const std::vector<LevelData> kNoLevels;
    const std::vector<LevelData>* modeLevels = p.levels ? p.levels->find(info.levelsKey) : nullptr;
    const std::vector<LevelData>& levels = modeLevels ? *modeLevels : kNoLevels;
    const glm::vec2 start = levels.empty() ? glm::vec2(0.0f, -60.0f) : levels.front().spawn;
    DroneRigParts droneRig;
    if (info.flies) {
        droneRig = buildDronePlayer(*m, p, levels);
    } else {
        buildPlayer(*m, p, ground(p.terrain, start));
    }
    buildLevels(*m, p, levels, info);
    addTreasureSpots(*m, p, levels);
    if (!info.flies) {
        // Nothing on the ground reaches the drone's player, so its scene has no wildlife.
        const GroundAt groundAt = [&p](glm::vec2 xz) { return ground(p.terrain, xz); };
        const bool dinosaurs = info.levels == LevelList::Dino_Levels;
        std::optional<IslandSite> island;
        if (dinosaurs) {
            island = buildIslandStandIn(groundAt, {-95.0f, 85.0f}, 16.0f);
        }
        buildWildlife(dinosaurs ? Wildlife::Dinosaurs : Wildlife::Animals, p.kinds, groundAt, island);
    }

    // A pond whose surface drifts: the mission scrolls its texture every frame.
    eng::GameObject* pond = eng::GameObject::create("Pond");
    pond->setTag("Water");
    pond->transform().setPosition(ground(p.terrain, {70.0f, 30.0f}, 0.4f));
    auto water = eng::Material::create(eng::ShaderKind::Water, {0.2f, 0.42f, 0.55f, 0.8f});
    pond->addComponent<eng::MeshRenderer>(eng::makePlane(26.0f, 26.0f, 4), water);
    m->WaterMaterial = water;
    buildAmbience(pond->transform().position());

    // Two seconds after the briefing closes a call from the wild opens the hunt.
    m->gameStartClip = eng::SoundBank::get(std::string(info.huntCall));

    eng::GameObject* skull = eng::GameObject::create("Skull_Particle");
    m->Skull_Particle = skull->addComponent<eng::ParticleEffect>(eng::ParticlePreset::Skull);
    const MissionHud panels =
        buildMissionHud(*m, info.creatureFacts ? dinoHudData(mode, p, levels) : MissionHudData{});
    eng::Transform* hud = m->TouchControlsPanel ? m->TouchControlsPanel->transform().parent() : nullptr;
    BulletTimeController* killCamera = buildKillCamera(hud ? &hud->gameObject() : nullptr,
                                                       info.flies ? droneRig.drone : m->FPS_Weapon.get());
    if (info.flies && hud) {
        addDroneHud(droneRig, *hud, m->TouchControlsPanel->transform());
    }
    // The drone's gun opens a chest through its last child, the rifle through the one before it.
    m->TreasureBOX = makeTreasureBoxTemplate(info.flies ? ChestSlot::LastChild : ChestSlot::SecondToLast);
    // After the manager, so that its start has filled the target lists when the sweep starts.
    const eng::CreatureKind* focus =
        levels.empty() ? nullptr
                       : firstKind(p, levels[static_cast<std::size_t>(levelToPlay(mode, levels.size()))]);
    buildOpeningSweep(mode, focus ? focus->size : 1.0f, panels.tutorial);

    if (info.parksJeep) {
        // Parked beside the spawn, facing the plain, so the first thing the player sees is the ride.
        eng::VehicleController* jeep =
            eng::buildJeep(ground(p.terrain, start + glm::vec2(7.0f, 4.0f), 0.6f), 20.0f);
        m->Jeep = &jeep->gameObject();
        if (auto* doors = jeep->getComponent<eng::VehicleEnterExit>()) {
            doors->player = m->player;
            doors->getInButton = m->CarInBtn;
        }
    }

    // The hunter's instruments and the touches round the hunt, once everything they mark is built.
    if (hud) {
        buildMissionMapHud(*m, *hud);
    }
    buildMissionTouches(*m, mode, killCamera);
}

void registerMode(eng::SceneManager& scenes, Mode mode, const std::string& dataDir) {
    scenes.registerScene(
        std::string(modeName(mode)),
        [mode](eng::Scene&, std::any& prepared) { buildMission(mode, prepared); },
        [mode, dataDir](eng::LoadProgress& progress) { return prepareMission(mode, dataDir, progress); });
}

} // namespace

void registerMissionScenes(eng::SceneManager& scenes, const std::string& dataDir) {
    for (Mode mode : {Mode::Dino_Mode, Mode::Animal_Mode, Mode::Safari_Mode, Mode::Drone_Mode}) {
        registerMode(scenes, mode, dataDir);
    }
}

bool selectMissionLevel(const std::string& sceneName, int level) {
    Mode mode{};
    if (!modeFromName(sceneName, mode)) {
        return false;
    }
    progress::write(modeInfo(mode)->levelKey, level);
    return true;
}

MissionReport missionReport() {
    MissionReport report;
    const GameManager* m = GameManager::instance.get();
    if (!m) {
        return report;
    }
    report.level = std::to_string(m->currentLevelIndex + 1);
    report.outcome = m->x == 0                                                       ? "won"
                     : (m->GameLost || (m->LosePanel && m->LosePanel->activeSelf())) ? "lost"
                                                                                     : "playing";
    report.kills = m->kills();
    report.targets = static_cast<int>(m->targets().size());
    if (const eng::GameObject* body = m->player.get()) {
        if (const auto* fp = body->getComponent<eng::FirstPersonPlayer>()) {
            report.hitPoints = fp->hitPoints;
            report.damageTaken = fp->damageTaken();
        }
    }
    report.timeLeft = m->c_Time;
    report.levelCoins = progress::read(progress::kLevelCoins);
    if (const auto* camera = eng::findObjectOfType<BulletTimeController>(true)) {
        report.killCameraPlayed = camera->sequencesShown > 0;
    }
    const WildlifeTally tally = wildlifeTally();
    report.wildlife = tally.creatures;
    report.wildlifeNoticed = tally.noticed;
    report.wildlifeBites = tally.bites;
    report.wildlifeDamage = tally.damage;
    return report;
}

} // namespace game
