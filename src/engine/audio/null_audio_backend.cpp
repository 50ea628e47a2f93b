// The silent device: headless runs and machines without sound. The audio system tracks play state
// itself, so there is nothing to do here.
#include "engine/audio/audio_backend_internal.h"

namespace eng::audio_detail {
namespace {

class NullBackend final : public AudioBackend {
public:
    explicit NullBackend(int voiceCount) : m_voiceCount(voiceCount) {}
    const std::string& deviceName() const override { return m_name; }
    bool hasOutput() const override { return false; }
    int voiceCount() const override { return m_voiceCount; }
    void setListener(const glm::vec3&, const glm::vec3&, const glm::vec3&) override {}
    void setListenerGain(float) override {}
    void start(int, const std::shared_ptr<const AudioClip>&, const VoiceParams&) override {}
    void update(int, const VoiceParams&) override {}
    void pause(int) override {}
    void resume(int) override {}
    void stop(int) override {}

private:
    std::string m_name = "null";
    int m_voiceCount;
};

} // namespace

std::unique_ptr<AudioBackend> makeNullBackend(int voiceCount) {
    return std::make_unique<NullBackend>(voiceCount);
}

} // namespace eng::audio_detail
