// The weapon, pickup, interface, stinger and rain sounds of the SoundBank.
#include "engine/audio/sound_synth_internal.h"

namespace eng::synth {

// Synthesizes short one-shot sounds by summing swept oscillators and filtered noise under
// envelopes. A sound function sizes a zeroed buffer from seconds, fills it in time order, fades
// its edges and returns it; the win stinger delegates its notes to a helper that adds into the
// caller's buffer. Oscillators, filters and decays carry state from one sample to the next, so
// samples cannot be skipped or reordered freely. That state is local and the noise seeds are
// fixed, so repeated calls give identical results. Levels are not normalized here, and sums may
// exceed 1 where no tanh bounds them.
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
        // Redesigning the filter every 16 samples (0.36 ms) saves trigonometry and keeps the
        // filter's memory, so the sweep stays continuous. It starts at 6220 Hz and is near 2430 Hz
        // after 35 ms.
        if (n % 16 == 0) {
            blast.lowpass(220.0 + 6000.0 * std::exp(-t / 0.035), 0.8);
        }
        // By 0.03 s the envelope is below 1e-7, so the cut-off only saves work.
        const double crack = t < 0.03 ? crackHp.highpass(noise) * expDecay(t, 0.0018) : 0.0;
        const double boom = blast.process(noise) * attackDecay(t, 0.0006, 0.085);
        const double body = thump.sine(42.0 + 75.0 * std::exp(-t / 0.03)) * attackDecay(t, 0.0015, 0.07);
        const double tail = tailLp.process(noise) * attackDecay(t, 0.03, 0.33) * 2.4;
        const double x = 1.1 * crack + 1.6 * boom + 1.0 * body + tail;
        b[n] = static_cast<float>(x);
        // Only boom and body are echoed, before the mix weights and the saturation; crack and tail
        // stay out.
        if (n < direct.size()) {
            direct[n] = static_cast<float>(boom + body);
        }
    }
    Buffer echo(direct.size());
    for (std::size_t n = 0; n < direct.size(); ++n) {
        // Both reflections share this one 900 Hz lowpassed copy, so they differ only in delay and
        // gain.
        echo[n] = static_cast<float>(echoLp.lowpass(direct[n]));
    }
    // The echoes go in before the tanh so they saturate together with the shot. The later one ends
    // at 0.73 s, well inside the 1.4 s buffer.
    mixAt(b, echo, 0.27, 0.32);
    mixAt(b, echo, 0.58, 0.14);
    for (float& s : b) {
        // Bounds the summed layers to -1..1 while lifting quiet parts: 0.1 becomes about 0.14, and
        // 2.0 about 0.99.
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
        // With no echo to mix in afterwards, saturation can happen per sample here.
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
        // A ring counts as done after about 9.2 time constants: 0.46 s for the first note. The
        // second would need 1.84 s, so the buffer's end and its fade stop it instead.
        Decay ring(taus[k]), strike(0.04);
        for (std::size_t n = samplesFor(starts[k]); n < b.size() && !ring.done(); ++n) {
            const double t = timeOf(n) - starts[k];
            // An inharmonic modulator that fades fast gives the strike a metallic edge.
            const double ph = carrier.phase() + 0.9 * strike.next() * std::sin(modulator.phase());
            // Both phases advance after being read, so the note starts at phase zero.
            modulator.advance(3.5 * notes[k]);
            carrier.advance(notes[k]);
            const double tone = std::sin(ph) + 0.25 * std::sin(2.0 * ph);
            // Adding lets the second note overlap the first. The ring already decays during the 2
            // ms attack, and stepping it once per sample is what lets the loop condition end the
            // note.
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
        // The modulation index falls from 2.05 towards 0.25 at a fixed rate, whatever tau the note
        // has.
        const double m = std::sin(modulator.phase()) * (1.8 * brightness.next() + 0.25);
        modulator.advance(2.0 * hz);
        const double s = std::sin(carrier.phase() + m);
        carrier.advance(hz);
        // The ring is not stepped during the attack, so the decay starts from full level when the
        // rise ends.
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
        // The four notes now sound together as a chord, hence the lower gain for each. At 2 s they
        // still hold about 9% of their level, so the closing fade is what silences them.
        addBell(b, noteHz(arpeggio[i]), 0.46, 0.65, 0.32);
    }
    fadeEdges(b, 0.0, 0.25);
    return b;
}

