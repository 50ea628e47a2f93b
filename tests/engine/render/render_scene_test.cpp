/*
 * Renders small scenes offscreen and judges them by single pixels, draw statistics and the error
 * log. The RenderScene fixture adds one red unlit box in front of the camera; a test changes the
 * scene, calls frame() for an image of 320 x 180, and reads pixels through the loose colour
 * predicates below. The overlay is handed over as a plain pointer and the quality level is global,
 * so tests that set them reset them before they end. The last tests leave that fixture: one checks
 * shader headers and the ES programs, the other runs the render system with no window.
 */
#include "render_test_support.h"

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/quality_settings.h"
#include "engine/render/shader_sources.h"
#include "engine/render/text_3d.h"

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace eng::test {
namespace {

// The four predicates exclude one another and leave wide gaps between them, so a blended edge
// pixel such as (100, 60, 60) matches none of them.
bool isRed(glm::u8vec4 p) {
    return p.r > 110 && p.g < 70 && p.b < 70;
}
bool isSkyBlue(glm::u8vec4 p) {
    return p.b > 180 && p.r < 80 && p.g < 120;
}
bool isWhite(glm::u8vec4 p) {
    return p.r > 240 && p.g > 240 && p.b > 240;
}
bool isGreen(glm::u8vec4 p) {
    return p.g > 180 && p.r < 60 && p.b < 60;
}

std::shared_ptr<TextureData> solidTexture(glm::u8vec4 colour) {
    // Sixteen equal texels, 4 x 4, so filtering between them cannot change the colour wherever the
    // quad is sampled.
    auto t = std::make_shared<TextureData>();
    t->width = t->height = 4;
    for (int i = 0; i < 16; ++i) {
        t->rgba.insert(t->rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    }
    t->revision = 1;
    return t;
}

class RenderScene : public OffscreenRenderTest {
protected:
    void SetUp() override {
        OffscreenRenderTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before the scene is built. GoogleTest then leaves out the test body, and the two
        // pointers below stay null.
        if (IsSkipped()) {
            return;
        }
        m_box = GameObject::create("Box");
        m_box->transform().setPosition({0.0f, 0.0f, 4.0f});
        // Unlit, so the box is red without any light in the scene and tests can use it as a fixed
        // mark.
        m_boxRenderer = m_box->addComponent<MeshRenderer>(
            makeBox(), Material::create(ShaderKind::Unlit, {0.9f, 0.05f, 0.05f, 1}));
    }

    // Width in pixels of the red run through the centre row.
    int redWidth(const FrameImage& image) {
        // Counts every red pixel of row 90, not the longest run; it equals the box's width as long
        // as nothing else red crosses that row.
        int count = 0;
        for (int x = 0; x < image.width; ++x) {
            count += isRed(image.pixel(x, image.height / 2)) ? 1 : 0;
        }
        return count;
    }

    GameObject* m_box = nullptr;
    MeshRenderer* m_boxRenderer = nullptr;
};

TEST_F(RenderScene, DrawsBoxInFrontOfSkyUnderTheOverlay) {
    DrawList2D overlay; // canvas 1280 x 720 on a 320 x 180 frame: a quarter scale
    overlay.addQuad({40, 40}, {200, 160}, {0, 0}, {1, 1}, glm::vec4(1.0f), nullptr);
    // A half-filled image: only the left half of its rectangle (1000..1200) is drawn.
    overlay.addQuad({1000, 500}, {1100, 700}, {0, 0}, {0.5f, 1}, glm::vec4(1.0f),
                    solidTexture({0, 220, 0, 255}));
    // The render system is given the address of a local list, so it must be cleared again before
    // the test returns.
    m_render->setOverlay(&overlay);

    const FrameImage image = frame();
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 180);
    EXPECT_TRUE(isRed(image.pixel(160, 90)));
    EXPECT_TRUE(isSkyBlue(image.pixel(300, 4)));
    // At a quarter scale the first quad covers columns 10 to 50 and rows 10 to 40: (30, 25) is its
    // middle, and (60, 25) lies just past its right edge.
    EXPECT_TRUE(isWhite(image.pixel(30, 25)));
    // The half-filled image spans columns 250 to 275. Column 287 would be in the right half of its
    // full rectangle, which must stay empty.
    EXPECT_TRUE(isGreen(image.pixel(262, 150)));
    EXPECT_FALSE(isGreen(image.pixel(287, 150)));
    EXPECT_FALSE(isWhite(image.pixel(60, 25)));
    m_render->setOverlay(nullptr);
}

TEST_F(RenderScene, HiddenRendererDrawsNothing) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing and
        // get the objects as arguments.
        void (*hide)(GameObject&, MeshRenderer&);
    };
    const Case cases[] = {
        {"inactive object", [](GameObject& go, MeshRenderer&) { go.setActive(false); }},
        {"disabled renderer", [](GameObject&, MeshRenderer& r) { r.setEnabled(false); }},
        {"camera skips its layer", [](GameObject& go, MeshRenderer&) { go.setLayer(9); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves the box hidden in its own way, so all three ways are undone first. The
        // red pixel asserted below proves that the box is back before it is hidden again.
        m_box->setActive(true);
        m_boxRenderer->setEnabled(true);
        m_box->setLayer(0);
        // Every layer but 9 is seen: the box shows on layer 0 and vanishes when the third case
        // moves it to layer 9.
        m_camera->cullingMask = ~(1u << 9);
        ASSERT_TRUE(isRed(frame().pixel(160, 90)));
        c.hide(*m_box, *m_boxRenderer);
        const FrameImage image = frame();
        EXPECT_TRUE(isSkyBlue(image.pixel(160, 70)));
        EXPECT_EQ(m_render->stats().renderersDrawn, 0);
    }
}

TEST_F(RenderScene, NarrowerFieldOfViewEnlargesTheBox) {
    m_camera->setFieldOfView(60.0f);
    const int wide = redWidth(frame());
    m_camera->setFieldOfView(30.0f);
    const int narrow = redWidth(frame());
    // Guards the ratio below: with only a few pixels, or none, one pixel more or less would decide
    // the result.
    ASSERT_GT(wide, 10);
    // On-screen size goes with 1 / tan(fov / 2): tan 30 / tan 15 = 2.15.
    EXPECT_NEAR(static_cast<double>(narrow) / wide, 2.15, 0.2);
}

TEST_F(RenderScene, FoliageAtTheEyeDithersAwayAndThroughAScopeFarther) {
    m_box->setActive(false);
    RenderSettings::active().wind = glm::vec2(0.0f);
    auto leaves = Material::create(ShaderKind::Foliage, {0.9f, 0.1f, 0.1f, 1.0f});
    GameObject* bush = GameObject::create("Bush");
    bush->addComponent<MeshRenderer>(makeBox({40.0f, 40.0f, 0.01f}), leaves);
    struct Case {
        float distance, fieldOfView;
        bool seen;
    };
    // The zoom counts, not the distance alone. Going from 60 to 6 degrees enlarges by tan 30 / tan
    // 3 = 11, so 3 m through the scope looks like 0.27 m and the leaves go, while 40 m looks like
    // 3.6 m and they stay.
    const Case cases[] = {
        {0.45f, 60.0f, false}, {3.0f, 60.0f, true}, {3.0f, 6.0f, false}, {40.0f, 6.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " m, " << c.fieldOfView << " degrees");
        bush->transform().setPosition({0.0f, 0.0f, c.distance});
        m_camera->setFieldOfView(c.fieldOfView);
        const FrameImage image = frame();
        // The block in the middle has 40 x 40 = 1600 pixels: hidden sky means under 5 % of them
        // blue, and leaves gone means over 75 %, which leaves room for a few dithered dots.
        int sky = 0;
        for (int y = 70; y < 110; ++y) {
            for (int x = 140; x < 180; ++x) {
                sky += isSkyBlue(image.pixel(x, y)) ? 1 : 0;
            }
        }
        if (c.seen) {
            EXPECT_LT(sky, 80) << "the leaves hide the sky";
        } else {
            EXPECT_GT(sky, 1200) << "the leaves are gone from the view";
        }
    }
}

TEST_F(RenderScene, ManyPropsSharingMeshAndMaterialCostFewDrawCalls) {
    auto mesh = makeBox(glm::vec3(0.2f));
    auto material = Material::create(ShaderKind::Lit, {0.3f, 0.6f, 0.2f, 1});
    // Fifteen rows of twenty: x runs from -10 to 9 and z from 6 to 20, so prop 45 stands at x =
    // -5, z = 8.
    for (int i = 0; i < 300; ++i) {
        GameObject* prop = GameObject::create("Prop");
        prop->transform().setPosition(
            {static_cast<float>(i % 20) - 10.0f, -1.5f, 6.0f + static_cast<float>(i / 20)});
        prop->addComponent<MeshRenderer>(mesh, material);
    }
    frame();
    // Fewer than 300 are allowed, since the ends of the near rows may lie outside the view and be
    // culled.
    EXPECT_GE(m_render->stats().renderersDrawn, 250);
    // Sky, red box, one instanced call for the props, the composite pass, shadow-map calls.
    EXPECT_LE(m_render->stats().drawCalls, 8);
}

TEST_F(RenderScene, ChangingASharedMaterialRecoloursEveryUser) {
    m_box->transform().setPosition({-1.2f, 0.0f, 4.0f});
    GameObject* twin = GameObject::create("Twin");
    twin->transform().setPosition({1.2f, 0.0f, 4.0f});
    // The twin takes the same mesh and material objects, not copies; that is what the colour
    // change below depends on.
    twin->addComponent<MeshRenderer>(m_boxRenderer->mesh(), m_boxRenderer->material());
    FrameImage image = frame();
    // Only x is needed from the projection: both boxes stand at y = 0, which is the middle row,
    // 90.
    const glm::vec3 left = m_camera->worldToScreenPoint({-1.2f, 0.0f, 4.0f});
    const glm::vec3 right = m_camera->worldToScreenPoint({1.2f, 0.0f, 4.0f});
    ASSERT_TRUE(isRed(image.pixel(static_cast<int>(left.x), 90)));
    ASSERT_TRUE(isRed(image.pixel(static_cast<int>(right.x), 90)));
    // Set through the first box's renderer alone; the twin must follow without being touched.
    m_boxRenderer->material()->setColour({0.0f, 0.9f, 0.0f, 1.0f});
    image = frame();
    EXPECT_TRUE(isGreen(image.pixel(static_cast<int>(left.x), 90)));
    EXPECT_TRUE(isGreen(image.pixel(static_cast<int>(right.x), 90)));
}

TEST_F(RenderScene, ParticlesAndTextDrawAsTwoBatches) {
    m_box->setActive(false);
    GameObject* label = GameObject::create("Label");
    label->transform().setPosition({0.0f, 0.6f, 3.0f});
    label->addComponent<Text3D>("WWWW", 0.8f)->colour = {1.0f, 1.0f, 1.0f, 1.0f};
    GameObject* dust = GameObject::create("Dust");
    dust->transform().setPosition({0.0f, -0.6f, 3.0f});
    dust->addComponent<ParticleEffect>(ParticlePreset::Dust)->play();
    // Called on the spot to count the calls of a frame with neither label nor dust. Measuring this
    // base keeps the test free of how many passes a bare frame takes.
    const int skyOnly = [&] {
        label->setActive(false);
        dust->setActive(false);
        frame();
        return m_render->stats().drawCalls;
    }();
    label->setActive(true);
    dust->setActive(true);
    const FrameImage image = frame();
    // One call for all glyphs and one for all particles, however many sprites each of them has.
    EXPECT_EQ(m_render->stats().drawCalls, skyOnly + 2);
    EXPECT_GT(m_render->stats().sprites, 10);
    // Screen points count y upwards from the bottom, image rows count down from the top: in a
    // frame 180 high, y = 60 is row 179 - 60 = 119.
    const int textRow =
        image.height - 1 - static_cast<int>(m_camera->worldToScreenPoint({0.0f, 0.6f, 3.0f}).y);
    const int dustRow =
        image.height - 1 - static_cast<int>(m_camera->worldToScreenPoint({0.0f, -0.6f, 3.0f}).y);
    int bright = 0, dusty = 0;
    for (int x = 100; x < 220; ++x) {
        bright += isWhite(image.pixel(x, textRow)) ? 1 : 0;
        // With the box inactive only sky lies behind the dust, so any pixel that is not sky blue
        // counts as dust, however faint its tint.
        dusty += isSkyBlue(image.pixel(x, dustRow)) ? 0 : 1;
    }
    EXPECT_GT(bright, 5) << "white glyphs above the centre";
    EXPECT_GT(dusty, 20) << "dust below the centre";
}

TEST_F(RenderScene, SunCastsShadowsOnlyWhenTheQualityPresetHasThem) {
    // Raised above the origin, with the sun straight overhead, the box throws its shadow on the
    // origin, while a point 2.5 to the side stays in the light.
    m_box->transform().setPosition({0.0f, 1.5f, 0.0f});
    GameObject* ground = GameObject::create("Ground");
    ground->addComponent<MeshRenderer>(makePlane(20, 20), Material::create(ShaderKind::Lit, glm::vec4(0.8f)));
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({90.0f, 0.0f, 0.0f}); // shining straight down
    sun->addComponent<Light>(glm::vec3(1.0f), 1.0f);
    m_cameraObject->transform().setPosition({0.0f, 5.0f, -5.0f});
    m_cameraObject->transform().lookAt(glm::vec3(0.0f));

    for (int level : {0, 2}) {
        SCOPED_TRACE(QualitySettings::names()[static_cast<std::size_t>(level)]);
        QualitySettings::setLevel(level);
        const FrameImage image = frame();
        const glm::vec3 under = m_camera->worldToScreenPoint({0.0f, 0.0f, 0.0f});
        const glm::vec3 beside = m_camera->worldToScreenPoint({2.5f, 0.0f, 0.0f});
        const auto at = [&](const glm::vec3& s) {
            // Screen points are in units of the camera's screen, which need not have the size of
            // the image, so both axes are scaled before the pixel is looked up.
            const float scale = static_cast<float>(image.width) / static_cast<float>(Camera::screenSize().x);
            return image.pixel(static_cast<int>(s.x * scale),
                               image.height - 1 - static_cast<int>(s.y * scale));
        };
        const int dark = at(under).g, lit = at(beside).g;
        EXPECT_EQ(m_render->stats().shadows, level == 2);
        if (level == 2) {
            // Compared as a ratio, so the exact brightness does not matter: with 200 beside the
            // box, the shadow must be darker than 140.
            EXPECT_LT(dark, lit * 0.7);
        } else {
            EXPECT_NEAR(dark, lit, 12);
        }
    }
    // The level outlives the test, so the default has to be put back for the tests that follow.
    QualitySettings::setLevel(QualitySettings::kDefaultLevel);
}

// The ground splats its layers by the masks of its vertex colour; the coarse ground of the Low preset
// reads fewer textures a fragment, but the same layers show where the masks put them.
TEST_F(RenderScene, GroundShowsItsLayersAlikeAtEveryQuality) {
    m_box->setActive(false);
    auto ground = Material::create(ShaderKind::Terrain);
    ground->setVector("_Grass", {0.15f, 0.6f, 0.1f, 1.0f});
    // Dry and fresh grass get the same colour, so the result does not depend on how the shader
    // mixes the two.
    ground->setVector("_DryGrass", {0.15f, 0.6f, 0.1f, 1.0f});
    ground->setVector("_Dirt", {0.4f, 0.3f, 0.2f, 0.0f}); // no dirt patches
    ground->setVector("_Rock", {0.5f, 0.5f, 0.5f, 0.5f});
    ground->setVector("_Snow", {0.95f, 0.95f, 0.97f, 1.0f});
    // Left moist grass, right snow (the masks: r moisture, g mud, b sand, a snow).
    GameObject* grass = GameObject::create("Grass");
    grass->transform().setPosition({-3.0f, 0.0f, 0.0f});
    // The two planes share one material and differ only in the fourth component of the vertex
    // colour, so the difference between them can come only from the snow mask.
    grass->addComponent<MeshRenderer>(makePlane(6, 6, 4, {1.0f, 0.0f, 0.0f, 0.0f}), ground);
    GameObject* snow = GameObject::create("Snow");
    snow->transform().setPosition({3.0f, 0.0f, 0.0f});
    snow->addComponent<MeshRenderer>(makePlane(6, 6, 4, {1.0f, 0.0f, 0.0f, 1.0f}), ground);
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({60.0f, 0.0f, 0.0f});
    sun->addComponent<Light>(glm::vec3(1.0f), 1.0f);
    m_cameraObject->transform().setPosition({0.0f, 8.0f, -0.5f});
    m_cameraObject->transform().lookAt(glm::vec3(0.0f));

    // Starts before the first frame of either level, so errors from building both variants of the
    // ground program are caught.
    log::LogCapture log;
    // First index the quality (0 for level 0, 1 for level 2), second the side (0 grass, 1 snow).
    // Both runs are kept so that they can be compared after the loop.
    glm::u8vec4 seen[2][2] = {};
    for (int i = 0; i < 2; ++i) {
        const int level = i == 0 ? 0 : 2;
        SCOPED_TRACE(QualitySettings::names()[static_cast<std::size_t>(level)]);
        QualitySettings::setLevel(level);
        const FrameImage image = frame();
        const auto at = [&](const glm::vec3& world) {
            const glm::vec3 s = m_camera->worldToScreenPoint(world);
            const float scale = static_cast<float>(image.width) / static_cast<float>(Camera::screenSize().x);
            return image.pixel(static_cast<int>(s.x * scale),
                               image.height - 1 - static_cast<int>(s.y * scale));
        };
        seen[i][0] = at({-3.0f, 0.0f, 0.0f});
        seen[i][1] = at({3.0f, 0.0f, 0.0f});
        EXPECT_GT(seen[i][0].g, seen[i][0].r + 40) << "grass is green";
        EXPECT_GT(seen[i][0].g, seen[i][0].b + 40) << "grass is green";
        // Even the weakest channel of the snow must beat the grass's green, its strongest, so a
        // merely tinted grass does not pass.
        EXPECT_GT(std::min({seen[i][1].r, seen[i][1].g, seen[i][1].b}), seen[i][0].g) << "snow is brighter";
    }
    for (int side = 0; side < 2; ++side) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(seen[0][side][c], seen[1][side][c], 24) << "side " << side << " channel " << c;
        }
    }
    EXPECT_EQ(log.count(log::Level::Error), 0) << "both ground programs build";
    QualitySettings::setLevel(QualitySettings::kDefaultLevel);
}

