#pragma once

#include <stdexcept>
#include <string>

namespace platform {

/// A picture that cannot be encoded, decoded, read or written as PNG; the message says which and why.
class PngError : public std::runtime_error {
public:
    explicit PngError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace platform
