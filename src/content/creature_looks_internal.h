// Internals of the creature looks: the hides (plain and armoured pictures) of a kind, painted once per
// kind name and kept until releaseCreatureLooks(). Unlike the materials, the hides may be painted on
// any thread (the menu scene's preparer paints them ahead on the loader's worker), so a scene build on
// the main thread finds them ready. Releasing while a preparer runs is not allowed.
#pragma once

#include <memory>
#include <vector>

namespace eng {
struct CreatureKind;
struct TextureData;
} // namespace eng

namespace game {

struct CreatureHides {
    std::shared_ptr<const eng::TextureData> plain, armoured; // 128 x 128, tiling
};

// The hides of a kind (painted on first request). Thread-safe.
CreatureHides creatureHides(const eng::CreatureKind& kind);

} // namespace game
