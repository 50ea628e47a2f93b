// The game's icon, painted by code at any size: a round badge with an evening sky over jungle hills,
// seen through a rifle scope's reticle. Used for the window and for the icons installed with the game.
#pragma once

#include <cstdint>
#include <vector>

namespace game {

// RGBA, 8 bits a channel, straight alpha, rows from the top; size * size * 4 bytes. size >= 1.
std::vector<std::uint8_t> paintIcon(int size);

} // namespace game
