#include "content/mission/mission_scenes.h"

#include "combat/bullet_time_controller.h"
#include "combat/kill_camera_rig.h"
#include "content/creature_looks.h"
#include "content/mission/briefing_voice.h"
#include "content/mission/drone_rig.h"
#include "content/mission/jeep_keys.h"
#include "content/mission/level_data.h"
#include "content/mission/mission_ambience.h"
#include "content/mission/mission_cinematics.h"
#include "content/mission/mission_combat.h"
#include "content/mission/mission_hud.h"
#include "content/mission/mission_map_hud.h"
#include "content/mission/mission_touches.h"
#include "content/mission/mission_wildlife.h"
#include "content/mission/mission_world.h"
#include "content/mission/onscreen_controls_look.h"
#include "content/mission/scoped_hud.h"
#include "content/mission/world/weather_look.h"
#include "content/mission/world/world_map.h"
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
#include "engine/render/quality_settings.h"
#include "engine/ui/ui_button.h"
#include "game/damage_death_manager.h"
#include "game/game_manager.h"
#include "game/platform_kit_internal.h"
#include "game/saved_progress.h"
#include "platform/creature_ai/creature_body.h"
#include "platform/creature_ai/creature_model.h"
#include "platform/physics_layers.h"
#include "platform/touch_controls.h"
#include "platform/vehicle.h"

#include <any>
#include <optional>

