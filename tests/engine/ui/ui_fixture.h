// The test engine (support/bare_engine.h) with a UiSystem, and small builders for canvases, panels,
// images and buttons.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_font.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ui_test {

class UiFixture : public ::testing::Test, protected test_support::BareEngine<eng::UiSystem> {
protected:
    eng::UiSystem& ui = system<eng::UiSystem>();

    eng::GameObject* makeCanvas(int sortOrder = 0, std::string name = "Canvas") {
        eng::GameObject* go = eng::GameObject::create(std::move(name));
        go->addComponent<eng::Canvas>(sortOrder);
        return go;
    }

    // An object with a UiRect anchored at the parent's top left: x, y, width, height in canvas pixels.
    eng::GameObject* makeNode(const std::string& name, eng::GameObject* parent, float x, float y, float w,
                              float h) {
        eng::GameObject* go = eng::GameObject::create(name, &parent->transform());
        go->addComponent<eng::UiRect>()->place(eng::AnchorPreset::TopLeft, {x, y}, {w, h});
        return go;
    }

    // A full-size panel (no graphic) under a parent.
    eng::GameObject* makePanel(const std::string& name, eng::GameObject* parent) {
        eng::GameObject* go = eng::GameObject::create(name, &parent->transform());
        go->addComponent<eng::UiRect>()->stretchFull();
        return go;
    }

    eng::Image* makeImage(const std::string& name, eng::GameObject* parent, float x, float y, float w,
                          float h, const glm::vec4& colour = glm::vec4(1.0f)) {
        return makeNode(name, parent, x, y, w, h)->addComponent<eng::Image>(colour);
    }

    // An image with a Button that counts its clicks into `clicks`.
    eng::Button* makeButton(const std::string& name, eng::GameObject* parent, float x, float y, float w,
                            float h, int& clicks) {
        eng::Image* image = makeImage(name, parent, x, y, w, h);
        eng::Button* button = image->gameObject().addComponent<eng::Button>();
        button->onClick.addListener([&clicks] { ++clicks; });
        return button;
    }
};

} // namespace ui_test
