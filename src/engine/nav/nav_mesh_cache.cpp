/*
 * Looks up a navmesh by a hash of its build inputs before paying for a build. The geometry, flags
 * and settings are hashed into a key, the key becomes a file name, and that name is tried in the
 * cache directory, then in the shipped one. A file found is checked as a whole before its tiles
 * are handed out; a miss falls through to buildNavMesh, whose successful result is written back to
 * the cache directory. The two directories are process-wide state behind one mutex, and each
 * lookup works on its own copy of them, so they should be set before the builds meant to use them.
 */
#include "engine/nav/nav_mesh_cache.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"

#include <DetourNavMesh.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace eng {
namespace {

namespace fs = std::filesystem;

// Raised whenever the layout below changes, so that files of an older layout are never read.
constexpr std::uint32_t kLayoutVersion = 1;
constexpr char kMagic[8] = {'Z', 'K', 'N', 'A', 'V', 'M', 'S', 'H'};
// Written in the machine's own byte order. A machine of the opposite order reads it back as
// 0x04030201, so parse refuses the file before using any of its numbers.
constexpr std::uint32_t kByteOrderMark = 0x01020304;
// Bounds the tile count read from a file, and so the reserve made from it in parse.
constexpr std::size_t kMaxTiles = 1u << 20;

// The settings are keyed field by field; a new setting must join the key below.
static_assert(sizeof(NavMeshBuildSettings) == 15 * 4, "a new navmesh setting must be part of the cache key");

// Two 64-bit lanes of multiply-rotate mixing over 8-byte words, finished by a full avalanche: not a
// defence against forged input, but no accidental input change goes unnoticed.
class Hash128 {
public:
    // Mixes in the length, then the whole 8-byte words, then the rest padded with zeros: 20 bytes
    // become the words 20, two full ones and a tail of 4 bytes. The length keeps inputs apart that
    // differ just in trailing zeros, and keeps consecutive calls from running together, so a byte
    // moved from the end of one array to the start of the next changes the hash.
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        word(size);
        for (; size >= 8; p += 8, size -= 8) {
            std::uint64_t w;
            // Copied rather than read through a cast pointer, since the data need not be aligned
            // to 8 bytes.
            std::memcpy(&w, p, 8);
            word(w);
        }
        std::uint64_t tail = 0;
        if (size > 0) {
            std::memcpy(&tail, p, size);
        }
        word(tail);
    }
    template <class T>
    void value(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    // Both results draw on both lanes, each with its own rotation and operator, so they can serve
    // as two halves of one 128-bit value.
    std::uint64_t first() const { return finish(m_a ^ std::rotl(m_b, 17)); }
    std::uint64_t second() const { return finish(m_b + std::rotl(m_a, 41)); }

private:
    // The second lane adds the first lane's already updated value, so the order of these two
    // statements is part of the hash. Changing it, or a constant here, changes every key and
    // checksum, and files already kept or shipped would no longer be found.
    void word(std::uint64_t w) {
        m_a = std::rotl(m_a ^ (w * 0x87C37B91114253D5ull), 31) * 0x4CF5AD432745937Full;
        m_b = std::rotl(m_b ^ (w * 0x9E3779B97F4A7C15ull), 29) * 0xC2B2AE3D27D4EB4Full + m_a;
    }
    static std::uint64_t finish(std::uint64_t x) {
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        x *= 0xC4CEB9FE1A85EC53ull;
        return x ^ (x >> 33);
    }
    std::uint64_t m_a = 0x6A09E667F3BCC908ull;
    std::uint64_t m_b = 0xBB67AE8584CAA73Bull;
};

struct Key {
    std::uint64_t a = 0, b = 0;
};

// The order of the calls is part of the key. Floats and flags are hashed by their bytes, not their
// meaning: 0.0 and -0.0, or an empty flag list and one of all zeros, give different keys. That
// costs at most a needless build, never a wrong match.
Key keyOf(const TriangleSoup& geometry, std::span<const std::uint8_t> notWalkable,
          const NavMeshBuildSettings& s) {
    Hash128 h;
    h.value(kLayoutVersion);
    h.value(static_cast<std::int32_t>(DT_NAVMESH_VERSION));
    for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                    s.minRegionSize, s.mergeRegionSize, s.maxEdgeLength, s.maxSimplificationError,
                    s.detailSampleDistance, s.detailSampleMaxError}) {
        h.value(f);
    }
    h.value(s.tileSize);
    h.value(static_cast<std::int32_t>(s.partition)); // workerThreads does not change the result
    h.bytes(geometry.vertices.data(), geometry.vertices.size() * sizeof(glm::vec3));
    h.bytes(geometry.indices.data(), geometry.indices.size() * sizeof(std::uint32_t));
    h.bytes(notWalkable.data(), notWalkable.size());
    return {h.first(), h.second()};
}

