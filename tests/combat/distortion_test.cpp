// The distortion pass's steps, seen through a post context that records what it is asked to do.
#include "combat/distortion.h"
#include "combat/distortion_effect.h"
#include "combat/distortion_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the GPU and writes each request down as text. The made-up texture numbers make the
// steps readable: 1 is the source, 2 the destination, 3 the depth and 9 a temporary texture, so
// "blit 1->2" means source to destination. The camera is held by reference and must outlive the
// context.
class RecordingContext final : public eng::PostContext {
public:
    explicit RecordingContext(const eng::Camera& camera) : m_camera(camera) {}

    std::vector<std::string> steps;
    std::vector<std::string> drawn; // names of the objects whose renderers were drawn
    // Overwritten by each blit, so it holds the uniforms of the latest one only.
    eng::PostUniforms lastBlit;

    const eng::Camera& camera() const override { return m_camera; }
    glm::ivec2 size() const override { return {1920, 1080}; }
    eng::PostTarget source() const override { return {1, 1, 1920, 1080}; }
    eng::PostTarget destination() const override { return {2, 2, 1920, 1080}; }
    eng::PostTarget depth() const override { return {3, 3, 1920, 1080}; }
    eng::PostTarget temporary(int width, int height, eng::TargetFormat format, bool linear) override {
        steps.push_back("temporary " + std::to_string(width) + "x" + std::to_string(height) +
                        (format == eng::TargetFormat::Rg32f ? " rg32f" : " other") +
                        (linear ? " linear" : " nearest"));
        // A new temporary becomes the current target straight away, and each one gets number 9, so
        // two temporaries could not be told apart in the steps.
        m_current = {9, 9, width, height};
        return m_current;
    }
    void setTarget(const eng::PostTarget& target) override {
        steps.push_back("target " + std::to_string(target.texture));
        m_current = target;
    }
    eng::PostTarget currentTarget() const override { return m_current; }
    void clear(const glm::vec4& colour) override {
        // Only a colour with all four components exactly zero counts as "clear zero"; a black with
        // alpha 1 would be recorded as "clear colour".
        steps.push_back(colour == glm::vec4(0.0f) ? "clear zero" : "clear colour");
    }
    void drawRenderer(const eng::MeshRenderer& renderer, std::string_view,
                      const eng::PostUniforms&) override {
        steps.push_back("draw");
        drawn.push_back(renderer.gameObject().name());
    }
    void blit(const eng::PostTarget& from, const eng::PostTarget& to, std::string_view,
              const eng::PostUniforms& uniforms) override {
        steps.push_back("blit " + std::to_string(from.texture) + "->" + std::to_string(to.texture));
        lastBlit = uniforms;
    }
    void copy(const eng::PostTarget& from, const eng::PostTarget& to) override {
        steps.push_back("copy " + std::to_string(from.texture) + "->" + std::to_string(to.texture));
    }

private:
    const eng::Camera& m_camera;
    // Until the pass sets a target, the current one is the destination.
    eng::PostTarget m_current{2, 2, 1920, 1080};
};

// Runs the pass directly against a recording context, without going through engine frames. The
// settings are declared before the renderer because members are initialised in that order and the
// renderer is built from them.
class DistortionTest : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    DistortionTest() {
        eng::Camera::setScreenSize({1920, 1080});
        camera = eng::GameObject::create("Main Camera")->addComponent<eng::Camera>();
        settings->enabled = true;
    }
    // The screen size is static and outlives the fixture, so it is put back for the tests that
    // follow.
    ~DistortionTest() override { eng::Camera::setScreenSize({1280, 720}); }

    game::DistortionEffect* emitter(const std::string& name) {
        eng::GameObject* go = eng::GameObject::create(name);
        // The mesh renderer goes on before the effect, which refers to it and to its material and
        // switches it off.
        go->addComponent<eng::MeshRenderer>(eng::makePlane(1.0f, 1.0f, 1),
                                            eng::Material::create(eng::ShaderKind::Unlit));
        return go->addComponent<game::DistortionEffect>();
    }

    // Each call uses a fresh context, so the recorded steps belong to one pass only, while the
    // emitters stay registered between calls.
    RecordingContext render() {
        RecordingContext context(*camera);
        renderer.Render(context);
        return context;
    }

    eng::Camera* camera = nullptr;
    std::shared_ptr<game::Distortion> settings = std::make_shared<game::Distortion>();
    game::DistortionRenderer renderer{settings};
};

