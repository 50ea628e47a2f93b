// NavSystem's bridge to physics: the navmesh of a scene built from its static colliders.
#include "engine/log/log.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"

#include <algorithm>

namespace eng {

bool NavSystem::buildFromStaticColliders(std::uint32_t layerMask, const NavMeshBuildSettings& settings,
                                         std::uint32_t notWalkableLayerMask) {
    PhysicsWorld* physics = Engine::exists() ? Engine::current().system<PhysicsWorld>() : nullptr;
    if (!physics) {
        log::error("NavSystem: building from static colliders needs a PhysicsWorld system");
        clear();
        return false;
    }
    TriangleSoup soup;
    // A layer set in both masks counts as not walkable, because it is taken out here: masks 0b0110
    // and 0b0100 leave 0b0010 for the walkable soup.
    physics->collectStaticGeometry(layerMask & ~notWalkableLayerMask, soup);
    // Taken before the append below, this count is the index of the first blocked triangle.
    const std::size_t walkableTriangles = soup.triangleCount();
    std::vector<std::uint8_t> notWalkable;
    if (notWalkableLayerMask != 0) {
        TriangleSoup water;
        physics->collectStaticGeometry(notWalkableLayerMask, water);
        if (water.triangleCount() > 0) {
            soup.append(water);
            // One flag per triangle, in soup order: with 100 walkable and 20 blocked triangles,
            // flags 0 to 99 stay 0 and 100 to 119 become 1. With no blocked triangles the vector
            // stays empty.
            notWalkable.assign(soup.triangleCount(), 0);
            std::fill(notWalkable.begin() + static_cast<std::ptrdiff_t>(walkableTriangles), notWalkable.end(),
                      1);
        }
    }
    NavMeshData data = buildNavMesh(soup, notWalkable, settings);
    if (!data.ok()) {
        log::error(
            cat("NavSystem: navmesh from the static colliders on layer mask ", layerMask, ": ", data.error));
        clear();
        return false;
    }
    return setNavMesh(std::move(data));
}

} // namespace eng
