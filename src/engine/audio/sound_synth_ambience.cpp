// The looping beds of the sound bank: weather and wildlife for the maps, and the two machines. Every
// loop is rendered a little longer than it plays and its tail crossfaded into its head, or built from
// whole periods, so it repeats without a seam; the wildlife events are spread at seeded random times
// so that no pattern is heard inside one pass.
#include "engine/audio/sound_synth_internal.h"

namespace eng::synth {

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
    return crossfadeLoop(raw, loopSeconds, overlapSeconds);
}

Buffer windLoop() {
    const double loopSeconds = 8.0, overlapSeconds = 1.0;
    Buffer raw(samplesFor(loopSeconds + overlapSeconds));
    Rng rng(0x3141D);
    OnePole gust(0.25), sway(0.6), rumbleLp(90.0), pink(900.0);
    constexpr double kGustGain = 110.0, kSwayGain = 45.0;
    Biquad body, whistle;
    for (std::size_t n = 0; n < raw.size(); ++n) {
        const double noise = rng.bipolar();
        // Gusts: two slow random controls, one for strength and one for the pitch of the rush.
        const double g = std::clamp(0.55 + kGustGain * gust.lowpass(rng.bipolar()), 0.15, 1.2);
        const double s = std::clamp(kSwayGain * sway.lowpass(rng.bipolar()), -1.0, 1.0);
        if (n % 32 == 0) {
            body.bandpass(380.0 + 260.0 * g + 120.0 * s, 0.9);
            whistle.bandpass(1150.0 + 300.0 * s, 14.0);
        }
        const double soft = pink.lowpass(noise) * 3.0;
        const double x = body.process(soft) * g * 1.6 + 0.25 * whistle.process(noise) * g * g +
                         rumbleLp.lowpass(noise) * 2.5 * (0.6 + 0.4 * g);
        raw[n] = static_cast<float>(x);
    }
    return crossfadeLoop(raw, loopSeconds, overlapSeconds);
}

namespace {

// One bird call into b: a run of `notes` sine chirps, each gliding from `fromHz` to `toHz`.
void addChirps(Buffer& b, Rng& rng, double start, int notes, double fromHz, double toHz, double noteSeconds,
               double gapSeconds, double gain) {
    for (int k = 0; k < notes; ++k) {
        Osc osc;
        const double t0 = start + k * (noteSeconds + gapSeconds);
        const double wobble = rng.range(0.97, 1.03);
        for (std::size_t n = samplesFor(t0); n < b.size(); ++n) {
            const double t = timeOf(n) - t0;
            if (t > noteSeconds) {
                break;
            }
            const double u = t / noteSeconds;
            const double hz = wobble * (fromHz + (toHz - fromHz) * u);
            const double env = std::sin(std::numbers::pi * u);
            b[n] +=
                static_cast<float>(gain * env * env * (osc.sine(hz) + 0.15 * std::sin(2.0 * osc.phase())));
        }
    }
}

// A trill: a tone warbled quickly in pitch and loudness.
void addTrill(Buffer& b, double start, double seconds, double hz, double rate, double gain) {
    Osc osc, lfo;
    for (std::size_t n = samplesFor(start); n < b.size(); ++n) {
        const double t = timeOf(n) - start;
        if (t > seconds) {
            break;
        }
        const double l = lfo.sine(rate);
        const double env = std::sin(std::numbers::pi * t / seconds) * (0.5 + 0.5 * l);
        b[n] += static_cast<float>(gain * env * osc.sine(hz * (1.0 + 0.06 * l)));
    }
}

} // namespace

