// Briefing voice: the spoken briefing of a dinosaur level, synthesized from its texts so no recordings
// ship. A small formant voice says the name by its pronunciation guide (syllables split at '-' and
// spaces; upper-case syllables are stressed: higher, louder and longer), then the period and the length
// (syllables estimated from vowel groups), with pauses between the parts and a falling intonation at
// the end of each. The same texts always give the same samples. The clip's length is what the briefing
// waits for before it offers its continue control, so it stays short: at most kMaxBriefingSeconds.
// Pure function; safe on any thread.
#pragma once

#include <memory>
#include <string>

namespace eng {
class AudioClip;
}

namespace game {

inline constexpr float kMaxBriefingSeconds = 5.0f;

struct BriefingWords {
    std::string pronunciation; // "tie-RAN-oh-SORE-us REX"
    std::string period;        // "Late Cretaceous"
    std::string length;        // "12.3 m"
};

// A clip named "briefing_<name>"; empty texts are skipped, and all-empty words give an empty clip.
std::shared_ptr<eng::AudioClip> synthesizeBriefingVoice(const std::string& name, const BriefingWords& words);

} // namespace game
