// FrameStats: the frame-time log of a run (`--frame-stats FILE`), the program's own stopwatch for the
// budgets of start-up and of the frame.
//
// The frame loop records each frame's wall time, the scene it showed and the renderer's draw calls;
// at the end the log is written as CSV (one line a frame) and summed up per scene: the median, the
// 90th percentile and the longest frame, and when the run started at a menu, how long the program
// took from its start to the first frame of that menu and the longest frame on the way.
//
// Recording does not allocate while the reserved frames last and the scene stays the same, so it
// does not disturb the frames it measures. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Milliseconds since the program started (its static initialisation), by the steady clock.
double msSinceProgramStart();

struct FrameRecord {
    std::uint16_t scene = 0; // index into FrameStats::sceneNames()
    float endMs = 0.0f;      // the frame's end, milliseconds since the program started
    float frameMs = 0.0f;    // the frame's wall time
    std::int32_t drawCalls = 0;
    std::int32_t triangles = 0;
};

struct SceneFrameSummary {
    std::string scene;
    int frames = 0;
    double medianMs = 0.0;
    double p90Ms = 0.0; // nearest rank: 90 % of the frames took this long or less
    double maxMs = 0.0;
    int maxDrawCalls = 0;
};

// The way from the program's start to the first frame of a scene.
struct FirstFrameOf {
    bool reached = false;
    double endMs = 0.0;          // when that first frame ended
    double longestFrameMs = 0.0; // the longest frame before it and including it
    std::string longestScene;    // the scene that longest frame showed
};

class FrameStats {
public:
    explicit FrameStats(std::size_t reservedFrames = 1 << 16);

    void record(std::string_view scene, double endMs, double frameMs, int drawCalls, int triangles);

    const std::vector<FrameRecord>& frames() const { return m_frames; }
    const std::vector<std::string>& sceneNames() const { return m_scenes; }

    // Per scene, in the order the scenes were first shown. Each scene's first frame (the one that
    // loaded it) is left out of its median and percentile unless it is the only one, and counted in
    // its longest frame.
    std::vector<SceneFrameSummary> summarise() const;
    FirstFrameOf firstFrameOf(std::string_view scene) const;

    // The CSV file: "frame,scene,end_ms,frame_ms,draw_calls,triangles". False, with the reason in
    // error, when it cannot be written.
    bool writeCsv(const std::string& path, std::string& error) const;
    // The summary as lines for the terminal and the log, each starting "frame stats: ".
    std::string describe(std::string_view menuScene) const;

private:
    std::vector<FrameRecord> m_frames;
    std::vector<std::string> m_scenes;
    std::uint16_t m_current = 0;
};

} // namespace game
