/*
 * Checks a web address, then spawns the configured program with the address as its last argument
 * and returns without waiting. Process ids of started programs are kept and reaped on later opens
 * and on destruction.
 */
#include "platform/SystemUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/Log.h"

extern char** environ;

namespace platform {

SystemUrlOpener::SystemUrlOpener(std::vector<std::string> command) : _command(std::move(command)) {}

bool SystemUrlOpener::acceptable(const std::string& url) {
    const bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!http)
        return false;
    // Unsigned, so UTF-8 bytes from 0x80 up pass instead of comparing as negative.
    for (const unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool SystemUrlOpener::open(const std::string& url) {
    if (!acceptable(url)) {
        engine::Log::warning(
            "not opening \"" + url.substr(0, 200) +
            "\": only http and https addresses without spaces or control characters are opened");
        return false;
    }
    if (_command.empty()) {
        engine::Log::warning("no program is set to open web addresses");
        return false;
    }
    std::vector<char*> argv;
    // Room for the address and the terminating null: one command word makes three entries.
    argv.reserve(_command.size() + 2);
    for (std::string& word : _command)
        argv.push_back(word.data());
    std::string address = url;
    argv.push_back(address.data());
    argv.push_back(nullptr);

    reapFinished();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself.
    if (rc != 0) {
        engine::Log::warning("cannot start " + _command.front() + " to open " + url + ": " +
                             std::strerror(rc));
        return false;
    }
    // The opener hands the address to the browser and ends soon; it is reaped on a later call (or by
    // the system when the game ends) so that opening never waits.
    _children.push_back(pid);
    return true;
}

void SystemUrlOpener::reapFinished() {
    // 0 means still running and is kept; a reaped id or an error (-1) is dropped.
    std::erase_if(_children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

SystemUrlOpener::~SystemUrlOpener() {
    reapFinished();
}

} // namespace platform