Buffer loseStinger() {
    Buffer b(samplesFor(2.0));
    const int notes[4] = {-2, -3, -4, -5}; // G4 F#4 F4 E4
    // Notes start 0.34 s apart but last 0.38 s with their release, so neighbours overlap by 40 ms.
    // The last one ends exactly at the buffer's 2 s.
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
            // The test uses the absolute sample index, so a later note can run up to 14 samples
            // before its first design. Until then the filter passes the saw unchanged, under an
            // envelope still below 0.001.
            if (n % 16 == 0) {
                // The cutoff peaks at 1850 Hz about 0.08 s into the note and closes to 950 Hz by
                // its end.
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

Buffer footstep() {
    Buffer b(samplesFor(0.3));
    Rng rng(0xF007);
    OnePole dirtLp(1100.0);
    Biquad crunch;
    crunch.bandpass(2600.0, 1.4);
    Osc thud;
    // Heel, then the ball of the foot a little later and softer.
    const double strikes[2] = {0.0, 0.065};
    const double weights[2] = {1.0, 0.55};
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        double env = 0.0;
        for (int k = 0; k < 2; ++k) {
            // The envelope is zero for negative times, so the second strike adds nothing before 65
            // ms.
            env += weights[k] * attackDecay(t - strikes[k], 0.004, 0.035);
        }
        // A crackle consumes an extra random draw, so changing its probability also changes all
        // the noise after it.
        const double noise = rng.bipolar();
        // Grit and grass: sparse random crackles whose density follows the step.
        const double crackle = rng.uniform() < 0.25 * env ? rng.bipolar() * 0.8 : 0.0;
        // The grit follows the envelope twice, in density and in loudness. The thud belongs to the
        // heel alone.
        const double x = dirtLp.lowpass(noise) * env * 2.5 + crunch.process(crackle) * env +
                         thud.sine(80.0) * attackDecay(t, 0.002, 0.02) * 0.8;
        b[n] = static_cast<float>(x);
    }
    fadeEdges(b, 0.0, 0.04);
    return b;
}

Buffer uiPanel() {
    // A soft swish that rises as the panel comes up, settling on a quiet high blip.
    Buffer b(samplesFor(0.26));
    Rng rng(0x9A2E1);
    Biquad band;
    Osc blip;
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        if (n % 16 == 0) {
            band.bandpass(500.0 + 2200.0 * smoothStep(0.0, 0.16, t), 1.6);
        }
        // Half a sine swells and dies over 0.18 s; the clamp then holds it at practically zero
        // instead of letting it go negative.
        const double swish =
            band.process(rng.bipolar()) * std::sin(std::numbers::pi * std::min(t / 0.18, 1.0));
        const double tone = 0.25 * blip.sine(1320.0) * attackDecay(t - 0.14, 0.004, 0.035);
        b[n] = static_cast<float>(swish + tone);
    }
    fadeEdges(b, 0.0, 0.05);
    return b;
}

Buffer impactGround() {
    // Dirt thrown up: a dull thud, a puff of low noise and the grit falling back.
    Buffer b(samplesFor(0.45));
    Rng rng(0x60D1);
    OnePole dirt(800.0);
    Biquad grit;
    grit.bandpass(3200.0, 1.2);
    Osc thud;
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        const double noise = rng.bipolar();
        // No grit falls in the first 30 ms, since a draw is never below zero. The chance then
        // starts at 8% per sample and drops to about 3% by 0.13 s.
        const double crackle = rng.uniform() < 0.08 * expDecay(t - 0.03, 0.1) ? rng.bipolar() : 0.0;
        const double x = thud.sine(55.0 + 60.0 * std::exp(-t / 0.02)) * attackDecay(t, 0.001, 0.045) +
                         dirt.lowpass(noise) * attackDecay(t, 0.002, 0.06) * 2.5 +
                         grit.process(crackle) * 1.5;
        b[n] = static_cast<float>(x);
    }
    fadeEdges(b, 0.0003, 0.05);
    return b;
}

Buffer impactWood() {
    // A knock: a sharp click rings the hollow modes of a trunk or a plank.
    Buffer b(samplesFor(0.4));
    Rng rng(0x700D);
    OnePole clickHp(2500.0);
    Biquad modes[3];
    // High Q makes these filters ring on after the click: roughly 15 ms for the lowest mode and 2
    // ms for the highest.
    modes[0].bandpass(380.0, 18.0);
    modes[1].bandpass(910.0, 15.0);
    modes[2].bandpass(2150.0, 12.0);
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        // The envelope must shape the noise before the filters; applied after them, it would cut
        // off their ringing.
        const double strike = rng.bipolar() * expDecay(t, 0.0015);
        const double x = clickHp.highpass(strike) * 0.8 + 9.0 * modes[0].process(strike) +
                         6.0 * modes[1].process(strike) + 3.0 * modes[2].process(strike);
        b[n] = static_cast<float>(x);
    }
    fadeEdges(b, 0.0003, 0.08);
    return b;
}

