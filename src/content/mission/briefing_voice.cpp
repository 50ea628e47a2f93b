/*
 * Synthesises a spoken briefing as audio samples from three phrases of text, with no recordings.
 * Text is first cut into syllables that carry a vowel, stress, onset, pause and pitch fall; a buzz
 * is then shaped per syllable by three resonators and an envelope, and noise makes the hissed
 * starts. Oscillator phase, noise and resonator memory run on from one syllable to the next, and
 * each vowel glides from the formants of the one before. The finished take is levelled to a fixed
 * peak and converted to 16 bits. The noise seed is fixed, so equal words give equal samples.
 */
#include "content/mission/briefing_voice.h"

#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace game {
namespace {

constexpr float kRate = static_cast<float>(eng::AudioClip::kSampleRate);

struct Syllable {
    char vowel = 'a'; // the vowel that colours it
    bool stressed = false;
    bool voicedOnset = true; // a soft consonant start; false: a hiss ("s", "t", "k")
    float pauseAfter = 0.0f; // seconds of silence after it
    float pitchDrop = 0.0f;  // intonation: 0 level .. 1 end of a phrase
};

bool isVowel(char c) {
    // tolower is undefined for a negative char other than EOF, which letters outside ASCII can be,
    // hence the cast.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

bool isHiss(char c) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c == 's' || c == 't' || c == 'k' || c == 'p' || c == 'c' || c == 'f' || c == 'x' || c == 'h';
}

// One syllable per group of vowels in `chunk` (at least one); the first consonant sets the onset.
void addChunk(std::vector<Syllable>& out, const std::string& chunk, bool stressed) {
    bool inVowel = false;
    bool hissOnset = !chunk.empty() && isHiss(chunk.front());
    int added = 0;
    for (char c : chunk) {
        if (isVowel(c)) {
            // A run of vowels gives one syllable, named by its first letter: "sierra" yields 'i'
            // and 'a'.
            if (!inVowel) {
                out.push_back({static_cast<char>(std::tolower(static_cast<unsigned char>(c))), stressed,
                               !hissOnset, 0.0f, 0.0f});
                ++added;
            }
            inVowel = true;
        } else {
            inVowel = false;
            // Overwritten by each consonant, so the one next to the vowel decides: "stra" starts
            // softly because of the r.
            hissOnset = isHiss(c);
        }
    }
    if (added == 0 && !chunk.empty()) {
        out.push_back({'e', stressed, !isHiss(chunk.front()), 0.0f, 0.0f}); // "m", "12.3": a murmur
    }
}

// A phrase: chunks split at '-' and spaces; the last syllable closes the phrase.
void addPhrase(std::vector<Syllable>& out, const std::string& text, bool guideCase) {
    const std::size_t first = out.size();
    std::string chunk;
    auto flush = [&] {
        if (chunk.empty()) {
            return;
        }
        // Digits and signs pass this test, so "12" counts as upper case; in "si-ER-ra" only ER is
        // stressed.
        const bool upper = std::all_of(chunk.begin(), chunk.end(), [](char c) {
            return !std::isalpha(static_cast<unsigned char>(c)) ||
                   std::isupper(static_cast<unsigned char>(c));
        });
        addChunk(out, chunk, guideCase && upper);
        chunk.clear();
    };
    for (char c : text) {
        if (c == '-' || c == ' ') {
            flush();
            // A hyphen joins syllables without a gap. Comparing with first keeps a leading space
            // from touching the phrase before.
            if (c == ' ' && out.size() > first) {
                out.back().pauseAfter = std::max(out.back().pauseAfter, 0.06f);
            }
        } else {
            chunk += c;
        }
    }
    flush();
    if (out.size() > first) {
        out.back().pauseAfter = 0.32f;
        out.back().pitchDrop = 1.0f;
        if (out.size() - first > 1) {
            out[out.size() - 2].pitchDrop = 0.5f;
        }
    }
}

struct Formants {
    float f1, f2, f3;
};

Formants formantsOf(char vowel) {
    switch (vowel) {
        case 'a':
            return {750.0f, 1220.0f, 2600.0f};
        case 'e':
            return {530.0f, 1840.0f, 2480.0f};
        case 'i':
        case 'y':
            return {300.0f, 2200.0f, 2960.0f};
        case 'o':
            return {500.0f, 900.0f, 2500.0f};
        default:
            return {330.0f, 1000.0f, 2400.0f};
    }
}

// A two-pole resonator (band pass around f with bandwidth bw), kept per formant across samples. The
// coefficients are cheap to keep but costly to make, so they are set once per block of samples.
struct Resonator {
    float y1 = 0.0f, y2 = 0.0f;
    float gain = 0.0f, c = 0.0f, rr = 0.0f;
    void tune(float f, float bw) {
        // A positive bandwidth keeps r below 1, so the ringing dies away, faster for a wider band.
        // Tuning leaves y1 and y2 alone, so the sound runs on when the coefficients change.
        const float r = std::exp(-std::numbers::pi_v<float> * bw / kRate);
        gain = 1.0f - r;
        c = 2.0f * r * std::cos(2.0f * std::numbers::pi_v<float> * f / kRate);
        rr = r * r;
    }
    float process(float x) {
        const float y = gain * x + c * y1 - rr * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

constexpr int kTuneEvery = 32; // samples between coefficient updates (0.7 ms)

} // namespace

std::shared_ptr<eng::AudioClip> synthesizeBriefingVoice(const std::string& name, const BriefingWords& words) {
    std::vector<Syllable> syllables;
    addPhrase(syllables, words.pronunciation, true);
    addPhrase(syllables, words.period, false);
    addPhrase(syllables, words.length, false);

    std::vector<float> mix;
    mix.reserve(static_cast<std::size_t>(kMaxBriefingSeconds * kRate));
    Resonator r1, r2, r3;
    float phase = 0.0f;
    std::uint32_t noise = 0x9e3779b9u;
    Formants current = syllables.empty() ? formantsOf('a') : formantsOf(syllables.front().vowel);
    const std::size_t limit = static_cast<std::size_t>(kMaxBriefingSeconds * kRate);
    for (const Syllable& s : syllables) {
        const float seconds = s.stressed ? 0.24f : 0.16f;
        const int onset = static_cast<int>((s.voicedOnset ? 0.02f : 0.05f) * kRate);
        const int count = static_cast<int>(seconds * kRate);
        const Formants target = formantsOf(s.vowel);
        const float basePitch = s.stressed ? 138.0f : 118.0f;
        // Samples past the limit are not made, so a long text is cut off there.
        for (int i = 0; i < count && mix.size() < limit; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(count);
            // Glide into the vowel's formants over the first third.
            const float glide = std::min(1.0f, t * 3.0f);
            // i = 0 is included, so the filters are tuned before their first sample; untuned,
            // their gain of 0 would give silence.
            if (i % kTuneEvery == 0) {
                r1.tune(current.f1 + (target.f1 - current.f1) * glide, 90.0f);
                r2.tune(current.f2 + (target.f2 - current.f2) * glide, 120.0f);
                r3.tune(current.f3 + (target.f3 - current.f3) * glide, 180.0f);
            }
            // On a closing syllable the pitch falls by 22%, from 138 to about 108 Hz when
            // stressed, with a slow waver of up to 2%.
            const float pitch =
                basePitch * (1.0f - 0.22f * s.pitchDrop * t) * (1.0f + 0.02f * std::sin(t * 9.0f));
            phase += pitch / kRate;
            phase -= std::floor(phase);
            const float pulse = 1.0f - 2.0f * phase; // bright buzz, rounded by the resonators
            noise = noise * 1664525u + 1013904223u;
            const float white = static_cast<float>(noise >> 9) / static_cast<float>(1u << 23) - 1.0f;
            float voiced = r1.process(pulse) + r2.process(pulse) * 0.55f + r3.process(pulse) * 0.25f;
            // Full level is reached at t = 1/14 and left at 5/6, about 17 ms and 200 ms into a
            // stressed syllable, which avoids clicks at the ends.
            float envelope = std::min(1.0f, t * 14.0f) * std::min(1.0f, (1.0f - t) * 6.0f);
            float hiss = 0.0f;
            if (i < onset) {
                const float o = static_cast<float>(i) / static_cast<float>(onset);
                // The hiss bypasses the envelope, which starts at 0 here, and fades to nothing by
                // the time the voice starts.
                hiss = s.voicedOnset ? 0.0f : white * 0.18f * (1.0f - o);
                voiced *= s.voicedOnset ? o : 0.0f;
            }
            envelope *= s.stressed ? 1.0f : 0.75f;
            mix.push_back(voiced * envelope * 3.0f + hiss);
        }
        current = target;
        const int pause = static_cast<int>(s.pauseAfter * kRate);
        for (int i = 0; i < pause && mix.size() < limit; ++i) {
            mix.push_back(0.0f);
        }
    }
    // Trailing silence is no part of the speech: the continue control comes when the voice ends.
    while (!mix.empty() && mix.back() == 0.0f) {
        // Pauses hold exact zeros, so this removes the 0.32 s after the last phrase; silence
        // between phrases stays.
        mix.pop_back();
    }
    float peak = 0.0f;
    for (float v : mix) {
        peak = std::max(peak, std::abs(v));
    }
    // An empty or silent mix gets gain 0 instead of a division by zero. Otherwise the loudest
    // sample lands at 0.7 of full scale, about 22937.
    const float gain = peak > 0.0f ? 0.7f / peak : 0.0f;
    std::vector<std::int16_t> samples(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        samples[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * gain, -1.0f, 1.0f) * 32767.0f));
    }
    return eng::AudioClip::create("briefing_" + name, std::move(samples));
}

} // namespace game
