#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace game::config {

class JsonNode;

/// The texts that differ between the editions, each under a key with the global edition's text and the
/// Chinese edition's, so that scene code names a key instead of writing either text.
///
/// File form (strings.json): {"strings": {"sign.title": {"global": "Soft Serve Shop", "cn": "软冰淇淋小店"},
/// ...}}. The rules checked: every entry holds both texts and nothing else; texts are not blank.
class StringTable {
public:
    static constexpr const char* file = "strings.json";

    /// The two texts of one key.
    struct Entry {
        std::string global; ///< the global edition's text
        std::string cn;     ///< the Chinese edition's text
    };

    /// Reads and checks a strings file; throws ConfigError naming the file, key and field at fault.
    static StringTable load(const std::filesystem::path& path);
    /// Checks the text of a strings file given its name for messages; throws ConfigError.
    static StringTable parse(std::string_view text, const std::string& fileName);

    /// The text of `key` in the column "global" or "cn"; throws ConfigError naming the file and the key
    /// when the table has no such key (or column).
    const std::string& text(std::string_view key, std::string_view column) const;
    /// The text of `key` in the edition this program was built as.
    const std::string& text(std::string_view key) const;
    /// Number of keys.
    size_t size() const { return _entries.size(); }

private:
    static StringTable read(const JsonNode& root);

    std::map<std::string, Entry, std::less<>> _entries;
    std::string _file;
};

} // namespace game::config
