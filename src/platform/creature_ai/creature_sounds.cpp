// The creatures' voices and feet: which family and weight a kind gets, the sound objects, and the
// cries of pain and death.
#include "platform/creature_ai.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/footstep_sounds.h"
#include "engine/audio/sound_effects.h"
#include "engine/audio/sound_repeater.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// A name prefix and the family it forces, whatever guessFamily made of the kind's shape and size.
struct Known {
    const char* name;
    VoiceFamily family;
};
// Searched from the top and the first match wins, so a name that begins with another entry's name
// must stand above it.
constexpr Known kKnown[] = {
    {"TRex", VoiceFamily::Rex},           {"Spinosaurus", VoiceFamily::Rex},
    {"Allosaurus", VoiceFamily::Rex},     {"Raptor", VoiceFamily::Raptor},
    {"Triceratops", VoiceFamily::Bellow}, {"Stegosaurus", VoiceFamily::Bellow},
    {"Deer", VoiceFamily::Deer},          {"Elk", VoiceFamily::Deer},
    {"Zebra", VoiceFamily::Deer},         {"Rabbit", VoiceFamily::Deer},
    {"Boar", VoiceFamily::Boar},          {"Wolf", VoiceFamily::Wolf},
    {"Bear", VoiceFamily::Bear},          {"KingKong", VoiceFamily::Ape},
    {"Ptera", VoiceFamily::Ptera},
};

// The size each family's voice was made for; smaller kinds sound higher, bigger ones lower.
float typicalSize(VoiceFamily family) {
    // Indexed by the enum's value: the entries must follow VoiceFamily's order, with one for each
    // family, or the lookup gives a wrong size or reads past the end.
    constexpr float kSizes[] = {3.0f, 1.0f, 2.4f, 1.0f, 0.6f, 0.7f, 1.3f, 2.0f, 1.5f};
    return kSizes[static_cast<int>(family)];
}

// Fallback for names not in kKnown. The limits are strict: a biped of size exactly 2.0 still gets
// the Raptor voice.
VoiceFamily guessFamily(const CreatureKind& kind) {
    if (kind.shape == CreatureShape::Biped) {
        return kind.size > 2.0f ? VoiceFamily::Rex : VoiceFamily::Raptor;
    }
    if (kind.aggressive) {
        return kind.size > 1.2f ? VoiceFamily::Bear : VoiceFamily::Wolf;
    }
    return kind.size > 1.8f ? VoiceFamily::Bellow : VoiceFamily::Deer;
}

// Hidden before the caller adds any components; CreatureSounds::update shows it when its sound is
// due.
GameObject* soundChild(GameObject& creature, const char* name) {
    GameObject* child = GameObject::create(name, &creature.transform());
    child->setActive(false);
    return child;
}

// The child's AudioSource, made now: the child starts hidden, and its sound component would add one
// the first time the creature walks, attacks or calls.
AudioSource* quietSource(GameObject& child) {
    auto* source = child.addComponent<AudioSource>();
    source->setPlayOnAwake(false);
    return source;
}

} // namespace

CreatureVoice creatureVoiceFor(const CreatureKind& kind) {
    CreatureVoice v;
    v.family = guessFamily(kind);
    for (const Known& k : kKnown) {
        // A prefix is enough, so a kind named "Wolf2" also gets the Wolf voice.
        if (kind.name == k.name || kind.name.starts_with(k.name)) {
            v.family = k.family;
            break;
        }
    }
    // The floor keeps a zero or negative size out of the division below.
    const float size = std::max(kind.size, 0.05f);
    v.steps = size < 0.8f ? StepWeight::Small : size < 1.8f ? StepWeight::Medium : StepWeight::Large;
    // The 0.3 power softens the effect of size: half the typical size gives 2^0.3, about 1.23, and
    // twice gives about 0.81. The clamp takes over beyond roughly 2.7 times smaller or 2.6 times
    // bigger.
    v.pitch = std::clamp(std::pow(typicalSize(v.family) / size, 0.3f), 0.75f, 1.35f);
    v.strideMetres = 0.9f * size + 0.4f;
    return v;
}

