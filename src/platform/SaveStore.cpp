/*
 * Classifies keys by their text alone: the first "?tag=" ends the record name, so
 * "pet.png?tag=age" belongs to "pet.png" but is no image key.
 */
#include "platform/SaveStore.h"

namespace platform {
namespace {
constexpr std::string_view kTagSeparator = "?tag=";
}

std::string_view SaveStore::recordOf(std::string_view key) {
    const size_t at = key.find(kTagSeparator);
    return at == std::string_view::npos ? key : key.substr(0, at);
}

bool SaveStore::isTagged(std::string_view key) {
    return key.find(kTagSeparator) != std::string_view::npos;
}

bool SaveStore::isImageKey(std::string_view key) {
    return key.ends_with(".png");
}

} // namespace platform
