/*
 * Keeps a table of voices, one entry per backend voice at the same index, and passes each start,
 * pause, resume and stop on to the backend. Starting a sound picks an index with acquireVoice,
 * releases whatever held it, fills the entry and then starts the backend voice. From there
 * afterLateUpdate advances positions by elapsed real time, ends voices and resends parameters, so
 * play state comes from this table and not from the backend. A source finds its main clip again by
 * voice index plus generation, which release changes.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_backend_internal.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {
namespace {

AudioSystem* g_current = nullptr;

// Without an engine the time is a constant 0, so positions do not advance.
double realNow() {
    return Engine::exists() ? Engine::current().clock().realtimeSinceStartup() : 0.0;
}

// The master volume is left out because updateListener puts it into the listener's gain; using it
// here too would apply it twice.
float busGain(AudioBus bus) {
    const AudioMix& mix = AudioListener::mix();
    return bus == AudioBus::Music ? mix.music : mix.effects;
}

audio_detail::VoiceParams paramsFor(const AudioSource& source, bool oneShot, float volumeScale) {
    audio_detail::VoiceParams p;
    // The product is clamped before the bus gain: volume 0.8 at scale 2 gives 1.6, cut to 1, and a
    // music gain of 0.5 then makes 0.5.
    p.gain = std::clamp(source.volume() * volumeScale, 0.0f, 1.0f) * busGain(source.bus());
    p.pitch = source.pitch();
    p.loop = !oneShot && source.loop();
    p.spatial = source.spatialBlend() > 0.0f;
    p.rolloff = source.spatialBlend();
    p.minDistance = source.minDistance();
    p.maxDistance = source.maxDistance();
    if (p.spatial) {
        p.position = source.transform().position();
    }
    return p;
}

} // namespace

AudioSystem::AudioSystem(AudioSystemOptions options) {
    assert(!g_current && "one AudioSystem at a time");
    const int voices = std::clamp(options.voiceCount, 4, 256);
    if (options.capture) {
        std::string reason;
        m_backend = audio_detail::makeOpenAlLoopbackBackend(voices, reason);
        if (m_backend) {
            log::info("Audio: recording the mix through the OpenAL loopback device");
        } else {
            log::error(cat("Audio: cannot record: ", reason, "; playing on the silent null device"));
        }
    } else if (options.nullDevice) {
        log::info("Audio: headless, playing on the silent null device");
    } else {
        std::string reason;
        m_backend = audio_detail::makeOpenAlBackend(voices, reason);
        if (m_backend) {
            log::info(cat("Audio: playing on \"", m_backend->deviceName(), "\""));
        } else {
            log::info(cat("Audio: ", reason, "; playing on the silent null device"));
        }
    }
    // One fallback serves all three cases: the null device was asked for, or either OpenAL backend
    // did not open. The other methods rely on it and use m_backend without a null check.
    if (!m_backend) {
        m_backend = audio_detail::makeNullBackend(voices);
    }
    // Sized from what the backend reports, not from the requested count, so each index into
    // m_voices is also a backend voice.
    m_voices.resize(static_cast<std::size_t>(m_backend->voiceCount()));
    AudioListener::setVolume(1.0f);
    m_backend->setListenerGain(1.0f);
    // A recording should come out the same on every run, so it waits for every clip from the start;
    // where nothing is heard, clips are made only when asked for.
    if (m_backend->renders()) {
        SoundBank::makeAll();
    } else if (m_backend->hasOutput()) {
        SoundBank::preload();
    }
    // Counting starts at the present time, so the first render covers only what passes after
    // construction, not everything since startup.
    m_capturedFrames = std::llround(realNow() * AudioClip::kSampleRate);
    g_current = this;
    // Listeners enabled before the system existed could not register themselves.
    if (Engine::exists()) {
        for (AudioListener* listener : findObjectsOfType<AudioListener>()) {
            if (listener->isActiveAndEnabled()) {
                m_listeners.emplace_back(listener);
            }
        }
    }
}

AudioSystem::~AudioSystem() {
    // Voices are released while the backend still exists, because release calls it to stop them.
    for (int i = 0; i < voiceCapacity(); ++i) {
        release(i);
    }
    m_backend.reset();
    g_current = nullptr;
}

AudioSystem* AudioSystem::current() {
    return g_current;
}

bool AudioSystem::hasOutputDevice() const {
    return m_backend->hasOutput();
}

const std::string& AudioSystem::deviceName() const {
    return m_backend->deviceName();
}

bool AudioSystem::capturing() const {
    return m_backend->renders();
}

int AudioSystem::playingVoiceCount() const {
    return static_cast<int>(std::count_if(m_voices.begin(), m_voices.end(),
                                          [](const Voice& v) { return v.state == VoiceState::Playing; }));
}

// Matches paused voices as well as playing ones, and the main clip and one-shots alike. Detached
// voices have no owner to match.
bool AudioSystem::ownedBy(const Voice& v, const AudioSource& source) const {
    return v.state != VoiceState::Free && !v.detached && v.owner.id() == source.id();
}

AudioSystem::Voice* AudioSystem::mainVoice(const AudioSource& source) {
    if (source.m_voice < 0 || source.m_voice >= voiceCapacity()) {
        return nullptr;
    }
    Voice& v = m_voices[static_cast<std::size_t>(source.m_voice)];
    // The index alone is not enough: the voice may have ended and gone to another sound, even one
    // of the same source. If the source stored generation 7 and the voice was released since, the
    // voice holds at least 8 and the match fails.
    const bool mine = ownedBy(v, source) && !v.oneShot && v.generation == source.m_voiceGeneration;
    return mine ? &v : nullptr;
}

// The cast only shares the lookup; the non-const overload modifies nothing.
const AudioSystem::Voice* AudioSystem::mainVoice(const AudioSource& source) const {
    return const_cast<AudioSystem*>(this)->mainVoice(source);
}

// A voice that is already free is left untouched, so callers may pass an index without checking
// its state.
void AudioSystem::release(int index) {
    Voice& v = m_voices[static_cast<std::size_t>(index)];
    if (v.state == VoiceState::Free) {
        return;
    }
    m_backend->stop(index);
    v.state = VoiceState::Free;
    v.detached = false;
    v.owner.reset();
    v.clip.reset();
    // Makes any index and generation pair stored for this voice stale; the next play in it is
    // known by the new number.
    ++v.generation;
}

// Picks a voice: a free one, else the oldest one-shot (the source's own oldest when it already has
// its share), else the oldest non-looping main clip. Looping clips are never cut. A null source asks
// for a detached one-shot.
int AudioSystem::acquireVoice(const AudioSource* source, bool oneShot) {
    int free = -1;
    int ownOneShots = 0;
    int ownOldest = -1;
    int oldestOneShot = -1;
    int oldestMain = -1;
    // A negative `than` means no candidate so far, so the first one seen wins. startOrder is a
    // running counter, so it also orders plays started at the same clock time.
    auto older = [&](int candidate, int than) {
        return than < 0 || m_voices[static_cast<std::size_t>(candidate)].startOrder <
                               m_voices[static_cast<std::size_t>(than)].startOrder;
    };
    for (int i = 0; i < voiceCapacity(); ++i) {
        const Voice& v = m_voices[static_cast<std::size_t>(i)];
        if (v.state == VoiceState::Free) {
            free = free < 0 ? i : free;
            continue;
        }
        if (v.oneShot) {
            if (source && ownedBy(v, *source)) {
                ++ownOneShots;
                ownOldest = older(i, ownOldest) ? i : ownOldest;
            }
            // Detached and paused one-shots compete here as well.
            oldestOneShot = older(i, oldestOneShot) ? i : oldestOneShot;
        } else if (const AudioSource* owner = v.owner.get(); !owner || !owner->loop()) {
            // A main clip whose owner is gone may be cut even if it was looping; the next late
            // update would release it anyway.
            oldestMain = older(i, oldestMain) ? i : oldestMain;
        }
    }
    // Checked before the free voices, so a source with six one-shots replaces its own oldest even
    // when the pool has room.
    if (oneShot && ownOneShots >= kMaxOneShotsPerSource) {
        return ownOldest;
    }
    if (free >= 0) {
        return free;
    }
    if (oldestOneShot >= 0) {
        return oldestOneShot;
    }
    // Still -1 when looping main clips hold the whole pool; the caller then drops the play.
    return oldestMain;
}

// `clip` must not be null: its name is read when the pool is full, and afterLateUpdate reads its
// length.
int AudioSystem::start(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot,
                       float volumeScale) {
    const int index = acquireVoice(&source, oneShot);
    if (index < 0) {
        // Logged only the first time in the system's life; later plays that find no voice are
        // dropped silently.
        if (!m_poolFullLogged) {
            m_poolFullLogged = true;
            log::error(cat("Audio: all ", voiceCapacity(), " voices hold looping clips; \"", clip->name(),
                           "\" on ", source.toString(), " is not played"));
        }
        return -1;
    }
    // Stops the sound being cut and clears `detached`, which would otherwise make ownedBy reject
    // the reused voice.
    release(index);
    Voice& v = m_voices[static_cast<std::size_t>(index)];
    v.state = VoiceState::Playing;
    v.oneShot = oneShot;
    v.owner = &source;
    v.clip = std::move(clip);
    v.volumeScale = volumeScale;
    v.position = 0.0;
    v.lastTick = realNow();
    v.startOrder = ++m_startCounter;
    const audio_detail::VoiceParams params = paramsFor(source, oneShot, volumeScale);
    v.gain = params.gain;
    m_backend->start(index, v.clip, params);
    return index;
}

void AudioSystem::playDetached(const std::shared_ptr<AudioClip>& clip, const DetachedPlay& how) {
    if (!clip) {
        return;
    }
    // A zero, negative or non-finite delay starts at once. A delayed play holds a reference to its
    // clip but takes no voice until it is due.
    if (how.delaySeconds > 0.0f && std::isfinite(how.delaySeconds)) {
        m_pending.push_back({clip, how, realNow() + how.delaySeconds});
        return;
    }
    startDetached(clip, how);
}

void AudioSystem::startDuePlays(double now) {
    // Started in the order they were asked for; the list is short (a few impacts at most).
    for (std::size_t i = 0; i < m_pending.size();) {
        // The tolerance lets a play due right now start despite floating-point rounding. Erasing
        // moves the next entry into slot i, so i advances only when nothing was removed.
        if (m_pending[i].due <= now + 1e-9) {
            const PendingPlay play = std::move(m_pending[i]);
            m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
            startDetached(play.clip, play.how);
        } else {
            ++i;
        }
    }
}

// These settings do not pass through a source's setters, so they are bounded here: a NaN volume
// becomes 0, a NaN pitch becomes 1, and a maxDistance of 2 with a minDistance of 4 becomes 4.
void AudioSystem::startDetached(const std::shared_ptr<AudioClip>& clip, const DetachedPlay& how) {
    audio_detail::VoiceParams p;
    p.gain =
        std::clamp(std::isfinite(how.volume) ? how.volume : 0.0f, 0.0f, 1.0f) * busGain(AudioBus::Effects);
    p.pitch = std::clamp(std::isfinite(how.pitch) ? how.pitch : 1.0f, 0.05f, 4.0f);
    p.spatial = how.spatial;
    p.rolloff = how.spatial ? 1.0f : 0.0f;
    p.position = how.position;
    p.minDistance = std::max(how.minDistance, 0.01f);
    p.maxDistance = std::max(how.maxDistance, p.minDistance);
    const int index = acquireVoice(nullptr, true);
    if (index < 0) {
        return;
    }
    release(index);
    Voice& v = m_voices[static_cast<std::size_t>(index)];
    v.state = VoiceState::Playing;
    v.oneShot = true;
    v.detached = true;
    v.clip = clip;
    v.volumeScale = 1.0f;
    // Kept in the voice because afterLateUpdate has no source to read the pitch from when it
    // advances the position.
    v.pitch = p.pitch;
    v.position = 0.0;
    v.lastTick = realNow();
    v.startOrder = ++m_startCounter;
    m_backend->start(index, v.clip, p);
}

void AudioSystem::play(AudioSource& source) {
    // Freed first, so a restart can take the same voice and the source does not hold two main
    // voices.
    stopMain(source);
    const int index = start(source, source.clip(), false, 1.0f);
    source.m_voice = index;
    // Read after start, since the release inside it may have raised the generation.
    source.m_voiceGeneration = index >= 0 ? m_voices[static_cast<std::size_t>(index)].generation : 0;
}

void AudioSystem::playOneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip,
                              float volumeScale) {
    // A negative scale becomes 0: the one-shot is silent but still takes a voice and counts for
    // isPlaying.
    start(source, clip, true, std::max(volumeScale, 0.0f));
}

void AudioSystem::stopMain(AudioSource& source) {
    if (mainVoice(source)) {
        release(source.m_voice);
    }
    source.m_voice = -1;
}

// The source's stored voice index is not reset here; the generation raised by release already
// makes mainVoice reject it.
void AudioSystem::stopAll(const AudioSource& source) {
    for (int i = 0; i < voiceCapacity(); ++i) {
        if (ownedBy(m_voices[static_cast<std::size_t>(i)], source)) {
            release(i);
        }
    }
}

void AudioSystem::pauseAll(const AudioSource& source, bool paused) {
    const double now = realNow();
    for (int i = 0; i < voiceCapacity(); ++i) {
        Voice& v = m_voices[static_cast<std::size_t>(i)];
        if (!ownedBy(v, source)) {
            continue;
        }
        if (paused && v.state == VoiceState::Playing) {
            // Adds the time since the last tick, so the held position is that of the pause itself
            // and not of the last late update.
            v.position += (now - v.lastTick) * source.pitch();
            v.state = VoiceState::Paused;
            m_backend->pause(i);
        } else if (!paused && v.state == VoiceState::Paused) {
            // Restarts the clock at the resume, so paused time is not counted: a clip held at 1.5
            // s for ten seconds goes on from 1.5 s.
            v.lastTick = now;
            v.state = VoiceState::Playing;
            m_backend->resume(i);
        }
    }
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [&](const Voice& v) { return v.state == VoiceState::Playing && ownedBy(v, source); });
}

// The position is as of the last late update or pause; time passed since then is not added.
double AudioSystem::mainPosition(const AudioSource& source) const {
    const Voice* v = mainVoice(source);
    return v ? v->position : 0.0;
}

float AudioSystem::mainGain(const AudioSource& source) const {
    const Voice* v = mainVoice(source);
    return v && v->state == VoiceState::Playing ? v->gain : 0.0f;
}

void AudioSystem::listenerEnabled(AudioListener& listener) {
    // Removing it first prevents a duplicate entry and moves a listener that is enabled again to
    // the end, where updateListener looks first.
    listenerDisabled(listener);
    m_listeners.emplace_back(&listener);
}

void AudioSystem::listenerDisabled(AudioListener& listener) {
    const ObjectId id = listener.id();
    std::erase_if(m_listeners, [&](const Ref<AudioListener>& r) { return !r || r.id() == id; });
}

void AudioSystem::updateListener() {
    // Searches from the most recently enabled listener back. When none is active the last
    // placement stays in force, while the gain below is still updated.
    for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it) {
        AudioListener* listener = it->get();
        if (listener && listener->isActiveAndEnabled()) {
            const Transform& t = listener->transform();
            m_listenerPosition = t.position();
            m_backend->setListener(m_listenerPosition, t.forward(), t.up());
            break;
        }
    }
    m_listenerGain = AudioListener::gainForVolume(AudioListener::volume()) * AudioListener::mix().master;
    m_backend->setListenerGain(m_listenerGain);
}

void AudioSystem::afterLateUpdate() {
    updateListener();
    const double now = realNow();
    if (!m_pending.empty()) {
        startDuePlays(now);
    }
    for (int i = 0; i < voiceCapacity(); ++i) {
        Voice& v = m_voices[static_cast<std::size_t>(i)];
        if (v.state == VoiceState::Free) {
            continue;
        }
        AudioSource* source = v.owner.get();
        if (!source && !v.detached) {
            release(i);
            continue;
        }
        if (v.state == VoiceState::Playing) {
            // At pitch 2, 0.1 s of real time moves 0.2 s through the clip.
            v.position += (now - v.lastTick) * (source ? source->pitch() : v.pitch);
            v.lastTick = now;
            const double length = v.clip->lengthSeconds();
            // A detached voice is always a one-shot, so a null `source` is not dereferenced here.
            // The loop flag is read live: switching it off lets the clip end at its length.
            const bool loops = !v.oneShot && source->loop();
            if (loops && length > 0.0) {
                // A position of 2.5 s in a 2 s loop becomes 0.5 s. A looping clip of zero length
                // takes the other branch and is released, since fmod by 0 has no usable result.
                v.position = std::fmod(v.position, length);
            } else if (v.position >= length) {
                release(i);
                continue;
            }
        }
        // Paused voices are updated too. Detached voices keep the parameters they started with, so
        // later changes to the mix's effects gain do not reach them.
        if (source) {
            const audio_detail::VoiceParams params = paramsFor(*source, v.oneShot, v.volumeScale);
            v.gain = params.gain;
            m_backend->update(i, params);
        }
    }
    // Comes last, so the rendered block is mixed with this update's listener, starts, stops and
    // gains.
    renderCapture(now);
}

void AudioSystem::renderCapture(double now) {
    if (!m_backend->renders()) {
        return;
    }
    // Rounding the absolute time, not each interval, keeps errors from adding up: at 10.4 frames
    // per update the targets are 10, 21 and 31, so 10, 11 and 10 frames are rendered.
    const std::int64_t target = std::llround(now * AudioClip::kSampleRate);
    const std::int64_t frames = target - m_capturedFrames;
    if (frames <= 0) {
        return;
    }
    m_capturedFrames = target;
    const auto limit = static_cast<std::size_t>(kMaxCaptureSeconds * AudioClip::kSampleRate) * 2;
    // Counted in samples, two per stereo frame. A block that does not fit whole is dropped
    // entirely, not cut to the space left.
    if (m_captured.size() + static_cast<std::size_t>(frames) * 2 > limit) {
        if (!m_captureFullLogged) {
            m_captureFullLogged = true;
            log::error(
                cat("Audio: the recording is full at ", kMaxCaptureSeconds, " s; the rest is not kept"));
        }
        // Keep the mixer's clock in step with the game even though the audio is thrown away.
        std::vector<std::int16_t> scratch(static_cast<std::size_t>(frames) * 2);
        m_backend->render(scratch.data(), static_cast<int>(frames));
        return;
    }
    const std::size_t at = m_captured.size();
    m_captured.resize(at + static_cast<std::size_t>(frames) * 2);
    m_backend->render(m_captured.data() + at, static_cast<int>(frames));
}

} // namespace eng
