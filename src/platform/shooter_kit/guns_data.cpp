/*
 * Turns the text of a gun list into GunStats records and accepts the list only as a whole.
 * loadGuns hands the file's text to parseGuns, which walks the top record through readGuns, and
 * that calls readGun once per list entry. A false from any of these steps travels back up and ends
 * as an empty optional.
 */
#include "platform/shooter_kit.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "platform/data_reader.h"

#include <set>

namespace eng {

namespace {

// Prices and counts may be large, but a typing mistake past a billion would overflow coin sums.
constexpr long long kMaxGunInteger = 1'000'000'000;

// The && chain stops at the first field that fails, so s may be partly filled when this returns
// false; the caller drops it then.
bool readGun(DataRecord& r, GunStats& s) {
    constexpr NumberRange kZoomFov = NumberRange::between(1.0, 90.0);
    return r.integer("id", s.id, 1, kMaxGunInteger, "a positive integer") && r.text("name", s.name) &&
           r.positive("damage", s.damage) && r.positive("fireRate", s.fireRate) &&
           r.positive("range", s.range) &&
           r.integer("magazine", s.magazine, 1, kMaxGunInteger, "a positive integer") &&
           r.nonNegative("reloadTime", s.reloadTime) && r.nonNegative("spread", s.spread) &&
           r.nonNegative("recoil", s.recoil) &&
           r.number("zoomFov", s.zoomFov, kZoomFov, "a number of degrees in [1, 90]") &&
           r.integer("price", s.price, 0, kMaxGunInteger, "an integer >= 0") &&
           r.integer("videos", s.videos, 0, kMaxGunInteger, "an integer >= 0");
}

} // namespace

bool readGuns(DataRecord& top, std::vector<GunStats>& out) {
    std::set<int> ids;
    return top.records("guns", 1, kMaxGuns, cat("a list of 1 to ", kMaxGuns, " guns"), "gun",
                       [&](DataRecord& r, std::size_t) {
                           GunStats s;
                           if (!readGun(r, s)) {
                               return false;
                           }
                           // insert reports false for an id already in the set, so ids 7, 3, 7
                           // fail at the third gun.
                           if (!ids.insert(s.id).second) {
                               return r.fail("id", "unique");
                           }
                           out.push_back(std::move(s));
                           return true;
                       });
}

std::optional<std::vector<GunStats>> parseGuns(const std::string& text, const std::string& fileName,
                                               std::string& error) {
    std::vector<GunStats> guns;
    const bool ok = readDataFile(text, fileName, error, [&](DataRecord& top) { return readGuns(top, guns); });
    // On failure guns may already hold the entries read before the bad one; returning nullopt
    // keeps that partial list from the caller.
    return ok ? std::optional(std::move(guns)) : std::nullopt;
}

std::optional<std::vector<GunStats>> loadGuns(const std::string& path, std::string& error) {
    return loadDataFile(path, error, [](const std::string& text, const std::string& file, std::string& err) {
        return parseGuns(text, file, err);
    });
}

} // namespace eng
