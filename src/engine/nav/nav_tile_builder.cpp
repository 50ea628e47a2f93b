// One navmesh tile, stage by stage as Recast builds it: rasterise the tile's triangles into a voxel
// heightfield and filter it, compact it into walkable spans and split them into regions, trace the
// regions' contours into polygons with a detail mesh, and pack those into Detour's tile blob.
#include "engine/nav/nav_tile_builder_internal.h"

#include "engine/log/log.h"
#include "engine/nav/nav_internal.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <memory>

namespace eng::nav {
namespace {

// Collects Recast's error lines so a failed stage can say why.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) {
            if (!errors.empty()) {
                errors += "; ";
            }
            // A negative length cast to size_t would become huge, so it is clamped to 0 first.
            errors.append(msg, static_cast<std::size_t>(std::max(len, 0)));
        }
    }
};

// Each Recast type needs its own free function; overload resolution on the pointer type picks it,
// so one deleter serves every RcPtr.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastFree>;

// One tile's build: its config, Recast's context, and the first failure.
struct TileBuild {
    const SharedInput& in;
    int tx, tz;
    rcConfig cfg;
    BuildContext ctx;
    std::string& error;

    // Always returns false, so a bool stage can fail in one return statement. The text reads like
    // "tile (2, 3): erosion failed", followed by whatever errors Recast logged for this tile.
    bool fail(const char* stage) {
        error = cat("tile (", tx, ", ", tz, "): ", stage, " failed",
                    ctx.errors.empty() ? std::string() : ": " + ctx.errors);
        return false;
    }
};

// The tile's bounds, with the border that lets agents' radii reach across tile edges.
rcConfig tileConfig(const SharedInput& in, int tx, int tz) {
    rcConfig cfg = in.cfg;
    // borderSize counts cells, so 5 cells of 0.3 make a border of 1.5. With tileWorld 10 and
    // in.bmin.x 0, tile 1 then spans x from 8.5 to 21.5 and overlaps each neighbour by 3.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = in.bmin.x + static_cast<float>(tx) * in.tileWorld - border;
    cfg.bmin[1] = in.bmin.y;
    cfg.bmin[2] = in.bmin.z + static_cast<float>(tz) * in.tileWorld - border;
    cfg.bmax[0] = in.bmin.x + static_cast<float>(tx + 1) * in.tileWorld + border;
    cfg.bmax[1] = in.bmax.y;
    cfg.bmax[2] = in.bmin.z + static_cast<float>(tz + 1) * in.tileWorld + border;
    return cfg;
}

// Stage 1: the tile's triangles as voxel spans, with the spans an agent cannot stand on filtered out.
RcPtr<rcHeightfield> rasterise(TileBuild& b, const std::vector<std::uint32_t>& tris) {
    const rcConfig& cfg = b.cfg;
    RcPtr<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&b.ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        b.fail("heightfield allocation");
        return nullptr;
    }
    for (std::uint32_t t : tris) {
        // Three indices per triangle and three floats per vertex: triangle 4 reads indices 12 to
        // 14, and vertex 7 starts at float 21.
        const std::uint32_t* idx = b.in.indices + static_cast<std::size_t>(t) * 3;
        if (!rcRasterizeTriangle(&b.ctx, b.in.verts + idx[0] * 3, b.in.verts + idx[1] * 3,
                                 b.in.verts + idx[2] * 3, b.in.areas[t], *hf, cfg.walkableClimb)) {
            b.fail("rasterisation");
            return nullptr;
        }
    }
    // Order matters: this filter can turn low obstacles walkable again, so it runs before the two
    // that remove ledges and spans with too little headroom, or it could undo their work.
    rcFilterLowHangingWalkableObstacles(&b.ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&b.ctx, cfg.walkableHeight, *hf);
    return hf;
}

