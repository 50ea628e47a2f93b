/*
 * Turns prepared tile data into a live Detour mesh, query object and crowd, and answers point,
 * path and line queries against them. Setup follows dependency order: the mesh comes first, then
 * the query and crowd that point into it, then the agents are placed; clear() goes the opposite
 * way. The queries first snap their input with nearestPoly, whose polygon reference is what
 * Detour's path and ray searches start from. Although const, path and ray queries write into
 * scratch buffers shared with agent planning, so a polygon list there lasts only until the next
 * search.
 */
#include "engine/nav/nav_system.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/nav/nav_internal.h"
#include "engine/nav/nav_mesh_agent.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace eng {
namespace {

// The uint32_t buffers and references are handed straight to Detour as dtPolyRef, so a Detour
// build with 64-bit references has to stop here.
static_assert(std::is_same_v<dtPolyRef, std::uint32_t>, "polygon references are kept as 32-bit values");
using nav::kMaxPathPolys;
using nav::kMaxStraight;

} // namespace

NavSystem::NavSystem(NavSystemOptions options)
    : m_options(options), m_filter(std::make_unique<dtQueryFilter>()), m_pathPolys(kMaxPathPolys),
      m_scratchPolys(kMaxPathPolys), m_straight(kMaxStraight * 3), m_straightRefs(kMaxStraight) {
    // Detour accepts a polygon only if it has at least one included flag, so one without kWalkFlag
    // is skipped by snapping, paths and raycasts alike.
    m_filter->setIncludeFlags(nav::kWalkFlag);
    m_filter->setExcludeFlags(0);
}

NavSystem::~NavSystem() {
    clear();
}