TEST_F(RenderScene, CameraRendersIntoTextureShownByTheOverlay) {
    GameObject* mapCam = GameObject::create("MapCam");
    Camera* minimap = mapCam->addComponent<Camera>();
    minimap->targetTexture = RenderTexture::create(64, 64);
    minimap->clearFlags = CameraClear::SolidColour;
    minimap->backgroundColour = {0.0f, 0.9f, 0.0f, 1.0f};
    minimap->cullingMask = 0; // sees nothing but its background
    DrawList2D overlay;
    overlay.addQuad({0, 0}, {200, 200}, {0, 0}, {1, 1}, glm::vec4(1.0f), minimap->targetTexture->texture());
    // The picture is handed to the overlay before anything has been drawn into it; the same frame
    // must fill it and then show it in the corner, at 200 / 4 = 50 pixels square.
    m_render->setOverlay(&overlay);
    const FrameImage image = frame();
    EXPECT_NE(minimap->targetTexture->texture()->gpuTexture, 0u);
    EXPECT_TRUE(isGreen(image.pixel(20, 20)));
    EXPECT_TRUE(isRed(image.pixel(160, 90))); // the main camera still draws the screen
    m_render->setOverlay(nullptr);
}

TEST_F(RenderScene, ACameraIntoATextureDrawsOnlyWhileSomethingShowsIt) {
    // Where the main camera is, so it sees the box too.
    Camera* minimap = GameObject::create("MapCam")->addComponent<Camera>();
    minimap->targetTexture = RenderTexture::create(64, 64);
    frame();
    EXPECT_EQ(m_render->stats().renderersDrawn, 1) << "nothing shows its picture: only the main camera draws";

    DrawList2D overlay;
    overlay.addQuad({0, 0}, {200, 200}, {0, 0}, {1, 1}, glm::vec4(1.0f), minimap->targetTexture->texture());
    m_render->setOverlay(&overlay);
    frame();
    EXPECT_EQ(m_render->stats().renderersDrawn, 2) << "a UI picture shows it";
    m_render->setOverlay(nullptr);
    frame();
    frame();
    // Checked after two frames, which leaves room for one more frame in which the hidden picture
    // is still drawn.
    EXPECT_EQ(m_render->stats().renderersDrawn, 1) << "the picture is hidden again";

    // A surface in the view with the picture as its texture shows it as well, from its first frame on.
    GameObject* screen = GameObject::create("Screen");
    screen->transform().setPosition({1.5f, 0.0f, 4.0f});
    auto material = Material::create(ShaderKind::Unlit);
    material->setMainTexture(minimap->targetTexture->texture());
    screen->addComponent<MeshRenderer>(makeBox(), material);
    frame();
    // Two renderers times two cameras. The second camera stands where the main one does, so it
    // also sees the screen that shows its own picture.
    EXPECT_EQ(m_render->stats().renderersDrawn, 4) << "the box and the screen, by both cameras";
    EXPECT_NE(minimap->targetTexture->texture()->gpuTexture, 0u);
}

