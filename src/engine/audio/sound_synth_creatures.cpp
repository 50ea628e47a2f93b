// Creature and body sounds of the sound bank. A voice is a buzzing source (sawtooth at the vocal
// fundamental, roughened by a subharmonic and slow random flutter, plus breath noise) shaped by three
// band-pass formants that move as the mouth opens — the same recipe as speech, tuned far lower.
#include "engine/audio/sound_synth_internal.h"

namespace eng::synth {
namespace {

// The settings of one voice, read by creatureVoice. Times are seconds from the start of the sound,
// and releaseStart must come before seconds, since the gap between them sets the decay. Designated
// initializers have to follow the order of the fields here; a voice that leaves out the vibrato
// pair gets the defaults.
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
    double drive;                            // saturation for grit
    double vibrato = 0.015, vibratoHz = 5.3; // slow pitch wobble: depth (share) and rate
};

// Renders a voice sample by sample: pitch contour, rough buzz plus breath, formants, saturation,
// then loudness. Each sample takes three random draws, in the order jitter, roughness, breath, so
// adding or moving a draw changes the noise of every voice even though the seeds stay the same.
Buffer creatureVoice(const VoiceShape& v) {
    Buffer b(samplesFor(v.seconds));
    Rng rng(v.seed);
    Osc glottis, sub, flutterOsc;
    // One-pole lowpassed white noise is very quiet; these gains bring it back to about unit spread.
    OnePole jitterLp(14.0), roughLp(55.0), breathLp(2500.0), chest(220.0), out(4200.0);
    constexpr double kJitterGain = 55.0, kRoughGain = 26.0, kBreathGain = 2.6;
    Biquad f1, f2, f3;
    // Four time constants fit into the release, so the voice has fallen to about 1.8 % when the
    // buffer ends. For the roar that is (2.4 - 1.55) / 4 = 0.21 s.
    const double releaseTau = (v.seconds - v.releaseStart) / 4.0;
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        // Pitch and mouth take 1.6 times as long to rise as the loudness: with an attack of 0.3 s
        // the roar is at full level then, but reaches its peak pitch at 0.48 s.
        const double rise = smoothStep(0.0, v.attack * 1.6, t);
        const double fall = smoothStep(v.releaseStart, v.seconds, t);
        double hz = v.pitchStart + (v.pitchPeak - v.pitchStart) * rise;
        // Blends from wherever the rise has got to, so the contour has no jump even if the release
        // begins before the peak is reached.
        hz += (v.pitchEnd - hz) * fall;
        const double jitter = jitterLp.lowpass(rng.bipolar()) * kJitterGain;
        hz *= 1.0 + 0.05 * jitter + v.vibrato * flutterOsc.sine(v.vibratoHz);

        // A subharmonic at half the fundamental plus fast random flutter make the buzz rattle and
        // rasp instead of sing.
        const double rough = std::clamp(roughLp.lowpass(rng.bipolar()) * kRoughGain, -1.5, 1.5);
        // At half the fundamental, every other cycle of the buzz comes out weaker. With roughDepth
        // 0.55 the gain swings between 1 and 0.45 before the flutter is added; with deeper
        // settings the flutter could push it below zero, which the max prevents, as a negative
        // gain would flip the wave.
        const double rattle = std::max(0.0, 1.0 - v.roughDepth * (0.5 + 0.5 * sub.sine(hz * 0.5)) +
                                                0.35 * v.roughDepth * rough);
        const double buzz = glottis.saw(hz) * rattle;
        // Breath follows the rattle only by half, so some air still passes when the buzz is gated
        // to nothing.
        const double air = breathLp.lowpass(rng.bipolar()) * kBreathGain * v.breath * (0.5 + 0.5 * rattle);
        const double source = buzz + air;

        // The mouth closes only to 30 % by the end: the roar's first formant climbs from 330 to
        // 720 Hz and comes back to 447 Hz.
        const double mouth = rise * (1.0 - 0.7 * fall);
        // The formants move slowly enough to be retuned once every 16 samples. Sample 0 is among
        // them, so the filters are tuned before their first use.
        if (n % 16 == 0) {
            f1.bandpass(v.closedF1 + (v.openF1 - v.closedF1) * mouth, 4.0);
            f2.bandpass(v.closedF2 + (v.openF2 - v.closedF2) * mouth, 5.0);
            f3.bandpass(v.f3, 6.0);
        }
        // The chest share bypasses the formants and keeps the low body of the voice, which three
        // band-passes alone would thin out.
        const double shaped = 1.3 * f1.process(source) + 0.8 * f2.process(source) +
                              0.35 * f3.process(source) + 0.45 * chest.lowpass(source);

        double env = smoothStep(0.0, v.attack, t);
        // The decay factor is 1 at releaseStart, so it joins the attack curve without a step.
        if (t > v.releaseStart) {
            env *= std::exp(-(t - v.releaseStart) / releaseTau);
        }
        // Loudness is applied after the saturation, so the grit stays the same while the voice
        // fades; applied before, the quiet tail would turn smooth. The low-pass softens the
        // harmonics that tanh adds.
        b[n] = static_cast<float>(out.lowpass(std::tanh(v.drive * shaped)) * env);
    }
    // Takes the remaining 1.8 % down to zero, so the end does not click.
    fadeEdges(b, 0.005, 0.05);
    return b;
}

} // namespace

