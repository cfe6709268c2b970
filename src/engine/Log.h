#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Severity of a log line.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// The engine log: every subsystem writes here; lines go to standard error and to an optional sink.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Writes one line at the given level; lines below the minimum level are dropped, both from standard
    /// error and from the extra receiver, unless that receiver asked for every level.
    static void write(LogLevel level, std::string_view message);
    static void debug(std::string_view message) { write(LogLevel::Debug, message); }
    static void info(std::string_view message) { write(LogLevel::Info, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }

    /// Sets the lowest level that is written (Info by default; SOFTSERVE_LOG=debug lowers it).
    static void setMinimumLevel(LogLevel level);
    static LogLevel minimumLevel();

    /// Installs an extra receiver of the written lines (tests capture the log this way); returns the old
    /// one. It gets the lines at or above the minimum level, and with `everyLevel` those below it too.
    static Sink setSink(Sink sink, bool everyLevel = false);
    /// True when the installed receiver asked for the lines below the minimum level too.
    static bool sinkTakesEveryLevel();

    /// Switches the standard-error copy on or off (on by default).
    static void setEcho(bool echo);
};

/// Captures log lines for the lifetime of the object; restores the previous sink afterwards.
class LogCapture {
public:
    /// Captures the lines at or above the minimum level, and with `everyLevel` those below it too.
    explicit LogCapture(bool everyLevel = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Every line captured since construction, in order.
    const std::vector<std::string>& lines() const { return _lines; }
    /// Number of lines that contain the given text.
    int count(std::string_view text) const;

private:
    std::vector<std::string> _lines;
    Log::Sink _previous;
    bool _previousEveryLevel = false;
};

} // namespace engine