TEST_F(RenderScene, ACameraOverTheWholeScreenHidesTheCamerasBeforeIt) {
    // A cut scene's camera drawn after the main one, looking away from the box at a green background.
    GameObject* cutObject = GameObject::create("CutScene");
    cutObject->transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    Camera* cut = cutObject->addComponent<Camera>();
    cut->depth = 1.0f;
    cut->clearFlags = CameraClear::SolidColour;
    cut->backgroundColour = {0.0f, 0.9f, 0.0f, 1.0f};
    FrameImage image = frame();
    EXPECT_TRUE(isGreen(image.pixel(160, 90)));
    // The second camera looks away from the box, so a count above 0 could only come from the main
    // camera.
    EXPECT_EQ(m_render->stats().renderersDrawn, 0) << "the main camera under it is not drawn";

    // Over the right half only, it leaves the main camera's left half showing.
    cut->viewportRect = {0.5f, 0.0f, 0.5f, 1.0f};
    image = frame();
    // A view that starts at half the width begins at column 160: column 150 still belongs to the
    // main camera, 250 to the later one.
    EXPECT_TRUE(isRed(image.pixel(150, 90)));
    EXPECT_TRUE(isGreen(image.pixel(250, 90)));
    EXPECT_EQ(m_render->stats().renderersDrawn, 1);
}

