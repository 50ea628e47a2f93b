// PauseView: the hunt stays in sight behind the pause card. Pausing switches the player off, and with
// it the player's eye (the walking hunter's camera, the drone's follow camera), so no camera would
// paint the world and the screen would go black behind the card. This camera stands in: while the
// pause panel shows and the eye is off, it draws the view the eye last drew (place, field of view, the
// scope's lens share); it steps back the frame the eye is on. Whichever camera shows the hunt, a dim
// veil covers it under the card while the panel shows.
//
// PauseView::build makes the root object "PauseView" with its camera (disabled) and the veil "PauseDim"
// under canvas just before panel, so that the veil draws under the card. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {
class Camera;
class GameObject;
class Transform;
} // namespace eng

namespace game {

class PauseView : public eng::Component {
public:
    eng::Ref<eng::Camera> eye;       // the view to keep (may be null: the component does nothing)
    eng::Ref<eng::GameObject> panel; // the pause panel
    eng::Ref<eng::GameObject> veil;  // shown while standing in (may be null)
    static constexpr float kVeilAlpha = 0.35f;

    static PauseView* build(eng::Camera* eye, eng::GameObject* panel, eng::Transform& canvas);
    bool standingIn() const { return m_standingIn; }

protected:
    void lateUpdate() override;

private:
    void keep(const eng::Camera& from);
    void standIn(bool on);

    bool m_standingIn = false;
    bool m_kept = false;
};

} // namespace game
