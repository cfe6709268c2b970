/*
 * Injects chosen errno failures into opens, access checks and writes, both for plain system calls
 * and for SQLite through a wrapper VFS. Two optional hooks sit in one mutex-guarded snapshot;
 * `ask` consults the current one and returns 0 to go on or the errno to fail with. `vfs` names the
 * wrapper only while a hook is installed, so a hook must be set before a database is opened for
 * that database's files to pass through here. Each wrapped file forwards its calls to the default
 * VFS's file, stored directly behind it in the same allocation.
 */
#include "platform/StoreFaults.h"

#include <array>
#include <cerrno>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kVfsName = "softserve-faults";

struct Hooks {
    StoreFaults::Hook open;
    StoreFaults::Hook write;
};

std::mutex hooksMutex;
// Null whenever neither hook is set. A published Hooks object is never modified; setters replace
// it with a changed copy, so readers can keep using the one they hold.
std::shared_ptr<const Hooks> installedHooks;

std::shared_ptr<const Hooks> hooks() {
    std::lock_guard lock(hooksMutex);
    return installedHooks;
}

// Calls the hook after the mutex has been released, on a snapshot it holds itself, so a hook may
// call `clear` or a setter without deadlock and stays alive until it returns. A null path, which
// SQLite passes for temporary files, goes on without asking.
int ask(const StoreFaults::Hook Hooks::*which, const char* path) {
    const auto current = hooks();
    if (!current || !((*current).*which) || !path)
        return 0;
    return ((*current).*which)(path);
}

// A file of the fault VFS: the default VFS's own file lives right behind it and receives every call.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    // Borrowed from SQLite, which keeps the name valid until the file is closed.
    const char* path;
};

sqlite3_vfs* defaultVfs() {
    static sqlite3_vfs* const found = sqlite3_vfs_find(nullptr);
    return found;
}

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<FaultFile*>(file)->real;
}

// The errno of the last injected failure on this thread, which SQLite reads back through the VFS as it
// reads the real errno after a real failure (sqlite3_system_errno).
thread_local int lastInjected = 0;

// EACCES, for example, becomes SQLITE_CANTOPEN, while the errno itself stays readable through
// `lastError`.
int injectedOpen(int error) {
    errno = lastInjected = error;
    return error == ENOMEM ? SQLITE_NOMEM : SQLITE_CANTOPEN;
}

int lastError(sqlite3_vfs* vfs, int size, char* text) {
    if (const int error = lastInjected)
        return error;
    // `vfs` is the wrapper here; the default VFS must get its own struct, which `registerVfs`
    // stored in pAppData.
    sqlite3_vfs* inner = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return inner->xGetLastError ? inner->xGetLastError(inner, size, text) : 0;
}

const sqlite3_io_methods* faultMethods(int version) {
    static sqlite3_io_methods methods = [] {
        sqlite3_io_methods m{};
        m.xClose = [](sqlite3_file* f) {
            const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
            f->pMethods = nullptr;
            return rc;
        };
        m.xRead = [](sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
            return real(f)->pMethods->xRead(real(f), out, amount, offset);
        };
        m.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
            // The hook is asked before the real write, so a refused write leaves the file
            // untouched. ENOSPC gives SQLITE_FULL; EIO gives SQLITE_IOERR_WRITE.
            if (const int error = ask(&Hooks::write, reinterpret_cast<FaultFile*>(f)->path)) {
                errno = lastInjected = error;
                return error == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
            }
            return real(f)->pMethods->xWrite(real(f), data, amount, offset);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return real(f)->pMethods->xTruncate(real(f), size);
        };
        m.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        m.xLock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); };
        m.xUnlock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
        };
        m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        };
        m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
        };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
            return real(f)->pMethods->xFetch(real(f), offset, amount, out);
        };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
            return real(f)->pMethods->xUnfetch(real(f), offset, page);
        };
        return m;
    }();
    // Only the methods the real file has are offered, so SQLite never calls one that is missing.
    static const auto byVersion = [] {
        std::array<sqlite3_io_methods, 4> tables{};
        for (int v = 0; v < 4; ++v) {
            tables[size_t(v)] = methods;
            tables[size_t(v)].iVersion = v;
        }
        return tables;
    }();
    // Versions are clamped to the four tables: 5 uses table 3 and -1 uses table 0. The tables are
    // static because open files keep pointing at them.
    return &byVersion[size_t(version < 0 ? 0 : version > 3 ? 3 : version)];
}

int faultOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* fault = reinterpret_cast<FaultFile*>(file);
    // Cleared before the hook is asked, because SQLite calls xClose on any file whose pMethods is
    // set, even after a failed open.
    fault->base.pMethods = nullptr;
    fault->real = reinterpret_cast<sqlite3_file*>(fault + 1);
    fault->path = name;
    if (const int error = ask(&Hooks::open, name))
        return injectedOpen(error);
    sqlite3_vfs* inner = static_cast<sqlite3_vfs*>(vfs->pAppData);
    const int rc = inner->xOpen(inner, name, fault->real, flags, outFlags);
    // Tests pMethods rather than `rc`: a real open that fails but leaves methods set still has to
    // be closed through the wrapper.
    if (fault->real->pMethods)
        fault->base.pMethods = faultMethods(fault->real->pMethods->iVersion);
    return rc;
}

std::once_flag registered;

void registerVfs() {
    // Static because SQLite keeps the pointer after registration. Starting from a copy leaves the
    // operations not replaced below, such as deleting a file, with the default code.
    static sqlite3_vfs vfs = *defaultVfs();
    vfs.zName = kVfsName;
    vfs.pAppData = defaultVfs();
    // SQLite allocates this many bytes per file, so it must cover both parts: with 8-byte
    // pointers, 24 for FaultFile plus, say, 120 for the default file makes 144.
    vfs.szOsFile = int(sizeof(FaultFile)) + defaultVfs()->szOsFile;
    vfs.xOpen = faultOpen;
    vfs.xGetLastError = lastError;
    vfs.pNext = nullptr;
    // The 0 keeps the platform's VFS as the default, so only connections that ask for this one by
    // name use it.
    sqlite3_vfs_register(&vfs, 0);
}

} // namespace

void StoreFaults::setOpenFault(Hook hook) {
    std::lock_guard lock(hooksMutex);
    // Copying the current snapshot preserves the write hook while the open hook is replaced.
    auto next = std::make_shared<Hooks>(installedHooks ? *installedHooks : Hooks{});
    next->open = std::move(hook);
    // Setting an empty hook when the other is empty too stores null, which switches `vfs` back to
    // the default.
    installedHooks = next->open || next->write ? std::move(next) : nullptr;
}

void StoreFaults::setWriteFault(Hook hook) {
    std::lock_guard lock(hooksMutex);
    auto next = std::make_shared<Hooks>(installedHooks ? *installedHooks : Hooks{});
    next->write = std::move(hook);
    installedHooks = next->open || next->write ? std::move(next) : nullptr;
}

void StoreFaults::clear() {
    std::lock_guard lock(hooksMutex);
    installedHooks = nullptr;
}

int StoreFaults::open(const std::string& path, int flags, mode_t mode) {
    if (const int error = ask(&Hooks::open, path.c_str())) {
        errno = error;
        return -1;
    }
    // O_CLOEXEC keeps the descriptor from leaking into programs the process starts.
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

int StoreFaults::access(const std::string& path, int mode) {
    if (const int error = ask(&Hooks::open, path.c_str())) {
        errno = error;
        return -1;
    }
    return ::access(path.c_str(), mode);
}

int StoreFaults::writeFault(const std::string& path) {
    return ask(&Hooks::write, path.c_str());
}

const char* StoreFaults::vfs() {
    if (!hooks())
        return nullptr;
    std::call_once(registered, registerVfs);
    return kVfsName;
}

ScopedStoreFaults::ScopedStoreFaults(StoreFaults::Hook open, StoreFaults::Hook write) {
    StoreFaults::setOpenFault(std::move(open));
    StoreFaults::setWriteFault(std::move(write));
}

ScopedStoreFaults::~ScopedStoreFaults() {
    // Removes both hooks, whoever set them; hooks installed before this object was created are not
    // restored.
    StoreFaults::clear();
}

} // namespace platform
