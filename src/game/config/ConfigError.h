#pragma once

#include <stdexcept>
#include <string>

namespace game::config {

/// A configuration file that breaks a rule of the game's data: names the file, the place inside it
/// ("levelData[12].flavorTargets", empty for the file as a whole) and what was expected there.
/// Thrown while the configuration loads; the program reports what() and refuses to start.
class ConfigError : public std::runtime_error {
public:
    /// Builds the message "<file>: <where>: <expectation>" (or "<file>: <expectation>" when where is empty).
    ConfigError(std::string file, std::string where, std::string expectation);

    /// The file as it was named to the loader.
    const std::string& file() const { return _file; }
    /// The entry and field inside the file, e.g. "levelData[12].flavorTargets"; empty for the whole file.
    const std::string& where() const { return _where; }
    /// What the field should have held and what it held instead.
    const std::string& expectation() const { return _expectation; }

private:
    std::string _file;
    std::string _where;
    std::string _expectation;
};

} // namespace game::config
