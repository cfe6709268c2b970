#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/Services.h"

namespace platform {

/// Opens web addresses with the desktop's opener (`xdg-open` by default). The address is handed over as
/// one plain argument of a spawned program, never through a shell, and only http and https addresses
/// without control characters are passed on at all.
class SystemUrlOpener final : public engine::UrlOpener {
public:
    /// `command` is the opener program and its leading arguments; the address is appended as the last one.
    explicit SystemUrlOpener(std::vector<std::string> command = {"xdg-open"});
    ~SystemUrlOpener() override;

    /// Starts the opener without waiting for it; false (with a log line) for a refused address or when
    /// the program cannot be started.
    bool open(const std::string& url) override;

    /// True for an http or https address that holds no control characters or spaces.
    static bool acceptable(const std::string& url);

private:
    /// Collects the openers that have ended, without waiting for the others.
    void reapFinished();

    std::vector<std::string> _command;
    std::vector<pid_t> _children; ///< openers started and not yet reaped
};

} // namespace platform
