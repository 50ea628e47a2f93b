/*
 * Clears readouts off the HUD while the scope is on and brings them back after. Late update
 * compares the scope's state with the last one seen and acts only on a change. hide() notes the
 * graphics it turns off in m_hidden; show() works through that list and empties it.
 */
#include "content/mission/scoped_hud.h"

#include "combat/scope.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_graphic.h"

namespace game {

ScopedHud* ScopedHud::build(eng::Transform& missionCanvas) {
    auto* hud = missionCanvas.gameObject().addComponent<ScopedHud>();
    // Readouts for between shots: they would only clutter the lens or sit over its rim.
    for (const char* name : {"HuntPlate", "EnemyCounterText", "DinoIcon", "deerIcon", "CoinBadge",
                             "LevelPlate", "LevelNo", "ChangeGunBtn", "Compass", "HeadingPlate", "MiniMap"}) {
        if (eng::Transform* t = missionCanvas.find(name)) {
            hud->hiddenWhileScoped.emplace_back(&t->gameObject());
        }
    }
    return hud;
}

void ScopedHud::start() {
    if (!scope) {
        scope = eng::findObjectOfType<Scope>(true);
    }
}

void ScopedHud::lateUpdate() {
    const Scope* s = scope.get();
    // A null scope counts as not scoped, so hidden readouts come back.
    const bool scoped = s && s->scoped();
    if (scoped == m_scoped) {
        return;
    }
    m_scoped = scoped;
    if (scoped) {
        hide();
    } else {
        show();
    }
}

void ScopedHud::onDisable() {
    show();
    // A component enabled again under a scope that is still on must see a change, or it would not
    // hide anything.
    m_scoped = false;
}

void ScopedHud::hide() {
    std::vector<eng::Graphic*> graphics;
    for (const eng::Ref<eng::GameObject>& ref : hiddenWhileScoped) {
        if (const eng::GameObject* object = ref.get()) {
            graphics.clear();
            object->getComponentsInChildren(graphics, true);
            for (eng::Graphic* graphic : graphics) {
                if (graphic->enabled()) {
                    graphic->setEnabled(false);
                    m_hidden.emplace_back(graphic);
                }
            }
        }
    }
}

void ScopedHud::show() {
    for (const eng::Ref<eng::Graphic>& ref : m_hidden) {
        if (eng::Graphic* graphic = ref.get()) {
            graphic->setEnabled(true);
        }
    }
    // Left in place, these entries would be switched on after the next shot even if something else
    // had turned them off by then.
    m_hidden.clear();
}

} // namespace game
