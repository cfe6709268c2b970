#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

namespace platform {

/// Faults injected into the save store's file operations, so that tests can make an open or a write fail
/// with a chosen operating-system error (a refused permission, a read-only disk, no memory, a full disk)
/// at a chosen file, even when they run as root. Every file the store opens goes through `open` below,
/// and SQLite's own files through a VFS that applies the same hooks; with no hook installed the store uses
/// SQLite's default VFS and plain system calls.
class StoreFaults {
public:
    /// Decides the fate of one operation on the file at `path`: 0 lets it go on, any other value is the
    /// errno it fails with.
    using Hook = std::function<int(const std::string& path)>;

    /// Installs the hook consulted before every open of a store file (the store's own and SQLite's) and
    /// every look at whether one could be opened.
    static void setOpenFault(Hook hook);
    /// Installs the hook consulted before every write to a store file (SQLite's pages and journals, picture
    /// and backup files).
    static void setWriteFault(Hook hook);
    /// Removes both hooks.
    static void clear();

    /// `::open` after the open hook: -1 with errno set when the hook or the call fails.
    static int open(const std::string& path, int flags, mode_t mode = 0600);
    /// `::access` after the open hook (an open that would fail is an access that fails): -1 with errno set
    /// when the hook or the call fails.
    static int access(const std::string& path, int mode);
    /// The errno the write hook asks a write to `path` to fail with; 0 when it may go on.
    static int writeFault(const std::string& path);
    /// The SQLite VFS that applies the hooks, or null for the default one when no hook is installed.
    static const char* vfs();
};

/// Installs fault hooks for the lifetime of the object (tests) and removes them afterwards.
class ScopedStoreFaults {
public:
    /// Installs the given hooks; an empty hook leaves that operation alone.
    explicit ScopedStoreFaults(StoreFaults::Hook open, StoreFaults::Hook write = {});
    ~ScopedStoreFaults();
    ScopedStoreFaults(const ScopedStoreFaults&) = delete;
    ScopedStoreFaults& operator=(const ScopedStoreFaults&) = delete;
};

} // namespace platform
