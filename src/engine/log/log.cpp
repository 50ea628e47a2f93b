/*
 * Sends each line through write, which filters debug lines, then echoes to stderr, appends to the
 * open file and calls the installed sinks, in that order. One shared LogState holds the switches,
 * the sink list and the file with its running size. That size decides when writeFileLine rotates
 * the file before adding a line.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace eng::log {
namespace {

struct LogState {
    std::vector<Sink*> sinks;
    bool echoInfo = true;
    bool echoErrors = true;
    bool debug = false;
    std::FILE* file = nullptr;
    std::string path;
    std::size_t rotateBytes = kDefaultRotateBytes;
    std::size_t fileBytes = 0;
};

// Built on first use, so a line logged during static initialisation elsewhere still finds a ready
// state.
LogState& state() {
    static LogState s;
    return s;
}

// "2026-12-25 04:22:01.123", local time.
void formatStamp(char (&out)[32]) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // The date and time fill 19 characters, so the milliseconds are appended at out + 19 and the
    // result of 23 fits the buffer.
    const std::size_t n = std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(out + n, sizeof out - n, ".%03d", static_cast<int>(millis));
}

// <path>.1 becomes <path>.2, <path> becomes <path>.1; failures leave the files where they are.
void rotate(const std::string& path) {
    std::error_code ec;
    // The older file must move first; otherwise the second rename would overwrite <path>.1 before
    // it was kept. A missing <path>.1 only sets ec, and the second rename still runs.
    std::filesystem::rename(path + ".1", path + ".2", ec);
    std::filesystem::rename(path, path + ".1", ec);
}

void writeFileLine(LogState& s, const char* mark, std::string_view text) {
    if (!s.file) {
        return;
    }
    // The size is tested before writing, so a file may pass the limit by its last line: with a
    // limit of 100 and 99 bytes used, a 30-byte line still goes in and the next one rotates.
    if (s.fileBytes >= s.rotateBytes) {
        std::fclose(s.file);
        rotate(s.path);
        s.file = std::fopen(s.path.c_str(), "a");
        s.fileBytes = 0;
        // With no file left, later lines skip the file until openFile succeeds again; the echo and
        // sinks carry on.
        if (!s.file) {
            return;
        }
    }
    char stamp[32];
    formatStamp(stamp);
    const int n =
        mark ? std::fprintf(s.file, "%s %s %.*s\n", stamp, mark, static_cast<int>(text.size()), text.data())
             : std::fprintf(s.file, "%.*s\n", static_cast<int>(text.size()), text.data());
    // Flushed per line so that the text has left the process's buffer if the program crashes right
    // after.
    std::fflush(s.file);
    if (n > 0) {
        s.fileBytes += static_cast<std::size_t>(n);
    }
}

} // namespace

void write(Level level, std::string_view text) {
    LogState& s = state();
    if (level == Level::Debug && !s.debug) {
        return;
    }
    // Debug lines follow the information switch, as only errors have their own.
    const bool echo = level == Level::Error ? s.echoErrors : s.echoInfo;
    const char* prefix = level == Level::Error ? "error: " : level == Level::Debug ? "debug: " : "";
    if (echo) {
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    writeFileLine(s, level == Level::Error ? "E" : level == Level::Debug ? "D" : "I", text);
    // Copy: a sink may remove itself while writing.
    const std::vector<Sink*> sinks = s.sinks;
    for (Sink* sink : sinks) {
        sink->write(level, text);
    }
}

void info(std::string_view text) {
    write(Level::Info, text);
}
void error(std::string_view text) {
    write(Level::Error, text);
}
void debug(std::string_view text) {
    write(Level::Debug, text);
}

void setDebugEnabled(bool on) {
    state().debug = on;
}
bool debugEnabled() {
    return state().debug;
}

void addSink(Sink* sink) {
    state().sinks.push_back(sink);
}

void removeSink(Sink* sink) {
    auto& sinks = state().sinks;
    // Drops every entry for this sink, so one added twice is fully removed by a single call.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void setEcho(bool echoInfo, bool echoErrors) {
    state().echoInfo = echoInfo;
    state().echoErrors = echoErrors;
}

bool openFile(const std::string& path, std::size_t rotateBytes) {
    closeFile();
    LogState& s = state();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size >= rotateBytes) {
        rotate(path);
    }
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) {
        // No file is open at this point, so this error reaches only the echo and the sinks.
        error(eng::cat("log: cannot open ", path, " for appending"));
        return false;
    }
    s.path = path;
    // A limit of 0 would rotate before every line, even on an empty file; 1 lets each file take a
    // line first.
    s.rotateBytes = std::max<std::size_t>(rotateBytes, 1);
    s.fileBytes = ec || size >= rotateBytes ? 0 : static_cast<std::size_t>(size);
    return true;
}

void fileNote(std::string_view text) {
    writeFileLine(state(), nullptr, text);
}

void closeFile() {
    if (state().file) {
        std::fclose(state().file);
        state().file = nullptr;
    }
}

LogCapture::LogCapture() {
    addSink(this);
}
LogCapture::~LogCapture() {
    removeSink(this);
}

void LogCapture::write(Level level, std::string_view text) {
    // The text is copied because the view need not outlive the call.
    m_lines.push_back({level, std::string(text)});
}

bool LogCapture::has(Level level, std::string_view text) const {
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const Line& l) { return l.level == level && l.text == text; });
}

bool LogCapture::contains(Level level, std::string_view fragment) const {
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const Line& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

int LogCapture::count(Level level) const {
    return static_cast<int>(
        std::count_if(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.level == level; }));
}

} // namespace eng::log
