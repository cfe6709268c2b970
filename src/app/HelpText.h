#pragma once

#include <string>

namespace app {

/// Lays out the help texts of the command line and the store command for a terminal.
class HelpText {
public:
    /// Width of a help line, in characters.
    static constexpr size_t width = 100;

    /// One entry of a list: `term` indented by `indent`, then `text` starting in column `column` (on the
    /// next line when the term is too long) and wrapped at `width` with every further line indented to
    /// `column`. Ends with a line break.
    static std::string entry(const std::string& term, const std::string& text, size_t indent, size_t column);
    /// The text wrapped at `width` between words, every line indented by `indent`. Ends with a line break.
    static std::string paragraph(const std::string& text, size_t indent = 0);
};

} // namespace app