// Builds three hidden children, each with its own AudioSource, and hands them to the component.
// With followCreatureAI false, update leaves their visibility alone.
CreatureSounds* addCreatureSounds(GameObject& creature, const CreatureKind& kind, bool followCreatureAI) {
    auto* sounds = creature.addComponent<CreatureSounds>();
    sounds->voice = creatureVoiceFor(kind);
    sounds->followCreatureAI = followCreatureAI;
    const CreatureVoice& v = sounds->voice;
    const float size = std::max(kind.size, 0.05f);
    // Size 0.5 gives 5 m and size 3 gives 15 m; footsteps use half of it.
    const float reach = 3.0f + 4.0f * size; // full loudness within this many metres

    GameObject* feet = soundChild(creature, "footStep");
    auto* steps = feet->addComponent<FootstepSounds>();
    steps->source = quietSource(*feet);
    steps->clips = {std::string(stepClip(v.steps))};
    steps->strideMetres = v.strideMetres;
    steps->fullSpeed = kind.runSpeed;
    steps->volume = v.steps == StepWeight::Large ? 1.0f : 0.7f;
    // Large steps are pitched against size 3, the others against size 1. The pitch therefore jumps
    // where the clip changes: just under 1.8 it is held at 0.8, and at 1.8 it is about 1.29.
    steps->pitch =
        std::clamp(1.0f / std::sqrt(size / (v.steps == StepWeight::Large ? 3.0f : 1.0f)), 0.8f, 1.3f);
    steps->minDistance = 0.5f * reach;

    GameObject* attack = soundChild(creature, "Attack");
    auto* cries = attack->addComponent<SoundRepeater>();
    cries->source = quietSource(*attack);
    cries->clips = {voiceClip(v.family, Utterance::Attack)};
    // An attackInterval of 0.5 is raised to 0.8, giving cries 0.8 to 1.28 s apart.
    cries->minInterval = std::max(kind.attackInterval, 0.8f);
    cries->maxInterval = cries->minInterval * 1.6f;
    cries->pitchMin = v.pitch * 0.95f;
    cries->pitchMax = v.pitch * 1.05f;
    cries->volume = 0.9f;
    cries->minDistance = reach;

    GameObject* idle = soundChild(creature, "idle");
    auto* calls = idle->addComponent<SoundRepeater>();
    calls->source = quietSource(*idle);
    calls->clips = {voiceClip(v.family, Utterance::Call)};
    calls->minInterval = 6.0f;
    calls->maxInterval = 14.0f;
    calls->firstDelay = -1.0f;
    calls->pitchMin = v.pitch * 0.94f;
    calls->pitchMax = v.pitch * 1.06f;
    calls->volume = kind.size < 0.5f ? 0.4f : 0.8f;
    calls->minDistance = reach;

    // Filled by position, so the order must match the footStep, Attack and idle members.
    sounds->objects = {feet, attack, idle};
    return sounds;
}

void CreatureSounds::hurt() {
    const float now = Time::time();
    // A muted hit does not move m_lastHurt: after a cry at 10.0 s, a hit at 10.2 is silent but one
    // at 10.4 is heard.
    if (m_dead || (m_lastHurt >= 0.0f && now - m_lastHurt < 0.3f)) {
        return;
    }
    m_lastHurt = now;
    sfx::playAt(voiceClip(voice.family, Utterance::Hurt), transform().position(),
                {.volume = 0.9f, .pitch = voice.pitch * sfx::varied(0.05f), .minDistance = 10.0f});
}

void CreatureSounds::die() {
    if (m_dead) {
        return;
    }
    // Also stops hurt and update from here on, so nothing shows or hides the children again.
    m_dead = true;
    sfx::playAt(voiceClip(voice.family, Utterance::Death), transform().position(),
                {.volume = 1.0f, .pitch = voice.pitch, .minDistance = 12.0f});
    // Silenced, not switched off: a behaviour may keep its objects as they were at death.
    for (const Ref<GameObject>& object : {objects.footStep, objects.Attack, objects.idle}) {
        if (GameObject* o = object.get()) {
            for (AudioSource* source : o->getComponents<AudioSource>()) {
                source->stop();
                source->setEnabled(false);
            }
            // The repeaters and footsteps hold pointers to these sources, so they are switched off
            // as well.
            for (SoundRepeater* r : o->getComponents<SoundRepeater>()) {
                r->setEnabled(false);
            }
            for (FootstepSounds* f : o->getComponents<FootstepSounds>()) {
                f->setEnabled(false);
            }
        }
    }
}

void CreatureSounds::update() {
    if (!followCreatureAI || m_dead) {
        return;
    }
    const CreatureAI* ai = getComponent<CreatureAI>();
    if (!ai || ai->isDead()) {
        return;
    }
    const bool attacking = ai->state() == CreatureState::Attack;
    // Acts only on a change, and skips an object that is gone.
    auto show = [](const Ref<GameObject>& object, bool on) {
        if (GameObject* o = object.get(); o && o->activeSelf() != on) {
            o->setActive(on);
        }
    };
    show(objects.footStep, true);
    // Attack and idle are opposites, so the calls pause while the creature attacks.
    show(objects.Attack, attacking);
    show(objects.idle, !attacking);
}

} // namespace eng
