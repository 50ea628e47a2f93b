// The maps: the cost of preparing and building every mission's world (each mode's maps in each
// environment; land, terrain and water, scenery, navmesh from the bake or built, scene objects), and the
// rendering cost of a frame seen from a level's spawn at 1280 x 720 offscreen (Mesa llvmpipe) at each quality
// preset, with draw calls and triangles as counters. `bench_world --shot=DIR` saves a picture of every map
// from its first level's spawn instead; add
// `--env=Snow|Forest|Desert`, `--weather=Sunny|Night|Rainy`, `--map=NAME` to pick.
#include "content/mission/level_data.h"
#include "content/mission/mission_world.h"
#include "content/mission/world/plant_models.h"
#include "content/mission/world/weather_look.h"
#include "content/mission/world/world_map.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/window/window.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Measures what a mission world costs to load and to draw, and can save pictures of the maps
// instead. main fills these globals from the command line and makes the one window before any
// WorldScene exists, because the WorldScene constructor reads them all. BM_WorldFrame and the
// picture loop both draw through a WorldScene, while BM_WorldMapLoad makes its own engine with no
// renderer and so runs without a window. The view options therefore change the frame benchmark as
// well as the pictures.
std::unique_ptr<eng::Window> g_window;
float g_fov = 60.0f;   // --fov: a narrow one gives the scope's view
float g_pitch = 0.0f;  // --pitch: degrees down from the view towards the first creature
std::string g_closeUp; // --close-up=MODEL: look at the first tree of that model from 10 m instead

const char* biomeName(game::Biome b) {
    return b == game::Biome::Snow ? "Snow" : b == game::Biome::Desert ? "Desert" : "Forest";
}

// The first level of the catalogue played on a map, for its spawn and the scenery's clear spots.
struct MapLevel {
    // Ground positions are (x, z) pairs, so the y of these vectors is the world's z. A map that no
    // level uses keeps these defaults: a view from z = -60 towards the centre.
    glm::vec2 spawn{0.0f, -60.0f};
    glm::vec2 look{0.0f, 0.0f};
    game::ClearGround clear;
    bool found = false;
};

// Spawn and look come from one level, but the clear ground is gathered from all three modes, since
// the same map can serve levels of each. If the catalogue can't be loaded the defaults come back
// with found still false, and the error text is dropped.
MapLevel levelOn(const std::string& map) {
    MapLevel out;
    std::string error;
    const auto catalogue = game::loadLevels(std::string(ZK_DATA_DIR) + "/levels.json", {}, error);
    if (!catalogue) {
        return out;
    }
    for (const auto* list : {&catalogue->dino, &catalogue->animal, &catalogue->drone}) {
        for (const game::LevelData& level : *list) {
            // The found flag makes the first match win, in the order dino, animal, drone; later
            // levels on the map don't move the view.
            if (level.map == map && !out.found) {
                out.spawn = level.spawn;
                out.look = level.creatures.front().at;
                out.found = true;
            }
        }
        const game::ClearGround clear = game::levelGroundToKeepClear(*list, map);
        out.clear.spots.insert(out.clear.spots.end(), clear.spots.begin(), clear.spots.end());
        out.clear.lanes.insert(out.clear.lanes.end(), clear.lanes.begin(), clear.lanes.end());
    }
    return out;
}

