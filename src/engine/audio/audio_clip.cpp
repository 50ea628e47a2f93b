/*
 * Builds clips by moving the name and samples into place, so a caller that passes temporaries
 * copies no samples.
 */
#include "engine/audio/audio_clip.h"

namespace eng {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples)
    : m_name(std::move(name)), m_samples(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::create(std::string name, std::vector<std::int16_t> samples) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}

} // namespace eng