namespace game {
namespace {

// Everything a mission scene needs that can be made off the main thread.
struct PreparedMission {
    std::optional<LevelCatalogue> levels;
    std::vector<eng::CreatureKind> kinds;
    std::vector<eng::GunStats> guns;
    PreparedWorld world;
    std::vector<std::shared_ptr<eng::AudioClip>> briefingClips; // dinosaur levels
};

// What the main thread knows when a mission load is asked for: the level the mission will set up (the
// saved one, or level 0 as the manager falls back to) and the environment the player chose.
struct MissionPlan {
    int level = 0;
    Biome biome = Biome::Forest;
    bool leanPlants = false; // the Low preset's trees, for the software renderer
};

// The level the mission will set up: the saved one, or level 0 as the manager falls back to.
int levelToPlay(Mode mode, std::size_t levelCount) {
    const ModeInfo* info = modeInfo(mode);
    const int index = info ? progress::read(info->levelKey) : 0;
    return index < 0 || index >= static_cast<int>(levelCount) ? 0 : index;
}

MissionPlan planMission(Mode mode) {
    MissionPlan plan;
    const ModeInfo* info = modeInfo(mode);
    plan.level = levelToPlay(mode, info ? static_cast<std::size_t>(info->levelCount) : 0);
    plan.leanPlants = eng::QualitySettings::level() == 0;
    const std::string env = progress::read(progress::kEnv);
    // Without a choice the safari keeps to its dry plains and the rest to the woods.
    plan.biome = env == "Snow"                                     ? Biome::Snow
                 : env == "Desert"                                 ? Biome::Desert
                 : env == "Forest"                                 ? Biome::Forest
                 : info && info->terrain == TerrainPalette::Desert ? Biome::Desert
                                                                   : Biome::Forest;
    return plan;
}

const std::vector<LevelData>& levelsOf(const PreparedMission& p, Mode mode) {
    static const std::vector<LevelData> kNoLevels;
    const ModeInfo* info = modeInfo(mode);
    const std::vector<LevelData>* found = info && p.levels ? p.levels->find(info->levelsKey) : nullptr;
    return found ? *found : kNoLevels;
}

std::any prepareMission(Mode mode, const std::string& dataDir, const MissionPlan& plan,
                        eng::LoadProgress& progress) {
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
        // One clip a level, but only the planned level's is spoken (a won level loads the scene anew for
        // the next), so only that one is synthesized: the others would cost the load a voice each.
        for (std::size_t i = 0; i < levels->size(); ++i) {
            const std::optional<DinoBriefing>& b = (*levels)[i].briefing;
            const bool spoken = b && i == static_cast<std::size_t>(plan.level);
            prepared.briefingClips.push_back(
                spoken ? synthesizeBriefingVoice(b->name, {b->pronunciation, b->period, b->length})
                       : nullptr);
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
    // Without level data the mission still gets a place to stand in: the first map.
    const WorldRequest request = missionWorldRequest(levels, plan.level, plan.biome, plan.leanPlants);
    prepared.world = prepareWorldMap(request, [&](float f) { progress.report(0.1f + 0.8f * f); });
    return prepared;
}

glm::vec3 ground(const PreparedWorld& world, glm::vec2 xz, float lift = 0.0f) {
    return {xz.x, world.land->heights.heightAt(xz.x, xz.y) + lift, xz.y};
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
            waypoints.push_back(ground(p.world, w));
        }
        for (const CreaturePlacement& c : data.creatures) {
            const eng::CreatureKind* kind = eng::findCreatureKind(p.kinds, c.kind);
            if (!kind) {
                continue; // the loader already refused unknown kinds
            }
            eng::CreatureAI* ai = eng::spawnCreature(*kind, ground(p.world, c.at),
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
        spawn->transform().setPosition(ground(p.world, data.spawn));
        m.playerPosition.emplace_back(&spawn->transform());
        if (data.briefing) {
            m.DinoName.push_back(data.briefing->name);
            m.DinoPeriod.push_back(data.briefing->period);
            m.DinoLength.push_back(data.briefing->length);
            m.NamePron.push_back(data.briefing->pronunciation);
        }
    }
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
    const eng::Heightfield& h = p.world.land->heights;
    // The drone stays over the hunting ground and the foot of the mountains round it.
    const DroneRigParts rig = buildDroneRig(
        ground(p.world, spawn), yaw,
        std::min(h.cellSize * static_cast<float>(h.columns - 1) * 0.47f, p.world.land->playRadius * 1.2f));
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
        spot->transform().setPosition(ground(p.world, t, 0.3f));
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
    PreparedMission& p = *prepared;
    const ModeInfo* found = modeInfo(mode);
    if (!found) {
        eng::log::error(eng::cat("mode ", static_cast<int>(mode), ": no such mode"));
        return;
    }
    const ModeInfo& info = *found;
    eng::NavSystem* nav = eng::Engine::current().system<eng::NavSystem>();
    if (!nav) {
        eng::log::error(eng::cat(modeName(mode), ": navigation is off; creatures will stand still"));
    } else if (!p.world.navMesh.ok()) {
        eng::log::error(eng::cat(modeName(mode), ": navigation mesh failed: ", p.world.navMesh.error));
    } else {
        nav->setNavMesh(std::move(p.world.navMesh));
    }

    eng::GameObject* sun = eng::GameObject::create("DirectionalLight");
    sun->transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    auto* light = sun->addComponent<eng::Light>(glm::vec3(1.0f, 0.96f, 0.88f), 1.2f);

    eng::GameObject* managerObject = eng::GameObject::create("GameManager");
    auto* m = managerObject->addComponent<GameManager>();
    m->Selected_Mode = mode;
    m->DirectionalLight = light;
    // The chosen environment's root holds the map's scenery (the manager shows it at start); with no
    // choice made the scenery stands on its own.
    m->Snow_Environment = eng::GameObject::create("Snow_Environment");
    m->Forest_Environment = eng::GameObject::create("Forest_Environment");
    m->Desert_Enviroment = eng::GameObject::create("Desert_Enviroment");
    const std::string env = progress::read(progress::kEnv);
    eng::GameObject* dressing = env == "Snow"     ? m->Snow_Environment.get()
                                : env == "Forest" ? m->Forest_Environment.get()
                                : env == "Desert" ? m->Desert_Enviroment.get()
                                                  : nullptr;
    const WorldObjects world = buildWorldMap(p.world, dressing);
    m->WaterMaterial = world.water;
    for (eng::GameObject* root :
         {m->Snow_Environment.get(), m->Forest_Environment.get(), m->Desert_Enviroment.get()}) {
        root->setActive(false);
    }

    const std::vector<LevelData>& levels = levelsOf(p, mode);
    const glm::vec2 start = levels.empty()
                                ? glm::vec2(0.0f, -60.0f)
                                : levels[static_cast<std::size_t>(levelToPlay(mode, levels.size()))].spawn;
    DroneRigParts droneRig;
    if (info.flies) {
        droneRig = buildDronePlayer(*m, p, levels);
    } else {
        buildPlayer(*m, p, ground(p.world, start));
    }
    buildLevels(*m, p, levels, info);
    addTreasureSpots(*m, p, levels);
    if (!info.flies) {
        // Nothing on the ground reaches the drone's player, so its scene has no wildlife.
        const bool dinosaurs = info.levels == LevelList::Dino_Levels;
        std::optional<IslandSite> island;
        if (dinosaurs && world.island) {
            island = IslandSite{world.island, world.islandTop, world.islandRadius};
        }
        // The haunts on the island stay with it; the rest move with the level's spawn onto the map's
        // walkable ground (settleHaunt).
        const GroundAt groundAt = [&p, nav, start, island](glm::vec2 xz) {
            const bool onIsland = island && glm::length(xz - glm::vec2(island->top.x, island->top.z)) <
                                                island->radius * 2.0f + 8.0f;
            return onIsland ? ground(p.world, xz) : settleHaunt(*p.world.land, nav, xz, start);
        };
        if (dinosaurs && !island) {
            island = buildIslandStandIn(groundAt, {-95.0f, 85.0f}, 16.0f);
        }
        WildlifeLevel wild;
        wild.spawn = start;
        if (!levels.empty()) {
            const int playing = levelToPlay(mode, levels.size());
            wild.keepClearOfSpawn = playing < kCalmLevels;
            for (const auto& creature : levels[static_cast<std::size_t>(playing)].creatures) {
                wild.huntedKinds.push_back(creature.kind);
            }
        }
        buildWildlife(dinosaurs ? Wildlife::Dinosaurs : Wildlife::Animals, p.kinds, groundAt, island, wild);
    }

    // The map's water nearest the spawn carries the sound of the pond; the weather look adds to the
    // manager's weather values, so it comes after the manager.
    buildAmbience(world.waterNear(start));
    auto* weather = eng::GameObject::create("Weather")->addComponent<WeatherLook>();
    weather->groundHeight = [land = p.world.land](float x, float z) {
        return std::max(land->heights.heightAt(x, z), land->waterLevel);
    };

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
            eng::buildJeep(ground(p.world, start + glm::vec2(7.0f, 4.0f), 0.6f), 20.0f);
        m->Jeep = &jeep->gameObject();
        if (auto* doors = jeep->getComponent<eng::VehicleEnterExit>()) {
            doors->player = m->player;
            doors->getInButton = m->CarInBtn;
            // In the jeep the hunter's controls give way to the driving ones, drawn where the hunter's
            // were, under the HUD's panels.
            if (hud) {
                eng::DrivingControls* driving = eng::DrivingControls::build(*hud);
                driving->transform().setSiblingIndex(m->TouchControlsPanel->transform().siblingIndex() + 1);
                dressDrivingControls(*driving);
                doors->drivingControls = &driving->panel();
                auto* keys = hud->gameObject().addComponent<JeepKeys>();
                keys->getIn = m->CarInBtn ? m->CarInBtn->getComponent<eng::Button>() : nullptr;
                keys->getOut = m->CarOutBtn ? m->CarOutBtn->getComponent<eng::Button>() : nullptr;
                keys->capControls();
            }
        }
    }

    // The hunter's instruments and the touches round the hunt, once everything they mark is built.
    if (hud) {
        // The map is shown 180 pixels across at 1280 x 720: on Low a 192-pixel picture carries all
        // of that, and the software renderer shades little more than half the pixels of 256.
        MissionMapOptions map;
        map.textureSize = eng::QualitySettings::level() == 0 ? 192 : 256;
        buildMissionMapHud(*m, *hud, map);
        ScopedHud::build(*hud);
    }
    buildMissionTouches(*m, mode, killCamera);
}

void registerMode(eng::SceneManager& scenes, Mode mode, const std::string& dataDir) {
    scenes.registerPlannedScene(
        std::string(modeName(mode)),
        [mode](eng::Scene&, std::any& prepared) { buildMission(mode, prepared); },
        [mode, dataDir]() -> eng::ScenePreparer {
            return [mode, dataDir, plan = planMission(mode)](eng::LoadProgress& progress) {
                return prepareMission(mode, dataDir, plan, progress);
            };
        });
}

} // namespace

void registerMissionScenes(eng::SceneManager& scenes, const std::string& dataDir) {
    for (Mode mode : kModesInMenuOrder) {
        registerMode(scenes, mode, dataDir);
    }
}

int missionLevelCount(const std::string& sceneName) {
    Mode mode{};
    if (!modeFromName(sceneName, mode)) {
        return 0;
    }
    return modeInfo(mode)->levelCount;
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
    report.level = std::to_string(m->levelNumber());
    report.outcome = outcomeName(m->outcome());
    report.kills = m->kills();
    report.targets = static_cast<int>(m->targets().size());
    if (const eng::GameObject* body = m->player.get()) {
        if (const auto* fp = body->getComponent<eng::FirstPersonPlayer>()) {
            report.hitPoints = fp->hitPoints;
            report.damageTaken = fp->damageTaken();
        }
    }
    report.timeLeft = m->timeLeft();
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
