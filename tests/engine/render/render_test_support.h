// A small offscreen stage for render tests: one hidden window for the whole test program, and per test
// the test engine (support/bare_engine.h) with a RenderSystem drawing into that window, a camera at the
// origin looking along +Z and a sky that is plain blue all round. A test skips when no GL context can
// be made offscreen.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/window/window.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace eng::test {

class OffscreenRenderTest : public ::testing::Test, protected test_support::BareEngine<> {
protected:
    static void SetUpTestSuite() {
        if (!s_window) {
            s_window =
                Window::create({.title = "render test", .width = 320, .height = 180, .offscreen = true});
        }
    }
    static void TearDownTestSuite() { s_window.reset(); }

    void SetUp() override {
        if (!s_window) {
            GTEST_SKIP() << "no GL context could be made offscreen (see the log for the reason)";
        }
        s_window->handleResize(320, 180);
        m_render = &engine.addSystem(std::make_unique<RenderSystem>(s_window.get()));
        ASSERT_TRUE(m_render->hasGl());
        RenderSettings::reset();
        RenderSettings::active().skybox->setColour({0.1f, 0.3f, 0.95f, 1.0f});
        RenderSettings::active().skybox->setVector("_HorizonColor", {0.1f, 0.3f, 0.95f, 1.0f});
        RenderSettings::active().skybox->setVector("_GroundColor", {0.1f, 0.3f, 0.95f, 1.0f});
        m_cameraObject = GameObject::create("Main Camera");
        m_cameraObject->setTag("MainCamera");
        m_camera = m_cameraObject->addComponent<Camera>();
    }

    void TearDown() override { RenderSettings::reset(); }

    FrameImage frame() {
        engine.runFrame();
        return m_render->lastFrame();
    }

    static std::unique_ptr<Window> s_window;
    RenderSystem* m_render = nullptr;
    GameObject* m_cameraObject = nullptr;
    Camera* m_camera = nullptr;
};

inline std::unique_ptr<Window> OffscreenRenderTest::s_window;

} // namespace eng::test
