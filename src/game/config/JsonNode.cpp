#include "game/config/JsonNode.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "game/config/ConfigError.h"

namespace game::config {
namespace {

using nlohmann::json;

std::string joinPath(const std::string& parent, std::string_view key) {
    return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

std::string indexPath(const std::string& parent, size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

// nlohmann keeps the last of two equal keys without a word; the parser callback sees every key as it is
// read, so a repeated field can be refused with its place in the file. Each open container keeps only its
// own place inside its parent, so the memory grows with the depth and not with its square; the place in
// the file is put together only for a message.
class DuplicateFieldCheck {
public:
    explicit DuplicateFieldCheck(const std::string& file) : _file(file) {}

    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start: {
            std::string segment = childSegment();
            if (_frames.size() >= JsonNode::maxDepth)
                throw ConfigError(_file, pathWith(segment),
                                  "nested deeper than " + std::to_string(JsonNode::maxDepth) +
                                      " levels of objects and arrays");
            _frames.push_back({event == json::parse_event_t::object_start, std::move(segment), {}, {}, 0});
            break;
        }
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            _frames.pop_back();
            break;
        case json::parse_event_t::key: {
            Frame& frame = _frames.back();
            frame.key = parsed.get<std::string>();
            if (!frame.keys.insert(frame.key).second)
                throw ConfigError(_file, pathWith("." + frame.key), "field given twice in one entry");
            break;
        }
        case json::parse_event_t::value:
            if (!_frames.empty() && !_frames.back().isObject)
                ++_frames.back().count;
            break;
        }
        return true;
    }

private:
    struct Frame {
        bool isObject;
        std::string segment; // ".key" or "[index]" inside the parent; empty for the document itself
        std::set<std::string> keys;
        std::string key;
        size_t count;
    };

    // The place of a container that starts now inside the innermost open one: a field of an object or the
    // next entry of an array.
    std::string childSegment() {
        if (_frames.empty())
            return {};
        Frame& parent = _frames.back();
        if (parent.isObject)
            return "." + parent.key;
        return "[" + std::to_string(parent.count++) + "]";
    }

    // "levelData[3].flavors": the segments of every open container followed by the given one.
    std::string pathWith(const std::string& last) const {
        std::string path;
        for (const Frame& frame : _frames)
            path += frame.segment;
        path += last;
        if (path.starts_with('.'))
            path.erase(0, 1);
        return path;
    }

    const std::string& _file;
    std::vector<Frame> _frames;
};

std::string withoutExceptionId(const std::string& message) {
    // "[json.exception.parse_error.101] parse error at line 3, ..." -> "parse error at line 3, ..."
    if (!message.empty() && message.front() == '[') {
        const auto close = message.find("] ");
        if (close != std::string::npos)
            return message.substr(close + 2);
    }
    return message;
}

} // namespace

json JsonNode::readFile(const std::filesystem::path& path) {
    const std::string file = path.string();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw ConfigError(file, {}, "cannot read the file: it is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ConfigError(file, {}, std::string("cannot open the file: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw ConfigError(file, {}, "cannot read the file");
    return parseText(text.str(), file);
}

json JsonNode::parseText(std::string_view text, const std::string& file) {
    DuplicateFieldCheck check(file);
    try {
        return json::parse(text.begin(), text.end(), std::ref(check));
    } catch (const json::parse_error& e) {
        throw ConfigError(file, {}, "not well-formed JSON: " + withoutExceptionId(e.what()));
    } catch (const json::exception& e) {
        // a number beyond the range of a double is refused by the parser as out of range
        throw ConfigError(file, {}, "not readable JSON: " + withoutExceptionId(e.what()));
    }
}

JsonNode::JsonNode(const json& value, std::string file, std::string path)
    : _value(&value), _file(std::move(file)), _path(std::move(path)) {}

void JsonNode::fail(const std::string& expectation) const {
    throw ConfigError(_file, _path, expectation);
}

void JsonNode::expectFields(std::initializer_list<std::string_view> names) const {
    std::string list;
    for (std::string_view name : names)
        list += (list.empty() ? "" : ", ") + std::string(name);
    if (!_value->is_object())
        fail("expected an object with the fields " + list + ", found " + describe(*_value));
    for (const auto& [key, unused] : _value->items()) {
        bool known = false;
        for (std::string_view name : names)
            known = known || key == name;
        if (!known)
            throw ConfigError(_file, joinPath(_path, key), "unknown field (expected only " + list + ")");
    }
    for (std::string_view name : names)
        if (!_value->contains(name))
            throw ConfigError(_file, joinPath(_path, name), "missing field");
}

JsonNode JsonNode::field(std::string_view name) const {
    if (!_value->is_object())
        fail("expected an object, found " + describe(*_value));
    const auto it = _value->find(name);
    if (it == _value->end())
        throw ConfigError(_file, joinPath(_path, name), "missing field");
    return JsonNode(*it, _file, joinPath(_path, name));
}

std::vector<JsonNode> JsonNode::elements() const {
    if (!_value->is_array())
        fail("expected an array, found " + describe(*_value));
    std::vector<JsonNode> out;
    out.reserve(_value->size());
    for (size_t i = 0; i < _value->size(); ++i)
        out.emplace_back((*_value)[i], _file, indexPath(_path, i));
    return out;
}

int JsonNode::asInt() const {
    if (_value->is_number_unsigned()) {
        const auto v = _value->get<std::uint64_t>();
        if (v <= std::uint64_t(std::numeric_limits<int>::max()))
            return int(v);
    } else if (_value->is_number_integer()) {
        const auto v = _value->get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
    }
    fail("expected a whole number of 32 bits, found " + describe(*_value));
}

float JsonNode::asFloat() const {
    if (!_value->is_number())
        fail("expected a number, found " + describe(*_value));
    const double v = _value->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        fail("expected a finite number, found " + describe(*_value));
    return float(v);
}

std::string JsonNode::asString() const {
    if (!_value->is_string())
        fail("expected a text, found " + describe(*_value));
    return _value->get<std::string>();
}

engine::Color JsonNode::asColor() const {
    const std::string expected = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\" (hexadecimal digits)";
    if (!_value->is_string())
        fail(expected + ", found " + describe(*_value));
    const std::string text = _value->get<std::string>();
    const auto color = text.starts_with('#') ? engine::Color::fromHex(text) : std::nullopt;
    if (!color)
        fail(expected + ", found " + describe(*_value));
    return *color;
}

std::string JsonNode::describe(const json& value) {
    switch (value.type()) {
    case json::value_t::string: {
        std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
        if (text.size() > 48) {
            // cut at the start of a character so that a long Chinese name stays valid UTF-8
            size_t cut = 44;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                --cut;
            text = text.substr(0, cut) + "...\"";
        }
        return text;
    }
    case json::value_t::array:
        return value.empty() ? "an empty array" : "an array of " + std::to_string(value.size()) + " entries";
    case json::value_t::object:
        return "an object";
    case json::value_t::null:
        return "null";
    default:
        return value.dump();
    }
}

} // namespace game::config
