#include "platform/drone_flight.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace eng {

namespace {

std::shared_ptr<AudioClip> synthesizeMotorLoop() {
    constexpr int kRate = AudioClip::kSampleRate;
    constexpr int kSamples = kRate; // one second: every tone below has a whole number of cycles in it
    // Four rotors a little apart in speed: their beats give the hum its throb. The blade-pass tone of
    // a two-blade rotor is twice its turn rate, with a few harmonics.
    constexpr float kRotors[4] = {118.0f, 121.0f, 124.0f, 127.0f};
    constexpr float kHarmonics[4] = {1.0f, 0.5f, 0.28f, 0.12f};
    std::vector<float> mix(kSamples, 0.0f);
    const float twoPi = glm::two_pi<float>();
    for (int i = 0; i < kSamples; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float s = 0.0f;
        for (float f : kRotors) {
            for (int h = 0; h < 4; ++h) {
                s += kHarmonics[h] * std::sin(twoPi * f * static_cast<float>(h + 1) * t + f * 0.01f * h);
            }
        }
        mix[static_cast<std::size_t>(i)] = s * 0.25f;
    }
    // Air rushing through the rotors: seeded noise through a two-pole low-pass. The filter runs over
    // the buffer twice and only the second pass is kept, so its state wraps round without a click.
    std::uint32_t seed = 0x2545F491u;
    std::vector<float> noise(kSamples);
    for (float& n : noise) {
        seed = seed * 1664525u + 1013904223u;
        n = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }
    float a = 0.0f;
    float b = 0.0f;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kSamples; ++i) {
            a += 0.12f * (noise[static_cast<std::size_t>(i)] - a);
            b += 0.12f * (a - b);
            if (pass == 1) {
                mix[static_cast<std::size_t>(i)] += b * 1.4f;
            }
        }
    }
    float peak = 1.0e-6f;
    for (float s : mix) {
        peak = std::max(peak, std::abs(s));
    }
    std::vector<std::int16_t> samples(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(mix[static_cast<std::size_t>(i)] / peak * 0.6f * 32767.0f);
    }
    return AudioClip::create("drone_motor", std::move(samples));
}

} // namespace

std::shared_ptr<AudioClip> DroneMotorSound::motorLoop() {
    static const std::shared_ptr<AudioClip> kLoop = synthesizeMotorLoop();
    return kLoop;
}

void DroneMotorSound::awake() {
    if (!source) {
        source = gameObject().addComponent<AudioSource>();
    }
    AudioSource* s = source.get();
    s->setLoop(true);
    s->setSpatialBlend(0.6f);
    s->setMinDistance(4.0f);
    s->setVolume(idleVolume);
    s->setPitch(idlePitch);
    s->setClip(motorLoop());
    s->setPlayOnAwake(true);
    s->play();
}

void DroneMotorSound::update() {
    AudioSource* s = source.get();
    if (!s) {
        return;
    }
    // A paused game holds the motors' sound with everything else.
    if (Time::timeScale() <= 0.0f) {
        if (!m_paused) {
            s->pause();
            m_paused = true;
        }
        return;
    }
    if (m_paused) {
        s->unPause();
        m_paused = false;
    }
    const DroneFlightController* f = flight.get();
    const float thrust = f ? f->thrust() : 0.0f;
    s->setPitch(idlePitch + (fullPitch - idlePitch) * thrust);
    s->setVolume(idleVolume + (fullVolume - idleVolume) * thrust);
}

} // namespace eng
