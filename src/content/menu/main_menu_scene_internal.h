// Internals of the main menu scene's builder: the pictures it paints, the pieces every menu screen shares
// (the look itself — colours, bold labels, frames, pictures — is the game's, from ui_look.h) and one
// builder per group of panels. Every builder fills the
// MenuManager slots of its panels and binds each control to the operation it is named after
// ("Operation" or "Operation:argument"). Main thread, inside the scene builder.
#pragma once

#include "content/creature_looks.h"
#include "content/menu/menu_data.h"
#include "content/ui_look.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "menu/menu_manager.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class Image;
class Text;
class Transform;
struct TextureData;
} // namespace eng

namespace game::menu_scene {

using Texture = ui::Texture;

// The painted pictures of the menu (main_menu_scene_art.cpp).
struct MenuArt {
    Texture coin, check, video, padlock, medal, crosshair, sideFade, bottomFade;
    Texture dinoMode, animalMode, safariMode, droneMode;
    Texture sunny, night, rainy;
    Texture snow, forest, desert;
    Texture plainLook, armouredLook; // a tyrannosaur in either hide
    Texture loading;
};
// looks: the plain and armoured hides of the first dinosaur kind, or null for a neutral colour.
MenuArt paintMenuArt(const Texture& plainHide, const Texture& armouredHide);

// ---- The look (shared with the mission HUD) ----
using ui::boldLabel;
using ui::frame;
using ui::kAmber;
using ui::kCard;
using ui::kCardEdge;
using ui::kDim;
using ui::kGold;
using ui::kGreen;
using ui::kInk;
using ui::kRed;
using ui::kTextMuted;
using ui::kVideo;
using ui::picture;

// What every panel builder works with.
struct Build {
    MenuManager& m;
    eng::Ref<MenuManager> ref;
    eng::Transform& canvas;
    const MenuArt& art;
    const std::vector<MenuGunData>& guns;
    const std::vector<CharacterData>& characters;
};

using Op = std::function<void(MenuManager&)>;

// The caption of a screen's back control.
inline constexpr const char* kBackCaption = "\u25C0  BACK";
// A control of the menu's look (ui::boldButton) that runs op on the menu while the menu is alive. One
// captioned kBackCaption is its screen's back control (Esc and the gamepad's B click it); one whose
// caption starts with "NEXT" is where the keyboard and gamepad focus starts.
eng::GameObject* control(const Build& b, const ui::ButtonSpec& spec, Op op);
// A full-screen panel, hidden, with a dark veil of the given strength (0 for none) and, unless told
// otherwise, a darker band behind the heading.
eng::GameObject* screen(const char* name, eng::Transform& canvas, float veil, bool topBand = true);
// A title (bold) and an optional subtitle at the top left of a screen, right of the back control.
void heading(eng::Transform& screen, const std::string& title, const std::string& subtitle);
// A screen's back control at its top left, named `name`, running `back`.
void backControl(const Build& b, eng::Transform& screen, const std::string& name, Op back);
// The back control (an operation) at the top left and the home control ("MainMenuButton") beside it.
void backAndHome(const Build& b, eng::Transform& screen, const std::string& backName, Op back);
// Marks `chosen` among `group` by its background colour (choices the menu keeps until Save, the look).
void highlight(const std::vector<eng::Ref<eng::GameObject>>& group, const eng::GameObject* chosen,
               const glm::vec4& chosenColour = kAmber, const glm::vec4& otherColour = kDim);

// Keeps labels and marks in step with what the menu shows (skin names of the shown gun, the shown
// character, which gun tile and character tile are the shown ones). Updated after every frame's
// updates, only while the label or mark is shown.
class MenuLiveLabels final : public eng::Component {
public:
    struct Entry {
        eng::Ref<eng::Text> text;
        std::function<std::string()> source;
    };
    struct Mark {
        eng::Ref<eng::Image> image;
        std::function<bool()> on;
        glm::vec4 onColour, offColour;
    };
    std::vector<Entry> entries;
    std::vector<Mark> marks;

protected:
    void lateUpdate() override;
};

// ---- Panel builders (fill the slots named after them) ----
void buildMainPanel(const Build& b);     // main_menu_scene_panels.cpp
void buildSettingsPanel(const Build& b); // main_menu_scene_panels.cpp
// The Controls panel inside the settings panel, and its control on the settings card.
void buildControlsPanel(const Build& b, eng::Transform& settingsCard); // main_menu_scene_controls.cpp
void buildDialogs(const Build& b);                                     // main_menu_scene_dialogs.cpp
void buildAchievementsPanel(const Build& b);                           // main_menu_scene_dialogs.cpp
void buildLoadingScreen(const Build& b);                               // main_menu_scene_dialogs.cpp
void buildGunPanel(const Build& b, MenuLiveLabels& live);              // main_menu_scene_shop.cpp
void buildSkinPanel(const Build& b, MenuLiveLabels& live);             // main_menu_scene_shop.cpp
void buildCharacterPanel(const Build& b, MenuLiveLabels& live);        // main_menu_scene_shop.cpp
void buildThemePanel(const Build& b);                                  // main_menu_scene_path.cpp
void buildWeatherPanel(const Build& b);                                // main_menu_scene_path.cpp
void buildEnvironmentPanel(const Build& b);                            // main_menu_scene_path.cpp
void buildModePanel(const Build& b);                                   // main_menu_scene_path.cpp
void buildLevelPanels(const Build& b);                                 // main_menu_scene_path.cpp
void buildCoinBadge(const Build& b);                                   // main_menu_scene_panels.cpp
void buildOffers(const Build& b); // daily chest, locked-skin countdown (main_menu_scene_offers.cpp)

} // namespace game::menu_scene