class InvertColours : public PostEffect {
public:
    // The snippet holds only main(); u_source, v_uv and o_colour are names that blit() has to
    // provide. The box's red of about (0.9, 0.05, 0.05) turns into (0.1, 0.95, 0.95), a cyan.
    void apply(PostContext& context) override {
        context.blit(context.source(), context.destination(),
                     "void main() { o_colour = vec4(vec3(1.0) - texture(u_source, v_uv).rgb, 1.0); }");
    }
};

TEST_F(RenderScene, PostEffectsRunBetweenSceneAndOverlay) {
    auto effect = std::make_shared<InvertColours>();
    m_render->addPostEffect(effect);
    DrawList2D overlay;
    overlay.addQuad({40, 40}, {200, 160}, {0, 0}, {1, 1}, glm::vec4(1.0f), nullptr);
    m_render->setOverlay(&overlay);
    const FrameImage image = frame();
    const glm::u8vec4 box = image.pixel(160, 90);
    EXPECT_TRUE(box.g > 180 && box.b > 180 && box.r < 80) << "inverted red is cyan";
    EXPECT_TRUE(isWhite(image.pixel(30, 25))) << "the overlay is not post-processed";
    // An effect is removed by its address, which is why the test keeps its own pointer to it. The
    // red box in the next frame shows that the effect has stopped.
    m_render->removePostEffect(effect.get());
    EXPECT_TRUE(isRed(frame().pixel(160, 90)));
    m_render->setOverlay(nullptr);
}

