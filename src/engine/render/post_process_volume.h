// PostProcessVolume: puts a post-processing effect in force for as long as its object is active and
// the component enabled, so a scene's effects come and go with the scene (the RenderSystem's list is
// process-wide). The effect is given at construction and shared; headless, with no RenderSystem
// installed, the volume does nothing. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/render/post_effect.h"

#include <memory>

namespace eng {

class PostProcessVolume final : public Component {
public:
    explicit PostProcessVolume(std::shared_ptr<PostEffect> effect) : m_effect(std::move(effect)) {}

    const std::shared_ptr<PostEffect>& effect() const { return m_effect; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::shared_ptr<PostEffect> m_effect;
};

} // namespace eng
