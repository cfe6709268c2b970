#pragma once

#include <stdexcept>
#include <string>

namespace platform {

/// A settings file that cannot be used: the message names the file, the field and the expected form,
/// never the value found.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
