#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

LogLevel initialLevel() {
    const char* env = std::getenv("SOFTSERVE_LOG");
    if (env && std::strcmp(env, "debug") == 0)
        return LogLevel::Debug;
    if (env && std::strcmp(env, "warning") == 0)
        return LogLevel::Warning;
    if (env && std::strcmp(env, "error") == 0)
        return LogLevel::Error;
    return LogLevel::Info;
}

struct LogState {
    LogLevel minimum = initialLevel();
    Log::Sink sink;
    bool echo = true;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

} // namespace

void Log::write(LogLevel level, std::string_view message) {
    LogState& s = state();
    if (s.sink)
        s.sink(level, message);
    if (level < s.minimum || !s.echo)
        return;
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
}

void Log::setMinimumLevel(LogLevel level) {
    state().minimum = level;
}
LogLevel Log::minimumLevel() {
    return state().minimum;
}

Log::Sink Log::setSink(Sink sink) {
    Sink old = std::move(state().sink);
    state().sink = std::move(sink);
    return old;
}

void Log::setEcho(bool echo) {
    state().echo = echo;
}

LogCapture::LogCapture() {
    _previous = Log::setSink([this](LogLevel, std::string_view line) { _lines.emplace_back(line); });
}

LogCapture::~LogCapture() {
    Log::setSink(std::move(_previous));
}

int LogCapture::count(std::string_view text) const {
    int n = 0;
    for (const auto& line : _lines)
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}

} // namespace engine