TEST_F(DistortionTest, TextureIsTheCameraSizeShiftedByTheDownScaleFactor) {
    settings->DownScaleFactor = 2;
    const RecordingContext context = render();
    ASSERT_FALSE(context.steps.empty());
    // 1920 >> 2 is 480 and 1080 >> 2 is 270.
    EXPECT_EQ(context.steps.front(), "temporary 480x270 rg32f linear");

    // The later rows are the edge cases. An odd size rounds down (1281 >> 1 is 640), a factor of
    // 40 on 64 pixels stops at 1x1 instead of reaching zero, and a negative factor leaves the size
    // unchanged.
    const struct {
        glm::ivec2 camera;
        int factor;
        glm::ivec2 texture;
    } cases[] = {{{1920, 1080}, 0, {1920, 1080}}, {{1920, 1080}, 1, {960, 540}},
                 {{1280, 720}, 3, {160, 90}},     {{1281, 721}, 1, {640, 360}},
                 {{64, 64}, 40, {1, 1}},          {{640, 360}, -2, {640, 360}}};
    for (const auto& c : cases) {
        EXPECT_EQ(game::DistortionRenderer::distortionTextureSize(c.camera, c.factor), c.texture)
            << c.camera.x << "x" << c.camera.y << " >> " << c.factor;
    }
}

TEST_F(DistortionTest, WithNoEmitterThePassStillRunsOverAClearedTexture) {
    settings->Magnitude = 2.5f;
    const RecordingContext context = render();
    // The clear matters even with nothing to draw: the final blit reads this texture, and zero in
    // it means no push.
    EXPECT_EQ(context.steps, (std::vector<std::string>{"temporary 1920x1080 rg32f linear", "target 9",
                                                       "clear zero", "blit 1->2"}));
    ASSERT_EQ(context.lastBlit.textureCount, 1);
    EXPECT_STREQ(context.lastBlit.textures[0].name, "_GlobalDistortionTex");
    // The blit takes the picture from texture 1 as its source and gets the push through this named
    // texture, which must be the temporary that was just cleared.
    EXPECT_EQ(context.lastBlit.textures[0].target.texture, 9u);
    ASSERT_EQ(context.lastBlit.floatCount, 1);
    EXPECT_STREQ(context.lastBlit.floats[0].name, "_Magnitude");
    EXPECT_EQ(context.lastBlit.floats[0].value, 2.5f);
}

TEST_F(DistortionTest, EmittersDrawInListOrderAndAReEnabledOneMovesToTheEnd) {
    game::DistortionEffect* a = emitter("A");
    emitter("B");
    emitter("C");
    EXPECT_FALSE(a->Renderer->enabled()) << "an emitter does not render normally";
    EXPECT_EQ(a->Material, a->Renderer->material());
    RecordingContext first = render();
    EXPECT_EQ(first.drawn, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(first.steps, (std::vector<std::string>{"temporary 1920x1080 rg32f linear", "target 9",
                                                     "clear zero", "draw", "draw", "draw", "blit 1->2"}));

    // Switching off takes the emitter out of the list and switching on appends it, so A, B, C
    // becomes B, C and then B, C, A. Disabling just the component, further down, removes it in the
    // same way.
    a->gameObject().setActive(false);
    EXPECT_EQ(render().drawn, (std::vector<std::string>{"B", "C"}));
    a->gameObject().setActive(true);
    EXPECT_EQ(render().drawn, (std::vector<std::string>{"B", "C", "A"}));
    a->setEnabled(false);
    EXPECT_EQ(render().drawn, (std::vector<std::string>{"B", "C"}));
}

TEST_F(DistortionTest, DestroyedEmittersAreDroppedAndDeregisteringAStrangerIsIgnored) {
    game::DistortionEffect* a = emitter("A");
    emitter("B");
    // No frame runs between this and the next render, so the emitter has to leave the list during
    // the destruction itself.
    eng::destroyImmediate(&a->gameObject());
    EXPECT_EQ(render().drawn, (std::vector<std::string>{"B"}));
    game::DistortionEffect* stranger = emitter("S");
    // S joined the list when emitter() made it, so the first call removes it. The second call is
    // the one that meets an emitter not in the list, and it must leave B alone.
    game::DistortionManager::Instance().Deregister(*stranger);
    game::DistortionManager::Instance().Deregister(*stranger);
    EXPECT_EQ(render().drawn, (std::vector<std::string>{"B"}));
}

TEST_F(DistortionTest, DebugViewDrawsTheEmittersOverTheUnchangedPicture) {
    settings->DebugView = true;
    emitter("A");
    const RecordingContext context = render();
    // This path needs no temporary texture, clear or blit: the source is copied to the destination
    // and the emitters are drawn straight on top.
    EXPECT_EQ(context.steps, (std::vector<std::string>{"copy 1->2", "target 2", "draw"}));
}

} // namespace
