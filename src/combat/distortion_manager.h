// DistortionManager: the process-wide list of enabled distortion emitters, in the order they were
// enabled. Created on first use and never destroyed; it holds weak handles, so an emitter destroyed
// without being disabled (a scene unloading) is skipped and dropped. Main thread only.
#pragma once

#include "engine/core/ref.h"

#include <vector>

namespace eng {
class PostContext;
}

namespace game {

class DistortionEffect;

class DistortionManager {
public:
    static DistortionManager& Instance();

    // Appends (an emitter may be listed twice if registered twice).
    void Register(DistortionEffect& distortionEffect);
    // Removes the first occurrence; an emitter not listed is ignored.
    void Deregister(DistortionEffect& distortionEffect);
    // Draws every listed emitter's renderer with its material into the context's current target, in
    // list order. The post context is our command buffer: what is issued there runs in that order.
    void PopulateCommandBuffer(eng::PostContext& commandBuffer);

    const std::vector<eng::Ref<DistortionEffect>>& effects() const { return _distortionEffects; }

    // While on, the emitters draw a visible picture of their push (grey is none; red and green lean
    // with x and y) instead of the push itself: the distortion pass's debug view sets it each frame.
    void setDebugView(bool on) { m_debugView = on; }

private:
    DistortionManager() = default;
    std::vector<eng::Ref<DistortionEffect>> _distortionEffects;
    bool m_debugView = false;
};

} // namespace game
