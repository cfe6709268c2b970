/*
 * Turns each analytics call into one JSON line and appends it to the log file. append builds the
 * line and passes it to write, which opens the file afresh for each line, rotates it first when
 * the line would push it over the limit, and counts the lines that went out whole. Failures come
 * back as false, and the first one is also logged through reportOnce.
 */
#include "platform/analytics/EventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/Log.h"

namespace platform {

EventLog::EventLog(std::filesystem::path file, uint64_t rotateAt)
    : _file(std::move(file)), _rotateAt(rotateAt) {}

std::filesystem::path EventLog::rotatedFile() const {
    return std::filesystem::path(_file.string() + ".1");
}

std::string EventLog::utcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // Only the part below a second is kept, so 1234567 ms since the epoch gives 567.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
    return buf;
}

bool EventLog::append(std::string_view sdk, std::string_view kind, std::string_view name,
                      std::string_view status, const nlohmann::ordered_json& parameters) {
    // The ordered type keeps the keys in the order they are set here.
    nlohmann::ordered_json line;
    line["time"] = utcNow();
    line["sdk"] = sdk;
    line["kind"] = kind;
    line["name"] = name;
    line["status"] = status.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(status);
    line["parameters"] = parameters.is_null() ? nlohmann::ordered_json::object() : parameters;
    // Names and parameters come from the game; invalid UTF-8 is replaced rather than refused.
    return write(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

void EventLog::reportOnce(const std::string& why) {
    if (_reported)
        return;
    _reported = true;
    engine::Log::error("cannot write the analytics events to " + _file.string() + ": " + why +
                       " (the game goes on; later failures are not logged)");
}

bool EventLog::write(const std::string& line) {
    const int fd = ::open(_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        reportOnce(std::strerror(errno));
        return false;
    }
    struct stat st {};
    // With a limit of 100, a 90-byte file rotates before a 20-byte line, while an 80-byte one
    // takes it and ends at exactly 100. An empty file never rotates, so a line longer than the
    // limit is still written.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && uint64_t(st.st_size) + line.size() > _rotateAt) {
        ::close(fd);
        // Another process may have rotated it just now; then the rename finds the new, small file
        // and the worst case is one short file.
        std::error_code ec;
        std::filesystem::rename(_file, rotatedFile(), ec);
        return write(line);
    }
    const ssize_t n = ::write(fd, line.data(), line.size());
    // Saved before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (n != ssize_t(line.size())) {
        reportOnce(n < 0 ? std::strerror(err) : "the line was written only in part (is the disk full?)");
        return false;
    }
    ++_lines;
    return true;
}

} // namespace platform
