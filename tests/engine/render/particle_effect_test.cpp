/*
 * Checks particle effects and 3D text by the data they hold and the vertices they emit, without
 * looking at pixels. The tests add a component to a new object, let the fixture's engine advance
 * the time where motion matters, then read the particles or ask for sprites: six vertices a quad,
 * spanned by two axis vectors that the test passes in. The time scale and the render settings are
 * global, so the tests that change them put them back at their end.
 */
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_settings.h"
#include "engine/render/text_3d.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

class Particles : public ::testing::Test, protected test_support::BareEngine<> {
protected:
    // Falling particles nearer the eye than fadeEnd metres are drawn fainter than their colour, those
    // nearer than clear not at all, and those beyond fadeEnd as they are; returns how many were near.
    static int fadedAtTheEye(const ParticleEffect& fx, const glm::vec3& eye, float clear, float fadeEnd) {
        std::vector<SpriteVertex> sprites;
        fx.appendSprites(sprites, {1, 0, 0}, {0, 1, 0});
        EXPECT_EQ(sprites.size(), fx.particles().size() * 6);
        int near = 0, far = 0;
        // Vertices come in the order of the particles, so particle i starts at vertex i * 6. The
        // second condition keeps the loop inside the list when the size check above has failed, as
        // EXPECT does not stop the test.
        for (std::size_t i = 0; i < fx.particles().size() && i * 6 < sprites.size(); ++i) {
            const Particle& p = fx.particles()[i];
            if (p.life < 1e8f) {
                continue; // a settled flake, melting
            }
            const float d = glm::distance(p.position, eye);
            // The alpha sits in the top byte of a packed colour; comparing it with the particle's
            // own packed alpha shows only what the fade took away.
            const std::uint32_t alpha = sprites[i * 6].colour >> 24, full = packColour(p.colour) >> 24;
            // The last 0.1 m before fadeEnd is neither counted nor checked: the fade there is so
            // slight that it may round to the full 8-bit alpha.
            if (d < fadeEnd - 0.1f) {
                ++near;
                // Below 1 means an alpha of exactly 0, so nearer than clear the sprite must be
                // fully transparent; farther out it need only be below its full alpha.
                EXPECT_LT(alpha, d < clear ? 1u : full) << d << " m from the eye";
            } else if (d > fadeEnd) {
                ++far;
                EXPECT_EQ(alpha, full) << d << " m from the eye";
            }
        }
        // Without enough far particles the equality check above would prove next to nothing.
        EXPECT_GT(far, 100);
        return near;
    }
};

TEST_F(Particles, BurstsPlayAtAPositionAndDieOut) {
    const ParticlePreset presets[] = {ParticlePreset::Blood, ParticlePreset::Dust,
                                      ParticlePreset::MuzzleFlash, ParticlePreset::Skull};
    for (ParticlePreset preset : presets) {
        SCOPED_TRACE(static_cast<int>(preset));
        auto* fx = GameObject::create("Fx")->addComponent<ParticleEffect>(preset);
        engine.runFrames(3);
        EXPECT_FALSE(fx->isPlaying()) << "bursts wait for play()";
        fx->playAt({5.0f, 1.0f, -2.0f});
        // The particles must be there straight after playAt(), with no frame run in between;
        // front() below relies on it.
        ASSERT_FALSE(fx->particles().empty());
        EXPECT_LT(glm::distance(fx->particles().front().position, glm::vec3(5.0f, 1.0f, -2.0f)), 1.5f);
        std::vector<SpriteVertex> sprites;
        fx->appendSprites(sprites, {1, 0, 0}, {0, 1, 0});
        EXPECT_EQ(sprites.size(), fx->particles().size() * 6);
        engine.runFor(3.0);
        EXPECT_FALSE(fx->isPlaying());
    }
}

TEST_F(Particles, SimulationFollowsScaledTime) {
    auto* fx = GameObject::create("Blood")->addComponent<ParticleEffect>(ParticlePreset::Blood);
    fx->play();
    const glm::vec3 start = fx->particles().front().position;
    // The frames still run at scale 0, but no scaled time passes in them, so the position must
    // stay exactly equal.
    Time::setTimeScale(0.0f);
    engine.runFrames(30);
    EXPECT_EQ(fx->particles().front().position, start) << "paused";
    Time::setTimeScale(1.0f);
    engine.runFrames(5);
    EXPECT_NE(fx->particles().front().position, start);
}

