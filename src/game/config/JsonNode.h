#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Color.h"

namespace game::config {

/// A value inside a parsed configuration file together with its file name and its place in the file
/// ("levelData[3].flavors"), so that every typed read can report exactly where a file went wrong.
/// The readers throw ConfigError; the node refers to the document, which must outlive it.
class JsonNode {
public:
    /// The deepest nesting of objects and arrays a configuration file may have; deeper files are refused
    /// as they are read (the game's files nest four levels).
    static constexpr size_t maxDepth = 64;

    /// Reads and parses a whole file; throws ConfigError when it cannot be read, is not well-formed JSON,
    /// repeats a field inside one object (nlohmann would silently keep the last copy) or nests objects and
    /// arrays deeper than `maxDepth`.
    static nlohmann::json readFile(const std::filesystem::path& path);
    /// Parses a text as the contents of the named file, with the same checks as readFile.
    static nlohmann::json parseText(std::string_view text, const std::string& file);

    /// Wraps the value found at path (empty for the document itself) of the named file.
    JsonNode(const nlohmann::json& value, std::string file, std::string path = {});

    const nlohmann::json& value() const { return *_value; }
    const std::string& file() const { return _file; }
    const std::string& path() const { return _path; }

    /// Throws a ConfigError for this place with the given expectation text.
    [[noreturn]] void fail(const std::string& expectation) const;

    /// Requires an object that has every one of the named fields and no other; an unknown field (a typo
    /// such as "flavourTargets") is reported before a missing one.
    void expectFields(std::initializer_list<std::string_view> names) const;
    /// The named field of an object; fails when it is absent.
    JsonNode field(std::string_view name) const;
    /// The entries of an array; fails when the value is not an array.
    std::vector<JsonNode> elements() const;

    /// A whole number that fits a 32-bit int.
    int asInt() const;
    /// A finite number (integer or not) that fits a float.
    float asFloat() const;
    /// A text.
    std::string asString() const;
    /// A colour text "#RRGGBB" or "#RRGGBBAA" of hexadecimal digits (alpha 1 when omitted).
    engine::Color asColor() const;

    /// Short description of a value for messages: "\"abc\"", "2.5", "an array of 2 entries", "an object".
    static std::string describe(const nlohmann::json& value);

private:
    const nlohmann::json* _value;
    std::string _file;
    std::string _path;
};

} // namespace game::config
