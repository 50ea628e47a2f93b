// Gun skins: the procedural pictures of a skin from its data (menu_data.h) — the tiling texture the
// gun's body and magazine materials wear, the picture of its skin button, and the darkened, padlocked
// picture laid over the button while the skin is locked. Patterns: a solid finish with a faint grain,
// wood grain, woodland blotches, tiger stripes and blocky digital camouflage. Pure CPU work; any thread.
// The menu paints each gun's skins once per run (gunSkinPictures), ahead of the scene build when the
// menu loads in the background.
#pragma once

#include "content/menu/menu_data.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {
struct TextureData;
}

namespace game {

struct SkinTextures {
    std::shared_ptr<const eng::TextureData> gun;          // 128 x 128, tiles seamlessly
    std::shared_ptr<const eng::TextureData> button;       // 160 x 120 swatch with a frame
    std::shared_ptr<const eng::TextureData> buttonLocked; // the swatch darkened, with a padlock
};

// seed varies the pattern between guns that share a skin design.
SkinTextures makeSkinTextures(const SkinData& skin, std::uint32_t seed);

// The pictures of every skin of the gun at `index` in the data, painted on the first request for its
// name and kept until releaseGunSkinPictures(). Thread-safe; releasing while another thread paints is
// not allowed.
std::shared_ptr<const std::vector<SkinTextures>> gunSkinPictures(const MenuGunData& gun, std::size_t index);
void releaseGunSkinPictures();

// A white padlock on transparent ground, size x size pixels, for locked guns, skins and levels.
std::shared_ptr<const eng::TextureData> padlockIcon(int size);

} // namespace game
