// The hunt gate: the one answer to "may the hunted creatures notice, chase and attack the player now?"
//
// The hunt is off while something holds the gate (the mission's opening sweep holds it while it runs)
// and while any modal panel is shown (eng::ModalPanel: the briefing, pause, revive, win and loss
// panels, a tip, the tutorial, an interstitial or rewarded ad). Everything that hunts the player — the
// creature-AI package and the self-driven creature behaviours — asks huntOn() each frame before it
// notices, chases, flees or attacks; while the hunt is off a hunter stands where it is (a grazing animal
// may go on grazing), notices nothing and its attack timers do not run. Damage still lands and health
// still counts whatever the gate says.
//
// A hold belongs to a component and ends when it is released or when the component is destroyed (a
// scene that goes takes its holds with it), so a forgotten release cannot freeze the next mission.
// Holding twice is one hold. Main thread only.
#pragma once

namespace eng {

class Component;

class HuntGate {
public:
    // True when no live component holds the gate and no modal panel is shown.
    static bool huntOn();
    static void hold(const Component& holder);
    // Releasing a component that holds nothing does nothing.
    static void release(const Component& holder);
    // Live holds, for diagnostics and tests.
    static int holdCount();
};

} // namespace eng