// Has the same figures as family 0 in familyCall apart from the seed. They are separate copies, so
// retuning one leaves the other as it was.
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

// The pitch moves only between 44 and 60 Hz and the formants hardly open. What carries the sound
// is the roughness: at 0.85 the subharmonic alone takes the buzz down to 0.15 of its level.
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

// Three layers struck together: a falling low tone, dull noise and a brighter slap that dies
// soonest. The two noise layers filter the same random sample, so they hit as one.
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
        // The tone drops from 100 Hz at the strike to 62 Hz after 25 ms and settles toward 40 Hz.
        const double x = body.sine(40.0 + 60.0 * std::exp(-t / 0.025)) * attackDecay(t, 0.001, 0.06) +
                         fleshLp.lowpass(noise) * attackDecay(t, 0.001, 0.05) * 3.0 +
                         slap.process(noise) * expDecay(t, 0.01) * 0.6;
        b[n] = static_cast<float>(std::tanh(1.2 * x));
    }
    // The fade-in is only 0.3 ms, against 5 ms for a voice, because a longer one would blunt the
    // strike.
    fadeEdges(b, 0.0003, 0.05);
    return b;
}

// Plays three events on one timeline: the latch at 0, the hinge from 0.12 to 0.8 s, and the lid
// landing at 0.86 s.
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
        // The impulse lasts a single sample. Each slip schedules the next from its own time, so
        // the clicks cannot pile up.
        if (t >= nextSlip && t < 0.8) {
            // Maps 0.12 to 0.8 s onto 0 to 1; 0.68 is the length of that span, so the three
            // numbers must change together. The sine makes the creak strongest halfway, at 0.46 s,
            // and silent at both ends.
            const double progress = (t - 0.12) / 0.68;
            const double strength = std::sin(progress * std::numbers::pi);
            impulse = strength * (0.7 + 0.3 * rng.uniform());
            // The rate climbs from about 28 to 73 clicks a second: halfway it is 50.5, a gap of 20
            // ms. The random part takes off at most 4, so the divisor stays well above zero.
            nextSlip = t + 1.0 / (28.0 + 45.0 * progress + rng.range(-4.0, 4.0));
        }
        // The filters run on every sample, also when the impulse is zero, because their ringing
        // after a click is the sound of the wood. The large gains make up for how little energy a
        // one-sample click holds.
        x += 22.0 * wood[0].process(impulse) + 14.0 * wood[1].process(impulse) +
             7.0 * wood[2].process(impulse);
        // Time is counted again from the landing, so the envelopes and the drop from 110 to 60 Hz
        // begin there and not at the start of the buffer.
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

