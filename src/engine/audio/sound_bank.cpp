// The sound bank's table and the weapon, pickup, interface, music and weather sounds. Creature
// sounds live in sound_bank_creatures.cpp.
#include "engine/audio/sound_bank.h"

#include "engine/audio/sound_synth_internal.h"
#include "engine/log/log.h"

#include <future>
#include <mutex>
#include <string>
#include <system_error>

namespace eng {
namespace synth {

Buffer rifleShot() {
    Buffer b(samplesFor(1.4));
    Rng rng(0x5A1F1E);
    OnePole crackHp(2500.0), echoLp(900.0);
    Biquad blast, tailLp;
    tailLp.lowpass(420.0, 0.7);
    Osc thump;
    // The echo reflects the first 0.15 s of the shot off distant hills, twice, darker each time.
    Buffer direct(samplesFor(0.15));
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        const double noise = rng.bipolar();
        if (n % 16 == 0) {
            blast.lowpass(220.0 + 6000.0 * std::exp(-t / 0.035), 0.8);
        }
        const double crack = t < 0.03 ? crackHp.highpass(noise) * expDecay(t, 0.0018) : 0.0;
        const double boom = blast.process(noise) * attackDecay(t, 0.0006, 0.085);
        const double body = thump.sine(42.0 + 75.0 * std::exp(-t / 0.03)) * attackDecay(t, 0.0015, 0.07);
        const double tail = tailLp.process(noise) * attackDecay(t, 0.03, 0.33) * 2.4;
        const double x = 1.1 * crack + 1.6 * boom + 1.0 * body + tail;
        b[n] = static_cast<float>(x);
        if (n < direct.size()) {
            direct[n] = static_cast<float>(boom + body);
        }
    }
    Buffer echo(direct.size());
    for (std::size_t n = 0; n < direct.size(); ++n) {
        echo[n] = static_cast<float>(echoLp.lowpass(direct[n]));
    }
    mixAt(b, echo, 0.27, 0.32);
    mixAt(b, echo, 0.58, 0.14);
    for (float& s : b) {
        s = static_cast<float>(std::tanh(1.4 * s));
    }
    fadeEdges(b, 0.0003, 0.08);
    return b;
}

Buffer droneGun() {
    Buffer b(samplesFor(0.22));
    Rng rng(0xD20E);
    OnePole clickHp(3000.0);
    Biquad body;
    body.bandpass(950.0, 0.8);
    Osc thump, ring;
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        const double noise = rng.bipolar();
        const double click = clickHp.highpass(noise) * expDecay(t, 0.001);
        const double crack = body.process(noise) * attackDecay(t, 0.0004, 0.028) * 2.2;
        const double punch = thump.sine(70.0 + 110.0 * std::exp(-t / 0.015)) * attackDecay(t, 0.001, 0.03);
        const double metal = ring.sine(2350.0) * expDecay(t, 0.018) * 0.12;
        b[n] = static_cast<float>(std::tanh(2.0 * (0.8 * click + crack + punch + metal)));
    }
    fadeEdges(b, 0.0003, 0.03);
    return b;
}

Buffer coin() {
    Buffer b(samplesFor(0.7));
    const double notes[2] = {noteHz(14), noteHz(19)}; // B5, E6
    const double starts[2] = {0.0, 0.075};
    const double taus[2] = {0.05, 0.2};
    for (int k = 0; k < 2; ++k) {
        Osc carrier, modulator;
        Decay ring(taus[k]), strike(0.04);
        for (std::size_t n = samplesFor(starts[k]); n < b.size() && !ring.done(); ++n) {
            const double t = timeOf(n) - starts[k];
            // An inharmonic modulator that fades fast gives the strike a metallic edge.
            const double ph = carrier.phase() + 0.9 * strike.next() * std::sin(modulator.phase());
            modulator.advance(3.5 * notes[k]);
            carrier.advance(notes[k]);
            const double tone = std::sin(ph) + 0.25 * std::sin(2.0 * ph);
            b[n] += static_cast<float>(tone * std::min(t / 0.002, 1.0) * ring.next());
        }
    }
    fadeEdges(b, 0.0, 0.05);
    return b;
}

