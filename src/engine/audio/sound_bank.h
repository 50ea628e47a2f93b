// SoundBank: the game's sound effects, synthesized procedurally so no audio files ship.
//
// Every clip is made from seeded noise, filters, envelopes and tones, the same samples on every run,
// and normalized below full scale so nothing clips. The clips, by name:
//   "rifle_shot"    sniper rifle: sharp crack, boom and a rolling echo          1.4 s
//   "drone_gun"     one round of the drone's automatic gun                      0.22 s
//   "footstep"      a step on earth and grass                                   0.3 s
//   "roar"          a large predator's roar: growling noise through moving formants 2.4 s
//   "growl"         a low, closed-mouth warning growl                           1.6 s
//   "hit_thud"      a bullet striking a body                                    0.4 s
//   "chest_open"    latch click, creaking lid and the lid falling open          1.1 s
//   "coin"          two bright chimes of a coin pickup                          0.7 s
//   "ui_click"      a short soft tick for buttons                               0.06 s
//   "win_stinger"   rising major arpeggio that rings out                        2.0 s
//   "lose_stinger"  falling brassy phrase                                       2.0 s
//   "rain_loop"     steady rain with droplets; loops without a seam             4.0 s
// The whole bank is synthesized once, on a worker thread started by preload() (the AudioSystem calls it
// at start-up) or by the first get(); a get() that comes before the synthesis is done waits for it.
// Afterwards get() only looks up. Safe to call from any thread.
#pragma once

#include "engine/audio/audio_clip.h"

#include <array>
#include <memory>
#include <string_view>

namespace eng {

class SoundBank {
public:
    static constexpr std::array<std::string_view, 12> kNames = {
        "rifle_shot", "drone_gun", "footstep", "roar",        "growl",        "hit_thud",
        "chest_open", "coin",      "ui_click", "win_stinger", "lose_stinger", "rain_loop"};

    // The shared clip of that name. An unknown name is logged as an error and gives null.
    static std::shared_ptr<AudioClip> get(std::string_view name);
    // Starts synthesizing the whole bank in the background, if that has not started yet.
    static void preload();
    // A fresh synthesis of one clip, independent of the shared one; null for an unknown name.
    static std::shared_ptr<AudioClip> synthesize(std::string_view name);
};

} // namespace eng