Buffer birdsLoop() {
    const double loopSeconds = 12.0, overlapSeconds = 1.0;
    Buffer raw(samplesFor(loopSeconds + overlapSeconds));
    Rng rng(0xB12D5);
    // A faint leafy air bed under the calls.
    OnePole airHp(1800.0), airLp(5000.0);
    for (float& s : raw) {
        s = static_cast<float>(0.05 * airLp.lowpass(airHp.highpass(rng.bipolar())));
    }
    // Three birds at their own distances, each calling at its own irregular pace.
    for (double t = rng.range(0.2, 1.0); t < loopSeconds; t += rng.range(1.8, 3.4)) {
        addChirps(raw, rng, t, 3 + static_cast<int>(rng.uniform() * 3), 4200.0, 2900.0, 0.07, 0.05,
                  rng.range(0.25, 0.45));
    }
    for (double t = rng.range(1.0, 2.0); t < loopSeconds; t += rng.range(3.0, 5.0)) {
        // "fee-bee": a high note, then a lower one.
        addChirps(raw, rng, t, 1, 3300.0, 3250.0, 0.28, 0.0, 0.3);
        addChirps(raw, rng, t + 0.36, 1, 2850.0, 2800.0, 0.3, 0.0, 0.26);
    }
    for (double t = rng.range(2.0, 4.0); t < loopSeconds; t += rng.range(4.0, 6.5)) {
        addTrill(raw, t, rng.range(0.6, 1.1), rng.range(4800.0, 5400.0), 28.0, 0.12);
    }
    return crossfadeLoop(raw, loopSeconds, overlapSeconds);
}

Buffer insectsLoop() {
    const double loopSeconds = 8.0, overlapSeconds = 0.5;
    Buffer raw(samplesFor(loopSeconds + overlapSeconds));
    Rng rng(0x1A5EC7);
    // Crickets: each chirps a few 30 Hz pulses of a pure tone, over and over at its own rate.
    struct Cricket {
        double hz, rate, gain, phase;
    };
    Cricket crickets[4];
    for (Cricket& c : crickets) {
        c = {rng.range(4100.0, 4900.0), rng.range(1.6, 2.6), rng.range(0.18, 0.35), rng.uniform()};
    }
    OnePole bedHp(2500.0), bedLp(7000.0);
    for (std::size_t n = 0; n < raw.size(); ++n) {
        const double t = timeOf(n);
        double x = 0.04 * bedLp.lowpass(bedHp.highpass(rng.bipolar()));
        for (const Cricket& c : crickets) {
            const double cycle = std::fmod(t * c.rate + c.phase, 1.0) / c.rate; // seconds into this chirp
            if (cycle < 0.1) {
                const double pulse = std::sin(std::numbers::pi * std::fmod(cycle * 30.0, 1.0));
                x += c.gain * pulse * pulse * std::sin(kTwoPi * c.hz * t);
            }
        }
        raw[n] = static_cast<float>(x);
    }
    return crossfadeLoop(raw, loopSeconds, overlapSeconds);
}

Buffer waterLoop() {
    const double loopSeconds = 6.0, overlapSeconds = 0.75;
    Buffer raw(samplesFor(loopSeconds + overlapSeconds));
    Rng rng(0x3A7E2);
    OnePole rushLp(700.0), rushHp(120.0), babble(3.0);
    struct Bubble {
        Osc osc;
        double hz = 0.0, rise = 0.0, gain = 0.0, level = 0.0, step = 0.0;
    };
    Bubble bubbles[12];
    int next = 0;
    for (std::size_t n = 0; n < raw.size(); ++n) {
        const double noise = rng.bipolar();
        const double swell = 1.0 + 20.0 * babble.lowpass(rng.bipolar());
        double x = rushHp.highpass(rushLp.lowpass(noise)) * 1.2 * swell;
        // The babble of a stream is many small bubbles, each a short sine whose pitch rises.
        if (rng.uniform() < 45.0 / kRate) {
            Bubble& b = bubbles[next];
            next = (next + 1) % 12;
            b.hz = rng.range(450.0, 1400.0);
            b.rise = 1.0 + rng.range(1.0, 3.0) / kRate * 60.0;
            b.gain = rng.range(0.05, 0.18);
            b.level = 1.0;
            b.step = std::exp(-1.0 / (rng.range(0.008, 0.025) * kRate));
        }
        for (Bubble& b : bubbles) {
            if (b.level > 1e-3) {
                x += b.gain * b.level * b.osc.sine(b.hz);
                b.hz *= 1.0 + (b.rise - 1.0) / 60.0;
                b.level *= b.step;
            }
        }
        raw[n] = static_cast<float>(x);
    }
    return crossfadeLoop(raw, loopSeconds, overlapSeconds);
}

