// The minimap on the GPU: its camera draws the ground and scenery round the player from above, north up,
// into the texture the HUD shows.
#include "content/mission/mission_map_hud.h"

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_test_support.h"
#include "game/game_manager.h"

namespace {

class MissionMapRender : public eng::test::OffscreenRenderTest {
protected:
    static eng::GameObject* patch(const char* name, glm::vec3 at, glm::vec3 size, glm::vec4 colour,
                                  int layer = eng::layers::kMapMarker) {
        eng::GameObject* go = eng::GameObject::create(name);
        go->setLayer(layer);
        go->transform().setPosition(at);
        go->addComponent<eng::MeshRenderer>(eng::makeBox(size),
                                            eng::Material::create(eng::ShaderKind::Unlit, colour));
        return go;
    }
};

TEST_F(MissionMapRender, TheMapTextureShowsTheGroundFromAboveNorthUp) {
    // Green ground (the map's copy), a red block 30 m east of the player and a blue one 30 m north.
    patch("Ground", {0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 400.0f}, {0.1f, 0.7f, 0.1f, 1.0f});
    patch("East", {30.0f, 1.0f, 0.0f}, {10.0f, 2.0f, 10.0f}, {0.9f, 0.05f, 0.05f, 1.0f}, eng::layers::kWater);
    patch("North", {0.0f, 1.0f, 30.0f}, {10.0f, 2.0f, 10.0f}, {0.05f, 0.1f, 0.9f, 1.0f},
          eng::layers::kScenery);
    // Small things on the default layer (grass, props) stay off the map: a white block 30 m west.
    patch("Prop", {-30.0f, 1.0f, 0.0f}, {10.0f, 2.0f, 10.0f}, glm::vec4(1.0f), 0);
    eng::GameObject* player = eng::GameObject::create("Player");
    player->transform().setPosition({0.0f, 1.0f, 0.0f});
    auto* m = eng::GameObject::create("GameManager")->addComponent<game::GameManager>();
    m->setEnabled(false);
    m->player = player;
    eng::GameObject* canvas = eng::GameObject::create("Canvas");
    const game::MissionMap map = game::buildMissionMapHud(*m, canvas->transform());
    ASSERT_NE(map.camera, nullptr);

    // The map picture as a square on the left of the 320 x 180 frame (canvas 1280 x 720).
    eng::DrawList2D overlay;
    overlay.addQuad({0, 0}, {720, 720}, {0, 0}, {1, 1}, glm::vec4(1.0f), map.picture->texture());
    m_render->setOverlay(&overlay);
    frame();
    const eng::FrameImage image = frame(); // the rig has followed the player
    m_render->setOverlay(nullptr);

    const float metres = 180.0f / (2.0f * game::MissionMapOptions{}.mapHalfSize); // pixels per metre
    const auto at = [&](float east, float north) {
        return image.pixel(static_cast<int>(90.0f + east * metres), static_cast<int>(90.0f - north * metres));
    };
    const auto red = [](glm::u8vec4 p) { return p.r > 150 && p.g < 60 && p.b < 60; };
    const auto blue = [](glm::u8vec4 p) { return p.b > 150 && p.r < 60 && p.g < 80; };
    const auto green = [](glm::u8vec4 p) { return p.g > 120 && p.r < 60 && p.b < 60; };
    EXPECT_TRUE(red(at(30.0f, 0.0f))) << "east is to the right";
    EXPECT_TRUE(blue(at(0.0f, 30.0f))) << "north is up";
    EXPECT_TRUE(green(at(-30.0f, 0.0f))) << "the prop on the default layer is not drawn";
    EXPECT_TRUE(green(at(0.0f, -30.0f)));
    const glm::u8vec4 centre = at(0.0f, 0.0f);
    EXPECT_TRUE(centre.r > 200 && centre.g > 200 && centre.b > 200) << "the player's arrow";
}

} // namespace
