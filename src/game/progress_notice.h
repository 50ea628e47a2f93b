// ProgressNotice: tells the player, once, that their progress cannot be saved right now.
//
// A strip across the top of the screen on its own top-most canvas, over every scene, for
// kShownSeconds of real time (so a paused mission does not keep it forever), then it goes. It takes
// no pointer: controls under it stay usable. Made by the program when the saved-progress store opens
// read-only or fails to save during play; a second call while one is shown replaces its text.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>
#include <string_view>

namespace eng {
class Text;
}

namespace game {

class ProgressNotice final : public eng::Component {
public:
    static constexpr float kShownSeconds = 10.0f;
    static constexpr int kSortOrder = 900; // above the game's canvases, below the consent dialog

    // Shows text (creating the notice if none is shown). Main thread, with an engine running.
    static ProgressNotice& show(std::string_view text);

    const std::string& text() const { return m_text; }
    float secondsLeft() const { return m_secondsLeft; }

    void update() override;

private:
    std::string m_text;
    float m_secondsLeft = kShownSeconds;
    eng::Ref<eng::Text> m_label;
};

} // namespace game
