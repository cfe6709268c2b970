#include "app/OptionValue.h"

#include <cmath>

namespace app {

OptionSpec::Read OptionValue::flag(bool RunOptions::*field) {
    return [=](RunOptions& o, const std::string&) { o.*field = true; };
}

OptionSpec::Read OptionValue::path(std::filesystem::path RunOptions::*field) {
    return [=](RunOptions& o, const std::string& text) { o.*field = text; };
}

OptionSpec::Read OptionValue::oneOf(std::string RunOptions::*field, std::vector<std::string> choices) {
    return [=](RunOptions& o, const std::string& text) {
        std::string listed;
        for (size_t i = 0; i < choices.size(); ++i) {
            if (choices[i] == text) {
                o.*field = text;
                return;
            }
            listed += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
        }
        throw Refused(quoted(text) + " is not a choice (expected " + listed + ")");
    };
}

OptionSpec::Read OptionValue::seconds(std::optional<double> RunOptions::*field, double lo, double hi) {
    return [=](RunOptions& o, const std::string& text) {
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < lo ||
            value > hi)
            throw Refused(quoted(text) + " is not a time (expected seconds of game time from " +
                          std::to_string(int(lo)) + " to " + std::to_string(int(hi)) + ", such as 6 or 2.5)");
        o.*field = value;
    };
}

} // namespace app