TEST_F(Particles, RainFallsAroundTheMainCameraUntilStopped) {
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    cam->transform().setPosition({100.0f, 20.0f, 0.0f});
    auto* rain = GameObject::create("Rain")->addComponent<ParticleEffect>(ParticlePreset::Rain);
    ASSERT_TRUE(rain->isPlaying()) << "rain starts by itself";
    const std::size_t drops = rain->particles().size();
    EXPECT_GT(drops, 500u);
    // The jump is 200 m in x and 50 m in z, far beyond the 30 m radius checked below, so drops
    // left at the old place would fail.
    cam->transform().setPosition({-100.0f, 20.0f, 50.0f});
    engine.runFor(3.0);
    EXPECT_EQ(rain->particles().size(), drops) << "a steady shower";
    for (const Particle& p : rain->particles()) {
        ASSERT_LT(glm::distance(glm::vec2(p.position.x, p.position.z), glm::vec2(-100.0f, 50.0f)), 30.0f);
    }
    // A streak at the lens would be a bright bar across the view: drops within a few metres of the eye
    // fade out, the nearest are not drawn at all.
    EXPECT_GT(fadedAtTheEye(*rain, cam->transform().position(), 1.0f, 3.0f), 0);
    // Stopping need not empty the effect at once; three seconds give the drops in the air time to
    // end.
    rain->stop();
    engine.runFor(3.0);
    EXPECT_FALSE(rain->isPlaying());
}

TEST_F(Particles, SnowDriftsDownSlowlyWithTheWindAndSettlesOnTheGround) {
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    cam->transform().setPosition({0.0f, 20.0f, 0.0f});
    RenderSettings::active().wind = {0.2f, 0.0f};
    auto* snow = GameObject::create("Snow")->addComponent<ParticleEffect>(ParticlePreset::Snow);
    snow->groundHeight = [](float, float) { return 17.0f; };
    ASSERT_TRUE(snow->isPlaying()) << "snow starts by itself";
    const std::size_t flakes = snow->particles().size();
    EXPECT_GT(flakes, 500u);
    // A copy, since the effect changes its own list; the loop below pairs old and new flakes by
    // index.
    const std::vector<Particle> before = snow->particles();
    engine.runFor(0.5);
    glm::vec3 travel{0.0f};
    int moving = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const glm::vec3 step = snow->particles()[i].position - before[i].position;
        // At 2 m/s a flake falls 1 m in the half second, so one that starts above 18 m is still
        // over the ground at 17 m. A step of 5 m or more can only be a jump to a new start.
        if (before[i].position.y > 18.0f && glm::length(step) < 5.0f) { // still falling, not recycled
            travel += step;
            ++moving;
        }
    }
    ASSERT_GT(moving, 100);
    // Dividing the sum by count times seconds gives the mean velocity: 200 flakes that sank 0.6 m
    // each sum to 120 m, and 120 / (200 * 0.5) = 1.2 m/s.
    travel /= static_cast<float>(moving) * 0.5f; // metres per second
    EXPECT_LT(-travel.y, 2.5f) << "flakes float down, far slower than rain";
    EXPECT_GT(-travel.y, 0.5f);
    EXPECT_GT(travel.x, 0.5f) << "and drift with the wind";

    engine.runFor(6.0);
    int lying = 0;
    for (const Particle& p : snow->particles()) {
        ASSERT_GE(p.position.y, 17.0f) << "nothing falls through the ground";
        ASSERT_FLOAT_EQ(p.size.x, p.size.y) << "flakes are round, not streaks";
        lying += p.position.y < 17.1f ? 1 : 0;
    }
    EXPECT_GT(lying, 20) << "some flakes lie on the ground";
    EXPECT_LT(lying, static_cast<int>(flakes) / 2) << "and melt away to fall again";
    engine.runFor(10.0);
    EXPECT_EQ(snow->particles().size(), flakes) << "a steady snowfall";
    // The count of near flakes is ignored, as there may be none at this moment; the checks inside
    // the helper still run.
    fadedAtTheEye(*snow, cam->transform().position(), 0.6f, 1.8f); // no white blots at the lens
    RenderSettings::reset();
}

TEST_F(Particles, TextMeasuresAndFacesTheCamera) {
    auto* label = GameObject::create("Distance")->addComponent<Text3D>("120 m", 1.0f);
    ASSERT_NE(Text3D::atlas(), nullptr) << "the font could not be baked";
    const glm::vec2 size = label->measure();
    EXPECT_GT(size.x, 1.5f);
    EXPECT_FLOAT_EQ(size.y, 1.0f);
    std::vector<SpriteVertex> quads;
    // The axes passed are z and y, so no corner may leave the plane x = 0 in which the label's
    // object stands.
    label->appendSprites(quads, {0, 0, 1}, {0, 1, 0});
    EXPECT_EQ(quads.size(), 4u * 6u) << "four glyphs, the space has no quad";
    for (const SpriteVertex& v : quads) {
        EXPECT_FLOAT_EQ(v.position.x, 0.0f) << "lies in the plane the camera axes span";
    }
}

} // namespace
} // namespace eng