// Builds a complete viewable world in its constructor: engine and renderer, land and scenery,
// light and weather, then the camera. Both users check g_window before making one. The caller runs
// the frames.
struct WorldScene {
    WorldScene(const game::Landform& form, game::Biome biome, const std::string& weather) {
        engine = std::make_unique<eng::Engine>(eng::EngineOptions{.fixedRealStep = 1.0 / 60.0});
        render = &engine->addSystem(std::make_unique<eng::RenderSystem>(g_window.get()));
        const MapLevel level = levelOn(form.name);
        game::WorldRequest request{&form, biome, level.clear};
        // The clock starts after the catalogue has been read, so prepareMs and buildMs cover just
        // the two world calls and not the JSON loading in levelOn.
        const auto t0 = std::chrono::steady_clock::now();
        game::PreparedWorld prepared = game::prepareWorldMap(request);
        const auto t1 = std::chrono::steady_clock::now();
        game::buildWorldMap(prepared, nullptr);
        const auto t2 = std::chrono::steady_clock::now();
        prepareMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        buildMs = std::chrono::duration<double, std::milli>(t2 - t1).count();

        using namespace eng;
        RenderSettings& rs = RenderSettings::active();
        // Any weather other than "Night" gets the daytime sun and sky exposure here; what sets
        // Rainy apart from Sunny is left to WeatherLook, which is given the name below.
        const bool night = weather == "Night";
        rs.skybox->setFloat("_Exposure", night ? 0.03f : 1.36f);
        GameObject* sun = GameObject::create("DirectionalLight");
        sun->transform().setEulerAngles({50.0f, -30.0f, 0.0f});
        sun->addComponent<Light>(glm::vec3(1.0f, 0.96f, 0.88f), night ? 0.0f : 1.5f);
        auto* look = GameObject::create("Weather")->addComponent<game::WeatherLook>();
        look->weather = weather;
        look->environment = biomeName(biome);

        GameObject* player = GameObject::create("Main Camera");
        player->setTag("MainCamera");
        camera = player->addComponent<Camera>();
        camera->setFieldOfView(g_fov);
        const eng::Heightfield& h = prepared.land->heights;
        // Eye height is 1.7 above the land at the spawn, and the target is 1 above the land at the
        // look point. With the default level the eye stands at (0, height + 1.7, -60) and looks at
        // (0, height + 1, 0).
        const glm::vec3 eye(level.spawn.x, h.heightAt(level.spawn.x, level.spawn.y) + 1.7f, level.spawn.y);
        const glm::vec3 target(level.look.x, h.heightAt(level.look.x, level.look.y) + 1.0f, level.look.y);
        player->transform().setPosition(eye);
        player->transform().lookAt(target);
        if (!g_closeUp.empty()) {
            // Takes the first renderer whose mesh has the requested name; if none has, the spawn
            // view stays. The offset of 7 along both x and z puts the camera about 9.9 m away (the
            // root of 98), level with the point 4 m up that it looks at.
            for (const auto& ref : eng::MeshRenderer::all()) {
                if (const eng::MeshRenderer* r = ref.get(); r && r->mesh() && r->mesh()->name == g_closeUp) {
                    const glm::vec3 at = r->transform().position();
                    player->transform().setPosition(at + glm::vec3(7.0f, 4.0f, 7.0f));
                    player->transform().lookAt(at + glm::vec3(0.0f, 4.0f, 0.0f));
                    break;
                }
            }
        }
        // Has to follow lookAt, which sets the whole rotation and would wipe out the added pitch.
        // It tilts the close-up view too.
        if (g_pitch != 0.0f) {
            player->transform().setEulerAngles(player->transform().eulerAngles() +
                                               glm::vec3(g_pitch, 0.0f, 0.0f));
        }
    }

    // Owns the render system that the pointer below refers to, so that pointer is good only while
    // this scene lives.
    std::unique_ptr<eng::Engine> engine;
    eng::RenderSystem* render = nullptr;
    eng::Camera* camera = nullptr;
    double prepareMs = 0.0, buildMs = 0.0;
};

// The worlds the mission scenes prepare: each mode's maps in each environment.
const std::vector<game::MissionWorld>& missionWorlds() {
    // Loaded once, on the first call. That call comes from the registration of BM_WorldMapLoad,
    // before main runs, so nothing here may depend on the command line.
    static const std::vector<game::MissionWorld> worlds = [] {
        std::string error;
        const auto catalogue = game::loadLevels(std::string(ZK_DATA_DIR) + "/levels.json", {}, error);
        return catalogue ? game::everyMissionWorld(*catalogue) : std::vector<game::MissionWorld>{};
    }();
    return worlds;
}

