// Building blocks of the procedural sounds in the SoundBank: a seeded noise source, filters,
// envelopes and buffer helpers. Everything is plain double arithmetic on float buffers at 44.1 kHz,
// seeded explicitly, so a sound comes out sample-for-sample the same on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace eng::synth {

constexpr double kRate = 44100.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<float>;

inline std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(seconds * kRate + 0.5);
}
inline double timeOf(std::size_t n) {
    return static_cast<double>(n) / kRate;
}

// xorshift64*: tiny, fast and the same everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint64_t next() {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1Dull;
    }
    // [0, 1)
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // [-1, 1)
    double bipolar() { return uniform() * 2.0 - 1.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t m_state;
};

// One-pole smoothing filter; highpass() is the input minus the lowpassed part.
class OnePole {
public:
    explicit OnePole(double cutoffHz = 1000.0) { setCutoff(cutoffHz); }
    void setCutoff(double hz) { m_a = 1.0 - std::exp(-kTwoPi * hz / kRate); }
    double lowpass(double x) { return m_z += m_a * (x - m_z); }
    double highpass(double x) { return x - lowpass(x); }

private:
    double m_a = 0.0;
    double m_z = 0.0;
};

// RBJ cookbook biquad (transposed direct form II). Coefficients may be changed between samples.
class Biquad {
public:
    void lowpass(double hz, double q) { design(hz, q, Kind::Low); }
    void highpass(double hz, double q) { design(hz, q, Kind::High); }
    // Constant 0 dB peak gain.
    void bandpass(double hz, double q) { design(hz, q, Kind::Band); }
    double process(double x) {
        const double y = m_b0 * x + m_z1;
        m_z1 = m_b1 * x - m_a1 * y + m_z2;
        m_z2 = m_b2 * x - m_a2 * y;
        return y;
    }

private:
    enum class Kind { Low, High, Band };
    void design(double hz, double q, Kind kind) {
        const double w = kTwoPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate;
        const double cw = std::cos(w);
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        double b0 = 0.0, b1 = 0.0, b2 = 0.0;
        switch (kind) {
            case Kind::Low:
                b0 = (1.0 - cw) / 2.0, b1 = 1.0 - cw, b2 = (1.0 - cw) / 2.0;
                break;
            case Kind::High:
                b0 = (1.0 + cw) / 2.0, b1 = -(1.0 + cw), b2 = (1.0 + cw) / 2.0;
                break;
            case Kind::Band:
                b0 = alpha, b1 = 0.0, b2 = -alpha;
                break;
        }
        m_b0 = b0 / a0, m_b1 = b1 / a0, m_b2 = b2 / a0;
        m_a1 = -2.0 * cw / a0, m_a2 = (1.0 - alpha) / a0;
    }
    double m_b0 = 1.0, m_b1 = 0.0, m_b2 = 0.0, m_a1 = 0.0, m_a2 = 0.0;
    double m_z1 = 0.0, m_z2 = 0.0;
};

// Sine oscillator whose frequency may change every sample without clicks.
class Osc {
public:
    double sine(double hz) {
        const double s = std::sin(m_phase);
        advance(hz);
        return s;
    }
    // Sawtooth in [-1, 1] with a polyBLEP step, so high notes do not alias.
    double saw(double hz) {
        const double t = m_phase / kTwoPi;
        const double dt = hz / kRate;
        double s = 2.0 * t - 1.0;
        if (t < dt) {
            const double x = t / dt;
            s -= x + x - x * x - 1.0;
        } else if (t > 1.0 - dt) {
            const double x = (t - 1.0) / dt;
            s -= x * x + x + x + 1.0;
        }
        advance(hz);
        return s;
    }
    double phase() const { return m_phase; }
    void advance(double hz) {
        m_phase += kTwoPi * hz / kRate;
        if (m_phase >= kTwoPi) {
            m_phase -= kTwoPi;
        }
    }

private:
    double m_phase = 0.0;
};

