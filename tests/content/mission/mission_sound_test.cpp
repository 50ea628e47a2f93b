// A mission as a player hears it, recorded through the audio system's loopback: the map's ambience
// is there from the start and never clips, a shot that strikes the ground is louder than one that
// meets nothing — the impact is heard —, the rain bed comes in when the weather is rainy, and the jeep's
// engine idles once someone sits in.
#include "content/creature_looks.h"
#include "content/mission/mission_scenes.h"
#include "engine/audio/audio_capture.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_loop.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_button.h"
#include "game/game_manager.h"
#include "game/saved_progress.h"
#include "platform/shooter_kit.h"

#include "scene_systems.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

double energy(std::span<const std::int16_t> s) {
    double sum = 0.0;
    for (std::int16_t v : s) {
        sum += static_cast<double>(v) * v;
    }
    return sum;
}

class MissionSound : public content_test::MissionSceneFixture {
protected:
    MissionSound() : MissionSceneFixture({.capture = true}) {}
    ~MissionSound() override { game::releaseCreatureLooks(); }

    void start(const char* weather) {
        game::progress::write(game::progress::kWeather, weather);
        engine.scenes().loadScene("Dino_Mode");
        engine.runFor(3.0); // the beds glide in
    }

    eng::AudioLevels record(double seconds) {
        audio->clearCapture();
        engine.runFor(seconds);
        return eng::measureLevels(audio->capturedSamples());
    }

    // Fires the rifle along `direction` from the player's view and gives the energy of the next 0.45 s.
    double shoot(const glm::vec3& direction) {
        game::GameManager* m = game::GameManager::instance.get();
        auto* weapon = m && m->FPS_Weapon ? m->FPS_Weapon->getComponent<eng::FirstPersonWeapon>() : nullptr;
        EXPECT_NE(weapon, nullptr);
        if (!weapon) {
            return 0.0;
        }
        engine.runFor(2.5); // the last shot, its echo and any reload are over
        eng::Transform& view = weapon->viewCamera ? weapon->viewCamera->transform() : weapon->transform();
        view.lookAt(view.position() + direction);
        audio->clearCapture();
        EXPECT_TRUE(weapon->tryFire());
        engine.runFor(0.45);
        lastHits = weapon->lastHits().size();
        return energy(audio->capturedSamples());
    }

    std::size_t lastHits = 0;
};

TEST_F(MissionSound, TheWorldIsHeardAndAShotsImpactToo) {
    start("Sunny");
    ASSERT_TRUE(audio->capturing());
    const eng::AudioLevels world = record(4.0);
    EXPECT_GT(world.rms, 0.004) << "a mission is not silent";
    EXPECT_EQ(world.clipped, 0u);

    const double intoTheSky = shoot({0.0f, 1.0f, 0.05f});
    EXPECT_EQ(lastHits, 0u);
    const double intoTheGround = shoot({0.0f, -1.0f, 0.3f});
    EXPECT_EQ(lastHits, 1u);
    EXPECT_GT(intoTheGround, 1.1 * intoTheSky) << "the strike on the ground is heard over the shot";
    EXPECT_EQ(eng::measureLevels(audio->capturedSamples()).clipped, 0u);
}

TEST_F(MissionSound, RainIsHeardWhenItRains) {
    start("Sunny");
    const double dry = record(3.0).rms;
    start("Rainy");
    const double wet = record(3.0).rms;
    EXPECT_GT(wet, 1.5 * dry);
}

TEST_F(MissionSound, TheJeepsEngineRunsWhileSomeoneDrives) {
    engine.scenes().loadScene("Safari_Mode");
    engine.runFor(1.0);
    game::GameManager* m = game::GameManager::instance.get();
    ASSERT_TRUE(m && m->Jeep);
    auto* engineSound = m->Jeep->getComponent<eng::SoundLoop>();
    ASSERT_NE(engineSound, nullptr);
    EXPECT_LT(engineSound->currentVolume(), 0.01f) << "a parked jeep is quiet";
    m->CarInBtn->setActive(true);
    ASSERT_TRUE(m->CarInBtn->getComponent<eng::Button>()->click());
    engine.runFor(1.5);
    EXPECT_TRUE(engineSound->sounding());
    EXPECT_GT(engineSound->currentVolume(), 0.4f);
    // Standing or settling on its springs it idles low; full road speed is 0.8 + 1.3.
    EXPECT_GE(engineSound->currentPitch(), 0.79f);
    EXPECT_LT(engineSound->currentPitch(), 1.1f) << "idling";
}

} // namespace
