// The level check: every level of every mode is laid out on the map it names, in every environment
// (the desert's dunes and each biome's scenery change the ground), and a hunter can play it — the
// spawn, every creature and every chest on dry, walkable ground reachable on foot from the spawn,
// every waypoint on the navmesh; and the wildlife that roams the map beside the level's targets stands
// and walks on the navmesh too, wherever the level's spawn has moved it. Each world is the one the
// mission scene prepares, and its navmesh must come from this build's bake: a bake gone stale fails
// here instead of quietly costing every player a navmesh build.
#include "content/mission/level_data.h"
#include "content/mission/mission_wildlife.h"
#include "content/mission/mission_world.h"
#include "content/mission/world/world_map.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/nav/nav_system.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>

namespace {

using game::Biome;
using game::LevelData;

struct Problems {
    std::vector<std::string> lines;
    void add(const std::string& where, const std::string& what, glm::vec2 p) {
        std::ostringstream s;
        s << where << ": " << what << " at (" << p.x << ", " << p.y << ")";
        lines.push_back(s.str());
    }
};

class MapUnderTest {
public:
    explicit MapUnderTest(const game::WorldRequest& request)
        : m_world(game::prepareWorldMap(request)), m_source(m_world.navMeshSource.outcome) {
        m_built = m_world.navMesh.ok() && m_nav.setNavMesh(std::move(m_world.navMesh));
    }
    MapUnderTest(const game::Landform& form, Biome biome, const game::ClearGround& keepClear)
        : MapUnderTest(game::WorldRequest{&form, biome, keepClear}) {}
    bool built() const { return m_built; }
    eng::NavCacheOutcome navMeshSource() const { return m_source; }

    glm::vec3 ground(glm::vec2 p) const { return {p.x, m_world.land->heights.heightAt(p.x, p.y), p.y}; }
    bool dry(glm::vec2 p) const { return !m_world.land->underWater(p, 0.3f); }
    // The navmesh lies under the point, not merely somewhere near it.
    bool onNavMesh(glm::vec2 p) const {
        const auto s = m_nav.samplePosition(ground(p), 1.5f);
        return s && glm::length(glm::vec2(s->x, s->z) - p) < 0.75f;
    }
    bool reachable(glm::vec2 from, glm::vec2 to) const {
        const eng::NavPath path = m_nav.calculatePath(ground(from), ground(to));
        return path.status == eng::NavPathStatus::Complete && !path.corners.empty() &&
               glm::length(glm::vec2(path.corners.back().x, path.corners.back().z) - to) < 1.0f;
    }

    void check(const LevelData& level, const std::string& where, Problems& out) const {
        if (!dry(level.spawn) || !onNavMesh(level.spawn)) {
            out.add(where, "spawn off the walkable ground", level.spawn);
            return;
        }
        const auto spot = [&](glm::vec2 p, const std::string& what) {
            if (!dry(p)) {
                out.add(where, what + " in the water", p);
            } else if (!onNavMesh(p)) {
                out.add(where, what + " off the walkable ground (steep, or inside a rock or tree)", p);
            } else if (!reachable(level.spawn, p)) {
                out.add(where, what + " out of reach from the spawn", p);
            }
        };
        for (const auto& c : level.creatures) {
            spot(c.at, c.kind);
        }
        for (const glm::vec2& t : level.treasure) {
            spot(t, "chest spot");
        }
        for (const glm::vec2& w : level.waypoints) {
            if (!onNavMesh(w)) {
                out.add(where, "waypoint off the navmesh", w);
            }
        }
    }

