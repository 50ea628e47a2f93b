// Log: the engine's information and error lines, and debug lines for diagnostics too chatty to keep.
//
// Every line goes to each installed sink. Debug lines are dropped unless debug output is switched on
// (off by default); callers check debugEnabled() before building one, so a dropped line costs nothing. By
// default lines are echoed to stderr; a file sink can be added for the data directory's log. Tests install a
// LogCapture to read back what was written. The game quotes exact texts in some lines, so a line is written
// as given, with no prefix inside the text itself (sinks decorate their own output). Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng::log {

enum class Level { Info, Error, Debug };

// Receives every line. A sink stays installed until removeSink or its owner's destruction.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void write(Level level, std::string_view text) = 0;
};

void info(std::string_view text);
void error(std::string_view text);
void debug(std::string_view text);
void write(Level level, std::string_view text);

// Debug lines reach the echo, the file and the sinks only while this is on.
void setDebugEnabled(bool on);
bool debugEnabled();

// Sinks are not owned; the caller keeps them alive while installed.
void addSink(Sink* sink);
void removeSink(Sink* sink);

// Turns the stderr echo on or off (on by default). Errors are echoed even when off, unless quiet.
void setEcho(bool echoInfo, bool echoErrors = true);

// The log file grows to this size, then it is renamed to <path>.1 (the one before to <path>.2, the
// oldest is dropped) and a fresh one begins.
inline constexpr std::size_t kDefaultRotateBytes = 2u << 20;

// Appends lines to a file, each after a local time stamp and its level ("2026-12-25 04:22:01.123 I
// text"; E for errors, D for debug). A file already at the rotation size is rotated first. Returns
// false, and logs an error, if it cannot open.
bool openFile(const std::string& path, std::size_t rotateBytes = kDefaultRotateBytes);
void closeFile();
// Writes a line to the file only, with no level and no echo: for the header a run begins with.
void fileNote(std::string_view text);

// Records every line while alive. Installed at construction, removed at destruction.
class LogCapture : public Sink {
public:
    struct Line {
        Level level;
        std::string text;
    };

    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void write(Level level, std::string_view text) override;

    const std::vector<Line>& lines() const { return m_lines; }
    // True if some line at the given level equals text exactly.
    bool has(Level level, std::string_view text) const;
    // True if some line at the given level contains the fragment.
    bool contains(Level level, std::string_view fragment) const;
    int count(Level level) const;
    void clear() { m_lines.clear(); }

private:
    std::vector<Line> m_lines;
};

} // namespace eng::log

namespace eng {

// Concatenates its arguments with operator<<, for building log lines and messages.
template <class... Args>
std::string cat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

} // namespace eng
