#include "engine/log/log.h"

#include <algorithm>
#include <cstdio>

namespace eng::log {
namespace {

struct LogState {
    std::vector<Sink*> sinks;
    bool echoInfo = true;
    bool echoErrors = true;
    bool debug = false;
    std::FILE* file = nullptr;
};

LogState& state() {
    static LogState s;
    return s;
}

} // namespace

void write(Level level, std::string_view text) {
    LogState& s = state();
    if (level == Level::Debug && !s.debug) {
        return;
    }
    const bool echo = level == Level::Error ? s.echoErrors : s.echoInfo;
    const char* prefix = level == Level::Error ? "error: " : level == Level::Debug ? "debug: " : "";
    if (echo) {
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
        const char* mark = level == Level::Error ? "E" : level == Level::Debug ? "D" : "I";
        std::fprintf(s.file, "%s %.*s\n", mark, static_cast<int>(text.size()), text.data());
        std::fflush(s.file);
    }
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
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void setEcho(bool echoInfo, bool echoErrors) {
    state().echoInfo = echoInfo;
    state().echoErrors = echoErrors;
}

bool openFile(const std::string& path) {
    closeFile();
    state().file = std::fopen(path.c_str(), "a");
    if (!state().file) {
        error(eng::cat("log: cannot open ", path, " for appending"));
        return false;
    }
    return true;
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
