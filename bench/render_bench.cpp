// Rendering cost of a mission frame at 1280 x 720 offscreen (Mesa llvmpipe): noise terrain, 300 props,
// 10 skinned creatures of four kinds with distance labels, water, a sun with shadows, dust and the minimap
// camera, under a HUD overlay. Reports the draw calls and triangles of a frame as counters. The
// arguments are the quality preset and whether the heat-haze pass runs (the mission's distortion volume
// with a desert haze band round the player and a small exhaust plume in view). `bench_render --shot=FILE`
// also saves one frame as a PNG (with the haze unless --no-haze is given).
#include "combat/distortion.h"
#include "content/mission/mission_touches.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/text_3d.h"
#include "engine/window/window.h"
#include "platform/creature_ai/creature_model.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

// Made by main before any scene and null when creation failed. It owns the window; scenes only
// borrow the pointer, so it must outlive them.
std::unique_ptr<eng::Window> g_window;

// Creatures take their kind from i % 4, so ten of them make three each of the first two kinds and
// two each of the last two.
constexpr int kCreatures = 10;

// Sets up one engine with a renderer and the scene to draw, then advances it a frame at a time
// through step(). The renderer must exist before build(), which hands it the overlay, and build()
// must run before addHaze(), which places the haze from the camera.
struct MissionScene {
    explicit MissionScene(bool haze) {
        engine = std::make_unique<eng::Engine>(eng::EngineOptions{.fixedRealStep = 1.0 / 60.0});
        render = &engine->addSystem(std::make_unique<eng::RenderSystem>(g_window.get()));
        build();
        if (haze) {
            addHaze();
        }
    }

    void addHaze() {
        auto settings = std::make_shared<game::Distortion>();
        settings->enabled = true;
        settings->DownScaleFactor = 1;
        eng::GameObject* post = eng::GameObject::create("PostProcessing");
        post->addComponent<eng::PostProcessVolume>(std::make_shared<game::DistortionRenderer>(settings));
        // Read once, so the haze does not follow the camera. That is enough here, because step()
        // turns the camera but never moves it.
        eng::Transform& player = camera->transform();
        eng::GameObject* band = eng::GameObject::create("Desert");
        band->transform().setPosition(player.position() - glm::vec3(0.0f, 1.5f, 0.0f));
        game::addHeatHaze(band->transform(), glm::vec3(0.0f), 30.0f, 5.0f, 0.0045f);
        eng::GameObject* jeep = eng::GameObject::create("Jeep");
        // With the camera at z = -8, the plume sits at x = 2, z = 0, about 14 degrees off the
        // straight-ahead direction.
        jeep->transform().setPosition(player.position() + glm::vec3(2.0f, -1.5f, 8.0f));
        game::addHeatHaze(jeep->transform(), glm::vec3(0.0f), 0.35f, 1.3f, 0.012f);
    }