// Stage 2: the walkable spans, eroded by the agent's radius and split into regions.
bool partition(TileBuild& b, rcCompactHeightfield& chf) {
    const rcConfig& cfg = b.cfg;
    // Erosion shrinks the areas that the regions are then built from, so it has to come first.
    // With a radius of 0 there is nothing to shave off and the step is skipped.
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&b.ctx, cfg.walkableRadius, chf)) {
        return b.fail("erosion");
    }
    bool regionsOk = false;
    switch (b.in.settings->partition) {
        case NavRegionPartition::Watershed:
            // Watershed regions grow from the distance field, so it is built first; the other two
            // methods do without it.
            regionsOk = rcBuildDistanceField(&b.ctx, chf) &&
                        rcBuildRegions(&b.ctx, chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavRegionPartition::Monotone:
            regionsOk =
                rcBuildRegionsMonotone(&b.ctx, chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavRegionPartition::Layers:
            regionsOk = rcBuildLayerRegions(&b.ctx, chf, cfg.borderSize, cfg.minRegionArea);
            break;
    }
    return regionsOk || b.fail("region partition");
}

// Stage 4: the polygons and their detail as Detour's tile blob.
std::optional<std::vector<std::uint8_t>> detourBlob(TileBuild& b, rcPolyMesh& pmesh,
                                                    const rcPolyMeshDetail& dmesh) {
    const NavMeshBuildSettings& s = *b.in.settings;
    for (int i = 0; i < pmesh.npolys; ++i) {
        // Detour's stock query filter rejects a polygon whose flags are 0, so polygons of any
        // other area stay in the tile but cannot be walked.
        pmesh.flags[i] = pmesh.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    // Detour wants these in world units, so they come from the settings, not from the cell counts
    // in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = b.tx;
    params.tileY = b.tz;
    params.tileLayer = 0;
    // Contour building has already cut the border off these bounds, unlike those in cfg: a tile
    // rasterised from 8.5 to 21.5 with a border of 1.5 is stored as 10 to 20.
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.cs = b.cfg.cs;
    params.ch = b.cfg.ch;
    params.buildBvTree = true;

    unsigned char* blob = nullptr;
    int blobSize = 0;
    if (!dtCreateNavMeshData(&params, &blob, &blobSize)) {
        b.fail("Detour tile creation");
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(blob, blob + blobSize);
    dtFree(blob);
    return out;
}

} // namespace

// Runs the stages in order, each feeding the next, with all working state local to the call.
// polyCount is written only when a blob with polygons comes back, so the caller has to set it
// beforehand.
std::optional<std::vector<std::uint8_t>> buildTile(const SharedInput& in, int tx, int tz, std::string& error,
                                                   int& polyCount) {
    const auto& tris = in.tileTris[static_cast<std::size_t>(tz * in.tilesX + tx)];
    if (tris.empty()) {
        return std::vector<std::uint8_t>{};
    }
    TileBuild b{in, tx, tz, tileConfig(in, tx, tz), {}, error};
    const rcConfig& cfg = b.cfg;
    RcPtr<rcHeightfield> hf = rasterise(b, tris);
    if (!hf) {
        return std::nullopt;
    }
    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        b.fail("compact heightfield");
        return std::nullopt;
    }
    // The compact heightfield holds its own copy of the spans, so this one can go early to keep
    // memory down.
    hf.reset();
    // Only walkable spans are counted, so 0 means an empty tile, not an error.
    if (chf->spanCount == 0) {
        return std::vector<std::uint8_t>{};
    }
    if (!partition(b, *chf)) {
        return std::nullopt;
    }
    // Stage 3: the regions' outlines, simplified into polygons with a detail mesh for heights.
    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&b.ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        b.fail("contours");
        return std::nullopt;
    }
    if (cset->nconts == 0) {
        return std::vector<std::uint8_t>{};
    }
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&b.ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        b.fail("polygon mesh");
        return std::nullopt;
    }
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&b.ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                         *dmesh)) {
        b.fail("detail mesh");
        return std::nullopt;
    }
    // The detail mesh sampled its heights from chf, so chf could not be released sooner.
    chf.reset();
    cset.reset();
    // Detour refuses a mesh without polygons, so returning here keeps an empty tile from being
    // reported as a failure.
    if (pmesh->npolys == 0) {
        return std::vector<std::uint8_t>{};
    }
    auto blob = detourBlob(b, *pmesh, *dmesh);
    if (blob) {
        polyCount = pmesh->npolys;
    }
    return blob;
}

} // namespace eng::nav
