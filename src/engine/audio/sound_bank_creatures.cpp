// Creature and body sounds of the sound bank. A voice is a buzzing source (sawtooth at the vocal
// fundamental, roughened by a subharmonic and slow random flutter, plus breath noise) shaped by three
// band-pass formants that move as the mouth opens — the same recipe as speech, tuned far lower.
#include "engine/audio/sound_synth_internal.h"

namespace eng::synth {
namespace {

struct VoiceShape {
    std::uint64_t seed;
    double seconds;
    double attack;                          // seconds to full loudness
    double releaseStart;                    // when the voice starts to die away
    double pitchStart, pitchPeak, pitchEnd; // fundamental contour, Hz
    double roughDepth;                      // subharmonic amplitude modulation, 0..1
    double breath;                          // noise share of the source
    double closedF1, openF1;                // first formant with the mouth closed and open
    double closedF2, openF2;
    double f3;
    double drive; // saturation for grit
};

Buffer creatureVoice(const VoiceShape& v) {
    Buffer b(samplesFor(v.seconds));
    Rng rng(v.seed);
    Osc glottis, sub, flutterOsc;
    // One-pole lowpassed white noise is very quiet; these gains bring it back to about unit spread.
    OnePole jitterLp(14.0), roughLp(55.0), breathLp(2500.0), chest(220.0), out(4200.0);
    constexpr double kJitterGain = 55.0, kRoughGain = 26.0, kBreathGain = 2.6;
    Biquad f1, f2, f3;
    const double releaseTau = (v.seconds - v.releaseStart) / 4.0;
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        const double rise = smoothStep(0.0, v.attack * 1.6, t);
        const double fall = smoothStep(v.releaseStart, v.seconds, t);
        double hz = v.pitchStart + (v.pitchPeak - v.pitchStart) * rise;
        hz += (v.pitchEnd - hz) * fall;
        const double jitter = jitterLp.lowpass(rng.bipolar()) * kJitterGain;
        hz *= 1.0 + 0.05 * jitter + 0.015 * flutterOsc.sine(5.3);

        // A subharmonic at half the fundamental plus fast random flutter make the buzz rattle and
        // rasp instead of sing.
        const double rough = std::clamp(roughLp.lowpass(rng.bipolar()) * kRoughGain, -1.5, 1.5);
        const double rattle = std::max(0.0, 1.0 - v.roughDepth * (0.5 + 0.5 * sub.sine(hz * 0.5)) +
                                                0.35 * v.roughDepth * rough);
        const double buzz = glottis.saw(hz) * rattle;
        const double air = breathLp.lowpass(rng.bipolar()) * kBreathGain * v.breath * (0.5 + 0.5 * rattle);
        const double source = buzz + air;

        const double mouth = rise * (1.0 - 0.7 * fall);
        if (n % 16 == 0) {
            f1.bandpass(v.closedF1 + (v.openF1 - v.closedF1) * mouth, 4.0);
            f2.bandpass(v.closedF2 + (v.openF2 - v.closedF2) * mouth, 5.0);
            f3.bandpass(v.f3, 6.0);
        }
        const double shaped = 1.3 * f1.process(source) + 0.8 * f2.process(source) +
                              0.35 * f3.process(source) + 0.45 * chest.lowpass(source);

        double env = smoothStep(0.0, v.attack, t);
        if (t > v.releaseStart) {
            env *= std::exp(-(t - v.releaseStart) / releaseTau);
        }
        b[n] = static_cast<float>(out.lowpass(std::tanh(v.drive * shaped)) * env);
    }
    fadeEdges(b, 0.005, 0.05);
    return b;
}

} // namespace

Buffer roar() {
    return creatureVoice({.seed = 0x2A0A2,
                          .seconds = 2.4,
                          .attack = 0.3,
                          .releaseStart = 1.55,
                          .pitchStart = 62.0,
                          .pitchPeak = 104.0,
                          .pitchEnd = 52.0,
                          .roughDepth = 0.55,
                          .breath = 0.45,
                          .closedF1 = 330.0,
                          .openF1 = 720.0,
                          .closedF2 = 880.0,
                          .openF2 = 1200.0,
                          .f3 = 2450.0,
                          .drive = 2.6});
}

