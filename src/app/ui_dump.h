// UiDump: a debug view of what a person sees, written to a text file for tests that play the game from
// outside through the window system (they must find the controls where they are drawn, like a person
// looking at the screen, without asking the built-in player).
//
// Installed when the environment variable ZK_UI_DUMP names a file. About five times a second of real
// time it rewrites that file whole (through a temporary file and a rename, so a reader never sees half
// of it), one record a line, positions in window pixels from the top left:
//   frame N                               the engine's frame count (the screen has changed since)
//   scene NAME
//   pointer captured|free
//   outcome playing|won|lost|none        the mission's state (none outside a mission)
//   control NAME X Y W H                  a shown control that a click at its centre would press
//   focus NAME                            the control the keyboard and gamepad focus is on, while shown
//   view HEADING PITCH W H FOV            the on-screen camera's heading and pitch in degrees (two
//                                         decimals; the heading from +z towards +x), the screen
//                                         size in pixels and the vertical field of view in degrees
//   scope on|off                          whether the on-screen camera looks through the scope
//   target X Y DISTANCE L T R B SEEN      a living target of the mission in front of the view: the
//                                         middle of its body on screen, metres from the view, the screen
//                                         rectangle its body is drawn in, and "seen" when nothing stands
//                                         between the view and the middle of its body ("hidden" else)
// Main thread only.
#pragma once

#include "engine/core/engine.h"

#include <string>

namespace game {

class UiDump final : public eng::EngineSystem {
public:
    explicit UiDump(std::string path);
    void afterLateUpdate() override;

private:
    void write() const;

    std::string m_path;
    double m_nextWrite = 0.0;
};

// Adds a UiDump when ZK_UI_DUMP is set.
void installUiDumpFromEnvironment(eng::Engine& engine);

} // namespace game