// A map's camera is no eye: with its fog off and its ambient floor raised, a lit wall that the scene's
// night light and fog make a dark fog-coloured blur shows its own colour.
TEST_F(RenderScene, ACameraMayLeaveOutTheFogAndRaiseTheAmbientLight) {
    m_box->setActive(false);
    GameObject* wall = GameObject::create("Wall");
    wall->transform().setPosition({0.0f, 0.0f, 30.0f});
    wall->addComponent<MeshRenderer>(makeBox({40.0f, 40.0f, 1.0f}),
                                     Material::create(ShaderKind::Lit, {0.8f, 0.8f, 0.8f, 1.0f}));
    RenderSettings& rs = RenderSettings::active();
    // Ambient light is cut loose from the sky, so that the dim colour set here is what the wall
    // gets; the test adds no light of its own.
    rs.ambientFollowsSky = false;
    rs.ambientColour = glm::vec3(0.02f);
    rs.ambientIntensity = 1.0f;
    // Linear fog at the wall, about 30 from the eye, covers (30 - 5) / (40 - 5) = 0.71 of its
    // colour, so red dominates.
    rs.fog = {
        .enabled = true, .mode = FogMode::Linear, .colour = {0.6f, 0.0f, 0.0f}, .start = 5.0f, .end = 40.0f};
    const glm::u8vec4 eye = frame().pixel(160, 90);
    EXPECT_GT(eye.r, eye.g + 60) << "the fog's red";

    // Both switches belong to the camera; the scene's own fog and ambient settings stay as they
    // are, so the change in the picture comes from the camera alone.
    m_camera->fog = false;
    m_camera->ambientFloor = 0.5f;
    const glm::u8vec4 map = frame().pixel(160, 90);
    EXPECT_LT(std::abs(int(map.r) - int(map.g)), 8) << "grey, no fog";
    EXPECT_GT(map.g, 60) << "lit at least by the floor";
}

