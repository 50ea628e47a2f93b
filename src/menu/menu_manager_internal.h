// Small steps the menu's source files share: showing and hiding designer slots that may be empty,
// reaching a panel's controls by child position, and reaching the ad and analytics services through
// their instances. A missing slot or service makes the step do nothing.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_text.h"
#include "menu/gun_description.h"
#include "menu/menu_manager.h"
#include "monetization/firebase_initializer.h"
#include "monetization/remote_config_manager.h"

#include <string>

namespace game::menu_detail {

inline void setShown(eng::GameObject* object, bool shown) {
    if (object) {
        object->setActive(shown);
    }
}
inline void setShown(const eng::Ref<eng::GameObject>& object, bool shown) {
    setShown(object.get(), shown);
}

// Child `index` of the object, or null when the object is missing or has fewer children.
eng::GameObject* childOf(eng::GameObject* object, int index);
inline eng::GameObject* childOf(const eng::Ref<eng::GameObject>& object, int index) {
    return childOf(object.get(), index);
}

// The label of a control: a Text on the object itself or, failing that, the first one below it.
eng::Text* textOf(eng::GameObject* object);
void setText(eng::GameObject* object, std::string text);
inline void setText(const eng::Ref<eng::Text>& text, std::string value) {
    if (eng::Text* t = text.get()) {
        t->setText(std::move(value));
    }
}

// Runs op on the placement switchboard / the analytics reporter when one is registered.
template <class Op>
void ads(Op&& op) {
    if (RemoteConfigManager* rc = RemoteConfigManager::instance.get()) {
        op(*rc);
    }
}
template <class Op>
void analytics(Op&& op) {
    if (FirebaseInitializer* fb = FirebaseInitializer::instance.get()) {
        op(*fb);
    }
}

// Gun k of the menu's list and its description; null when k is out of range or the slot is empty.
eng::GameObject* gunObject(const MenuManager& menu, int k);
GunDescription* gunDescription(const MenuManager& menu, int k);
// The shown gun (index c_Weapon).
inline GunDescription* shownGun(const MenuManager& menu) {
    return gunDescription(menu, menu.c_Weapon);
}

// Whether the gun with this identifier is owned ("Purchased" + id is 1).
bool gunOwned(int gunId);

// Sets all four statistics bars to 0.
void resetBars(MenuManager& menu);

// Gun panel controls (children 1-4 of GunSelectionPanel) shown for an owned gun: equip only.
void showEquipControlOnly(MenuManager& menu);

} // namespace game::menu_detail