namespace {

// Each family's call; the other utterances are made from it.
VoiceShape familyCall(int family) {
    switch (family) {
        case 0: // rex: the big predators' roar
            return {.seed = 0x2E1,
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
                    .drive = 2.6};
        case 1: // raptor: a rasping shriek
            return {.seed = 0x2A7,
                    .seconds = 1.1,
                    .attack = 0.06,
                    .releaseStart = 0.6,
                    .pitchStart = 380.0,
                    .pitchPeak = 620.0,
                    .pitchEnd = 300.0,
                    .roughDepth = 0.5,
                    .breath = 0.6,
                    .closedF1 = 600.0,
                    .openF1 = 1100.0,
                    .closedF2 = 1500.0,
                    .openF2 = 2300.0,
                    .f3 = 3200.0,
                    .drive = 3.0};
        // The shallow roughness keeps the buzz between 0.7 and 1 before flutter, which leaves the
        // tone hollow instead of rasping.
        case 2: // bellow: the plant eaters' hollow honk
            return {.seed = 0xBE1,
                    .seconds = 1.8,
                    .attack = 0.2,
                    .releaseStart = 1.2,
                    .pitchStart = 90.0,
                    .pitchPeak = 122.0,
                    .pitchEnd = 80.0,
                    .roughDepth = 0.3,
                    .breath = 0.25,
                    .closedF1 = 350.0,
                    .openF1 = 550.0,
                    .closedF2 = 800.0,
                    .openF2 = 1000.0,
                    .f3 = 2000.0,
                    .drive = 1.8,
                    .vibrato = 0.02,
                    .vibratoHz = 4.0};
        case 3: // deer: a bleating bugle
            return {.seed = 0xDEE,
                    .seconds = 1.2,
                    .attack = 0.08,
                    .releaseStart = 0.75,
                    .pitchStart = 520.0,
                    .pitchPeak = 880.0,
                    .pitchEnd = 600.0,
                    .roughDepth = 0.15,
                    .breath = 0.5,
                    .closedF1 = 700.0,
                    .openF1 = 900.0,
                    .closedF2 = 1600.0,
                    .openF2 = 2000.0,
                    .f3 = 3000.0,
                    .drive = 1.5,
                    .vibrato = 0.04,
                    .vibratoHz = 7.0};
        case 4: // boar: grunts
            return {.seed = 0xB0A,
                    .seconds = 0.7,
                    .attack = 0.03,
                    .releaseStart = 0.35,
                    .pitchStart = 110.0,
                    .pitchPeak = 160.0,
                    .pitchEnd = 100.0,
                    .roughDepth = 0.9,
                    .breath = 0.6,
                    .closedF1 = 400.0,
                    .openF1 = 600.0,
                    .closedF2 = 1000.0,
                    .openF2 = 1300.0,
                    .f3 = 2400.0,
                    .drive = 2.5};
        // Almost no roughness or breath, so the pitch is heard as a clear note; the subharmonic
        // takes away at most 5 % of the buzz.
        case 5: // wolf: a howl
            return {.seed = 0x3017,
                    .seconds = 2.4,
                    .attack = 0.25,
                    .releaseStart = 1.7,
                    .pitchStart = 380.0,
                    .pitchPeak = 560.0,
                    .pitchEnd = 420.0,
                    .roughDepth = 0.05,
                    .breath = 0.15,
                    .closedF1 = 600.0,
                    .openF1 = 800.0,
                    .closedF2 = 900.0,
                    .openF2 = 1200.0,
                    .f3 = 2600.0,
                    .drive = 1.2,
                    .vibrato = 0.01,
                    .vibratoHz = 5.0};
        case 6: // bear: a deep roaring growl
            return {.seed = 0xBEA,
                    .seconds = 1.8,
                    .attack = 0.15,
                    .releaseStart = 1.1,
                    .pitchStart = 70.0,
                    .pitchPeak = 110.0,
                    .pitchEnd = 60.0,
                    .roughDepth = 0.8,
                    .breath = 0.6,
                    .closedF1 = 300.0,
                    .openF1 = 550.0,
                    .closedF2 = 750.0,
                    .openF2 = 1000.0,
                    .f3 = 2100.0,
                    .drive = 2.4};
        case 7: // ape: a hooting roar
            return {.seed = 0xA9E,
                    .seconds = 1.6,
                    .attack = 0.12,
                    .releaseStart = 1.0,
                    .pitchStart = 150.0,
                    .pitchPeak = 260.0,
                    .pitchEnd = 140.0,
                    .roughDepth = 0.4,
                    .breath = 0.4,
                    .closedF1 = 500.0,
                    .openF1 = 800.0,
                    .closedF2 = 900.0,
                    .openF2 = 1300.0,
                    .f3 = 2500.0,
                    .drive = 2.2};
        // Also catches any number outside 0 to 7, so an unknown family gets this voice instead of
        // failing.
        default: // ptera: a high screech
            return {.seed = 0x9E7,
                    .seconds = 1.0,
                    .attack = 0.05,
                    .releaseStart = 0.55,
                    .pitchStart = 900.0,
                    .pitchPeak = 1300.0,
                    .pitchEnd = 700.0,
                    .roughDepth = 0.6,
                    .breath = 0.35,
                    .closedF1 = 1200.0,
                    .openF1 = 1800.0,
                    .closedF2 = 2500.0,
                    .openF2 = 3200.0,
                    .f3 = 4200.0,
                    .drive = 2.8};
    }
}

} // namespace