std::string fileName(const Key& key) {
    char name[64];
    // Each half is padded to 16 digits; without that, halves 0x1 and 0x23 would give the same name
    // as 0x12 and 0x3. The name is 8 + 32 + 4 = 44 characters, which fits the buffer.
    std::snprintf(name, sizeof name, "navmesh-%016llx%016llx.bin", static_cast<unsigned long long>(key.a),
                  static_cast<unsigned long long>(key.b));
    return name;
}

// The fixed head of a file; the payload after it is the NavMeshData's fields and its tiles.
struct Header {
    char magic[8];
    std::uint32_t layout;
    std::uint32_t byteOrder;
    // Repeats what the file name says, so a file renamed or copied to another key's name is
    // refused.
    Key key;
    std::uint64_t payloadBytes;
    // Covers the payload alone; parse compares each of the header's fields by itself.
    Key checksum;
};

Key checksumOf(std::string_view payload) {
    Hash128 h;
    h.bytes(payload.data(), payload.size());
    return {h.first(), h.second()};
}

template <class T>
void put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Laid out without padding, so that every byte written is a defined one.
struct Fields {
    std::uint64_t polygonCount;
    glm::vec3 origin, boundsMin, boundsMax;
    float tileWorldSize, agentRadius, agentHeight, agentMaxClimb;
    std::int32_t maxTiles, maxPolysPerTile;
    std::uint32_t tileCount;
};
static_assert(sizeof(Fields) == 72 && sizeof(Header) == 56, "the file layout has no padding");

