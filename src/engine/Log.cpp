/*
 * Sends each message to an optional sink and to stderr, both governed by one shared state. The
 * minimum level always limits stderr, but limits the sink only when it did not ask for every
 * level. LogCapture borrows the sink for its lifetime and then puts the previous one back.
 */
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// Values are matched exactly in lower case; anything else, or no variable, means Info.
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
    bool sinkEveryLevel = false;
    bool echo = true;
};

// Created on first use, so the environment is read once.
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
    const bool wanted = level >= s.minimum;
    // With minimum Info, a Debug message still reaches a sink that takes every level, but is not
    // printed.
    if (s.sink && (wanted || s.sinkEveryLevel))
        s.sink(level, message);
    if (!wanted || !s.echo)
        return;
    // The length is passed because a string_view need not end in a zero.
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
}

void Log::setMinimumLevel(LogLevel level) {
    state().minimum = level;
}
LogLevel Log::minimumLevel() {
    return state().minimum;
}

Log::Sink Log::setSink(Sink sink, bool everyLevel) {
    Sink old = std::move(state().sink);
    state().sink = std::move(sink);
    state().sinkEveryLevel = everyLevel;
    return old;
}
bool Log::sinkTakesEveryLevel() {
    return state().sinkEveryLevel;
}

void Log::setEcho(bool echo) {
    state().echo = echo;
}

LogCapture::LogCapture(bool everyLevel) {
    // Must be read before setSink overwrites it, since setSink returns only the old sink.
    _previousEveryLevel = Log::sinkTakesEveryLevel();
    _previous =
        Log::setSink([this](LogLevel, std::string_view line) { _lines.emplace_back(line); }, everyLevel);
}

// Captures that overlap must end in reverse order, or an older sink is put back too early.
LogCapture::~LogCapture() {
    Log::setSink(std::move(_previous), _previousEveryLevel);
}

// Counts matching lines, not occurrences: a line holding the text twice adds one.
int LogCapture::count(std::string_view text) const {
    int n = 0;
    for (const auto& line : _lines)
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}

} // namespace engine