// Takes a family's call and bends its figures to suit the utterance before rendering it. Utterance
// 0, like any number other than 1 to 3, keeps the call as it is.
Buffer creatureUtterance(int family, int utterance) {
    VoiceShape v = familyCall(family);
    // Gives each utterance its own noise. The family seeds are all smaller than this step, so
    // utterances 0 to 3 of two families cannot land on the same seed.
    v.seed += static_cast<std::uint64_t>(utterance) * 0x9E37;
    switch (utterance) {
        // The release moves up more than the length shrinks, so the tail takes a larger share: the
        // rex goes from 2.4 s with release at 1.55 to 1.68 s with release at 0.93. Roughness is
        // capped at 1, which the boar's 0.9 would otherwise pass.
        case 1: // attack: shorter, sooner, rougher, harder
            v.seconds *= 0.7;
            v.attack *= 0.5;
            v.releaseStart *= 0.6;
            v.pitchPeak *= 1.1;
            v.roughDepth = std::min(1.0, v.roughDepth + 0.2);
            v.breath += 0.15;
            v.drive *= 1.3;
            break;
        // Fixed times replace the family's own, so big and small animals yelp equally briefly; the
        // min only keeps a shorter call from being stretched. The pitch still scales from the
        // family: the rex peaks at 151 Hz, the raptor at 899 Hz.
        case 2: // hurt: a short high yelp
            v.seconds = std::min(v.seconds, 0.5);
            v.attack = 0.02;
            v.releaseStart = 0.16;
            v.pitchStart *= 1.2;
            v.pitchPeak *= 1.45;
            v.pitchEnd *= 1.1;
            v.drive *= 1.2;
            break;
        case 3: // death: longer, dying away and falling
            v.seconds *= 1.3;
            // Must follow the line above, as it takes its share of the lengthened time: the rex
            // lasts 3.12 s and starts to fade at 1.09 s, leaving about two seconds for the pitch
            // to sink to 31 Hz.
            v.releaseStart = v.seconds * 0.35;
            v.pitchPeak *= 1.15;
            v.pitchEnd *= 0.6;
            v.roughDepth = std::min(1.0, v.roughDepth + 0.15);
            break;
        default:
            break;
    }
    return creatureVoice(v);
}

} // namespace eng::synth
