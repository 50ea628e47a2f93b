// DroneTutorial: the drone-mode tutorial panel that stands in for the touch controls until the drone
// progression has been won once. It shows its steps one at a time (step 0 first, when the panel comes
// up); NextStep moves on, and after the last step, or at once with CloseTutorial, the panel hides and
// hands over to GameManager::instance's touch controls with every child control active. It does not
// write "TutorialWatched": the first drone win does, so the tutorial returns on every drone mission
// until then. Steps are objects under the panel set by the scene. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace eng {
class GameObject;
}

namespace game {

class DroneTutorial : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> steps;

    int currentStep() const { return m_step; }
    void NextStep();
    void CloseTutorial();

protected:
    void onEnable() override;

private:
    void showStep(int index);

    int m_step = 0;
};

} // namespace game
