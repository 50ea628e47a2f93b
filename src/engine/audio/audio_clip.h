// AudioClip: a sound held in memory, shared by every source that plays it.
//
// Clips are mono, 16-bit signed PCM at 44.1 kHz. They are immutable after creation and shared through
// std::shared_ptr, so a clip lives as long as a component or a playing voice still holds it. Reading a
// clip is safe from any thread; the audio system uploads it to the output device on first play.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    // Takes the samples. An empty clip is legal: it has length 0 and a play of it ends at once.
    AudioClip(std::string name, std::vector<std::int16_t> samples);
    static std::shared_ptr<AudioClip> create(std::string name, std::vector<std::int16_t> samples);

    const std::string& name() const { return m_name; }
    // Duration in seconds at pitch 1.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(m_samples.size()) / kSampleRate; }
    int sampleRate() const { return kSampleRate; }
    int channels() const { return 1; }
    std::size_t sampleCount() const { return m_samples.size(); }
    const std::vector<std::int16_t>& samples() const { return m_samples; }

private:
    std::string m_name;
    std::vector<std::int16_t> m_samples;
};

} // namespace eng
