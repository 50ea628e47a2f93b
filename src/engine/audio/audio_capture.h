// Keeping what the audio system recorded: a WAV writer and a level meter for its 16-bit samples.
//
// The recording comes from AudioSystem::capturedSamples() (with AudioSystemOptions::capture). Both
// functions work on any interleaved 16-bit PCM; they touch no device and are safe on any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace eng {

// Writes a canonical PCM WAV file (RIFF, 16-bit). Returns false with `error` naming the file and what
// failed; a half-written file is removed.
bool writeWav(const std::string& path, std::span<const std::int16_t> interleaved, int channels,
              int sampleRate, std::string& error);

// Loudness of a stretch of samples, relative to full scale (1 = the largest 16-bit value).
struct AudioLevels {
    double rms = 0.0;
    double peak = 0.0;
    // Samples at the 16-bit limits: a count above a handful means the mix clipped.
    std::size_t clipped = 0;
};
AudioLevels measureLevels(std::span<const std::int16_t> samples);

} // namespace eng
