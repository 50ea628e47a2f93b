/*
 * Expands help text in one left-to-right scan over the input. Plain stretches are copied, each
 * opening brace is tested against the known tokens, and a match is replaced by the label
 * eng::Input gives at that moment. Inserted labels are not scanned again, and the result is a
 * plain string that does not follow later rebinding.
 */
#include "content/mission/control_names.h"

#include "engine/input/input.h"

#include <array>
#include <utility>

namespace game {

namespace {

std::string moves() {
    using eng::Action;
    if (eng::Input::deviceInUse() == eng::InputDevice::Gamepad) {
        return std::string(eng::Input::actionLabel(Action::MoveForward));
    }
    const std::array<std::string_view, 4> keys{
        eng::Input::actionLabel(Action::MoveForward), eng::Input::actionLabel(Action::MoveLeft),
        eng::Input::actionLabel(Action::MoveBack), eng::Input::actionLabel(Action::MoveRight)};
    // One longer label is enough to separate all four: W, A, S and Up give "W / A / S / Up". The
    // size counts bytes, so a non-ASCII letter in UTF-8 counts as long too.
    bool letters = true;
    for (std::string_view k : keys) {
        letters = letters && k.size() == 1;
    }
    std::string out;
    for (std::string_view k : keys) {
        if (!out.empty() && !letters) {
            out += " / ";
        }
        out += k;
    }
    return out;
}

} // namespace

std::string withControlNames(std::string_view text) {
    using eng::Action;
    constexpr std::array<std::pair<std::string_view, Action>, 5> kTokens{{{"{Fire}", Action::Fire},
                                                                          {"{Scope}", Action::Scope},
                                                                          {"{Climb}", Action::Climb},
                                                                          {"{Descend}", Action::Descend},
                                                                          {"{Use}", Action::Use}}};
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        out += text.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at);
        if (open == std::string_view::npos) {
            break;
        }
        const std::string_view rest = text.substr(open);
        bool named = false;
        if (rest.starts_with("{Moves}")) {
            out += moves();
            at = open + 7;
            named = true;
        }
        for (const auto& [token, action] : kTokens) {
            if (!named && rest.starts_with(token)) {
                out += eng::Input::actionLabel(action);
                at = open + token.size();
                named = true;
            }
        }
        if (!named) {
            // Stepping past just the brace keeps the loop moving and still lets a token right
            // behind it match: "{{Use}" gives one brace and then the label.
            out += '{';
            at = open + 1;
        }
    }
    return out;
}

} // namespace game
