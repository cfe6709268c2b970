/*
 * Translates value types to text names and back by searching one table, so both directions agree.
 */
#include "platform/SaveValueType.h"

#include <array>
#include <utility>

namespace platform {
namespace {

constexpr std::array<std::pair<SaveValueType, std::string_view>, 6> kNames{{
    {SaveValueType::String, "string"},
    {SaveValueType::Int, "int"},
    {SaveValueType::Double, "double"},
    {SaveValueType::Bool, "bool"},
    {SaveValueType::IntList, "intlist"},
    {SaveValueType::Image, "image"},
}};

} // namespace

std::string_view saveValueTypeName(SaveValueType type) {
    for (const auto& [t, name] : kNames)
        if (t == type)
            return name;
    // Reached only for a value outside the table; "?" is no name there, so parseSaveValueType
    // gives no type for it.
    return "?";
}

std::optional<SaveValueType> parseSaveValueType(std::string_view name) {
    for (const auto& [t, n] : kNames)
        if (n == name)
            return t;
    return std::nullopt;
}

} // namespace platform
