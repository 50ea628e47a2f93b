#include "engine/render/draw_variant.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace eng {
namespace {

std::shared_ptr<TextureData> picture(int width, int height, bool mipmaps) {
    auto t = std::make_shared<TextureData>();
    t->width = width;
    t->height = height;
    t->mipmaps = mipmaps;
    t->rgba.assign(static_cast<std::size_t>(width * height) * 4, 200);
    t->revision = 1;
    return t;
}

bool contains(const std::vector<DrawVariant>& variants, const DrawVariant& v) {
    return std::find(variants.begin(), variants.end(), v) != variants.end();
}

TEST(DrawVariants, TextureKindsFollowWhatTheDriverKeysBy) {
    auto gpu = picture(6, 8, true);
    gpu->gpuTexture = 7; // a render target's texture: the renderer gives it no mip chain
    const struct {
        std::shared_ptr<TextureData> texture;
        TextureKind kind;
    } cases[] = {
        {nullptr, {}},
        {picture(128, 128, true), paintedPicture(128, 128)},
        {picture(256, 144, true), {true, TexelFormat::Rgba8, true, false, true, true}},
        {picture(3, 4, false), {true, TexelFormat::Rgba8, false, true, false, true}},
        {gpu, {true, TexelFormat::Rgba8, false, true, false, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textureKindOf(c.texture.get()), c.kind) << (c.texture ? c.texture->width : 0);
    }
    // A picture without pixels is drawn white, as no texture is.
    TextureData empty;
    empty.width = empty.height = 4;
    EXPECT_EQ(textureKindOf(&empty), TextureKind{});
}

TEST(DrawVariants, AScenesDeclarationIsReplacedByALaterOne) {
    declareSceneDrawVariants("VariantTestScene", {{ShaderKind::Lit, false, false, {}}});
    declareSceneDrawVariants("VariantTestScene", {{ShaderKind::Sky, false, false, {}}});
    ASSERT_EQ(sceneDrawVariants("VariantTestScene").size(), 1u);
    EXPECT_EQ(sceneDrawVariants("VariantTestScene")[0].shader, ShaderKind::Sky);
    EXPECT_TRUE(sceneDrawVariants("NoSuchScene").empty());
}

using RenderVariants = test::OffscreenRenderTest;

TEST_F(RenderVariants, TheCamerasRecordEachVariantTheyDrawOnce) {
    GameObject* box = GameObject::create("Box");
    box->transform().setPosition({0.0f, 0.0f, 4.0f});
    auto skin = Material::create(ShaderKind::Lit);
    skin->setMainTexture(picture(16, 16, true));
    box->addComponent<MeshRenderer>(makeBox(), skin);
    GameObject* pane = GameObject::create("Pane");
    pane->transform().setPosition({1.0f, 0.0f, 3.0f});
    auto glass = Material::create(ShaderKind::Unlit);
    glass->setTransparent(true);
    pane->addComponent<MeshRenderer>(makeBox(), glass);
    frame();
    frame();
    const std::vector<DrawVariant> drawn = m_render->drawnVariants();
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_TRUE(contains(drawn, {ShaderKind::Lit, false, false, paintedPicture(16, 16)}));
    EXPECT_TRUE(contains(drawn, {ShaderKind::Unlit, false, true, {}}));
    EXPECT_TRUE(contains(drawn, {ShaderKind::Sky, false, false, {}}));
}

// The overlay's variants draw into the worker's own window, which the offscreen driver gives a surface
// that leaves LeakSanitizer's exit check crashing under ctest; a window on screen draws them (the log's
// "Renderer: warmed" line).
TEST_F(RenderVariants, AWorkerWithAContextOfItsOwnDrawsEveryVariant) {
    const std::vector<DrawVariant> variants = {
        {ShaderKind::Lit, false, false, {}},
        {ShaderKind::Lit, true, false, paintedPicture(128, 128)},
        {ShaderKind::Unlit, false, true, paintedPicture(256, 144)},
        {ShaderKind::Foliage, false, false, paintedPicture(64, 64)},
        {ShaderKind::Sky, false, false, {}},
    };
    const std::string report = m_render->warmVariantsNow(variants);
    ASSERT_FALSE(report.empty()) << "no worker context";
    for (const DrawVariant& v : variants) {
        // Built by append: GCC 12's -O3 takes "[" + std::string for an overlapping copy (-Werror=restrict).
        std::string entry = "[";
        entry.append(describe(v)).append(": ");
        EXPECT_NE(report.find(entry), std::string::npos) << describe(v) << "\n" << report;
    }
    EXPECT_EQ(report.find("GL error"), std::string::npos) << report;
    EXPECT_EQ(report.find("cannot"), std::string::npos) << report;
    // The window's own frames go on as before, and the warm-up drew none of its variants there.
    EXPECT_TRUE(m_render->drawnVariants().empty());
    const FrameImage image = frame();
    EXPECT_GT(image.width, 0);
}

} // namespace
} // namespace eng
