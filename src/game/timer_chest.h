// TimerChest: the welcome reward popup that shows at most once per GivenHours of wall-clock time.
//
// When its object first runs (start), it reads the saved moment "LastIn" (only once "Firsttime" is 1;
// the very first start writes "Firsttime" = 1 and counts from the distant past, so the popup shows,
// saving the mark and its "LastIn" stamp as one unit),
// and shows WelocomePopUp when at least GivenHours have passed since then — stamping "LastIn" with now —
// or hides it otherwise. A clock set back gives a negative elapsed time, so the popup stays hidden
// until the clock passes the stored moment plus GivenHours. Moments are the device's local date-time
// ticks (Device::localDateTime), stored as decimal text. A "LastIn" that is not a decimal number is
// logged and counted as the distant past. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {
class GameObject;
}

namespace game {

class TimerChest : public eng::Component {
public:
    std::int64_t LastIn = 0;
    int GivenHours = 24;
    eng::Ref<eng::GameObject> WelocomePopUp;

    // The popup's close control: ResetTimer, then hide the popup.
    void WelcomePopUpHide();
    // LastIn = now, written to "LastIn".
    void ResetTimer();
    // The popup's claim control: WelcomePopUpHide, then the direct ad manager's rewarded video 10
    // (1000 coins once it pays out; nothing without a manager or a loaded video).
    void ClaimReward();

protected:
    void start() override;
};

// A decimal signed 64-bit number, the whole text; nothing otherwise.
std::optional<std::int64_t> parseTicks(std::string_view text);

} // namespace game