// The payload is made first because the header holds its size and checksum. Each tile is a 32-bit
// byte count followed by its bytes, so one tile of 100 bytes gives a payload of 72 + 4 + 100 = 176
// bytes and a file of 232.
std::string serialize(const NavMeshData& d, const Key& key) {
    std::string payload;
    const Fields f{d.polygonCount,
                   d.origin,
                   d.boundsMin,
                   d.boundsMax,
                   d.tileWorldSize,
                   d.agentRadius,
                   d.agentHeight,
                   d.agentMaxClimb,
                   d.maxTiles,
                   d.maxPolysPerTile,
                   static_cast<std::uint32_t>(d.tiles.size())};
    put(payload, f);
    for (const auto& tile : d.tiles) {
        put(payload, static_cast<std::uint32_t>(tile.size()));
        payload.append(reinterpret_cast<const char*>(tile.data()), tile.size());
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.layout = kLayoutVersion;
    h.byteOrder = kByteOrderMark;
    h.key = key;
    h.payloadBytes = payload.size();
    h.checksum = checksumOf(payload);
    std::string out;
    out.reserve(sizeof h + payload.size());
    put(out, h);
    return out + payload;
}

// The navmesh in a file's bytes, or why they are not one.
std::optional<NavMeshData> parse(std::string_view bytes, const Key& key, std::string& why) {
    Header h;
    if (bytes.size() < sizeof h) {
        why = "is too short for a navmesh";
        return std::nullopt;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    // The layout is checked before anything else is interpreted, as the meaning of the later
    // fields depends on it.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.layout != kLayoutVersion ||
        h.byteOrder != kByteOrderMark) {
        why = "is not a navmesh of this version";
        return std::nullopt;
    }
    const std::string_view payload = bytes.substr(sizeof h);
    const Key sum = checksumOf(payload);
    if (h.key.a != key.a || h.key.b != key.b || h.payloadBytes != payload.size() || sum.a != h.checksum.a ||
        sum.b != h.checksum.b) {
        why = "is damaged (its checksum or size does not match)";
        return std::nullopt;
    }
    Fields f;
    if (payload.size() < sizeof f) {
        why = "is damaged (no navmesh description)";
        return std::nullopt;
    }
    std::memcpy(&f, payload.data(), sizeof f);
    std::size_t at = sizeof f;
    // maxTiles is known to be positive by the time it is cast to unsigned, because the terms are
    // evaluated left to right; a negative one would otherwise turn into a huge limit.
    const bool sane = std::isfinite(f.tileWorldSize) && f.tileWorldSize > 0.0f && f.maxTiles > 0 &&
                      f.maxPolysPerTile >= 0 && f.tileCount > 0 && f.tileCount <= kMaxTiles &&
                      f.tileCount <= static_cast<std::uint32_t>(f.maxTiles);
    if (!sane) {
        why = "is damaged (its tile grid is out of range)";
        return std::nullopt;
    }
    NavMeshData d;
    d.origin = f.origin;
    d.boundsMin = f.boundsMin;
    d.boundsMax = f.boundsMax;
    d.tileWorldSize = f.tileWorldSize;
    d.agentRadius = f.agentRadius;
    d.agentHeight = f.agentHeight;
    d.agentMaxClimb = f.agentMaxClimb;
    d.maxTiles = f.maxTiles;
    d.maxPolysPerTile = f.maxPolysPerTile;
    d.polygonCount = f.polygonCount;
    d.tiles.reserve(f.tileCount);
    for (std::uint32_t i = 0; i < f.tileCount; ++i) {
        std::uint32_t size = 0;
        // `at` never exceeds payload.size(), so the subtraction cannot wrap. Comparing with the
        // bytes left, rather than adding size to at, keeps a huge size from overflowing.
        if (payload.size() - at < sizeof size) {
            why = "is damaged (it ends inside a tile)";
            return std::nullopt;
        }
        std::memcpy(&size, payload.data() + at, sizeof size);
        at += sizeof size;
        if (size == 0 || payload.size() - at < size) {
            why = "is damaged (it ends inside a tile)";
            return std::nullopt;
        }
        const auto* p = reinterpret_cast<const std::uint8_t*>(payload.data() + at);
        // The tile's bytes are copied, so the result does not depend on the file's buffer, which
        // readKept drops on return.
        d.tiles.emplace_back(p, p + size);
        at += size;
    }
    // With the 100-byte tile above, at goes from 72 to 76 to 176 and must end exactly at the
    // payload's size.
    if (at != payload.size()) {
        why = "is damaged (bytes after the last tile)";
        return std::nullopt;
    }
    return d;
}

// Keeps the newest keptFiles navmeshes in the directory.
void pruneOldFiles(const std::string& directory, std::size_t keptFiles) {
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const fs::directory_entry& e : fs::directory_iterator(directory, ec)) {
        const std::string name = e.path().filename().string();
        // Temporary files of keep end in .tmp, so one being written by another thread is neither
        // counted nor removed here.
        if (name.starts_with("navmesh-") && name.ends_with(".bin") && e.is_regular_file(ec)) {
            files.emplace_back(e.last_write_time(ec), e.path());
        }
    }
    if (files.size() <= keptFiles) {
        return;
    }
    // Oldest first, by time of writing; equal times fall back to the path. Reading a navmesh does
    // not renew its time, so one in regular use can still be removed and built again.
    std::sort(files.begin(), files.end());
    // With 35 files and 32 to keep, this removes indices 0 to 2. The sum on the left avoids an
    // unsigned subtraction.
    for (std::size_t i = 0; i + keptFiles < files.size(); ++i) {
        fs::remove(files[i].second, ec);
    }
}