TEST_F(RenderScene, ScreenshotWritesTheFrameAsPng) {
    frame();
    // The process id keeps test processes that run at the same time from writing to the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zk_render_shot_" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_TRUE(m_render->saveScreenshot(path));
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes the pixels four bytes each whatever the file stores, so the
    // offset below holds: (90 * 320 + 160) * 4 = 115840.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    const stbi_uc* centre = pixels + (90 * w + 160) * 4;
    EXPECT_TRUE(isRed({centre[0], centre[1], centre[2], centre[3]})) << "rows are not upside down";
    stbi_image_free(pixels);
    std::remove(path.c_str());
    // A path that cannot be opened must be reported by the return value, not by an exception.
    EXPECT_FALSE(m_render->saveScreenshot("/nonexistent-dir/shot.png"));
}

TEST_F(RenderScene, FragmentsAreCountedByPass) {
    // The return value tells whether the driver can count at all, so the test is skipped there
    // instead of failing on empty counters.
    if (!m_render->setCountFill(true)) {
        GTEST_SKIP() << "the driver has no pipeline-statistics queries";
    }
    frame();
    const RenderStats& stats = m_render->stats();
    ASSERT_TRUE(stats.fillCounted);
    // The box in the middle, the sky round it; nothing else is drawn.
    EXPECT_GT(stats.fragments[static_cast<int>(FillPass::Unlit)], 0u);
    EXPECT_GT(stats.fragments[static_cast<int>(FillPass::Sky)], 0u);
    EXPECT_EQ(stats.fragments[static_cast<int>(FillPass::Overlay)], 0u);
    EXPECT_EQ(stats.fragments[static_cast<int>(FillPass::Terrain)], 0u);
    m_render->setCountFill(false);
    // The statistics describe the last frame drawn, so another frame is needed before they show
    // that counting is off.
    frame();
    EXPECT_FALSE(m_render->stats().fillCounted);
}

