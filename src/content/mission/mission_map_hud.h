// Mission map HUD: the compass strip with its heading readout at the top of the screen, and the
// minimap in the top-right corner — a real camera looking straight down from above the player into a
// render texture, north up, with markers for the player (an arrow that turns with them), the hunted
// creatures (red dots) and the treasure chest (a gold diamond). Markers that leave the mapped square
// wait on its edge in their direction.
//
// buildMissionMapHud makes, in the scene being built: the canvas objects "Compass" (strip and label)
// and "MiniMap" (frame and picture), the camera rig "MiniMapRig" with the camera "MapCam" (tagged
// "MapCam"), and a marker under every creature of every level (the levels the mission does not play
// are destroyed with their creatures): the creature's new last child "MapMarkerHolder" with the marker
// as its first child, the floating marker that Damage_Death_Manager keeps shown. The chest is placed by the
// mission at start, so its marker sits on an anchor that finds the chest then and follows it until it is
// gone. Markers live on eng::layers::kMapMarker, which the map camera alone draws; the cameras that exist at
// build time stop drawing it (the world puts the map's copy of the ground there too). The map camera
// draws only the water, scenery and marker layers.
// Call after the player, the levels, the HUD canvas and the kill camera are
// built.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/physics_layers.h"

#include <memory>

namespace eng {
class Camera;
class GameObject;
class RenderTexture;
class Transform;
} // namespace eng

namespace game {

class GameManager;

struct MissionMapOptions {
    float mapHalfSize = 70.0f;   // metres from the player to the map's edge
    float cameraHeight = 160.0f; // metres above the player
    int textureSize = 256;       // pixels of the map picture, square
    float markerSize = 9.0f;     // metres across a marker on the map
};

struct MissionMap {
    eng::Camera* camera = nullptr;
    std::shared_ptr<eng::RenderTexture> picture;
    eng::GameObject* compass = nullptr;
};

MissionMap buildMissionMapHud(GameManager& manager, eng::Transform& canvas,
                              const MissionMapOptions& options = {});

// The anchor of the chest's marker: finds the mission's chest once it is placed, follows it, and hides
// its marker once the chest is gone (opened and taken away). It stops looking once the mission has
// started without placing one.
class ChestMapAnchor : public eng::Component {
protected:
    void update() override;

private:
    eng::Ref<eng::Transform> m_chest;
    bool m_searchDone = false; // the chest was found, or the mission started without one
};

} // namespace game