Buffer engineLoop() {
    // A four-cylinder at idle fires 30 times a second; two seconds hold whole cycles, so the loop is
    // seamless by construction. Each firing is a short low burst; the block and the exhaust colour it.
    const double loopSeconds = 2.0;
    const int firings = 60;
    Buffer b(samplesFor(loopSeconds));
    Rng rng(0xE4614E);
    double strength[firings];
    for (double& s : strength) {
        s = rng.range(0.8, 1.0);
    }
    Biquad block, exhaust;
    block.lowpass(420.0, 1.2);
    exhaust.bandpass(160.0, 2.0);
    OnePole hiss(2200.0);
    // Two passes: the first lets the filters settle, so the second starts as the first ended.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t n = 0; n < b.size(); ++n) {
            const double t = timeOf(n);
            const double cycle = t * 30.0;
            const int k = static_cast<int>(cycle) % firings;
            const double u = (cycle - std::floor(cycle)) / 30.0; // seconds since this firing
            const double pulse = strength[k] * (std::exp(-u / 0.006) - std::exp(-u / 0.0012));
            const double rumble = block.process(pulse * 6.0 + 0.3 * rng.bipolar() * pulse);
            const double pipe = exhaust.process(pulse * 4.0);
            const double air = hiss.highpass(rng.bipolar()) * 0.03 * (0.4 + pulse);
            b[n] = static_cast<float>(std::tanh(1.5 * (rumble + 0.8 * pipe)) + air);
        }
    }
    return b;
}

Buffer droneMotorLoop() {
    // Four rotors a little apart in speed beat slowly against one another. Their blade rates are whole
    // multiples of 0.5 Hz, so two seconds hold whole periods of each; the air they push is noise, made
    // a little longer and crossfaded into a loop of its own.
    const double loopSeconds = 2.0, overlapSeconds = 0.25;
    const double rotors[4] = {176.0, 179.5, 183.0, 185.5};
    Rng rng(0xD307);
    Biquad wash;
    wash.bandpass(900.0, 0.7);
    Buffer air(samplesFor(loopSeconds + overlapSeconds));
    for (std::size_t n = 0; n < air.size(); ++n) {
        const double t = timeOf(n);
        double chop = 0.0;
        for (double hz : rotors) {
            chop += 0.5 + 0.5 * std::sin(kTwoPi * hz * t);
        }
        air[n] = static_cast<float>(wash.process(rng.bipolar()) * chop * 0.25);
    }
    Buffer b = crossfadeLoop(air, loopSeconds, overlapSeconds);
    Biquad tone;
    tone.lowpass(2400.0, 0.8);
    // Two passes: the first lets the filter settle, so the second starts as the first ended.
    Buffer buzz(b.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t n = 0; n < b.size(); ++n) {
            const double t = timeOf(n);
            double x = 0.0;
            for (double hz : rotors) {
                const double ph = kTwoPi * hz * t;
                x += std::sin(ph) + 0.45 * std::sin(2.0 * ph) + 0.2 * std::sin(3.0 * ph) +
                     0.08 * std::sin(5.0 * ph);
            }
            buzz[n] = static_cast<float>(tone.process(0.25 * x));
        }
    }
    for (std::size_t n = 0; n < b.size(); ++n) {
        b[n] += buzz[n];
    }
    return b;
}

} // namespace eng::synth