TEST_F(RenderScene, OnlyTheVisiblePartOfTheViewIsDrawn) {
    for (const int level : {QualitySettings::kDefaultLevel, 0}) { // full size, and stretched from half size
        SCOPED_TRACE(level);
        QualitySettings::setLevel(level);
        // The round ends with the box moved to the left, so the second round has to bring it back
        // to the middle.
        m_box->transform().setPosition({0.0f, 0.0f, 4.0f});
        // The right half is seen: the box's left half is not drawn, and the frame stays black there.
        m_camera->visibleRect = {0.5f, 0.0f, 0.5f, 1.0f};
        FrameImage image = frame();
        // The seen part starts at column 160, so column 150 falls on the hidden half of the box
        // and column 170 on the half that is drawn.
        const glm::u8vec4 hidden = image.pixel(150, 90);
        EXPECT_TRUE(hidden.r < 10 && hidden.g < 10 && hidden.b < 10);
        EXPECT_TRUE(isRed(image.pixel(170, 90)));
        EXPECT_TRUE(isSkyBlue(image.pixel(300, 10)));
        EXPECT_EQ(m_render->stats().renderersDrawn, 1);
        // A box wholly outside the seen part is not even collected.
        m_box->transform().setPosition({-1.5f, 0.0f, 4.0f});
        frame();
        EXPECT_EQ(m_render->stats().renderersDrawn, 0);
        m_camera->visibleRect = {0.0f, 0.0f, 1.0f, 1.0f};
        // The box has not moved since the count of 0, and at x = -1.5 it shows around column 102.
        // Seeing it now proves that the visible part had kept it out, not its position.
        EXPECT_TRUE(isRed(frame().pixel(102, 90)));
    }
    QualitySettings::setLevel(QualitySettings::kDefaultLevel);
}

TEST_F(RenderScene, AFrameNotKeptGoesStraightToTheWindowAndIsNotReadBack) {
    QualitySettings::setLevel(0); // the scene at half size, stretched over the frame
    DrawList2D overlay;
    overlay.addQuad({40, 40}, {200, 160}, {0, 0}, {1, 1}, glm::vec4(1.0f), nullptr);
    m_render->setOverlay(&overlay);
    // An error on the direct path to the window would leave no trace in the picture, since none is
    // read back; the log is the only witness there.
    log::LogCapture log;
    m_render->setKeepLastFrame(false);
    // A width of 0 stands for an empty image: the frame was drawn, but there is nothing to read
    // pixels from.
    EXPECT_EQ(frame().width, 0);
    EXPECT_EQ(log.count(log::Level::Error), 0);
    // Keeping frames is switched on again at the same half-size quality, so the two paths are
    // tried with the same scene and overlay.
    m_render->setKeepLastFrame(true);
    const FrameImage image = frame();
    EXPECT_TRUE(isRed(image.pixel(160, 90)));
    EXPECT_TRUE(isWhite(image.pixel(30, 25)));
    EXPECT_EQ(log.count(log::Level::Error), 0);
    m_render->setOverlay(nullptr);
    QualitySettings::setLevel(QualitySettings::kDefaultLevel);
}

