// Levels of detail of the scenery: which mesh a renderer shows for the viewer's distance and zoom.
#include "content/mission/world/scenery_lod.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

namespace {

class SceneryLodTest : public ::testing::Test, protected test_support::BareEngine<> {};

TEST_F(SceneryLodTest, AZoomedViewKeepsTheFinerMeshesFarther) {
    const auto fine = eng::makeBox(), middle = eng::makeBox(), coarse = eng::makeBox();
    auto* lod = eng::GameObject::create("Scenery")->addComponent<game::SceneryLod>();
    auto* renderer = eng::GameObject::create("Chunk")->addComponent<eng::MeshRenderer>(
        coarse, eng::Material::create(eng::ShaderKind::Lit));
    lod->add(renderer, {fine, middle, coarse}, {100.0f, 0.0f, 0.0f}, {45.0f, 110.0f});
    struct Case {
        float eyeX; // the entry lies at x = 100
        float zoom;
        const std::shared_ptr<eng::Mesh>* shown;
    };
    const Case cases[] = {
        {80.0f, 1.0f, &fine},  {0.0f, 1.0f, &middle},   {-50.0f, 1.0f, &coarse},
        {0.0f, 3.0f, &fine},   {-50.0f, 2.0f, &middle}, // 150 m seen at twice the size: 75 m
        {0.0f, 0.5f, &middle},                          // wider than a plain view counts as no zoom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "eye x " << c.eyeX << ", zoom " << c.zoom);
        lod->chooseFor({c.eyeX, 2.0f, 0.0f}, c.zoom);
        EXPECT_EQ(renderer->mesh(), *c.shown);
    }
}

} // namespace