bool NavSystem::setNavMesh(NavMeshData data) {
    clear();
    if (!data.ok()) {
        log::error(cat("NavSystem: the navmesh data cannot be used: ",
                       data.error.empty() ? std::string("it holds no tiles") : data.error));
        return false;
    }
    // Can be called at any stage of the setup: members not yet created are still null from the
    // clear() above, and the rest are freed.
    auto fail = [&](const std::string& why) {
        log::error("NavSystem: " + why);
        clear();
        return false;
    };
    dtNavMeshParams params{};
    dtVcopy(params.orig, nav::ptr(data.origin));
    params.tileWidth = data.tileWorldSize;
    params.tileHeight = data.tileWorldSize;
    params.maxTiles = data.maxTiles;
    params.maxPolys = std::max(1, data.maxPolysPerTile);
    m_navMesh = dtAllocNavMesh();
    if (!m_navMesh || dtStatusFailed(m_navMesh->init(&params))) {
        return fail(cat("Detour refused a navmesh of ", data.maxTiles, " tiles with ", data.maxPolysPerTile,
                        " polygons per tile"));
    }
    for (const auto& tile : data.tiles) {
        // The mesh releases its tiles with dtFree, so each one needs its own dtAlloc block; the
        // vectors in data cannot be lent to it.
        auto* mem = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
        if (!mem) {
            return fail("out of memory for navmesh tiles");
        }
        std::memcpy(mem, tile.data(), tile.size());
        if (dtStatusFailed(
                m_navMesh->addTile(mem, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            // DT_TILE_FREE_DATA passes ownership only when addTile succeeds, so a refused block
            // still belongs to this function.
            dtFree(mem);
            return fail("Detour refused a navmesh tile (corrupt or overlapping tile data)");
        }
    }
    m_query = dtAllocNavMeshQuery();
    if (!m_query || dtStatusFailed(m_query->init(m_navMesh, m_options.maxSearchNodes))) {
        return fail(cat("could not set up navmesh queries with ", m_options.maxSearchNodes, " search nodes"));
    }
    m_crowd = dtAllocCrowd();
    if (!m_crowd || !m_crowd->init(m_options.maxAgents, m_options.maxAgentRadius, m_navMesh)) {
        return fail(cat("could not set up a crowd of ", m_options.maxAgents, " agents"));
    }
    // A shallow adaptive sampling pattern: good enough steering at a fraction of the default's cost.
    dtObstacleAvoidanceParams avoidance = *m_crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    // crowdParams gives agents avoidance type 0 and filter type 0, so these two entries are the
    // ones that take effect. Copying m_filter makes the crowd walk on the same polygons that the
    // queries accept.
    m_crowd->setObstacleAvoidanceParams(0, &avoidance);
    *m_crowd->getEditableFilter(0) = *m_filter;
    // Must be sized before any agent is placed, because placeAgent writes the owner at the slot
    // index the crowd returns.
    m_slotOwner.assign(static_cast<std::size_t>(m_options.maxAgents), ObjectId{});
    m_polygonCount = data.polygonCount;

    for (const Ref<NavMeshAgent>& ref : m_agents) {
        if (NavMeshAgent* agent = ref.get()) {
            // A failure on the previous mesh says nothing about this one; resetting the flag also
            // lets placeAgent log a new failure.
            agent->m_placementFailed = false;
            placeAgent(*agent, agent->transform().position());
        }
    }
    // Agents enabled before this system existed never registered.
    if (Engine::exists()) {
        for (NavMeshAgent* agent : findObjectsOfType<NavMeshAgent>()) {
            if (agent->isActiveAndEnabled() && !agent->m_registered) {
                registerAgent(*agent);
            }
        }
    }
    return true;
}

// Safe to repeat, since the pointers are nulled and Detour's free functions accept null. Agents
// leave first because removeFromCrowd needs both the crowd and m_slotOwner; m_agents is kept so
// that the next setNavMesh can place them again.
void NavSystem::clear() {
    for (const Ref<NavMeshAgent>& ref : m_agents) {
        if (NavMeshAgent* agent = ref.get()) {
            removeFromCrowd(*agent);
        }
    }
    dtFreeCrowd(m_crowd);
    dtFreeNavMeshQuery(m_query);
    dtFreeNavMesh(m_navMesh);
    m_crowd = nullptr;
    m_query = nullptr;
    m_navMesh = nullptr;
    m_polygonCount = 0;
    m_slotOwner.clear();
}

void NavSystem::sceneUnloading(Scene& /*scene*/) {
    clear();
}

int NavSystem::crowdAgentCount() const {
    return static_cast<int>(
        std::count_if(m_slotOwner.begin(), m_slotOwner.end(), [](ObjectId id) { return id.valid(); }));
}

// ---- queries ----

bool NavSystem::nearestPoly(const glm::vec3& point, const glm::vec3& extents, std::uint32_t& ref,
                            glm::vec3& nearest) const {
    // Zero means no polygon; placeAgent relies on it to tell a missing navmesh from a full crowd.
    ref = 0;
    if (!m_query) {
        return false;
    }
    // Most points (creatures, the player on the ground) lie within a few decimetres of the surface:
    // a small box first keeps the search to one or two polygons, the full box is the fallback.
    const glm::vec3 nearBox = glm::min(extents, glm::vec3(0.5f, 1.0f, 0.5f));
    // With extents (4, 8, 4) the first box is (0.5, 1, 0.5). Extents already smaller than that are
    // kept by the min, so the search never goes beyond what the caller asked for.
    for (const glm::vec3& box : {nearBox, extents}) {
        dtPolyRef found = 0;
        // findNearestPoly also reports success when the box is empty, so the reference has to be
        // checked too.
        if (dtStatusSucceed(m_query->findNearestPoly(nav::ptr(point), nav::ptr(box), m_filter.get(), &found,
                                                     nav::ptr(nearest))) &&
            found != 0) {
            ref = found;
            return true;
        }
    }
    return false;
}

// Needs a live m_query and a list that begins with the polygon under `from`. It writes only the
// corner buffers, which is why callers may pass m_pathPolys as the list.
float NavSystem::straightPath(const glm::vec3& from, const glm::vec3& to, const std::uint32_t* polys,
                              int count, std::vector<glm::vec3>* corners) const {
    float total = 0.0f;
    glm::vec3 prev = from;
    int offset = 0;
    if (corners) {
        corners->push_back(from);
    }
    // findStraightPath fills a bounded buffer; a very long path is walked in several calls, each
    // resuming at the last corner found.
    while (offset < count) {
        int n = 0;
        const dtStatus st =
            m_query->findStraightPath(nav::ptr(prev), nav::ptr(to), polys + offset, count - offset,
                                      m_straight.data(), nullptr, m_straightRefs.data(), &n, kMaxStraight, 0);
        if (dtStatusFailed(st) || n == 0) {
            break;
        }
        for (int i = 0; i < n; ++i) {
            const glm::vec3 p = nav::vec(&m_straight[static_cast<std::size_t>(i) * 3]);
            total += glm::distance(prev, p);
            // Each call returns its own start as the first corner; this test drops that duplicate,
            // which adds nothing to the length either.
            if (corners && glm::distance(corners->back(), p) > 1e-4f) {
                corners->push_back(p);
            }
            prev = p;
        }
        if (!(st & DT_BUFFER_TOO_SMALL)) {
            return total;
        }
        // Each corner comes with the polygon entered there. If 10 polygons were given and the last
        // corner's is at index 6, the next call starts at 6 with 4 left.
        const std::uint32_t lastRef = m_straightRefs[static_cast<std::size_t>(n - 1)];
        const std::uint32_t* resume = std::find(polys + offset, polys + count, lastRef);
        const int next = static_cast<int>(resume - polys);
        // Either the reference is not in the list or it would resume at the same place and loop
        // forever.
        if (next >= count || next <= offset) {
            break;
        }
        offset = next;
    }
    // Reached only when the walk broke off: the rest is taken as one straight segment, so the
    // length can be less than the real way.
    total += glm::distance(prev, to);
    if (corners && glm::distance(corners->back(), to) > 1e-4f) {
        corners->push_back(to);
    }
    return total;
}

std::optional<glm::vec3> NavSystem::samplePosition(const glm::vec3& point, float maxDistance) const {
    std::uint32_t ref = 0;
    glm::vec3 nearest{0.0f};
    // The search box is a cube whose corners lie beyond maxDistance: with 2, a point offset by
    // (1.5, 1.5, 0) is inside the box but about 2.12 away and is rejected. The negated comparison
    // also turns away NaN.
    if (!(maxDistance > 0.0f) || !nearestPoly(point, glm::vec3(maxDistance), ref, nearest) ||
        glm::distance(point, nearest) > maxDistance) {
        return std::nullopt;
    }
    return nearest;
}

NavPath NavSystem::calculatePath(const glm::vec3& from, const glm::vec3& to) const {
    NavPath out;
    std::uint32_t startRef = 0;
    std::uint32_t endRef = 0;
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    if (!nearestPoly(from, m_options.destinationExtents, startRef, start) ||
        !nearestPoly(to, m_options.destinationExtents, endRef, end)) {
        return out;
    }
    int n = 0;
    const dtStatus st = m_query->findPath(startRef, endRef, nav::ptr(start), nav::ptr(end), m_filter.get(),
                                          m_pathPolys.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) {
        return out;
    }
    // The last polygon is compared as well, so any list that stops short of endRef counts as
    // partial.
    const bool partial = (st & DT_PARTIAL_RESULT) || m_pathPolys[static_cast<std::size_t>(n - 1)] != endRef;
    if (partial) {
        // The end moves onto the last polygon reached, so the corners and length describe a way
        // that can be walked.
        m_query->closestPointOnPoly(m_pathPolys[static_cast<std::size_t>(n - 1)], nav::ptr(to), nav::ptr(end),
                                    nullptr);
    }
    out.length = straightPath(start, end, m_pathPolys.data(), n, &out.corners);
    out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return out;
}

std::optional<NavRaycastHit> NavSystem::raycast(const glm::vec3& from, const glm::vec3& to) const {
    if (!m_query) {
        return std::nullopt;
    }
    std::uint32_t ref = 0;
    glm::vec3 start{0.0f};
    if (!nearestPoly(from, m_options.placementExtents, ref, start)) {
        // A start off the mesh counts as blocked at once: a hit at distance 0 with a zero normal,
        // not an empty result, which would mean a clear line.
        return NavRaycastHit{from, glm::vec3(0.0f), 0.0f};
    }
    float t = 0.0f;
    glm::vec3 normal{0.0f};
    int n = 0;
    if (dtStatusFailed(m_query->raycast(ref, nav::ptr(start), nav::ptr(to), m_filter.get(), &t,
                                        nav::ptr(normal), m_pathPolys.data(), &n, kMaxPathPolys))) {
        return NavRaycastHit{start, glm::vec3(0.0f), 0.0f};
    }
    // Detour gives the hit as a fraction of the segment, or FLT_MAX if no wall was met. From x = 0
    // to x = 10, t = 0.3 puts the hit at x = 3.
    if (t > 1.0f) {
        return std::nullopt; // reached `to` without leaving the mesh
    }
    NavRaycastHit hit;
    hit.position = start + (to - start) * t;
    if (n > 0) {
        float h = hit.position.y;
        // The ray is traced in the horizontal plane, so the interpolated height may be off the
        // surface; the last polygon visited supplies the real one. If that lookup fails, the
        // interpolated height stays.
        if (dtStatusSucceed(m_query->getPolyHeight(m_pathPolys[static_cast<std::size_t>(n - 1)],
                                                   nav::ptr(hit.position), &h))) {
            hit.position.y = h;
        }
    }
    hit.normal = normal;
    // Measured after the height correction, so it matches the returned position.
    hit.distance = glm::distance(start, hit.position);
    return hit;
}

} // namespace eng
