#pragma once

#include <string>

namespace app {

/// The manual page softserve(6) (softserve-cn(6) for the Chinese edition) in roff, made from the same
/// option table as --help (app::OptionTable) and the store tool's forms and exit statuses, so the page
/// and the program never disagree. The build writes it with the softserve-manual tool; `cmake --install`
/// puts it in share/man/man6.
class ManualPage {
public:
    /// The whole page for the program (its name heads the page and every example).
    static std::string render(const std::string& program);
    /// The text made safe for roff: backslashes and hyphens escaped, a leading dot or quote defused.
    static std::string escape(const std::string& text);
};

} // namespace app
