#pragma once

#include <stdexcept>
#include <string>

namespace render {

/// The window, the GL context or a GL resource could not be made; the message says what and why.
class RenderError : public std::runtime_error {
public:
    explicit RenderError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace render