Buffer uiClick() {
    Buffer b(samplesFor(0.06));
    Rng rng(0xC11C);
    OnePole hp(4000.0);
    Osc tick;
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        const double x = tick.sine(1800.0) * attackDecay(t, 0.0003, 0.006) +
                         0.5 * hp.highpass(rng.bipolar()) * expDecay(t, 0.0015);
        b[n] = static_cast<float>(x);
    }
    fadeEdges(b, 0.0003, 0.01);
    return b;
}

namespace {

// FM bell: modulator at twice the carrier, its index falling as the note rings.
void addBell(Buffer& b, double hz, double start, double tau, double gain) {
    Osc carrier, modulator;
    Decay ring(tau), brightness(0.15);
    const double attack = 0.004;
    for (std::size_t n = samplesFor(start); n < b.size() && !ring.done(); ++n) {
        const double t = timeOf(n) - start;
        const double m = std::sin(modulator.phase()) * (1.8 * brightness.next() + 0.25);
        modulator.advance(2.0 * hz);
        const double s = std::sin(carrier.phase() + m);
        carrier.advance(hz);
        const double env = t < attack ? t / attack : ring.next();
        b[n] += static_cast<float>(gain * s * env);
    }
}

} // namespace

Buffer winStinger() {
    Buffer b(samplesFor(2.0));
    const int arpeggio[4] = {3, 7, 10, 15}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        addBell(b, noteHz(arpeggio[i]), 0.11 * i, 0.3, 0.5);
    }
    for (int i = 0; i < 4; ++i) {
        addBell(b, noteHz(arpeggio[i]), 0.46, 0.65, 0.32);
    }
    fadeEdges(b, 0.0, 0.25);
    return b;
}

Buffer loseStinger() {
    Buffer b(samplesFor(2.0));
    const int notes[4] = {-2, -3, -4, -5}; // G4 F#4 F4 E4
    const double starts[4] = {0.0, 0.34, 0.68, 1.02};
    const double lengths[4] = {0.3, 0.3, 0.3, 0.9};
    for (int k = 0; k < 4; ++k) {
        Osc saw, vibrato;
        Biquad wah;
        const double hz = noteHz(notes[k]);
        for (std::size_t n = samplesFor(starts[k]); n < b.size(); ++n) {
            const double t = timeOf(n) - starts[k];
            if (t > lengths[k] + 0.08) {
                break;
            }
            // Each note opens and closes like a muted trombone; the last one wobbles.
            const double open = smoothStep(0.0, 0.08, t) * (1.0 - 0.6 * smoothStep(0.1, lengths[k], t));
            if (n % 16 == 0) {
                wah.lowpass(350.0 + 1500.0 * open, 2.0);
            }
            const double vib = k == 3 ? 1.0 + 0.012 * vibrato.sine(5.5) * smoothStep(0.15, 0.4, t) : 1.0;
            const double env =
                smoothStep(0.0, 0.03, t) * (1.0 - smoothStep(lengths[k], lengths[k] + 0.08, t));
            b[n] += static_cast<float>(wah.process(saw.saw(hz * vib)) * env * 0.6);
        }
    }
    fadeEdges(b, 0.0, 0.1);
    return b;
}

