/*
 * Turns a JSON object of keys into a lookup of two texts per key, global and cn. load and parse
 * hand read to ConfigFile; read fills the table, and text answers from it afterwards, taking the
 * column from the edition when none is given. The file name is kept so that a failed lookup can
 * name it.
 */
#include "game/config/StringTable.h"

#include <algorithm>

#include "edition/Edition.h"
#include "game/config/ConfigError.h"
#include "game/config/ConfigFile.h"
#include "game/config/JsonNode.h"

namespace game::config {
namespace {

std::string readText(const JsonNode& node) {
    return ConfigFile::nonBlankText(node, "a text");
}

} // namespace

StringTable StringTable::read(const JsonNode& root) {
    StringTable table;
    table._file = root.file();
    const JsonNode list = ConfigFile::rootList(root, "strings");
    // Iterating an array with items() would yield its indexes as keys, so the type is checked
    // first.
    if (!list.value().is_object())
        list.fail("expected an object of keys, found " + JsonNode::describe(list.value()));
    for (const auto& item : list.value().items()) {
        const JsonNode entry = list.field(item.key());
        entry.expectFields({"global", "cn"});
        table._entries[item.key()] = {readText(entry.field("global")), readText(entry.field("cn"))};
    }
    return table;
}

StringTable StringTable::load(const std::filesystem::path& path) {
    return ConfigFile::load(path, read);
}

StringTable StringTable::parse(std::string_view text, const std::string& fileName) {
    return ConfigFile::parse(text, fileName, read);
}

// The returned reference points into this table and must not outlive it. The key is checked before
// the column.
const std::string& StringTable::text(std::string_view key, std::string_view column) const {
    const auto it = _entries.find(key);
    if (it == _entries.end())
        throw ConfigError(_file, "strings",
                          "expected a text for the key \"" + std::string(key) + "\", found none");
    if (column == "global")
        return it->second.global;
    if (column == "cn")
        return it->second.cn;
    throw ConfigError(_file, "strings." + std::string(key),
                      "expected the column global or cn, asked for \"" + std::string(column) + "\"");
}

const std::string& StringTable::text(std::string_view key) const {
    return text(key, edition::Edition::stringsColumn());
}

} // namespace game::config
