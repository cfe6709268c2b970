#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "game/config/JsonNode.h"

namespace game::config {

/// The tail every configuration reader shares: the file read (or the text parsed) with JsonNode's checks,
/// wrapped as the root node named after the file, and handed to the reader of that file's form. A reader
/// is a function `Config read(const JsonNode& root)`; it throws ConfigError for what breaks its rules.
class ConfigFile {
public:
    /// Reads the file at `path` and hands its root to `read`.
    template <class Read>
    static auto load(const std::filesystem::path& path, Read read) {
        const nlohmann::json document = JsonNode::readFile(path);
        return read(JsonNode(document, path.string()));
    }
    /// Parses `text` as the contents of the file named `file` and hands its root to `read`.
    template <class Read>
    static auto parse(std::string_view text, const std::string& file, Read read) {
        const nlohmann::json document = JsonNode::parseText(text, file);
        return read(JsonNode(document, file));
    }
    /// A text that is not blank (spaces and tabs only); `what` names it in the message ("a name").
    static std::string nonBlankText(const JsonNode& node, const char* what) {
        std::string text = node.asString();
        if (text.find_first_not_of(" \t") == std::string::npos)
            node.fail(std::string("expected ") + what + " that is not blank, found " +
                      JsonNode::describe(node.value()));
        return text;
    }
    /// The one list a file's root object holds under `name` (no other field is allowed).
    static JsonNode rootList(const JsonNode& root, std::string_view name) {
        root.expectFields({name});
        return root.field(name);
    }
};

} // namespace game::config