// Preparing and building a mission's world as its scene does, the navmesh read from the build's bake
// (a map's first play) or built (a game without the bake), with each part's share: the land, its
// terrain and water, the scenery, the navmesh, and the scene objects made from them.
void BM_WorldMapLoad(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    // The first argument is an index into missionWorlds(); the second is 0 for the baked navmesh
    // and 1 for building it.
    const game::MissionWorld& world = missionWorlds()[static_cast<std::size_t>(state.range(0))];
    const bool shipped = state.range(1) == 0;
    eng::setShippedNavMeshDirectory(shipped ? ZK_BUILD_NAVMESH_DIR : "");
    // The progress the preparation reports as it finishes the land, the terrain and water, the
    // scenery and the navmesh.
    constexpr float kStageEnds[] = {0.2f, 0.3f, 0.45f, 0.95f};
    // The first four names pair by index with kStageEnds. The fifth has no progress value, as it
    // is the time of buildWorldMap, so a new stage needs an entry in both arrays at the same
    // position.
    constexpr const char* kShares[] = {"land_ms", "terrain_water_ms", "scenery_ms", "navmesh_ms",
                                       "objects_ms"};
    double shares[std::size(kShares)] = {};
    bool fromBake = true;
    for (auto _ : state) {
        // A fresh engine for each load keeps one world's objects out of the next. Its creation and
        // teardown fall inside the timed loop, so the benchmark's own time includes them while the
        // shares below do not.
        eng::Engine engine(eng::EngineOptions{.fixedRealStep = 1.0 / 60.0});
        const Clock::time_point start = Clock::now();
        std::optional<Clock::time_point> ends[std::size(kStageEnds)];
        game::PreparedWorld prepared = game::prepareWorldMap(world.request, [&](float f) {
            for (std::size_t i = 0; i < std::size(kStageEnds); ++i) {
                // Keeps the first moment progress reaches each end. One report may close several
                // stages: if the first report were 0.3, both the land and the terrain would be
                // stamped, and the terrain's share would be close to zero.
                if (f >= kStageEnds[i] && !ends[i]) {
                    ends[i] = Clock::now();
                }
            }
        });
        const Clock::time_point preparedAt = Clock::now();
        game::buildWorldMap(prepared, nullptr);
        const Clock::time_point builtAt = Clock::now();
        Clock::time_point from = start;
        for (std::size_t i = 0; i < std::size(kStageEnds); ++i) {
            // A stage that was never reported ends when the preparation does. If reports stopped
            // at 0.3, the scenery would take all the remaining time and the navmesh would get
            // zero, so the shares still add up to the whole load.
            const Clock::time_point to = ends[i].value_or(preparedAt);
            shares[i] += std::chrono::duration<double, std::milli>(to - from).count();
            from = to;
        }
        shares[std::size(kStageEnds)] +=
            std::chrono::duration<double, std::milli>(builtAt - preparedAt).count();
        // One iteration that had to build its navmesh is enough to clear this for the whole run.
        fromBake = fromBake && prepared.navMeshSource.outcome == eng::NavCacheOutcome::Shipped;
    }
    eng::setShippedNavMeshDirectory("");
    // Turns the run into an error, so that times including a navmesh build aren't mistaken for
    // those of a baked load.
    if (shipped && !fromBake) {
        state.SkipWithError("the navmesh was built: the bake of " ZK_BUILD_NAVMESH_DIR
                            " misses this world (build the zk_navmeshes target)");
    }
    // The shares were summed over the iterations, so dividing gives the mean milliseconds for one
    // load.
    for (std::size_t i = 0; i < std::size(kShares); ++i) {
        state.counters[kShares[i]] = shares[i] / static_cast<double>(state.iterations());
    }
    state.SetLabel(world.label + (shipped ? " shipped" : " built"));
}
// Apply calls the lambda at registration, giving two runs for each world, baked first and then
// built. The iteration count is fixed at three because a single load is long.
BENCHMARK(BM_WorldMapLoad)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int i = 0; i < static_cast<int>(missionWorlds().size()); ++i) {
            b->Args({i, 0})->Args({i, 1});
        }
    })
    ->MeasureProcessCPUTime() // the land's rows and the navmesh's tiles are made on worker threads
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_WorldFrame(benchmark::State& state) {
    if (!g_window) {
        state.SkipWithError("no GL context");
        return;
    }
    // Set before the scene is made, so that building and drawing both happen under the preset
    // being measured.
    eng::QualitySettings::setLevel(static_cast<int>(state.range(1)));
    const game::Landform& form = game::landforms()[static_cast<std::size_t>(state.range(0))];
    WorldScene scene(form, game::Biome::Forest, "Sunny");
    // Untimed frames, to keep the work of the first draws out of the measurement.
    for (int i = 0; i < 5; ++i) {
        scene.engine->runFrame();
    }
    for (auto _ : state) {
        scene.engine->runFrame();
    }
    state.SetLabel(form.name + " / " + eng::QualitySettings::current().name);
    // These are the figures of the last frame drawn, not a mean over the run.
    state.counters["drawCalls"] = scene.render->stats().drawCalls;
    state.counters["triangles"] = scene.render->stats().triangles;
}
// Six landforms by two quality levels, twelve runs in all. The first list holds indices into
// game::landforms(), so it has to be changed by hand when maps are added or removed.
BENCHMARK(BM_WorldFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    std::string shot, env = "Forest", weather = "Sunny", only;
    int quality = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--shot=", 7) == 0) {
            shot = argv[i] + 7;
        } else if (std::strncmp(argv[i], "--env=", 6) == 0) {
            env = argv[i] + 6;
        } else if (std::strncmp(argv[i], "--weather=", 10) == 0) {
            weather = argv[i] + 10;
        } else if (std::strncmp(argv[i], "--map=", 6) == 0) {
            only = argv[i] + 6;
        } else if (std::strncmp(argv[i], "--atlas=", 8) == 0) {
            // Writes the picture and exits at once, before later arguments are read or a window is
            // made. stbi_write_png returns nonzero on success, hence the swap to an exit code.
            const auto atlas = game::plantAtlas();
            return stbi_write_png(argv[i] + 8, atlas->width, atlas->height, 4, atlas->rgba.data(),
                                  atlas->width * 4)
                       ? 0
                       : 1;
        } else if (std::strcmp(argv[i], "--plant-stats") == 0) {
            // Counts through the enum's values from 0 and stops after DryGrass, so a kind declared
            // after it would not be printed.
            for (int k = 0; k <= static_cast<int>(game::PlantKind::DryGrass); ++k) {
                const auto mesh = game::makePlant(static_cast<game::PlantKind>(k), 3);
                glm::vec3 n(0.0f);
                glm::vec4 c(0.0f);
                for (std::size_t v = 0; v < mesh->positions.size(); ++v) {
                    n += mesh->normals[v];
                    c += mesh->colours[v];
                }
                const float count = static_cast<float>(mesh->positions.size());
                std::printf("%-12s %6zu tris  normal %.2f %.2f %.2f  colour %.2f %.2f %.2f %.2f\n",
                            mesh->name.c_str(), mesh->triangleCount(), n.x / count, n.y / count, n.z / count,
                            c.r / count, c.g / count, c.b / count, c.a / count);
            }
            return 0;
        } else if (std::strncmp(argv[i], "--close-up=", 11) == 0) {
            g_closeUp = argv[i] + 11;
        } else if (std::strncmp(argv[i], "--fov=", 6) == 0) {
            g_fov = static_cast<float>(std::atof(argv[i] + 6));
        } else if (std::strncmp(argv[i], "--pitch=", 8) == 0) {
            g_pitch = static_cast<float>(std::atof(argv[i] + 8));
        } else if (std::strncmp(argv[i], "--quality=", 10) == 0) {
            // Used for pictures only; BM_WorldFrame sets the level from its own arguments.
            quality = std::atoi(argv[i] + 10);
        }
    }
    // Creation may fail. Pictures then end with exit code 1, while the benchmarks go on and
    // BM_WorldFrame reports that it was skipped.
    g_window = eng::Window::create({.title = "world bench", .width = 1280, .height = 720, .offscreen = true});
    if (!shot.empty()) {
        if (!g_window) {
            return 1;
        }
        eng::QualitySettings::setLevel(quality);
        // Any other name falls back to Forest.
        const game::Biome biome = env == "Snow"     ? game::Biome::Snow
                                  : env == "Desert" ? game::Biome::Desert
                                                    : game::Biome::Forest;
        for (const game::Landform& form : game::landforms()) {
            if (!only.empty() && form.name != only) {
                continue;
            }
            WorldScene scene(form, biome, weather);
            // Half a second of game time at the fixed step of 1/60 passes before the picture is
            // taken.
            for (int frame = 0; frame < 30; ++frame) {
                scene.engine->runFrame();
            }
            const std::string file = shot + "/" + form.name + "_" + env + "_" + weather + ".png";
            const eng::FrameImage image = scene.render->lastFrame();
            double luminance = 0.0;
            // Weighs red, green and blue by the Rec. 709 luminance factors, which add up to 1, so
            // the mean runs from 0 for black to 255 for white. Alpha is ignored.
            for (std::size_t p = 0; p + 3 < image.rgba.size(); p += 4) {
                luminance += 0.2126 * image.rgba[p] + 0.7152 * image.rgba[p + 1] + 0.0722 * image.rgba[p + 2];
            }
            // The floor of 1 keeps an empty image from dividing by zero; its mean is then 0.
            luminance /= std::max<double>(1.0, static_cast<double>(image.rgba.size() / 4));
            std::printf(
                "%s: prepare %.1f ms, build %.1f ms, %d draw calls, %d triangles, mean luminance %.1f\n",
                file.c_str(), scene.prepareMs, scene.buildMs, scene.render->stats().drawCalls,
                scene.render->stats().triangles, luminance);
            if (!scene.render->saveScreenshot(file)) {
                return 1;
            }
        }
        return 0;
    }
    // Sees the same arguments again. Initialize takes out the flags it knows and leaves the
    // others, such as --fov, without complaint.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Releases the window while main is still running instead of leaving it to the destruction of
    // globals. Each benchmark's scene, which holds a pointer to it, is gone by now.
    g_window.reset();
    return 0;
}
