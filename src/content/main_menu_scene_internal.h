// Internals of the main menu scene's builder: the pictures it paints, the menu's look (colours, fonts,
// the shared pieces of every screen) and one builder per group of panels. Every builder fills the
// MenuManager slots of its panels and binds each control to the operation it is named after
// ("Operation" or "Operation:argument"). Main thread, inside the scene builder.
#pragma once

#include "content/creature_looks.h"
#include "content/menu_data.h"
#include "content/ui_kit.h"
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

using Texture = std::shared_ptr<const eng::TextureData>;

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

// ---- The look ----
inline const glm::vec4 kInk{0.04f, 0.06f, 0.05f, 0.9f};
inline const glm::vec4 kCard{0.08f, 0.11f, 0.1f, 0.92f};
inline const glm::vec4 kCardEdge{0.95f, 0.7f, 0.25f, 1.0f};
inline const glm::vec4 kAmber{0.93f, 0.6f, 0.13f, 1.0f};
inline const glm::vec4 kGreen{0.2f, 0.62f, 0.32f, 1.0f};
inline const glm::vec4 kVideo{0.56f, 0.28f, 0.78f, 1.0f};
inline const glm::vec4 kDim{0.2f, 0.23f, 0.22f, 0.95f};
inline const glm::vec4 kRed{0.78f, 0.2f, 0.16f, 1.0f};
inline const glm::vec4 kTextMuted{0.78f, 0.8f, 0.74f, 1.0f};
inline const glm::vec4 kGold{1.0f, 0.82f, 0.3f, 1.0f};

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

// A control bound to an operation of the menu (ui::button with the menu's look).
eng::GameObject* control(const Build& b, const std::string& name, eng::Transform& parent,
                         const std::string& caption, eng::AnchorPreset preset, glm::vec2 pos, glm::vec2 size,
                         Op op, const glm::vec4& colour = kAmber, int fontSize = 26);
// A picture (an Image with a sprite) that lets clicks through.
eng::GameObject* picture(const char* name, eng::Transform& parent, const Texture& texture,
                         eng::AnchorPreset preset, glm::vec2 pos, glm::vec2 size,
                         const glm::vec4& tint = glm::vec4(1.0f));
// A full-screen panel, hidden, with a dark veil of the given strength (0 for none) and, unless told
// otherwise, a darker band behind the heading.
eng::GameObject* screen(const char* name, eng::Transform& canvas, float veil, bool topBand = true);
// A title (bold) and an optional subtitle at the top left of a screen, right of the back control.
void heading(eng::Transform& screen, const std::string& title, const std::string& subtitle);
// The back control (an operation) at the top left and the home control ("MainMenuButton") beside it.
void backAndHome(const Build& b, eng::Transform& screen, const std::string& backName, Op back);
eng::Text* boldLabel(const char* name, eng::Transform& parent, std::string text, int size,
                     eng::AnchorPreset preset, glm::vec2 pos, glm::vec2 extent,
                     eng::TextAlign align = eng::TextAlign::MiddleCenter);
// A thin coloured frame around a rectangle (four boxes under parent, clicks pass through).
void frame(eng::Transform& parent, const glm::vec4& colour, float width);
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
void buildMainPanel(const Build& b);                            // main_menu_scene_panels.cpp
void buildSettingsPanel(const Build& b);                        // main_menu_scene_panels.cpp
void buildDialogs(const Build& b);                              // exit, popups, less coins
void buildAchievementsPanel(const Build& b);                    // main_menu_scene_panels.cpp
void buildLoadingScreen(const Build& b);                        // main_menu_scene_panels.cpp
void buildGunPanel(const Build& b, MenuLiveLabels& live);       // main_menu_scene_shop.cpp
void buildSkinPanel(const Build& b, MenuLiveLabels& live);      // main_menu_scene_shop.cpp
void buildCharacterPanel(const Build& b, MenuLiveLabels& live); // main_menu_scene_shop.cpp
void buildThemePanel(const Build& b);                           // main_menu_scene_path.cpp
void buildWeatherPanel(const Build& b);                         // main_menu_scene_path.cpp
void buildEnvironmentPanel(const Build& b);                     // main_menu_scene_path.cpp
void buildModePanel(const Build& b);                            // main_menu_scene_path.cpp
void buildLevelPanels(const Build& b);                          // main_menu_scene_path.cpp
void buildCoinBadge(const Build& b);                            // main_menu_scene_panels.cpp
void buildOffers(const Build& b); // daily chest, locked-skin countdown (main_menu_scene_offers.cpp)

} // namespace game::menu_scene