    // The wildlife's haunts as the scene settles them for this level's spawn. (A map's river may part
    // a haunt from the spawn: the wildlife of the far bank need not come over.)
    void checkWildlife(game::Wildlife wildlife, const LevelData& level, const std::string& where,
                       Problems& out) const {
        for (const glm::vec2 haunt : game::wildlifeHaunts(wildlife)) {
            const glm::vec3 at = game::settleHaunt(*m_world.land, &m_nav, haunt, level.spawn);
            const glm::vec2 p(at.x, at.z);
            if (!dry(p) || !onNavMesh(p)) {
                out.add(where, "wildlife haunt off the navmesh", p);
            }
        }
    }

private:
    game::PreparedWorld m_world;
    eng::NavCacheOutcome m_source;
    eng::NavSystem m_nav;
    bool m_built = false;
};

// The build's bake as the game's shipped navmeshes, and no player's cache, for one test.
struct FromTheBake {
    FromTheBake() { eng::setShippedNavMeshDirectory(ZK_BUILD_NAVMESH_DIR); }
    ~FromTheBake() { eng::setShippedNavMeshDirectory(""); }
};

const char* biomeName(Biome b) {
    return b == Biome::Snow ? "Snow" : b == Biome::Desert ? "Desert" : "Forest";
}

TEST(LevelCheck, EveryLevelIsPlayableOnItsMapInEveryEnvironment) {
    std::string error;
    const auto catalogue = game::loadLevels(ZK_DATA_DIR "/levels.json", {}, error);
    ASSERT_TRUE(catalogue) << error;
    struct ModeLevels {
        const char* mode;
        const std::vector<LevelData>* levels;
        std::optional<game::Wildlife> wildlife; // the drone's scene has none
    };
    const ModeLevels modes[] = {{"Dino_Mode", &catalogue->dino, game::Wildlife::Dinosaurs},
                                {"Animal_Mode", &catalogue->animal, game::Wildlife::Animals},
                                {"Drone_Mode", &catalogue->drone, std::nullopt}};

    const FromTheBake bake;
    std::map<std::string, int> levelsPerMap;
    Problems problems;
    for (const auto& [mode, levels, wildlife] : modes) {
        std::vector<std::string> maps;
        std::vector<int> firstLevels;
        for (std::size_t i = 0; i < levels->size(); ++i) {
            if (std::find(maps.begin(), maps.end(), (*levels)[i].map) == maps.end()) {
                maps.push_back((*levels)[i].map);
                firstLevels.push_back(static_cast<int>(i));
            }
        }
        EXPECT_GE(maps.size(), 2u) << mode << " plays in fewer than two places";
        for (std::size_t m = 0; m < maps.size(); ++m) {
            const std::string& map = maps[m];
            for (Biome biome : {Biome::Forest, Biome::Snow, Biome::Desert}) {
                const MapUnderTest world(game::missionWorldRequest(levels, firstLevels[m], biome, false));
                ASSERT_TRUE(world.built()) << map << " in " << biomeName(biome) << ": no navmesh";
                EXPECT_EQ(world.navMeshSource(), eng::NavCacheOutcome::Shipped)
                    << mode << " on " << map << " in " << biomeName(biome) << ": the navmesh is not in "
                    << ZK_BUILD_NAVMESH_DIR << " (build the zk_navmeshes target)";
                for (std::size_t i = 0; i < levels->size(); ++i) {
                    if ((*levels)[i].map == map) {
                        const std::string where = std::string(mode) + " level " + std::to_string(i + 1) +
                                                  " on " + map + " (" + biomeName(biome) + ")";
                        world.check((*levels)[i], where, problems);
                        if (wildlife) {
                            world.checkWildlife(*wildlife, (*levels)[i], where, problems);
                        }
                        levelsPerMap[map] += biome == Biome::Forest;
                    }
                }
            }
        }
    }
    for (const std::string& line : problems.lines) {
        ADD_FAILURE() << line;
    }
    int total = 0;
    for (const auto& [map, count] : levelsPerMap) {
        total += count;
    }
    EXPECT_EQ(total, 40);
}

// What the bake holds is what a build makes, byte for byte, and the Low preset's lean trees find the
// same navmesh (they change the leaf cards, not the obstacles).
TEST(LevelCheck, TheBakedNavMeshIsTheOneABuildMakes) {
    std::string error;
    const auto catalogue = game::loadLevels(ZK_DATA_DIR "/levels.json", {}, error);
    ASSERT_TRUE(catalogue) << error;
    const std::vector<game::MissionWorld> worlds = game::everyMissionWorld(*catalogue);
    ASSERT_FALSE(worlds.empty());
    game::WorldRequest lean = worlds.front().request;
    lean.leanPlants = true;
    game::PreparedWorld baked;
    {
        const FromTheBake bake;
        baked = game::prepareWorldMap(lean);
    }
    ASSERT_EQ(baked.navMeshSource.outcome, eng::NavCacheOutcome::Shipped) << worlds.front().label;
    const game::PreparedWorld built = game::prepareWorldMap(worlds.front().request);
    ASSERT_EQ(built.navMeshSource.outcome, eng::NavCacheOutcome::Built);
    EXPECT_TRUE(baked.navMesh.tiles == built.navMesh.tiles) << worlds.front().label;
    EXPECT_EQ(baked.navMesh.polygonCount, built.navMesh.polygonCount);
    EXPECT_EQ(baked.navMesh.origin, built.navMesh.origin);
}

// The check itself tells a playable spot from one in the bay and one up on the mountains round the
// hunting ground, where no navmesh reaches.
TEST(LevelCheck, FindsSpotsInTheWaterAndOffTheWalkableGround) {
    const game::Landform* form = game::findLandform("Isla Bay");
    ASSERT_TRUE(form && form->island);
    const MapUnderTest world(*form, Biome::Forest, {});
    ASSERT_TRUE(world.built());
    LevelData level;
    level.spawn = {0.0f, -60.0f};
    const glm::vec2 lake = form->lakes.front().centre + glm::vec2(40.0f, 20.0f);
    level.creatures = {{"Raptor", {0.0f, -20.0f}}, {"Raptor", lake}, {"TRex", {-200.0f, -200.0f}}};
    level.waypoints = {{0.0f, -30.0f}};
    level.treasure = {{10.0f, -50.0f}};
    Problems problems;
    world.check(level, "test", problems);
    ASSERT_EQ(problems.lines.size(), 2u) << (problems.lines.empty() ? "" : problems.lines.front());
    EXPECT_NE(problems.lines[0].find("test: Raptor in the water"), std::string::npos) << problems.lines[0];
    EXPECT_NE(problems.lines[1].find("test: TRex off the walkable ground"), std::string::npos)
        << problems.lines[1];
}

} // namespace