// Whether the navmesh was kept in path.
bool keep(const NavMeshData& data, const Key& key, const std::string& path, const std::string& directory,
          std::size_t keptFiles) {
    // Written beside and renamed over, so that a crash mid-write never leaves half a file, and named by
    // the writing process and thread so that two loads of one map never write into the same file.
    const std::string temp =
        cat(path, ".", ::getpid(), "-", std::hash<std::thread::id>{}(std::this_thread::get_id()), ".tmp");
    {
        const std::string bytes = serialize(data, key);
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes the buffered bytes out now, so that a full disk shows in the test below instead
        // of going unnoticed when the stream closes.
        out.flush();
        if (!out) {
            log::error(cat(temp, ": cannot be written; the navmesh is built again next time"));
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    // Runs after the block above has closed the stream. The temporary file lies in the same
    // directory, so this is a rename within one file system, and it replaces a file already at
    // path.
    fs::rename(temp, path, ec);
    if (ec) {
        log::error(
            cat(path, ": cannot be replaced (", ec.message(), "); the navmesh is built again next time"));
        fs::remove(temp, ec);
        return false;
    }
    pruneOldFiles(directory, keptFiles);
    return true;
}

// The navmesh kept in path, or nothing with why (empty when there is no file at all).
std::optional<NavMeshData> readKept(const std::string& path, const Key& key, std::string& why) {
    std::error_code ec;
    // A path that cannot be examined counts as absent too: why stays as the caller passed it,
    // which must therefore be empty.
    if (!fs::exists(path, ec)) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = readTextFile(path, kMaxBinaryAssetBytes, &why);
    return bytes ? parse(*bytes, key, why) : std::nullopt;
}

struct Layers {
    std::string cache;
    std::size_t keptFiles = kKeptNavMeshFiles;
    std::string shipped;
};

std::mutex g_layersMutex;
Layers g_layers;

// Returns a copy, so the lock is not held during file access or a build, and a lookup sees one
// consistent pair of directories even if a setter runs meanwhile.
Layers layers() {
    std::lock_guard lock(g_layersMutex);
    return g_layers;
}

} // namespace

void setNavMeshCacheDirectory(std::string directory, std::size_t keptFiles) {
    std::lock_guard lock(g_layersMutex);
    g_layers.cache = std::move(directory);
    // At least one, since with zero the pruning after a write would remove the file just written.
    g_layers.keptFiles = std::max<std::size_t>(1, keptFiles);
}

std::string navMeshCacheDirectory() {
    return layers().cache;
}

void setShippedNavMeshDirectory(std::string directory) {
    std::lock_guard lock(g_layersMutex);
    g_layers.shipped = std::move(directory);
}

std::string shippedNavMeshDirectory() {
    return layers().shipped;
}

NavMeshData buildNavMeshCached(const TriangleSoup& geometry, std::span<const std::uint8_t> notWalkable,
                               const NavMeshBuildSettings& settings, const NavBuildProgress& progress,
                               NavCacheReport* report) {
    NavCacheReport ignored;
    NavCacheReport& out = report ? *report : ignored;
    // Clears what an earlier call left in a reused report; Built with no file is what remains if
    // nothing below changes it.
    out = {};
    const Layers where = layers();
    // With no directory set, the cost of hashing the geometry is skipped.
    if (where.cache.empty() && where.shipped.empty()) {
        return buildNavMesh(geometry, notWalkable, settings, progress);
    }
    const Key key = keyOf(geometry, notWalkable, settings);
    const std::string name = fileName(key);
    // Shared end of both hits: fills the report and sends the final progress, as no build runs to
    // do so.
    const auto found = [&](NavMeshData data, NavCacheOutcome outcome, std::string file) {
        out = {outcome, std::move(file)};
        if (progress) {
            progress(1.0f);
        }
        return data;
    };
    if (!where.cache.empty()) {
        const std::string path = where.cache + "/" + name;
        std::string why;
        if (std::optional<NavMeshData> kept = readKept(path, key, why)) {
            return found(std::move(*kept), NavCacheOutcome::Reused, path);
        }
        if (!why.empty()) {
            log::error(cat(path, ": ", why,
                           where.shipped.empty() ? "; the navmesh is built anew" : "; it is not used"));
            std::error_code ec;
            fs::remove(path, ec);
        }
    }
    if (!where.shipped.empty()) {
        const std::string path = where.shipped + "/" + name;
        std::string why;
        if (std::optional<NavMeshData> shipped = readKept(path, key, why)) {
            // A shipped navmesh is not copied into the cache directory, so later runs find it here
            // again.
            return found(std::move(*shipped), NavCacheOutcome::Shipped, path);
        }
        if (why.empty()) {
            log::info(
                cat(where.shipped, " holds no navmesh made from this input (", name, "); it is built now"));
        } else {
            log::error(cat(path, ": ", why, "; the navmesh is built anew"));
        }
    }
    NavMeshData built = buildNavMesh(geometry, notWalkable, settings, progress);
    // Failed builds have no tiles, and parse would refuse a file without any. If writing fails,
    // the result is still returned and the report's file stays empty.
    if (built.ok() && !where.cache.empty()) {
        const std::string path = where.cache + "/" + name;
        if (keep(built, key, path, where.cache, where.keptFiles)) {
            out.file = path;
        }
    }
    return built;
}

} // namespace eng
