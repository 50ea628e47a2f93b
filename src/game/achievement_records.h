// AchievementRecords: the level-complete badge. When its object first becomes active it counts one more
// completed level, puts a copy of the badge template under itself whose label reads
// "Level <currentLevel> Complete", and a click on the badge opens a copy of the popup template with the
// "Level1" picture; the popup's own button closes (destroys) it.
//
// Templates: levelCompleteButtonTemplate builds an object with an eng::Button and a child eng::Text
// (the first label under it gets the caption); popupTemplate builds an object with a child eng::Image
// (the first image below the root gets the picture) and a child eng::Button (the first button below the
// root closes the popup). An empty template skips its step. currentLevel is set by the scene to the
// number of levels completed before this one. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"

#include <memory>
#include <string_view>

namespace eng {
class GameObject;
struct TextureData;
} // namespace eng

namespace game {

class AchievementRecords : public eng::Component {
public:
    eng::Prefab levelCompleteButtonTemplate;
    eng::Prefab popupTemplate;
    int currentLevel = 0;

    // The badge and the popup made so far (null until made, or once closed).
    eng::Ref<eng::GameObject> badge() const { return m_badge; }
    eng::Ref<eng::GameObject> popup() const { return m_popup; }

    // What the badge's click runs: a popup copy with the "Level1" picture.
    void showPopup();

protected:
    void start() override;

private:
    eng::Ref<eng::GameObject> m_badge;
    eng::Ref<eng::GameObject> m_popup;
};

// The game's picture resources, made procedurally on first use and shared afterwards. Known names:
// "Level1" (a gold trophy on a dark medallion, 128 x 128). An unknown name is logged and gives null.
std::shared_ptr<const eng::TextureData> loadSpriteResource(std::string_view name);

} // namespace game
