#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

/// The file the analytics stand-ins write to, `<data dir>/events.jsonl`: one JSON object per line with
/// the UTC time, the SDK, the kind of call, its name, its status and its parameters, in that order.
/// Each line is one append (O_APPEND, a single write), so lines of several processes never mix. When
/// the file would pass 10 MB it is renamed to "events.jsonl.1" (replacing the older one) and a new
/// file begins. A failed write is logged once and the game goes on.
class EventLog {
public:
    /// Size after which the file is rotated.
    static constexpr uint64_t rotateBytes = 10ull * 1024 * 1024;
    /// Name of the file inside the data folder.
    static constexpr const char* fileName = "events.jsonl";

    /// Writes to the given file (created with mode 0600 at the first line).
    explicit EventLog(std::filesystem::path file, uint64_t rotateAt = rotateBytes);

    /// Appends one event; `status` empty writes null. Returns false when the line could not be written.
    bool append(std::string_view sdk, std::string_view kind, std::string_view name, std::string_view status,
                const nlohmann::ordered_json& parameters = nlohmann::ordered_json::object());
    /// The file written to.
    const std::filesystem::path& file() const { return _file; }
    /// The rotated file next to it.
    std::filesystem::path rotatedFile() const;
    /// Lines written since the log was made.
    uint64_t linesWritten() const { return _lines; }

    /// The time now as UTC text with milliseconds ("2025-06-01T12:34:56.789Z").
    static std::string utcNow();

private:
    bool write(const std::string& line);
    void reportOnce(const std::string& why);

    std::filesystem::path _file;
    uint64_t _rotateAt;
    uint64_t _lines = 0;
    bool _reported = false;
};

} // namespace platform