TEST_F(RenderScene, TheWarmUpFrameIsNeitherCountedNorSeen) {
    QualitySettings::setLevel(0);
    log::LogCapture log;
    m_render->setKeepLastFrame(false);
    m_render->warmUp();
    // The warm-up does draw, so its calls must be kept out of the statistics, which still read as
    // if no frame had been drawn.
    EXPECT_EQ(m_render->stats().drawCalls, 0);
    EXPECT_EQ(log.count(log::Level::Error), 0) << "no GL error in the warm-up's draws";
    m_render->setKeepLastFrame(true);
    m_render->warmUp(); // kept frames: nothing to warm, and the frame below is the scene's alone
    // No kept frame has been drawn yet, so this must still be empty; a warm-up that left its
    // picture behind would show up here.
    EXPECT_EQ(m_render->lastFrame().width, 0);
    const FrameImage image = frame();
    EXPECT_TRUE(isRed(image.pixel(160, 90)));
    EXPECT_TRUE(isSkyBlue(image.pixel(300, 4)));
    EXPECT_TRUE(isSkyBlue(image.pixel(2, 2))) << "no warm-up picture in the corner";
    EXPECT_EQ(log.count(log::Level::Error), 0);
    QualitySettings::setLevel(QualitySettings::kDefaultLevel);
}

TEST_F(RenderScene, BuiltInShadersCompileForDesktop) {
    EXPECT_EQ(RenderSystem::checkBuiltInShaders(ShaderDialect::Glsl330), "");
}

TEST(Shaders, EsVariantSwapsTheHeaderAndCompilesWhereEsExists) {
    const std::string es = withShaderHeader("void main() {}\n", ShaderDialect::GlslEs300, "#define LIT\n");
    // rfind with position 0 can match only at the very start, so it serves as a test for a prefix:
    // the version line has to come before everything else in a shader.
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\n", 0), 0u);
    // The defines must stand between the header and the body, so that the #if lines of the source
    // can see them.
    EXPECT_NE(es.find("#define LIT\nvoid main"), std::string::npos);
    EXPECT_EQ(withShaderHeader("x", ShaderDialect::Glsl330).rfind("#version 330 core\n", 0), 0u);
    // Built-in sources must not carry a version line of their own: the header adds one, and GLSL
    // allows it only at the top.
    for (const ShaderProgramSource& src : builtInShaderPrograms()) {
        EXPECT_EQ(src.vertex.find("#version"), std::string_view::npos) << src.name;
    }
    // The ES programs need a real ES context to compile. Where none can be made the test is
    // skipped, but the checks of the header text above have run by then.
    auto window = Window::create({.width = 64, .height = 64, .offscreen = true, .api = GlApi::Es30});
    if (!window) {
        GTEST_SKIP() << "no OpenGL ES 3.0 context here";
    }
    EXPECT_EQ(RenderSystem::checkBuiltInShaders(ShaderDialect::GlslEs300), "");
}

// Separate from RenderScene because it needs neither a window nor a GL context, so these checks
// run on machines without graphics too.
class RenderSystemHeadless : public ::testing::Test, protected test_support::BareEngine<> {};

TEST_F(RenderSystemHeadless, DrawsNothingAndResetsSettingsOnSceneUnload) {
    // A null window is a supported way to run: the system takes part in the frames, but it has no
    // GL, draws nothing and keeps no image.
    auto& render = engine.addSystem(std::make_unique<RenderSystem>(nullptr));
    engine.scenes().registerScene("Night", [](Scene&, std::any&) {});
    // Both values are moved off their defaults first; otherwise the checks after the scene change
    // would pass even if nothing were reset.
    RenderSettings::active().skybox->setFloat("_Exposure", 0.03f);
    RenderSettings::active().fog.enabled = true;
    engine.runFrame();
    EXPECT_FALSE(render.hasGl());
    EXPECT_EQ(render.stats().drawCalls, 0);
    EXPECT_EQ(render.lastFrame().width, 0);
    EXPECT_FALSE(render.saveScreenshot("unused.png"));
    engine.scenes().loadScene("Night");
    // The reset is checked only after a further frame, so the test does not require loadScene() to
    // have switched the scene by the time it returns.
    engine.runFrame();
    EXPECT_FLOAT_EQ(RenderSettings::active().skybox->getFloat("_Exposure"), 1.0f);
    EXPECT_FALSE(RenderSettings::active().fog.enabled);
}

} // namespace
} // namespace eng::test