Buffer growl() {
    return creatureVoice({.seed = 0x6A0E1,
                          .seconds = 1.6,
                          .attack = 0.15,
                          .releaseStart = 1.0,
                          .pitchStart = 46.0,
                          .pitchPeak = 60.0,
                          .pitchEnd = 44.0,
                          .roughDepth = 0.85,
                          .breath = 0.7,
                          .closedF1 = 260.0,
                          .openF1 = 340.0,
                          .closedF2 = 650.0,
                          .openF2 = 780.0,
                          .f3 = 1900.0,
                          .drive = 2.0});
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
            env += weights[k] * attackDecay(t - strikes[k], 0.004, 0.035);
        }
        const double noise = rng.bipolar();
        // Grit and grass: sparse random crackles whose density follows the step.
        const double crackle = rng.uniform() < 0.25 * env ? rng.bipolar() * 0.8 : 0.0;
        const double x = dirtLp.lowpass(noise) * env * 2.5 + crunch.process(crackle) * env +
                         thud.sine(80.0) * attackDecay(t, 0.002, 0.02) * 0.8;
        b[n] = static_cast<float>(x);
    }
    fadeEdges(b, 0.0, 0.04);
    return b;
}

Buffer hitThud() {
    Buffer b(samplesFor(0.4));
    Rng rng(0x7D0D);
    OnePole fleshLp(520.0);
    Biquad slap;
    slap.bandpass(1500.0, 1.0);
    Osc body;
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        const double noise = rng.bipolar();
        const double x = body.sine(40.0 + 60.0 * std::exp(-t / 0.025)) * attackDecay(t, 0.001, 0.06) +
                         fleshLp.lowpass(noise) * attackDecay(t, 0.001, 0.05) * 3.0 +
                         slap.process(noise) * expDecay(t, 0.01) * 0.6;
        b[n] = static_cast<float>(std::tanh(1.2 * x));
    }
    fadeEdges(b, 0.0003, 0.05);
    return b;
}

Buffer chestOpen() {
    Buffer b(samplesFor(1.1));
    Rng rng(0xC4E57);
    OnePole latchHp(2000.0), lidLp(450.0);
    Osc ringA, ringB, lid;
    Biquad wood[3];
    wood[0].bandpass(520.0, 12.0);
    wood[1].bandpass(1350.0, 10.0);
    wood[2].bandpass(2900.0, 8.0);
    double nextSlip = 0.12;
    const double lidFall = 0.86;
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        const double noise = rng.bipolar();
        double x = latchHp.highpass(noise) * expDecay(t, 0.002) +
                   (0.3 * ringA.sine(2800.0) + 0.2 * ringB.sine(4100.0)) * expDecay(t, 0.03);
        // The hinge creaks by stick-slip: clicks whose rate climbs as the lid swings, ringing the wood.
        double impulse = 0.0;
        if (t >= nextSlip && t < 0.8) {
            const double progress = (t - 0.12) / 0.68;
            const double strength = std::sin(progress * std::numbers::pi);
            impulse = strength * (0.7 + 0.3 * rng.uniform());
            nextSlip = t + 1.0 / (28.0 + 45.0 * progress + rng.range(-4.0, 4.0));
        }
        x += 22.0 * wood[0].process(impulse) + 14.0 * wood[1].process(impulse) +
             7.0 * wood[2].process(impulse);
        if (t >= lidFall) {
            const double u = t - lidFall;
            x += lid.sine(60.0 + 50.0 * std::exp(-u / 0.02)) * attackDecay(u, 0.001, 0.05) +
                 lidLp.lowpass(noise) * attackDecay(u, 0.001, 0.04) * 2.5;
        }
        b[n] = static_cast<float>(x);
    }
    fadeEdges(b, 0.0003, 0.05);
    return b;
}

} // namespace eng::synth
