// The menu's theme: 32 s in D minor at 120 beats a minute, sixteen bars over Dm - Bb - F - C twice,
// the second time with a flute melody on top. A soft pad holds the chords, a plucked string arpeggiates
// them in eighths, a round bass and a low drum keep the pulse and a shaker the eighths.
//
// Everything is written into a circular buffer: a note that rings past the end goes on at the start,
// and the room reverb runs over two turns of the loop, keeping the second, so the end flows into the
// beginning exactly as it would if the piece were played twice.
#include "engine/audio/sound_synth_internal.h"

namespace eng::synth {
namespace {

constexpr double kBeat = 0.5; // seconds
constexpr double kBar = 4 * kBeat;
constexpr double kLoopSeconds = 16 * kBar;

struct Chord {
    int bass;     // semitones from A4
    int tones[3]; // the pad's voicing
};
constexpr Chord kChords[4] = {
    {-31, {-19, -16, -12}}, // Dm: D2 | D3 F3 A3
    {-35, {-19, -16, -11}}, // Bb: Bb1 | D3 F3 Bb3
    {-28, {-16, -12, -9}},  // F: F2 | F3 A3 C4
    {-33, {-17, -14, -9}},  // C: C2 | E3 G3 C4
};

struct Note {
    int pitch; // semitones from A4
    int beats;
};
// One phrase per chord, eight beats each.
constexpr Note kMelody[4][6] = {
    {{0, 2}, {3, 1}, {0, 1}, {-2, 2}, {-4, 1}, {-5, 1}},
    {{-7, 2}, {-4, 1}, {1, 1}, {0, 3}, {-2, 1}, {0, 0}},
    {{3, 2}, {0, 1}, {-4, 1}, {-2, 2}, {0, 2}, {0, 0}},
    {{-2, 2}, {-5, 1}, {-9, 1}, {-7, 4}, {0, 0}, {0, 0}},
};

// Adds `note` into the loop at `start` seconds, wrapping past the end.
void addWrapped(Buffer& loop, const Buffer& note, double start, double gain) {
    std::size_t at = samplesFor(start) % loop.size();
    for (std::size_t i = 0; i < note.size(); ++i) {
        loop[at] += static_cast<float>(note[i] * gain);
        if (++at == loop.size()) {
            at = 0;
        }
    }
}

Buffer pad(const Chord& chord, double seconds) {
    const double release = 0.9;
    Buffer b(samplesFor(seconds + release));
    Osc saws[6];
    double hz[6]; // two saws a tone, detuned either way
    for (int k = 0; k < 6; ++k) {
        hz[k] = noteHz(chord.tones[k / 2]) * (k % 2 == 0 ? 0.9985 : 1.0015);
    }
    Biquad lp;
    lp.lowpass(950.0, 0.6);
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        double x = 0.0;
        for (int k = 0; k < 6; ++k) {
            x += saws[k].saw(hz[k]);
        }
        const double env = smoothStep(0.0, 0.7, t) * (1.0 - smoothStep(seconds, seconds + release, t));
        b[n] = static_cast<float>(lp.process(x) * env / 6.0);
    }
    return b;
}

// Karplus-Strong: a burst of soft noise circulating in a delay line that averages away its brightness.
Buffer pluck(int pitch, Rng& rng) {
    Buffer b(samplesFor(1.3));
    const double hz = noteHz(pitch);
    const std::size_t period = static_cast<std::size_t>(kRate / hz);
    std::vector<double> line(period);
    OnePole soften(3000.0);
    for (double& v : line) {
        v = soften.lowpass(rng.bipolar());
    }
    std::size_t i = 0;
    for (std::size_t n = 0; n < b.size(); ++n) {
        const std::size_t j = i + 1 == period ? 0 : i + 1;
        const double y = line[i];
        line[i] = 0.5 * (line[i] + line[j]) * 0.9965;
        i = j;
        b[n] = static_cast<float>(y);
    }
    fadeEdges(b, 0.002, 0.2);
    return b;
}

Buffer bass(int pitch) {
    Buffer b(samplesFor(0.9));
    Osc osc;
    const double hz = noteHz(pitch);
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        const double s = osc.sine(hz);
        const double x = s + 0.3 * std::sin(2.0 * osc.phase()) + 0.1 * std::sin(3.0 * osc.phase());
        b[n] = static_cast<float>(x * attackDecay(t, 0.012, 0.35));
    }
    fadeEdges(b, 0.0, 0.1);
    return b;
}

Buffer drum(double weight) {
    Buffer b(samplesFor(0.6));
    Osc osc;
    Rng rng(0xD2);
    OnePole skin(600.0);
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        const double hz = 52.0 + 45.0 * std::exp(-t / 0.04);
        b[n] = static_cast<float>(weight * (osc.sine(hz) * attackDecay(t, 0.003, 0.18) +
                                            0.3 * skin.lowpass(rng.bipolar()) * expDecay(t, 0.02)));
    }
    fadeEdges(b, 0.0, 0.05);
    return b;
}

