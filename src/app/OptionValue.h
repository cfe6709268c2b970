#pragma once

#include <charconv>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/OptionSpec.h"

namespace app {

/// Readers for the rows of the option table: each returns an OptionSpec::Read that checks the value and
/// stores it in one field of RunOptions. Values are never empty here (the command line refuses an empty
/// value before any reader runs).
class OptionValue {
public:
    /// A value a reader cannot use; the message says what is wrong and what was expected, such as
    /// "'abc' is not a frame count (expected a whole number from 1 to 100000000)".
    class Refused : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// Sets the field to true.
    static OptionSpec::Read flag(bool RunOptions::*field);
    /// Stores the value as a path.
    static OptionSpec::Read path(std::filesystem::path RunOptions::*field);
    /// Stores the path of a file the run will write at its end (a screenshot), refusing at once what could
    /// not be written then: a folder, a folder that is missing or is no folder, one this user cannot write
    /// into, a file that cannot be replaced.
    static OptionSpec::Read outputFile(std::filesystem::path RunOptions::*field);
    /// Stores the value when it is one of the choices.
    static OptionSpec::Read oneOf(std::string RunOptions::*field, std::vector<std::string> choices);
    /// Stores a number of seconds from `lo` to `hi`, such as 6 or 2.5 (no NaN, no infinity).
    static OptionSpec::Read seconds(std::optional<double> RunOptions::*field, double lo, double hi);

    /// Stores a whole number from `lo` to `hi`, all of the text in decimal; `noun` names what it counts in
    /// the message ("a frame count").
    template <typename T>
    static OptionSpec::Read whole(std::optional<T> RunOptions::*field, T lo, T hi, std::string noun) {
        return [=](RunOptions& o, const std::string& text) { o.*field = wholeIn(text, lo, hi, noun); };
    }

    /// The whole number in the text, from `lo` to `hi`; throws Refused naming `noun` otherwise.
    template <typename T>
    static T wholeIn(const std::string& text, T lo, T hi, const std::string& noun) {
        T value{};
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
            throw Refused(quoted(text) + " is not " + noun + " (expected a whole number from " +
                          std::to_string(lo) + " to " + std::to_string(hi) + ")");
        return value;
    }

    /// The text in single quotes, as messages show values.
    static std::string quoted(const std::string& text) { return "'" + text + "'"; }
};

} // namespace app
