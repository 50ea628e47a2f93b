/*
 * Renders small scenes offscreen and checks the renderer's counters or single pixels of the image.
 * Instance sets are compared with the draw calls of an empty scene, and the foliage and spot light
 * tests read the colour where a known world point lands. The fixture projects those points with
 * the camera, so a test must render a frame and store the image height before it asks for a row.
 */
#include "render_test_support.h"

#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_instances.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng::test {
namespace {

// Limits instead of an exact colour leave room for shading, while white or grey still fails on
// green and blue.
bool isRed(glm::u8vec4 p) {
    return p.r > 110 && p.g < 70 && p.b < 70;
}

glm::mat4 at(float x, float y, float z) {
    return glm::translate(glm::mat4(1.0f), {x, y, z});
}

class InstanceSets : public OffscreenRenderTest {
protected:
    int screenX(const glm::vec3& p) const { return static_cast<int>(m_camera->worldToScreenPoint(p).x); }
    int screenRow(const glm::vec3& p) const {
        // Screen y counts up from the bottom but image rows count down from the top, so y = 0 maps
        // to the last row, height - 1.
        return m_imageHeight - 1 - static_cast<int>(m_camera->worldToScreenPoint(p).y);
    }
    // Renders a frame to get its count, so call it before adding objects; otherwise their draws
    // would be part of the baseline.
    int skyOnlyDrawCalls() {
        frame();
        return m_render->stats().drawCalls;
    }
    int m_imageHeight = 0;
};

TEST_F(InstanceSets, ManyCopiesInOneDrawAndFarSetsSkipped) {
    const int sky = skyOnlyDrawCalls();
    GameObject* go = GameObject::create("Crates");
    auto* set = go->addComponent<MeshInstances>(
        makeBox(glm::vec3(0.5f)), Material::create(ShaderKind::Unlit, {0.9f, 0.05f, 0.05f, 1}),
        std::vector<glm::mat4>{at(-1.2f, 0, 5), at(0, 0, 5), at(1.2f, 0, 5)});
    FrameImage image = frame();
    m_imageHeight = image.height;
    EXPECT_EQ(m_render->stats().drawCalls, sky + 1);
    EXPECT_EQ(m_render->stats().triangles - 1, 3 * 12); // the sky is one triangle
    for (float x : {-1.2f, 0.0f, 1.2f}) {
        EXPECT_TRUE(isRed(image.pixel(screenX({x, 0, 5}), screenRow({x, 0, 5})))) << x;
    }
    // A set whose nearest copy lies beyond its draw distance is not drawn at all.
    set->maxDrawDistance = 3.0f;
    // A limit of 3 leaves out the copies at z = 5, and the limit of 10 below brings them back,
    // still in one draw.
    frame();
    EXPECT_EQ(m_render->stats().drawCalls, sky);
    set->maxDrawDistance = 10.0f;
    frame();
    EXPECT_EQ(m_render->stats().drawCalls, sky + 1);
    // Replacing the copies moves the bounds with them: all behind the camera, nothing is drawn.
    set->setInstances({at(0, 0, -6)});
    frame();
    EXPECT_EQ(m_render->stats().drawCalls, sky);
}

TEST_F(InstanceSets, FoliageIsCutOutByItsTextureAlpha) {
    // Left half opaque red, right half transparent.
    auto texture = std::make_shared<TextureData>();
    texture->width = texture->height = 8;
    for (int y = 0; y < 8; ++y) {
        // Both halves hold the same red and differ in alpha alone, so a missing cut-out would show
        // red on both sides.
        for (int x = 0; x < 8; ++x) {
            texture->rgba.insert(texture->rgba.end(),
                                 {230, 20, 20, static_cast<std::uint8_t>(x < 4 ? 255 : 0)});
        }
    }
    texture->revision = 1;
    texture->smooth = false;
    auto leaf = Material::create(ShaderKind::Foliage);
    leaf->setMainTexture(texture);
    RenderSettings::active().wind = {0.0f, 0.0f};
    GameObject* card = GameObject::create("Card");
    card->transform().setPosition({0.0f, 0.0f, 4.0f});
    // The plane is built lying flat and facing up; a quarter turn about x stands it across the
    // view.
    card->transform().setEulerAngles({-90.0f, 0.0f, 0.0f});
    card->addComponent<MeshRenderer>(makePlane(2.0f, 2.0f, 1), leaf);
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({30.0f, 0.0f, 0.0f});
    sun->addComponent<Light>(glm::vec3(1.0f), 1.0f);
    const FrameImage image = frame();
    m_imageHeight = image.height;
    const int row = screenRow({0, 0, 4});
    const glm::u8vec4 left = image.pixel(screenX({-0.6f, 0, 4}), row);
    const glm::u8vec4 right = image.pixel(screenX({0.6f, 0, 4}), row);
    // Either half may be the visible one, as that depends on how the plane's texture coordinates
    // run after the turn. Exactly one must be red.
    EXPECT_TRUE(isRed(left) != isRed(right)) << "one half of the card shows, the other is cut away";
}

TEST_F(InstanceSets, TheSpotLightLightsOnlyInsideItsCone) {
    // With ambient light at black and no longer taken from the sky, the torch is what lights the
    // wall, so a spot outside its cone must stay dark.
    RenderSettings::active().ambientColour = glm::vec3(0.0f);
    RenderSettings::active().ambientFollowsSky = false;
    GameObject* wall = GameObject::create("Wall");
    wall->transform().setPosition({0.0f, 0.0f, 6.0f});
    wall->addComponent<MeshRenderer>(makeBox({8.0f, 8.0f, 0.2f}), Material::create(ShaderKind::Lit));
    GameObject* torch = GameObject::create("Torch");
    auto* spot = torch->addComponent<Light>(glm::vec3(1.0f), 3.0f);
    spot->kind = LightKind::Spot;
    spot->spotAngle = 20.0f;
    spot->range = 30.0f;
    EXPECT_EQ(Light::sun(), nullptr) << "a spot light is never the sun";
    const FrameImage image = frame();
    m_imageHeight = image.height;
    const glm::u8vec4 centre = image.pixel(screenX({0, 0, 5.9f}), screenRow({0, 0, 5.9f}));
    // The wall's front face is at 6 - 0.1 = 5.9. A point 2.8 to the side there is about 25 degrees
    // off the axis, outside the cone of 20 but still on the wall, which reaches 4 to each side.
    const glm::u8vec4 outside = image.pixel(screenX({2.8f, 0, 5.9f}), screenRow({2.8f, 0, 5.9f}));
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(outside.r, 20);
}

} // namespace
} // namespace eng::test
