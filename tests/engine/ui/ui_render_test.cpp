// The UI as a player sees it: canvas objects drawn by the renderer over the 3D view, offscreen.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "engine/window/window.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using eng::GameObject;

// 320x180 pixels show the 1280x720 canvas at a quarter of its size.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

class UiRender : public ::testing::Test, protected test_support::BareEngine<eng::UiSystem> {
protected:
    static void SetUpTestSuite() {
        s_window = eng::Window::create(
            {.title = "ui render test", .width = kWidth, .height = kHeight, .offscreen = true});
    }
    static void TearDownTestSuite() { s_window.reset(); }

    void SetUp() override {
        if (!s_window) {
            GTEST_SKIP() << "no GL context could be made offscreen";
        }
        ui = &system<eng::UiSystem>();
        render = &engine.addSystem(std::make_unique<eng::RenderSystem>(s_window.get()));
        render->setOverlay(&ui->drawList());
        ui->setScreenSize(kWidth, kHeight);

        eng::RenderSettings::reset();
        const glm::vec4 blue{0.1f, 0.3f, 0.95f, 1.0f};
        eng::RenderSettings::active().skybox->setColour(blue);
        eng::RenderSettings::active().skybox->setVector("_HorizonColor", blue);
        eng::RenderSettings::active().skybox->setVector("_GroundColor", blue);
        GameObject* camera = GameObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<eng::Camera>();
        GameObject* box = GameObject::create("box");
        box->transform().setPosition({0, 0, 6});
        box->addComponent<eng::MeshRenderer>(eng::makeBox(glm::vec3(1.0f)),
                                             eng::Material::create(eng::ShaderKind::Unlit, {1, 0, 0, 1}));
        canvas = GameObject::create("Canvas");
        canvas->addComponent<eng::Canvas>();
    }

    void TearDown() override { eng::RenderSettings::reset(); }

    // A UI object under parent at canvas pixels (x, y) of size (w, h).
    GameObject* node(const char* name, GameObject* parent, float x, float y, float w, float h) {
        GameObject* go = GameObject::create(name, &parent->transform());
        go->addComponent<eng::UiRect>()->place(eng::AnchorPreset::TopLeft, {x, y}, {w, h});
        return go;
    }

    eng::FrameImage frame() {
        engine.runFrame();
        return render->lastFrame();
    }

    // Pixels of a screen rectangle that satisfy a test.
    static int count(const eng::FrameImage& f, int x0, int y0, int x1, int y1,
                     const std::function<bool(glm::u8vec4)>& test) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += test(f.pixel(x, y)) ? 1 : 0;
            }
        }
        return n;
    }

    static inline std::unique_ptr<eng::Window> s_window;
    eng::UiSystem* ui = nullptr;
    eng::RenderSystem* render = nullptr;
    GameObject* canvas = nullptr;
};

bool isWhite(glm::u8vec4 p) {
    return p.r > 230 && p.g > 230 && p.b > 230;
}
bool isDark(glm::u8vec4 p) {
    return p.r < 90 && p.g < 90 && p.b < 90;
}
bool isGreen(glm::u8vec4 p) {
    return p.g > 180 && p.r < 80 && p.b < 80;
}
bool isMagenta(glm::u8vec4 p) {
    return p.r > 200 && p.b > 200 && p.g < 60;
}
bool isSkyBlue(glm::u8vec4 p) {
    return p.b > 180 && p.r < 80;
}
bool isRed(glm::u8vec4 p) {
    return p.r > 200 && p.g < 60 && p.b < 60;
}

TEST_F(UiRender, PanelLabelFillAndHiddenPanelOverTheScene) {
    GameObject* hud = node("HUD", canvas, 0, 0, 1280, 720);
    // A white plate with a black label on it, top left.
    node("Plate", hud, 40, 40, 480, 160)->addComponent<eng::Image>(glm::vec4(1.0f));
    auto* label = node("Label", hud, 40, 40, 480, 160)->addComponent<eng::Text>("HUNT 2:05", 96);
    label->setColour({0, 0, 0, 1});
    label->setAlignment(eng::TextAlign::MiddleCenter);
    // A green bar filled to one half, bottom right.
    auto* bar = node("Bar", hud, 720, 480, 400, 160)->addComponent<eng::Image>(glm::vec4(0, 1, 0, 1));
    bar->setFillMethod(eng::FillMethod::Horizontal);
    bar->setFillAmount(0.5f);
    // A magenta panel covering everything, hidden.
    GameObject* pause = node("PausePanel", canvas, 0, 0, 1280, 720);
    pause->addComponent<eng::Image>(glm::vec4(1, 0, 1, 1));
    pause->setActive(false);

    const eng::FrameImage f = frame();
    ASSERT_EQ(f.width, kWidth);

    EXPECT_TRUE(isRed(f.pixel(kWidth / 2, kHeight / 2))) << "the 3D box shows through where there is no UI";
    EXPECT_TRUE(isSkyBlue(f.pixel(kWidth / 2, 5)));

    // The plate spans screen (10,10)-(130,50); the label's glyphs darken part of it, not all.
    const int plate = 120 * 40;
    const int dark = count(f, 10, 10, 130, 50, isDark);
    const int white = count(f, 10, 10, 130, 50, isWhite);
    EXPECT_GT(dark, plate / 20) << "the label drew glyphs";
    EXPECT_GT(white, plate / 3) << "and left the plate around them";

    // The bar spans screen (180,120)-(280,160): its left half is green, its right half is not.
    const int halfArea = 50 * 40;
    EXPECT_GT(count(f, 182, 122, 228, 158, isGreen), halfArea * 8 / 10);
    EXPECT_EQ(count(f, 232, 122, 278, 158, isGreen), 0);

    EXPECT_EQ(count(f, 0, 0, kWidth, kHeight, isMagenta), 0) << "a hidden panel draws nothing";
    pause->setActive(true);
    const eng::FrameImage paused = frame();
    EXPECT_GT(count(paused, 0, 0, kWidth, kHeight, isMagenta), kWidth * kHeight * 9 / 10)
        << "shown again, the panel covers the screen";
}

} // namespace
