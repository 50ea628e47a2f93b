// QualitySettings: the renderer's list of quality presets and the one in force.
//
// The settings menu picks a preset by index; the choice lasts until the program quits. A preset sets
// the 3D resolution (the 2D overlay is always drawn at full size), whether the sun casts shadows and
// how far the cameras see. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace eng {

struct QualityPreset {
    std::string name;
    float resolutionScale = 1.0f; // 3D scene pixels per screen pixel, in (0, 1]
    bool shadows = true;
    int shadowMapSize = 2048;     // texels per side when shadows are on
    float shadowDistance = 80.0f; // metres from the camera that the shadow map covers
    float drawDistance = 600.0f;  // far clip and culling distance, metres (cameras may see less)
    // The ground's finest grain (a third noise fetch a fragment, its bumps and the rock's side
    // projections) and the dry ground's faint sheen. Off, the ground shades with one fetch a fragment
    // and keeps its layers, patches and large-scale variation as they read from a few metres away.
    bool fineGround = true;
};

class QualitySettings {
public:
    // 0 "Low", 1 "Medium", 2 "High".
    static const std::vector<QualityPreset>& presets();
    static std::vector<std::string> names();
    static int level();
    // Out-of-range levels are clamped to the list (and logged).
    static void setLevel(int level);
    static const QualityPreset& current();
    static constexpr int kDefaultLevel = 2;
};

} // namespace eng
