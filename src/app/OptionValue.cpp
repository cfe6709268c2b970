/*
 * Builds the closures that turn one option's text into one field of RunOptions. Each function
 * captures a pointer to member, with its limits or choices, by value, so the returned reader
 * outlives the call and works on whichever RunOptions it is handed. The readers that check their
 * text throw Refused before they assign, so a refused value leaves the field as it was.
 */
#include "app/OptionValue.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace app {

OptionSpec::Read OptionValue::flag(bool RunOptions::*field) {
    return [=](RunOptions& o, const std::string&) { o.*field = true; };
}

OptionSpec::Read OptionValue::path(std::filesystem::path RunOptions::*field) {
    return [=](RunOptions& o, const std::string& text) { o.*field = text; };
}

OptionSpec::Read OptionValue::outputFile(std::filesystem::path RunOptions::*field) {
    return [=](RunOptions& o, const std::string& text) {
        namespace fs = std::filesystem;
        const fs::path file = text;
        std::error_code ec;
        // The slash is tested on the text because "shots/" names a folder even when none exists
        // yet; with the error_code overload a path that cannot be examined gives false instead of
        // an exception.
        if (text.ends_with("/") || fs::is_directory(file, ec))
            throw Refused(text + " is a folder (expected a file name such as shot.png)");
        // A bare "shot.png" has an empty parent path, which stat() cannot look up, so the working
        // directory stands in for it.
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0) {
            if (errno == ENOENT)
                throw Refused("the folder " + folder.string() + " does not exist");
            // ENOTDIR means a file sits higher up the path, as when notes.txt is a file in
            // "notes.txt/a/shot.png"; for "notes.txt/shot.png" stat() succeeds and the S_ISDIR
            // test refuses it.
            if (errno == ENOTDIR)
                throw Refused(folder.string() + " is not a folder");
            throw Refused("cannot reach the folder " + folder.string() + ": " + std::strerror(errno));
        }
        if (!S_ISDIR(info.st_mode))
            throw Refused(folder.string() + " is not a folder");
        // Creating a file takes both write and search permission on its folder.
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            throw Refused("cannot write into the folder " + folder.string() + ": " + std::strerror(errno));
        if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0)
            throw Refused("cannot replace " + text + ": " + std::strerror(errno));
        o.*field = file;
    };
}

OptionSpec::Read OptionValue::oneOf(std::string RunOptions::*field, std::vector<std::string> choices) {
    return [=](RunOptions& o, const std::string& text) {
        std::string listed;
        for (size_t i = 0; i < choices.size(); ++i) {
            if (choices[i] == text) {
                o.*field = text;
                return;
            }
            // Separators depend on the position: choices a, b and c are listed as "a, b or c". The
            // list is complete only when no choice matched, which is when the message needs it.
            listed += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
        }
        throw Refused(quoted(text) + " is not a choice (expected " + listed + ")");
    };
}

OptionSpec::Read OptionValue::seconds(std::optional<double> RunOptions::*field, double lo, double hi) {
    return [=](RunOptions& o, const std::string& text) {
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Comparing the end refuses trailing text such as "6s". std::from_chars also accepts "nan"
        // and "inf", and NaN compares false with both limits, so it would pass the range test
        // without isfinite.
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < lo ||
            value > hi)
            throw Refused(quoted(text) + " is not a time (expected seconds of game time from " +
                          std::to_string(int(lo)) + " to " + std::to_string(int(hi)) + ", such as 6 or 2.5)");
        o.*field = value;
    };
}

} // namespace app
