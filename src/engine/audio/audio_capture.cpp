/*
 * Saves 16-bit samples as a WAV file and measures how loud they are. writeWav lays down a 44-byte
 * header, its numbers going through putLe, and then the samples in one block. measureLevels makes
 * a single pass over its input, and the two functions share no state.
 */
#include "engine/audio/audio_capture.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {
namespace {

// WAV samples are little-endian and are written straight from memory.
static_assert(std::endian::native == std::endian::little);

void putLe(std::FILE* f, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xFFu), f);
    }
}

} // namespace

bool writeWav(const std::string& path, std::span<const std::int16_t> interleaved, int channels,
              int sampleRate, std::string& error) {
    if (channels < 1 || sampleRate < 1) {
        error = path + ": a WAV file needs at least one channel and a positive sample rate";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot be opened for writing";
        return false;
    }
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * sizeof(std::int16_t));
    const auto ch = static_cast<std::uint32_t>(channels);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::fwrite("RIFF", 1, 4, f);
    // Counts what follows this field: 4 bytes of WAVE, 24 of format chunk and 8 of data chunk
    // header, plus the samples. 1000 samples give 2000 data bytes and 2036 here.
    putLe(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    putLe(f, 16, 4); // format chunk size
    putLe(f, 1, 2);  // PCM
    putLe(f, ch, 2);
    putLe(f, rate, 4);
    putLe(f, rate * ch * 2, 4); // bytes per second
    putLe(f, ch * 2, 2);        // bytes per frame
    putLe(f, 16, 2);            // bits per sample
    std::fwrite("data", 1, 4, f);
    putLe(f, dataBytes, 4);
    std::fwrite(interleaved.data(), sizeof(std::int16_t), interleaved.size(), f);
    const bool ok = !std::ferror(f);
    // fclose flushes what is still buffered, so a full disk may first show here. It stands first
    // in the test so the file is closed even when ok is already false.
    if (std::fclose(f) != 0 || !ok) {
        std::remove(path.c_str());
        error = path + ": writing failed (disk full or not writable?)";
        return false;
    }
    return true;
}

AudioLevels measureLevels(std::span<const std::int16_t> samples) {
    AudioLevels levels;
    if (samples.empty()) {
        return levels;
    }
    double sum = 0.0;
    int peak = 0;
    for (std::int16_t s : samples) {
        sum += static_cast<double>(s) * s;
        // Taken as an int, because the magnitude of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        if (s >= 32767 || s <= -32767) {
            ++levels.clipped;
        }
    }
    levels.rms = std::sqrt(sum / static_cast<double>(samples.size())) / 32767.0;
    levels.peak = peak / 32767.0;
    return levels;
}

} // namespace eng
