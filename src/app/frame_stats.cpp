/*
 * Keeps one small record per frame and turns the records into per-scene figures, a CSV file and
 * text lines. The frame loop calls record after each frame, which stores the scene as an index
 * into the shared name list. The reporting methods are const and work from the stored frames in
 * recorded order, so they can be called at any point and repeated. describe combines firstFrameOf
 * and summarise, while writeCsv writes the raw records.
 */
#include "app/frame_stats.h"

#include "engine/log/log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace game {
namespace {

// Set during the program's static initialisation, before main.
const std::chrono::steady_clock::time_point g_programStart = std::chrono::steady_clock::now();

// The value below which the given share of the sorted values lie (nearest rank).
double nearestRank(const std::vector<float>& sorted, double share) {
    if (sorted.empty()) {
        return 0.0;
    }
    // For five values, a share of 0.5 gives ceil(2.5) = 3, the third value, and 0.9 gives
    // ceil(4.5) = 5, the last. The lower bound of 1 keeps a share of 0 from indexing before the
    // start.
    const auto rank =
        static_cast<std::size_t>(std::max(1.0, std::ceil(share * static_cast<double>(sorted.size()))));
    return sorted[std::min(rank, sorted.size()) - 1];
}

} // namespace

double msSinceProgramStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_programStart)
        .count();
}

FrameStats::FrameStats(std::size_t reservedFrames) {
    m_frames.reserve(reservedFrames);
    m_scenes.reserve(16);
}

void FrameStats::record(std::string_view scene, double endMs, double frameMs, int drawCalls, int triangles) {
    // The name list is searched only when the scene changes; the empty test comes first because
    // m_current refers to nothing before the first record.
    if (m_scenes.empty() || m_scenes[m_current] != scene) {
        const auto known = std::find(m_scenes.begin(), m_scenes.end(), scene);
        // Taken before the append, which may invalidate the iterator. For an unknown scene the
        // distance equals the list's size, exactly the index the new name will get.
        m_current = static_cast<std::uint16_t>(known - m_scenes.begin());
        if (known == m_scenes.end()) {
            m_scenes.emplace_back(scene);
        }
    }
    m_frames.push_back(
        {m_current, static_cast<float>(endMs), static_cast<float>(frameMs), drawCalls, triangles});
}

std::vector<SceneFrameSummary> FrameStats::summarise() const {
    std::vector<SceneFrameSummary> out;
    std::vector<float> times;
    for (std::size_t s = 0; s < m_scenes.size(); ++s) {
        SceneFrameSummary summary{m_scenes[s]};
        times.clear();
        bool first = true;
        // A value no recorded scene is expected to have, so the run's first frame counts as an
        // arrival.
        std::uint16_t previous = 0xFFFF;
        for (const FrameRecord& f : m_frames) {
            // Worked out before other scenes are skipped, so previous follows the whole run. Menu
            // frames of 900, 16 and 17 ms, a mission, then a menu frame of 20 ms leave 16, 17 and
            // 20: median 17, p90 20, longest 900.
            const bool arrived = f.scene != previous;
            previous = f.scene;
            if (f.scene != s) {
                continue;
            }
            ++summary.frames;
            summary.maxMs = std::max(summary.maxMs, static_cast<double>(f.frameMs));
            summary.maxDrawCalls = std::max(summary.maxDrawCalls, f.drawCalls);
            // The frame that loaded the scene is a load, not a frame of it.
            if (!(arrived && first)) {
                times.push_back(f.frameMs);
            }
            first = false;
        }
        // A scene shown for a single frame has only its load, which then stands in for the median
        // and percentile.
        if (times.empty()) {
            times.push_back(static_cast<float>(summary.maxMs));
        }
        std::sort(times.begin(), times.end());
        summary.medianMs = nearestRank(times, 0.5);
        summary.p90Ms = nearestRank(times, 0.9);
        out.push_back(std::move(summary));
    }
    return out;
}

FirstFrameOf FrameStats::firstFrameOf(std::string_view scene) const {
    FirstFrameOf out;
    for (const FrameRecord& f : m_frames) {
        // On a tie the later frame wins, and even a first frame of 0 ms sets the scene name.
        if (f.frameMs >= out.longestFrameMs) {
            out.longestFrameMs = f.frameMs;
            out.longestScene = m_scenes[f.scene];
        }
        if (m_scenes[f.scene] == scene) {
            out.reached = true;
            out.endMs = f.endMs;
            return out;
        }
    }
    // A fresh result, so the longest frame gathered over the whole run is not reported for a scene
    // that was never reached.
    return FirstFrameOf{};
}

bool FrameStats::writeCsv(const std::string& path, std::string& error) const {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "w"), std::fclose);
    if (!file) {
        error = eng::cat(path, ": cannot be opened for writing");
        return false;
    }
    std::fputs("frame,scene,end_ms,frame_ms,draw_calls,triangles\n", file.get());
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        const FrameRecord& f = m_frames[i];
        std::fprintf(file.get(), "%zu,%s,%.3f,%.3f,%d,%d\n", i, m_scenes[f.scene].c_str(), f.endMs, f.frameMs,
                     f.drawCalls, f.triangles);
    }
    // Buffered data may only reach the disk in fclose, so its result counts too. release stops the
    // pointer from closing the file twice; after a ferror it is not reached, and the pointer does
    // the closing.
    if (std::ferror(file.get()) || std::fclose(file.release()) != 0) {
        error = eng::cat(path, ": writing failed (is the disk full?)");
        return false;
    }
    return true;
}

std::string FrameStats::describe(std::string_view menuScene) const {
    std::string out;
    char line[256];
    // The line is left out when the menu never appeared. The name is a view that may lack a
    // terminating null, so its length is passed to the format.
    if (const FirstFrameOf menu = firstFrameOf(menuScene); menu.reached) {
        std::snprintf(
            line, sizeof line,
            "frame stats: start to the first %.*s frame %.1f ms, longest frame on the way %.1f ms (%s)\n",
            static_cast<int>(menuScene.size()), menuScene.data(), menu.endMs, menu.longestFrameMs,
            menu.longestScene.c_str());
        out += line;
    }
    for (const SceneFrameSummary& s : summarise()) {
        std::snprintf(line, sizeof line,
                      "frame stats: %s frames=%d median=%.2f ms p90=%.2f ms max=%.2f ms draw calls max=%d\n",
                      s.scene.c_str(), s.frames, s.medianMs, s.p90Ms, s.maxMs, s.maxDrawCalls);
        out += line;
    }
    return out;
}

} // namespace game