// exp(-t / tau) stepped one sample at a time, for voices that run long enough for exp() to show up.
class Decay {
public:
    explicit Decay(double tau) : m_step(std::exp(-1.0 / (tau * kRate))) {}
    double next() {
        const double v = m_value;
        m_value *= m_step;
        return v;
    }
    // Below -80 dB: the rest is inaudible and can be skipped.
    bool done() const { return m_value < 1e-4; }

private:
    double m_step;
    double m_value = 1.0;
};

inline double expDecay(double t, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / tau);
}

// Linear rise over `attack` seconds, then exponential decay with time constant `tau`.
inline double attackDecay(double t, double attack, double tau) {
    if (t < 0.0) {
        return 0.0;
    }
    return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}

// Smooth 0 -> 1 between a and b.
inline double smoothStep(double a, double b, double t) {
    const double x = std::clamp((t - a) / (b - a), 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

inline double noteHz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Adds src into dst starting at `atSeconds`, cut at dst's end.
inline void mixAt(Buffer& dst, const Buffer& src, double atSeconds, double gain) {
    const std::size_t start = samplesFor(atSeconds);
    for (std::size_t i = 0; i < src.size() && start + i < dst.size(); ++i) {
        dst[start + i] += static_cast<float>(src[i] * gain);
    }
}

// Linear fades at both ends, so no clip starts or stops with a click.
inline void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    const std::size_t in = std::min(samplesFor(inSeconds), b.size());
    const std::size_t out = std::min(samplesFor(outSeconds), b.size());
    for (std::size_t i = 0; i < in; ++i) {
        b[i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(in));
    }
    for (std::size_t i = 0; i < out; ++i) {
        b[b.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(out));
    }
}

// Scales so that the loudest sample has magnitude `peak` (< 1, headroom against clipping).
inline void normalize(Buffer& b, double peak) {
    float max = 0.0f;
    for (float s : b) {
        max = std::max(max, std::abs(s));
    }
    if (max > 0.0f) {
        const float k = static_cast<float>(peak) / max;
        for (float& s : b) {
            s *= k;
        }
    }
}

inline std::vector<std::int16_t> toPcm(const Buffer& b) {
    std::vector<std::int16_t> out(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(b[i], -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

// Makes a seamless loop of `loopSeconds` from a buffer that runs `overlapSeconds` longer: the extra
// tail is crossfaded (equal power) into the head, so the last sample flows into the first.
inline Buffer crossfadeLoop(const Buffer& raw, double loopSeconds, double overlapSeconds) {
    Buffer b(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(samplesFor(loopSeconds)));
    const std::size_t overlap = samplesFor(overlapSeconds);
    for (std::size_t i = 0; i < overlap && b.size() + i < raw.size(); ++i) {
        const double w = (static_cast<double>(i) / static_cast<double>(overlap)) * std::numbers::pi / 2.0;
        b[i] = static_cast<float>(raw[i] * std::sin(w) + raw[b.size() + i] * std::cos(w));
    }
    return b;
}

// The procedural sounds, each returning an unnormalized buffer of its final length.
// sound_synth_effects.cpp
Buffer rifleShot();
Buffer droneGun();
Buffer hitThud();
Buffer impactGround();
Buffer impactWood();
Buffer impactWater();
Buffer impactMetal();
Buffer chestOpen();
Buffer coin();
Buffer uiClick();
Buffer uiPanel();
Buffer winStinger();
Buffer loseStinger();
Buffer footstep();
// 0 small (pads and little hooves), 1 medium (hooves, paws of a big cat or bear), 2 large (a dinosaur)
Buffer creatureStep(int size);
// sound_synth_ambience.cpp
Buffer rainLoop();
Buffer windLoop();
Buffer birdsLoop();
Buffer insectsLoop();
Buffer waterLoop();
Buffer engineLoop();
Buffer droneMotorLoop();
// sound_synth_music.cpp
Buffer menuMusic();
// sound_synth_creatures.cpp
Buffer roar();
Buffer growl();
// family and utterance as the numbers of VoiceFamily and Utterance
Buffer creatureUtterance(int family, int utterance);

} // namespace eng::synth