Buffer shaker(Rng& rng, double accent) {
    Buffer b(samplesFor(0.08));
    OnePole hp(5000.0);
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        b[n] = static_cast<float>(accent * hp.highpass(rng.bipolar()) * attackDecay(t, 0.008, 0.018));
    }
    return b;
}

Buffer flute(int pitch, double seconds, Rng& rng) {
    Buffer b(samplesFor(seconds + 0.15));
    Osc osc, vibrato;
    Biquad breath;
    const double hz = noteHz(pitch);
    breath.bandpass(2.0 * hz, 3.0);
    for (std::size_t n = 0; n < b.size(); ++n) {
        const double t = timeOf(n);
        const double vib = 1.0 + 0.006 * vibrato.sine(5.2) * smoothStep(0.12, 0.4, t);
        const double s = osc.sine(hz * vib);
        const double tone = s + 0.18 * std::sin(2.0 * osc.phase()) + 0.05 * std::sin(3.0 * osc.phase());
        const double env = smoothStep(0.0, 0.06, t) * (1.0 - smoothStep(seconds - 0.05, seconds + 0.12, t));
        b[n] = static_cast<float>((tone + 0.6 * breath.process(rng.bipolar())) * env);
    }
    return b;
}

// A small room: four parallel combs and two allpasses (Schroeder), run over two turns of the loop.
Buffer room(const Buffer& dry) {
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        double damp = 0.0;
    };
    Comb combs[4];
    const std::size_t combLengths[4] = {1557, 1617, 1491, 1422};
    for (int k = 0; k < 4; ++k) {
        combs[k].line.assign(combLengths[k], 0.0f);
    }
    std::vector<float> ap1(556, 0.0f), ap2(225, 0.0f);
    std::size_t a1 = 0, a2 = 0;
    Buffer wet(dry.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t n = 0; n < dry.size(); ++n) {
            double sum = 0.0;
            for (Comb& c : combs) {
                const double out = c.line[c.at];
                c.damp += 0.35 * (out - c.damp);
                c.line[c.at] = static_cast<float>(dry[n] + 0.8 * c.damp);
                if (++c.at == c.line.size()) {
                    c.at = 0;
                }
                sum += out;
            }
            auto allpass = [](std::vector<float>& line, std::size_t& at, double x) {
                const double delayed = line[at];
                const double y = delayed - 0.5 * x;
                line[at] = static_cast<float>(x + 0.5 * delayed);
                if (++at == line.size()) {
                    at = 0;
                }
                return y;
            };
            wet[n] = static_cast<float>(allpass(ap2, a2, allpass(ap1, a1, sum * 0.25)));
        }
    }
    return wet;
}

} // namespace

Buffer menuMusic() {
    Buffer loop(samplesFor(kLoopSeconds));
    Rng rng(0x3E1D7);
    for (int pass = 0; pass < 2; ++pass) {
        for (int c = 0; c < 4; ++c) {
            const Chord& chord = kChords[c];
            const double chordStart = (pass * 4 + c) * 2 * kBar;
            addWrapped(loop, pad(chord, 2 * kBar), chordStart, 0.55);
            for (int beat = 0; beat < 8; ++beat) {
                const double t = chordStart + beat * kBeat;
                // Bass and drum on one and three of each bar; every other chord ends on a pickup.
                if (beat % 2 == 0) {
                    addWrapped(loop, bass(chord.bass), t, 0.42);
                    addWrapped(loop, drum(beat % 4 == 0 ? 1.0 : 0.45), t, 0.38);
                }
                // Arpeggio in eighths: up the chord and back, an octave above the pad.
                constexpr int kArp[4] = {0, 1, 2, 1};
                for (int half = 0; half < 2; ++half) {
                    const int step = (beat * 2 + half) % 4;
                    const int pitch = chord.tones[kArp[step]] + 12 + (step == 2 && half == 1 ? 12 : 0);
                    addWrapped(loop, pluck(pitch, rng), t + half * kBeat / 2, 0.34);
                    addWrapped(loop, shaker(rng, half == 0 ? 1.0 : 0.6), t + half * kBeat / 2, 0.06);
                }
            }
            if (c % 2 == 1) {
                addWrapped(loop, bass(chord.bass + 12), chordStart + 7.5 * kBeat, 0.3);
            }
            if (pass == 1) {
                double t = chordStart;
                for (const Note& note : kMelody[c]) {
                    if (note.beats == 0) {
                        break;
                    }
                    addWrapped(loop, flute(note.pitch, note.beats * kBeat, rng), t, 0.2);
                    t += note.beats * kBeat;
                }
            }
        }
    }
    const Buffer wet = room(loop);
    for (std::size_t n = 0; n < loop.size(); ++n) {
        loop[n] = static_cast<float>(std::tanh(loop[n] + 0.3 * wet[n]));
    }
    return loop;
}

} // namespace eng::synth