Buffer impactWater() {
    // A splash: a hiss that falls in pitch as the spray drops, and bubbles rising after.
    Buffer b(samplesFor(0.7));
    Rng rng(0x5B1A5);
    Biquad spray;
    Osc bubble;
    double bubbleStart = 0.12, bubbleHz = 700.0;
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        if (n % 16 == 0) {
            spray.bandpass(3500.0 * std::exp(-t / 0.18) + 500.0, 1.1);
        }
        double x = spray.process(rng.bipolar()) * attackDecay(t, 0.004, 0.12) * 1.6;
        // One oscillator serves all bubbles, so a new one is drawn only 50 ms after the last
        // began, when that has decayed to under 4%. Onsets therefore lie about 50 to 110 ms apart.
        if (t > bubbleStart + 0.05) {
            bubbleStart = t + rng.range(0.0, 0.06);
            bubbleHz = rng.range(500.0, 1300.0);
        }
        const double u = t - bubbleStart;
        // During the gap before a drawn start, u is negative and the bubble stays silent.
        if (u >= 0.0) {
            // Pitch climbs 15% over 50 ms, for example 700 to 805 Hz, and the second decay makes
            // later bubbles fainter.
            x += 0.3 * bubble.sine(bubbleHz * (1.0 + 3.0 * u)) * expDecay(u, 0.015) * expDecay(t, 0.25);
        }
        b[n] = static_cast<float>(x);
    }
    fadeEdges(b, 0.0005, 0.1);
    return b;
}

Buffer impactMetal() {
    // A clang: the inharmonic partials of a struck plate, the high ones dying first.
    Buffer b(samplesFor(0.9));
    Rng rng(0x3E7A1);
    const double base = 760.0;
    const double ratios[5] = {1.0, 2.76, 5.4, 8.93, 13.3};
    const double taus[5] = {0.32, 0.2, 0.11, 0.06, 0.03};
    const double gains[5] = {1.0, 0.7, 0.45, 0.3, 0.2};
    // Phase accumulates inside an oscillator, so every partial needs its own. The highest, about
    // 10.1 kHz, stays below half the sample rate.
    Osc partials[5];
    OnePole clickHp(3000.0);
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        double x = clickHp.highpass(rng.bipolar()) * expDecay(t, 0.001) * 1.5;
        for (int k = 0; k < 5; ++k) {
            x += gains[k] * partials[k].sine(base * ratios[k]) * attackDecay(t, 0.0005, taus[k]);
        }
        b[n] = static_cast<float>(x);
    }
    fadeEdges(b, 0.0003, 0.1);
    return b;
}

Buffer creatureStep(int size) {
    struct Shape {
        // thudDrop is the extra pitch at the start, fading over 20 ms: the large step falls from
        // 74 towards 34 Hz. A clickGain of 0 disables the click, and debris is the peak chance of
        // a crackle per sample.
        double seconds, thudHz, thudDrop, thudTau, dirtHz, dirtTau, dirtGain, clickHz, clickGain, debris;
    };
    // Pads and little hooves tick; hooves clop hollow; a dinosaur's foot booms and shakes grit loose.
    constexpr Shape kShapes[3] = {
        {0.18, 170.0, 80.0, 0.012, 2400.0, 0.015, 1.2, 2600.0, 0.35, 0.0},
        {0.3, 110.0, 70.0, 0.02, 1200.0, 0.03, 1.6, 950.0, 0.9, 0.05},
        {0.95, 34.0, 40.0, 0.16, 380.0, 0.12, 2.5, 0.0, 0.0, 0.35},
    };
    const Shape& s = kShapes[std::clamp(size, 0, 2)];
    Buffer b(samplesFor(s.seconds));
    // The seed takes the size before clamping, so size 5 has the shape of size 2 but different
    // noise.
    Rng rng(0x57E9 + static_cast<std::uint64_t>(size));
    OnePole dirt(s.dirtHz);
    Biquad clop, grit;
    // The large shape has no click frequency; 1000 Hz merely gives the unused filter a valid
    // design.
    clop.bandpass(s.clickHz > 0.0 ? s.clickHz : 1000.0, 6.0);
    grit.bandpass(2800.0, 1.3);
    Osc thud;
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        const double noise = rng.bipolar();
        const double crackle = rng.uniform() < s.debris * expDecay(t - 0.05, 0.2) ? rng.bipolar() : 0.0;
        double x = thud.sine(s.thudHz + s.thudDrop * std::exp(-t / 0.02)) * attackDecay(t, 0.002, s.thudTau) +
                   dirt.lowpass(noise) * attackDecay(t, 0.002, s.dirtTau) * s.dirtGain +
                   0.6 * grit.process(crackle);
        if (s.clickGain > 0.0) {
            // The decaying burst excites the resonance, which rings on after it.
            x += s.clickGain * 8.0 * clop.process(noise * expDecay(t, 0.002));
        }
        b[n] = static_cast<float>(x);
    }
    fadeEdges(b, 0.0005, 0.04);
    return b;
}

} // namespace eng::synth
