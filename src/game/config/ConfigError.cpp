/*
 * Joins file, place and expectation into the what() text and keeps each part for its accessor.
 */
#include "game/config/ConfigError.h"

#include <utility>

namespace game::config {
namespace {

std::string compose(const std::string& file, const std::string& where, const std::string& expectation) {
    return where.empty() ? file + ": " + expectation : file + ": " + where + ": " + expectation;
}

} // namespace

// The base class is initialised before the members, so compose reads the strings before they are
// moved from.
ConfigError::ConfigError(std::string file, std::string where, std::string expectation)
    : std::runtime_error(compose(file, where, expectation)), _file(std::move(file)), _where(std::move(where)),
      _expectation(std::move(expectation)) {}

} // namespace game::config
