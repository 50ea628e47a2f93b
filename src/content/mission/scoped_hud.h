// ScopedHud: what the mission HUD shows while the rifle is scoped. The scope picture lies under the
// mission canvas (see scope_overlay.h), so the controls and readouts the shot needs (the touch controls
// with fire and zoom, the timer, the health bar, pause) stay above its black rim and masks; the rest
// of the HUD (kill counter, coins, level, the gun-change offer, compass and minimap) is hidden while the
// scope is on and shown again when it goes off.
//
// Hiding switches the listed objects' graphics off (every Image and Text below them), not the objects,
// so whatever else shows or hides those objects meanwhile keeps its say: only graphics this component
// switched off are switched on again. Runs in late update, before the UI lays out the frame. Main
// thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace eng {
class GameObject;
class Graphic;
class Transform;
} // namespace eng

namespace game {

class Scope;

class ScopedHud : public eng::Component {
public:
    eng::Ref<Scope> scope; // null: found in the scene at start
    std::vector<eng::Ref<eng::GameObject>> hiddenWhileScoped;

    // Adds a ScopedHud to the mission canvas, listing its readouts that the scoped shot does without (by
    // name; missing ones are skipped). Call once the HUD and the map HUD are built.
    static ScopedHud* build(eng::Transform& missionCanvas);

protected:
    void start() override;
    void lateUpdate() override;
    void onDisable() override;

private:
    void hide();
    void show();

    std::vector<eng::Ref<eng::Graphic>> m_hidden;
    bool m_scoped = false;
};

} // namespace game
