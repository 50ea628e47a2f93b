// How creatures sound: every kind of the game's data gets a fitting voice and feet, smaller kinds of
// a family sound higher, and a creature's last cry silences its sound objects for good while leaving
// their active state to its behaviour.
#include "engine/audio/audio_system.h"
#include "engine/audio/footstep_sounds.h"
#include "engine/audio/sound_repeater.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "platform/creature_ai.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

using eng::StepWeight;
using eng::VoiceFamily;

// The engine starts without extra systems; choosing a voice needs none, and the test that creates
// sound objects adds the audio system itself.
class CreatureSounds : public ::testing::Test, protected test_support::TestEngine<> {};

TEST_F(CreatureSounds, EveryKindHasAFittingVoiceAndFeet) {
    std::string error;
    const auto kinds = eng::loadCreatureKinds(std::string(ZK_DATA_DIR) + "/creatures.json", error);
    ASSERT_TRUE(kinds) << error;
    struct Case {
        const char* name;
        VoiceFamily family;
        StepWeight steps;
    };
    // Rabbit is expected in the Deer family, so a family covers more than the animal it is called
    // after. The pitch comparison at the end relies on this.
    for (const Case c : {Case{"TRex", VoiceFamily::Rex, StepWeight::Large},
                         Case{"Raptor", VoiceFamily::Raptor, StepWeight::Medium},
                         Case{"Triceratops", VoiceFamily::Bellow, StepWeight::Large},
                         Case{"Wolf", VoiceFamily::Wolf, StepWeight::Small},
                         Case{"Bear", VoiceFamily::Bear, StepWeight::Medium},
                         Case{"Rabbit", VoiceFamily::Deer, StepWeight::Small},
                         Case{"KingKong", VoiceFamily::Ape, StepWeight::Large},
                         Case{"Pteranodon", VoiceFamily::Ptera, StepWeight::Medium}}) {
        SCOPED_TRACE(c.name);
        const eng::CreatureKind* kind = eng::findCreatureKind(*kinds, c.name);
        ASSERT_NE(kind, nullptr);
        const eng::CreatureVoice v = eng::creatureVoiceFor(*kind);
        EXPECT_EQ(v.family, c.family);
        EXPECT_EQ(v.steps, c.steps);
    }
    // Kinds the table does not know are heard by their build and temper.
    eng::CreatureKind stranger;
    // The name must stay one that has no voice of its own, or the checks below would no longer
    // reach the choice by shape, size and temper.
    stranger.name = "Mystery";
    stranger.shape = eng::CreatureShape::Biped;
    stranger.size = 1.0f;
    EXPECT_EQ(eng::creatureVoiceFor(stranger).family, VoiceFamily::Raptor);
    stranger.shape = eng::CreatureShape::Quadruped;
    stranger.aggressive = false;
    // The same object is reused, so shape, temper and size are all set again before the second
    // check. A calm quadruped of size 0.5 should sound like a deer.
    stranger.size = 0.5f;
    EXPECT_EQ(eng::creatureVoiceFor(stranger).family, VoiceFamily::Deer);

    // The search result is dereferenced at once, so only names present in the shipped file may be
    // passed.
    const auto pitchOf = [&](const char* name) {
        return eng::creatureVoiceFor(*eng::findCreatureKind(*kinds, name)).pitch;
    };
    EXPECT_GT(pitchOf("Rabbit"), pitchOf("Elk")) << "the small one of the family sounds higher";
}

TEST_F(CreatureSounds, TheLastCrySilencesTheSoundObjectsButLeavesThemShown) {
    // The null device lets the test run on machines without sound hardware. The system is added
    // before the creature's sounds are created.
    engine.addSystem(std::make_unique<eng::AudioSystem>(eng::AudioSystemOptions{.nullDevice = true}));
    eng::CreatureKind wolf;
    wolf.name = "Wolf";
    wolf.size = 0.7f;
    eng::GameObject* root = eng::GameObject::create("Wolf");
    eng::CreatureSounds* sounds = eng::addCreatureSounds(*root, wolf, false);
    ASSERT_TRUE(sounds->objects.footStep && sounds->objects.Attack && sounds->objects.idle);
    EXPECT_FALSE(sounds->objects.Attack->activeSelf()) << "the behaviour shows them";
    // The test plays the part of the behaviour here. Showing the object first is what gives the
    // later check meaning, since an object that was hidden all along could not prove that die()
    // leaves it shown.
    sounds->objects.Attack->setActive(true);
    auto* cries = sounds->objects.Attack->getComponent<eng::SoundRepeater>();
    ASSERT_NE(cries, nullptr);
    EXPECT_EQ(cries->clips.front(), "wolf_attack");
    sounds->die();
    EXPECT_TRUE(sounds->objects.Attack->activeSelf());
    // The repeater and the footsteps are switched off as components, apart from the active state
    // of their objects, so showing an object again does not by itself turn its sound back on.
    EXPECT_FALSE(cries->enabled());
    EXPECT_FALSE(sounds->objects.footStep->getComponent<eng::FootstepSounds>()->enabled());
}

} // namespace
