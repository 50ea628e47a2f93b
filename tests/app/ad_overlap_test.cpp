// Ads never cover a control or a caption: every panel of the menu and of a mission, alone on screen with the
// top banner and the corner rectangles shown, at 16:9, 4:3 and 21:9 in 720p and 1080p heights. The walk reads
// the controls' rectangles from the scene itself, not through the overlay's own placement.
#include "app/engine_setup.h"
#include "app/scenes.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_modal_panel.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "platform/ads_sim/ui_ad_overlay.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Shown {
    std::string name;
    eng::CanvasRect rect;
};

void collect(eng::GameObject& object, std::vector<eng::GameObject*>& panels,
             std::vector<eng::GameObject*>& all) {
    all.push_back(&object);
    if (object.getComponent<eng::ModalPanel>()) {
        panels.push_back(&object);
    }
    for (int i = 0; i < object.transform().childCount(); ++i) {
        collect(object.transform().child(i)->gameObject(), panels, all);
    }
}

// Active, enabled buttons and drawn captions (texts that say something) in the hierarchy with a
// laid-out rectangle.
void controls(eng::GameObject& object, std::vector<Shown>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    const auto* button = object.getComponent<eng::Button>();
    const auto* text = object.getComponent<eng::Text>();
    const auto* rect = object.getComponent<eng::UiRect>();
    const bool control = button && button->isActiveAndEnabled();
    const bool caption = text && text->isActiveAndEnabled() && !text->text().empty();
    if ((control || caption) && rect && rect->rect().width > 0.0f) {
        out.push_back(
            {object.name() + (caption ? " \"" + text->text() + "\"" : std::string()), rect->rect()});
    }
    for (int i = 0; i < object.transform().childCount(); ++i) {
        controls(object.transform().child(i)->gameObject(), out);
    }
}

bool meet(const eng::CanvasRect& a, const eng::CanvasRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string describe(const eng::CanvasRect& r) {
    // Streamed rather than added up: GCC 12 at -O3 takes "(" + std::string for an overlapping copy.
    return eng::cat("(", static_cast<int>(r.x), ",", static_cast<int>(r.y), " ", static_cast<int>(r.width),
                    "x", static_cast<int>(r.height), ")");
}

// The program's own systems, headless, on the test engine.
class AdOverlap : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    game::EngineSetup setup{engine, {.headless = true}};
    eng::UiAdOverlay overlay;

    struct NoInput final : eng::AdOverlayInput {
        void closePressed() override {}
        void fullScreenAdClicked() override {}
        void bannerClicked(std::uint64_t) override {}
    } input;

    AdOverlap() {
        game::registerScenes(engine.scenes(), ZK_DATA_DIR);
        overlay.attach(input);
    }

    // Shows each modal panel of the scene alone (and then none), with the ads up, and fails on every
    // control an ad meets. Returns how many panel views had the rectangle on screen.
    int walk(const char* scene, glm::ivec2 screen) {
        engine.scenes().loadScene(scene);
        engine.runFrames(3);
        eng::UiSystem* ui = engine.system<eng::UiSystem>();
        ui->setScreenSize(screen.x, screen.y);
        std::vector<eng::GameObject*> panels, all;
        for (eng::GameObject* root : engine.world().activeScene().rootObjects()) {
            if (root != overlay.root()) {
                collect(*root, panels, all);
            }
        }
        int rectangles = 0;
        panels.push_back(nullptr); // and the screen with no panel up
        for (eng::GameObject* shown : panels) {
            for (eng::GameObject* p : panels) {
                if (p) {
                    p->setActive(p == shown);
                }
            }
            for (eng::GameObject* a = shown; a;
                 a = a->transform().parent() ? &a->transform().parent()->gameObject() : nullptr) {
                a->setActive(true);
            }
            overlay.showBanner(1, eng::BannerSize::AnchoredAdaptiveFullWidth, eng::BannerPosition::Top,
                               "banner");
            overlay.showBanner(2, eng::BannerSize::MediumRectangle, eng::BannerPosition::BottomRight, "rect");
            overlay.showBanner(3, eng::BannerSize::MediumRectangle, eng::BannerPosition::BottomLeft, "rect2");
            engine.runFrame();
            std::vector<Shown> ads, buttons;
            for (int i = 0; i < overlay.root()->transform().child(0)->childCount(); ++i) {
                eng::GameObject& ad = overlay.root()->transform().child(0)->child(i)->gameObject();
                if (ad.activeInHierarchy()) {
                    ads.push_back({ad.name(), ad.getComponent<eng::UiRect>()->rect()});
                }
            }
            EXPECT_GE(ads.size(), 1u) << "the banner is always shown";
            rectangles += ads.size() > 1 ? 1 : 0;
            for (eng::GameObject* root : engine.world().activeScene().rootObjects()) {
                if (root != overlay.root()) {
                    controls(*root, buttons);
                }
            }
            for (const Shown& ad : ads) {
                for (const Shown& control : buttons) {
                    EXPECT_FALSE(meet(ad.rect, control.rect))
                        << scene << " " << screen.x << "x" << screen.y << " panel "
                        << (shown ? shown->name() : std::string("(none)")) << ": " << ad.name << " "
                        << describe(ad.rect) << " covers " << control.name << " " << describe(control.rect);
                }
            }
        }
        return rectangles;
    }
};

const glm::ivec2 kScreens[] = {{1280, 720},  {1920, 1080}, {960, 720},
                               {1440, 1080}, {1680, 720},  {2520, 1080}};

TEST_F(AdOverlap, NoAdCoversAControlOfAMenuPanel) {
    for (const glm::ivec2& screen : kScreens) {
        walk("MainMenu", screen);
    }
}

TEST_F(AdOverlap, NoAdCoversAControlOfAMissionPanel) {
    int rectangles = 0;
    for (const glm::ivec2& screen : kScreens) {
        rectangles += walk("Dino_Mode", screen);
    }
    EXPECT_GT(rectangles, 0) << "the rectangle found a free place on some panel";
}

} // namespace
