// Internals of the mission HUD shared by its builders (mission_hud.cpp, mission_briefing.cpp,
// mission_panels.cpp): the HUD's framed card and the briefing panel. Main thread, inside a scene builder.
#pragma once

#include "content/ui_look.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

namespace eng {
class GameObject;
class Transform;
} // namespace eng

namespace game {

class GameManager;
struct MissionHudData;

namespace mission_hud {

// A panel of the HUD as a card of `colour` with a bold gold title (child 0); frame it with finishCard
// once its content is in, so the frame comes after the children the game knows by position.
eng::GameObject* card(const char* name, eng::Transform& canvas, const char* title,
                      glm::vec2 size = {640, 400}, const glm::vec4& colour = ui::kCard);
void finishCard(eng::GameObject& card);

// The briefing panel "ObjectivePanel" and the manager's briefing slots (mission_hud.h lists them).
void buildBriefing(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref,
                   const MissionHudData& data);

} // namespace mission_hud
} // namespace game
