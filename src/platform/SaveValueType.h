#pragma once

#include <optional>
#include <string_view>

namespace platform {

/// The type of a value in the save store; each key is always written and read with one type.
enum class SaveValueType { String, Int, Double, Bool, IntList, Image };

/// The lower-case name of a value type as the store and the store command write it ("string", "int",
/// "double", "bool", "intlist", "image").
std::string_view saveValueTypeName(SaveValueType type);

/// The value type with the given lower-case name; none for any other text.
std::optional<SaveValueType> parseSaveValueType(std::string_view name);

} // namespace platform
