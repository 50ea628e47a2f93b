// SoundBank: the game's sounds, synthesized procedurally so no audio files ship.
//
// Every clip is made from seeded noise, filters, envelopes and tones, the same samples on every run,
// and normalized below full scale so nothing clips; the peaks bake in the mix (shots loud, steps and
// clicks soft, music and ambience beds quiet). The catalogue, by name:
//   weapons      "rifle_shot" (1.4 s), "drone_gun" (0.22 s)
//   impacts      "hit_thud" (a bullet in flesh), "impact_ground", "impact_wood", "impact_water",
//                "impact_metal" — see impactClip()
//   steps        "footstep" (the player's boots), "step_small", "step_medium", "step_large" — stepClip()
//   voices       "<family>_<utterance>" for every VoiceFamily and Utterance, e.g. "rex_call",
//                "wolf_hurt", "ptera_death" — voiceClip(); plus the older "roar" and "growl"
//   rewards      "coin", "chest_open", "win_stinger", "lose_stinger"
//   interface    "ui_click", "ui_panel" (a soft rising swish for a panel that opens)
//   music        "menu_music": the menu's theme, 32 s, loops without a seam
//   ambience     "wind_loop", "birds_loop", "insects_loop", "water_loop", "rain_loop": beds that loop
//                without a seam
//   machines     "engine_loop" (the jeep at idle revs; raise the pitch with speed), "drone_motor_loop"
//                (four rotors at hover; raise the pitch with thrust): loops
//
// Synthesis takes a while (the music alone is tens of milliseconds), so nothing waits for all of it:
// preload() starts one worker thread that makes every clip in turn, the interface and the music first,
// and returns at once. find() never waits: it gives the clip when it is ready and null before. get()
// gives the clip in any case, making it on the calling thread when the worker has not reached it yet
// (it waits at most for that one clip) — use it while building a scene, not every frame. All functions
// are safe to call from any thread.
#pragma once

#include "engine/audio/audio_clip.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace eng {

// What a bullet (or anything thrown) strikes; picks the impact clip.
enum class ImpactSurface { Flesh, Ground, Wood, Water, Metal };
// Whose feet: the player's boots, or a creature's by its size.
enum class StepWeight { Player, Small, Medium, Large };
// The voice a creature kind speaks with.
enum class VoiceFamily { Rex, Raptor, Bellow, Deer, Boar, Wolf, Bear, Ape, Ptera };
// What it says: an idle call, the cry of an attack, a yelp when hurt, its last cry.
enum class Utterance { Call, Attack, Hurt, Death };

std::string_view impactClip(ImpactSurface surface);
std::string_view stepClip(StepWeight weight);
std::string voiceClip(VoiceFamily family, Utterance utterance);

class SoundBank {
public:
    // Every clip name the bank knows, in the order the worker makes them.
    static std::span<const std::string_view> names();

    // The shared clip of that name, made now if need be. An unknown name is logged as an error and
    // gives null.
    static std::shared_ptr<AudioClip> get(std::string_view name);
    // The shared clip if it has been made, else null; never waits. An unknown name is logged.
    static std::shared_ptr<AudioClip> find(std::string_view name);
    // Starts the background worker, if it has not started yet, and returns at once.
    static void preload();
    // True once every clip has been made.
    static bool allReady();
    // Makes whatever the worker has not made yet on the calling thread (recordings and tests that
    // need every sound from their first frame).
    static void makeAll();
    // A fresh synthesis of one clip, independent of the shared one; null for an unknown name.
    static std::shared_ptr<AudioClip> synthesize(std::string_view name);
};

} // namespace eng
