// CutScenes: a creature showcase seen through a temporary camera. When its object first becomes active
// it shows entry dino_Number of Dinos (Dino_Mode set) and entry Animal_Number of Animals (Animal_Mode
// set), hiding every other entry of the list, and 3 s later deactivates Camera_ (CutScene_object). An
// index outside its list shows nothing and hides the whole list. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace eng {
class GameObject;
}

namespace game {

class CutScenes : public eng::Component {
public:
    static constexpr float kShowSeconds = 3.0f;

    bool Dino_Mode = false;
    std::vector<eng::Ref<eng::GameObject>> Dinos;
    int dino_Number = 0;
    bool Animal_Mode = false;
    std::vector<eng::Ref<eng::GameObject>> Animals;
    int Animal_Number = 0;
    eng::Ref<eng::GameObject> Camera_;

    void CutScene_object();

protected:
    void start() override;
};

} // namespace game