    void build() {
        using namespace eng;
        // Changes the active settings in place rather than a copy of its own. The skybox must
        // already be there, since its exposure is set straight away.
        RenderSettings& rs = RenderSettings::active();
        rs.skybox->setFloat("_Exposure", 1.36f);
        rs.fog.enabled = true;
        rs.fog.start = 80.0f;
        rs.fog.end = 450.0f;

        TerrainOptions options;
        options.flatRadius = 40.0f;
        options.flatHeight = 2.0f;
        // Kept as a member together with its height data, which the placements below look up so
        // that things stand on the ground.
        terrain = buildTerrain(options);
        GameObject* ground = GameObject::create("Terrain");
        ground->addComponent<MeshRenderer>(terrain.mesh, Material::create());

        GameObject* water = GameObject::create("Water");
        water->transform().setPosition({-60.0f, 3.5f, 70.0f});
        water
            ->addComponent<MeshRenderer>(makePlane(60, 40, 1),
                                         Material::create(ShaderKind::Water, {0.2f, 0.45f, 0.6f, 1}))
            ->castShadows = false;

        GameObject* sun = GameObject::create("Sun");
        sun->transform().setEulerAngles({50.0f, -30.0f, 0.0f});
        sun->addComponent<Light>(glm::vec3(1.0f, 0.96f, 0.88f), 1.5f);

        // The fixed seed gives the same scene for each run. Props and creatures draw from this one
        // generator in turn, so an extra draw anywhere moves everything placed after it.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> spread(-150.0f, 150.0f), turn(0.0f, 360.0f), size(0.7f, 1.4f);
        // Meshes and materials are created once and shared by all the props. Creating them inside
        // the loop would give the renderer hundreds of separate resources and measure a different
        // scene.
        auto trunk = makeCylinder(0.25f, 3.0f, 8, {0.4f, 0.28f, 0.18f, 1});
        auto crown = makeCone(1.8f, 4.5f, 10, {0.15f, 0.4f, 0.15f, 1});
        auto rock = makeSphere(1.0f, 8, 6, {0.5f, 0.5f, 0.48f, 1});
        auto bark = Material::create(), leaves = Material::create(), stone = Material::create();
        // Every third prop is a rock, a single object; the others are trees made of a parent with
        // two children. That gives 100 rocks and 200 trees, or 500 mesh renderers.
        for (int i = 0; i < 300; ++i) {
            glm::vec3 p{spread(rng), 0.0f, spread(rng)};
            // The height can be looked up only once x and z are drawn, so y starts as a
            // placeholder.
            p.y = terrain.heights.heightAt(p.x, p.z);
            GameObject* prop = GameObject::create(i % 3 == 2 ? "Rock" : "Tree");
            prop->transform().setPosition(p);
            prop->transform().setEulerAngles({0.0f, turn(rng), 0.0f});
            prop->transform().setLocalScale(glm::vec3(size(rng)));
            if (i % 3 == 2) {
                prop->addComponent<MeshRenderer>(rock, stone);
                continue;
            }
            // Trunk and crown are children, so they inherit the tree's turn and scale. The offsets
            // scale too: at size 1.4 the trunk's 1.5 becomes 2.1.
            GameObject* t = GameObject::create("Trunk", &prop->transform());
            t->transform().setLocalPosition({0.0f, 1.5f, 0.0f});
            t->addComponent<MeshRenderer>(trunk, bark);
            GameObject* c = GameObject::create("Crown", &prop->transform());
            c->transform().setLocalPosition({0.0f, 4.5f, 0.0f});
            c->addComponent<MeshRenderer>(crown, leaves);
        }

        // The hunted creatures: skinned bodies of four kinds, each kind sharing its mesh and skin, posed by
        // their animators (so a herd of a kind is one instanced draw per pass).
        const char* kindNames[] = {"Raptor", "Triceratops", "Deer", "Boar"};
        const glm::vec3 skins[] = {
            {0.55f, 0.42f, 0.25f}, {0.5f, 0.48f, 0.38f}, {0.6f, 0.42f, 0.25f}, {0.3f, 0.24f, 0.2f}};
        CreatureKind kinds[4];
        // Kinds and skins share the index k. The first kind is the only biped and the second the
        // only one of double size.
        for (int k = 0; k < 4; ++k) {
            kinds[k].name = kindNames[k];
            kinds[k].shape = k == 0 ? CreatureShape::Biped : CreatureShape::Quadruped;
            kinds[k].size = k == 1 ? 2.0f : 1.0f;
            kinds[k].colour = skins[k];
            creatureSkins[k] = Material::create(ShaderKind::Lit, glm::vec4(skins[k], 1.0f));
        }
        for (int i = 0; i < kCreatures; ++i) {
            // Spreads the creatures to the side and ever deeper: creature 0 stands at x = 0, z =
            // 20, creature 5 near x = 30, z = 40 and creature 9 near x = 14.5, z = 56.
            const float a = static_cast<float>(i) * 0.31f;
            glm::vec3 p{std::sin(a) * (15.0f + static_cast<float>(i) * 3.0f), 0.0f,
                        20.0f + static_cast<float>(i) * 4.0f};
            p.y = terrain.heights.heightAt(p.x, p.z);
            GameObject* root = GameObject::create("Creature");
            root->transform().setPosition(p);
            root->transform().setEulerAngles({0.0f, turn(rng), 0.0f});
            const CreatureModel model = buildCreatureModel(*root, kinds[i % 4], creatureSkins[i % 4]);
            // The animator is expected on the root once buildCreatureModel has run, so this line
            // cannot move above that call.
            root->getComponent<Animator>()->setBool(Animator::kIdle, true);
            GameObject* label = GameObject::create("Distance", &root->transform());
            label->transform().setLocalPosition({0.0f, model.height + 0.5f, 0.0f});
            // The text is fixed when the scene is built, from "10 m" to "46 m", and is not the
            // real distance. Each creature therefore has a different string to draw.
            label->addComponent<Text3D>(std::to_string(10 + i * 4) + " m", 0.8f)->colour = {1.0f, 0.9f, 0.3f,
                                                                                            1.0f};
        }

        GameObject* dust = GameObject::create("Dust");
        dust->transform().setPosition({0.0f, terrain.heights.heightAt(0.0f, 12.0f) + 0.5f, 12.0f});
        // Both effects are kept as members because step() starts them again at intervals.
        dustFx = dust->addComponent<ParticleEffect>(ParticlePreset::Dust);
        GameObject* skull = GameObject::create("Skull_Particle");
        skull->transform().setPosition({-3.0f, terrain.heights.heightAt(-3.0f, 16.0f) + 0.5f, 16.0f});
        skullFx = skull->addComponent<ParticleEffect>(ParticlePreset::Skull);

        // The player is just this camera, 2.5 m above the ground at z = -8.
        GameObject* player = GameObject::create("Main Camera");
        player->setTag("MainCamera");
        camera = player->addComponent<Camera>();
        camera->setFieldOfView(55.0f);
        player->transform().setPosition({0.0f, terrain.heights.heightAt(0.0f, -8.0f) + 2.5f, -8.0f});

        // A second camera, looking straight down from 120 m into its own 256 x 256 texture, so the
        // scene is also drawn from above for the minimap.
        GameObject* mapCam = GameObject::create("MapCam");
        mapCam->setTag("MapCam");
        mapCam->transform().setPosition({0.0f, 120.0f, 0.0f});
        mapCam->transform().setEulerAngles({90.0f, 0.0f, 0.0f});
        Camera* minimap = mapCam->addComponent<Camera>();
        minimap->orthographic = true;
        minimap->orthographicSize = 60.0f;
        minimap->targetTexture = RenderTexture::create(256, 256);
        minimap->clearFlags = CameraClear::SolidColour;

        // Quads are given by two opposite corners in pixels of the 1280 x 720 view: a dark bar
        // with a red one on it, the minimap, and a crosshair whose two strokes cross at the
        // centre, (640, 360).
        hud.addQuad({20, 20}, {420, 56}, {0, 0}, {1, 1}, {0.0f, 0.0f, 0.0f, 0.45f}, nullptr);
        hud.addQuad({24, 24}, {330, 52}, {0, 0}, {1, 1}, {0.85f, 0.15f, 0.1f, 0.9f}, nullptr);
        // Uses the minimap camera's texture, so the camera and its target must be set up first.
        hud.addQuad({1030, 470}, {1260, 700}, {0, 0}, {1, 1}, {1, 1, 1, 1},
                    minimap->targetTexture->texture());
        hud.addQuad({636, 340}, {644, 380}, {0, 0}, {1, 1}, {1, 1, 1, 0.9f}, nullptr);
        hud.addQuad({620, 356}, {660, 364}, {0, 0}, {1, 1}, {1, 1, 1, 0.9f}, nullptr);
        // Passed by address once, while the list itself never changes afterwards. It must stay
        // alive for as long as frames are drawn.
        render->setOverlay(&hud);
    }