Buffer rainLoop() {
    const double loopSeconds = 4.0;
    const double overlapSeconds = 0.5;
    Buffer raw(samplesFor(loopSeconds + overlapSeconds));
    Rng rng(0x4A1B);
    OnePole bedHp(450.0), rumbleLp(160.0), swell(0.4);
    Biquad bedLp;
    bedLp.lowpass(5200.0, 0.7);
    struct Drop {
        Osc osc;
        double hz = 0.0, gain = 0.0, level = 0.0, step = 0.0;
    };
    Drop drops[16];
    int nextDrop = 0;
    for (std::size_t n = 0; n < raw.size(); ++n) {
        const double noise = rng.bipolar();
        const double level = 1.0 + 50.0 * swell.lowpass(rng.bipolar()); // slow gusts, about ±15 %
        double x = bedLp.process(bedHp.highpass(noise)) * 0.35 * level + rumbleLp.lowpass(noise) * 0.6;
        // About 70 droplets a second, each a tiny decaying ping at its own pitch.
        if (rng.uniform() < 70.0 / kRate) {
            Drop& d = drops[nextDrop];
            nextDrop = (nextDrop + 1) % 16;
            d.hz = rng.range(1800.0, 5200.0);
            d.step = std::exp(-1.0 / (rng.range(0.002, 0.006) * kRate));
            const double g = rng.uniform();
            d.gain = 0.05 + 0.25 * g * g;
            d.level = 1.0;
        }
        for (Drop& d : drops) {
            if (d.level > 1e-3) {
                x += d.gain * d.level * d.osc.sine(d.hz);
                d.level *= d.step;
            }
        }
        raw[n] = static_cast<float>(x);
    }
    // Equal-power crossfade of the extra tail into the head: the last sample flows into the first.
    Buffer b(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(samplesFor(loopSeconds)));
    const std::size_t overlap = samplesFor(overlapSeconds);
    for (std::size_t i = 0; i < overlap; ++i) {
        const double w = (static_cast<double>(i) / static_cast<double>(overlap)) * std::numbers::pi / 2.0;
        b[i] = static_cast<float>(raw[i] * std::sin(w) + raw[b.size() + i] * std::cos(w));
    }
    return b;
}

} // namespace synth

namespace {

struct Recipe {
    std::string_view name;
    synth::Buffer (*make)();
    double peak; // bakes in the mix: shots loud, steps and clicks soft
};

constexpr Recipe kRecipes[] = {
    {"rifle_shot", synth::rifleShot, 0.92},
    {"drone_gun", synth::droneGun, 0.8},
    {"footstep", synth::footstep, 0.45},
    {"roar", synth::roar, 0.9},
    {"growl", synth::growl, 0.75},
    {"hit_thud", synth::hitThud, 0.8},
    {"chest_open", synth::chestOpen, 0.75},
    {"coin", synth::coin, 0.6},
    {"ui_click", synth::uiClick, 0.4},
    {"win_stinger", synth::winStinger, 0.75},
    {"lose_stinger", synth::loseStinger, 0.7},
    {"rain_loop", synth::rainLoop, 0.5},
};
static_assert(std::size(kRecipes) == SoundBank::kNames.size());

const Recipe* findRecipe(std::string_view name) {
    for (const Recipe& r : kRecipes) {
        if (r.name == name) {
            return &r;
        }
    }
    return nullptr;
}

std::shared_ptr<AudioClip> make(const Recipe& r) {
    synth::Buffer b = r.make();
    synth::normalize(b, r.peak);
    return AudioClip::create(std::string(r.name), synth::toPcm(b));
}

struct Bank {
    std::shared_ptr<AudioClip> clips[std::size(kRecipes)];
    Bank() {
        for (std::size_t i = 0; i < std::size(kRecipes); ++i) {
            clips[i] = make(kRecipes[i]);
        }
    }
};

// The bank is synthesized once, on a worker thread so that start-up does not wait for it (it takes
// tens of milliseconds); the first get() that needs it waits. Should no thread be available, the
// synthesis runs on the caller's thread instead.
std::shared_future<std::shared_ptr<const Bank>>& bankFuture() {
    static std::once_flag once;
    static std::shared_future<std::shared_ptr<const Bank>> future;
    std::call_once(once, [] {
        auto work = [] { return std::make_shared<const Bank>(); };
        try {
            future = std::async(std::launch::async, work).share();
        } catch (const std::system_error&) {
            future = std::async(std::launch::deferred, work).share();
        }
    });
    return future;
}

const Bank& bank() {
    return *bankFuture().get();
}

} // namespace

std::shared_ptr<AudioClip> SoundBank::get(std::string_view name) {
    const Bank& b = bank();
    for (std::size_t i = 0; i < std::size(kRecipes); ++i) {
        if (kRecipes[i].name == name) {
            return b.clips[i];
        }
    }
    log::error(cat("Audio: the sound bank has no clip \"", name, "\""));
    return nullptr;
}

void SoundBank::preload() {
    bank();
}

std::shared_ptr<AudioClip> SoundBank::synthesize(std::string_view name) {
    const Recipe* r = findRecipe(name);
    return r ? make(*r) : nullptr;
}

} // namespace eng
