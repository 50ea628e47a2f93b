// The scope as the player sees it while scoped: a full-screen overlay canvas with the round lens
// picture in the middle (black beyond the lens rim, a thin crosshair, thick posts from the rim inward
// and a red centre dot) and black side masks filling the rest of the screen. ScopeOverlay keeps the lens
// square at the full canvas height and the masks fitted to the sides, whatever the screen's shape, and
// has the view camera draw only what the lens shows. It lies under the mission HUD, which keeps what the
// scoped shot needs above the rim and hides the rest while the scope is on.
// Scope::overlay takes the root object; it starts hidden. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <memory>

namespace eng {
class Camera;
class Canvas;
class GameObject;
class UiRect;
struct TextureData;
} // namespace eng

namespace game {

// The lens picture: size x size RGBA, transparent inside the lens except for the reticle.
std::shared_ptr<eng::TextureData> makeScopeReticleTexture(int size = 512);

class ScopeOverlay : public eng::Component {
public:
    eng::Ref<eng::UiRect> lens;
    eng::Ref<eng::UiRect> leftMask;
    eng::Ref<eng::UiRect> rightMask;
    // The view seen through the lens (may be null): while the overlay shows, it draws only the lens's
    // square, since the masks hide the rest.
    eng::Ref<eng::Camera> view;

    // The default sort order: under a canvas of order 0 (the mission HUD's), over the 3D view.
    static constexpr int kSortOrder = -10;

    // Builds the root object "ScopeOverlay" (a Canvas drawn at sortOrder, inactive): child 0 "Lens",
    // child 1 "MaskLeft", child 2 "MaskRight".
    static ScopeOverlay* build(int sortOrder = kSortOrder);

    // Fits the lens and masks to the canvas size now (also done every late update).
    void fit();

protected:
    void onEnable() override;
    void lateUpdate() override;
    void onDisable() override;
};

} // namespace game