    void step(int frame) {
        // Look around slowly so that culling and shadows see a changing view.
        camera->transform().setEulerAngles({6.0f, std::sin(static_cast<float>(frame) * 0.01f) * 25.0f, 0.0f});
        // Frame 0 qualifies, so the effects start with the first frame and are started again after
        // each simulated second.
        if (frame % 60 == 0) {
            dustFx->play();
            skullFx->play();
        }
        engine->runFrame();
    }

    std::unique_ptr<eng::Engine> engine;
    eng::RenderSystem* render = nullptr;
    eng::Terrain terrain;
    eng::Camera* camera = nullptr;
    eng::ParticleEffect* dustFx = nullptr;
    eng::ParticleEffect* skullFx = nullptr;
    std::shared_ptr<eng::Material> creatureSkins[4];
    eng::DrawList2D hud;
};

// The arguments are the quality level and the haze switch. The level is set before the scene is
// built, so the scene is created as well as drawn under it.
void BM_MissionFrame(benchmark::State& state) {
    if (!g_window) {
        state.SkipWithError("no GL context");
        return;
    }
    eng::QualitySettings::setLevel(static_cast<int>(state.range(0)));
    MissionScene scene(state.range(1) != 0);
    int frame = 0;
    // Five untimed frames come first, so costs that fall only on the opening frames stay out of
    // the average. The frame counter carries on into the timed loop, which keeps the camera's
    // motion continuous.
    for (int i = 0; i < 5; ++i) {
        scene.step(frame++);
    }
    for (auto _ : state) {
        scene.step(frame++);
    }
    state.SetLabel(std::string(eng::QualitySettings::current().name) + (state.range(1) ? " haze" : ""));
    // Read once after the loop, so the counters describe the last frame drawn and not an average.
    // The view turns from frame to frame, so they can vary with the number of iterations.
    state.counters["drawCalls"] = scene.render->stats().drawCalls;
    state.counters["triangles"] = scene.render->stats().triangles;
    state.counters["renderers"] = scene.render->stats().renderersDrawn;
}
// Six runs, three quality levels with and without haze, each lasting at least two seconds so that
// the average covers a range of views.
BENCHMARK(BM_MissionFrame)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    std::string shot;
    bool haze = true;
    for (int i = 1; i < argc; ++i) {
        // 7 is the length of "--shot=", so "--shot=out.png" leaves "out.png". An empty name counts
        // as no screenshot, and the benchmarks run as usual.
        if (std::strncmp(argv[i], "--shot=", 7) == 0) {
            shot = argv[i] + 7;
        } else if (std::strcmp(argv[i], "--no-haze") == 0) {
            // Affects the screenshot only; the benchmarks take their haze setting from their own
            // arguments.
            haze = false;
        }
    }
    // A failed creation ends the screenshot run with exit code 1, while in a benchmark run each
    // case is skipped with an error.
    g_window =
        eng::Window::create({.title = "render bench", .width = 1280, .height = 720, .offscreen = true});
    if (!shot.empty()) {
        if (!g_window) {
            return 1;
        }
        MissionScene scene(haze);
        // 40 frames give the particles time to develop; by the last one the camera has turned
        // about 9.5 degrees.
        for (int frame = 0; frame < 40; ++frame) {
            scene.step(frame);
        }
        // The exit code tells whether the image was saved. The scene is local, so it is destroyed
        // before the global window.
        return scene.render->saveScreenshot(shot) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The scenes are gone by now, so the window can be released here, while main is still running,
    // rather than during static destruction.
    g_window.reset();
    return 0;
}
