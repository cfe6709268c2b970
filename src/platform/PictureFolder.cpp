/*
 * Keeps byte buffers as separate files in one folder, written so that a lasting name is given only
 * to finished contents. Data goes in through writeTemporary, which flushes a temporary file and
 * measures size and checksum, and then through place, which renames it and returns the name the
 * caller must keep with those two figures. read takes all three back and checks the file against
 * them. discard and removeUnreferenced clear away what was not kept. The object holds just the
 * folder path; name suffixes come from one process-wide atomic counter, so threads can write at
 * the same time.
 */
#include "platform/PictureFolder.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/SaveStoreError.h"
#include "platform/StoreFaults.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTemporaryPrefix = ".tmp-";
constexpr size_t kMaxStem = 48;

std::string systemReason(int error) {
    return std::strerror(error);
}

// The key is left empty, which marks an error of the whole store; read builds its own errors
// because it knows the key.
[[noreturn]] void failStorage(const std::string& message, int error) {
    throw SaveStoreError({}, "save store: " + message + ": " + systemReason(error),
                         SaveStoreError::Kind::Storage);
}

/// Flushes a folder so that a rename or a new name inside it lasts.
void flushFolder(const fs::path& folder) {
    const int fd = StoreFaults::open(folder.string(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        failStorage("cannot open the folder " + folder.string(), errno);
    const int rc = ::fsync(fd);
    // close may overwrite errno, so the outcome of fsync is kept first.
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        failStorage("cannot flush the folder " + folder.string(), error);
}

/// Sixteen hexadecimal digits that no other file of any process is given: a random start per process
/// and a counter.
std::string uniqueSuffix() {
    // Set once, on the first call, even when several threads make that call together.
    static const uint64_t start = [] {
        std::random_device device;
        return (uint64_t(device()) << 32) ^ device() ^ (uint64_t(::getpid()) << 16);
    }();
    // Multiplying by an odd number modulo 2^64 maps different counters to different values, so a
    // process repeats no suffix until the counter wraps.
    static std::atomic<uint64_t> counter{0};
    // An odd multiplier spreads consecutive counters over the whole range.
    const uint64_t value = start + (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull;
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

/// The key made into the readable start of a file name: letters, digits, '_' and '-' kept, anything else
/// written as '_', the ".png" ending dropped, at most 48 characters.
std::string stemOf(std::string_view key) {
    // The ending goes first so that the length limit applies to the stem alone: "pets/cat 1.png"
    // becomes "pets_cat_1". Different keys can share a stem, as "a/b.png" and "a_b.png" do; the
    // suffix added in place keeps their files apart.
    if (key.ends_with(".png"))
        key.remove_suffix(4);
    std::string stem;
    for (const char c : key.substr(0, kMaxStem)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        stem += plain ? c : '_';
    }
    return stem.empty() ? "picture" : stem;
}

/// The process id in a temporary name ".tmp-<pid>-<suffix>.png"; 0 when the name has none.
pid_t ownerOf(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix))
        return 0;
    name.remove_prefix(kTemporaryPrefix.size());
    pid_t pid = 0;
    size_t digits = 0;
    for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9' && digits < 10; ++digits)
        pid = pid * 10 + (name[digits] - '0');
    // The digits must be followed by '-': ".tmp-4321-0a.png" gives 4321, while ".tmp-4321.png" and
    // ".tmp--0a.png" give 0.
    return digits > 0 && digits < name.size() && name[digits] == '-' ? pid : 0;
}

} // namespace

PictureFolder::PictureFolder(fs::path folder) : _folder(std::move(folder)) {}

uint32_t PictureFolder::checksum(const std::vector<uint8_t>& bytes) {
    uLong crc = crc32(0, nullptr, 0);
    size_t done = 0;
    while (done < bytes.size()) {
        // zlib takes the length as an unsigned int, so a larger buffer goes in pieces of at most 1
        // GiB, each continuing the running value; 2.5 GiB takes three calls. An empty buffer skips
        // the loop and yields zlib's starting value, 0.
        const size_t chunk = std::min<size_t>(bytes.size() - done, 1u << 30);
        crc = crc32(crc, bytes.data() + done, uInt(chunk));
        done += chunk;
    }
    return uint32_t(crc);
}

bool PictureFolder::isPictureName(std::string_view name) {
    // Refusing a leading dot rules out temporaries as well as "." and "..". Since '/' fails the
    // character test below, an accepted name joined to the folder stays directly inside it. Names
    // made by place have at most 48 + 1 + 16 + 4 = 69 characters and pass.
    if (name.empty() || name.front() == '.' || !name.ends_with(".png") || name.size() > 255)
        return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

void PictureFolder::createFolder() const {
    struct stat info {};
    if (::stat(_folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            throw SaveStoreError(
                {}, "save store: " + _folder.string() + " is not a folder, so no picture can be saved",
                SaveStoreError::Kind::Storage);
        return;
    }
    // Another process may create the folder between the stat and this call, so EEXIST counts as
    // success.
    if (::mkdir(_folder.c_str(), 0700) != 0 && errno != EEXIST)
        failStorage("cannot create the picture folder " + _folder.string(), errno);
    // The new folder is an entry of its parent, so the parent is what must be flushed. A bare
    // relative name such as "pictures" has an empty parent path, which stands for the current
    // directory.
    flushFolder(_folder.parent_path().empty() ? fs::path(".") : _folder.parent_path());
}

PictureFolder::Written PictureFolder::writeTemporary(const std::vector<uint8_t>& png) const {
    createFolder();
    Written written;
    written.temporary = _folder / (std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" +
                                   uniqueSuffix() + ".png");
    written.size = png.size();
    written.checksum = checksum(png);
    const std::string path = written.temporary.string();
    // O_EXCL makes the open fail when the name is already taken, so no existing file is
    // overwritten.
    const int fd = StoreFaults::open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        failStorage("cannot create the picture file " + path, errno);
    int error = 0;
    // write may take fewer bytes than asked, so each round continues from done; EINTR changes
    // neither done nor error, and the same range is tried again.
    for (size_t done = 0; done < png.size() && error == 0;) {
        if (const int injected = StoreFaults::writeFault(path)) {
            error = injected;
            break;
        }
        const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += size_t(n);
    }
    // The bytes must be on disk before place renames the file, or a crash could leave a lasting
    // name with incomplete contents.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed after a failure too, and the first error is the one reported.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        discard(written.temporary);
        failStorage("cannot write the picture file " + path, error);
    }
    return written;
}

std::string PictureFolder::place(const fs::path& temporary, std::string_view key) const {
    const std::string name = stemOf(key) + "-" + uniqueSuffix() + ".png";
    const fs::path target = _folder / name;
    // A temporary from writeTemporary lies in the same folder, so the rename is atomic. It would
    // silently replace an existing target, which is why the name needs a fresh suffix.
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        failStorage("cannot rename the picture file " + temporary.string() + " to " + target.string(), errno);
    flushFolder(_folder);
    return name;
}

void PictureFolder::discard(const fs::path& file) const {
    // place returns a bare name and writeTemporary a path; only the bare name needs the folder put
    // in front. The result of unlink is ignored, so a file already gone is no error.
    const fs::path path = file.has_parent_path() ? file : _folder / file;
    ::unlink(path.c_str());
}

std::vector<uint8_t> PictureFolder::read(const std::string& key, const std::string& name, uint64_t size,
                                         uint32_t expected) const {
    const auto damaged = [&](const std::string& why) {
        return SaveStoreError(key, "save store: the picture under \"" + key + "\" cannot be read: " + why,
                              SaveStoreError::Kind::Damaged);
    };
    if (!isPictureName(name))
        throw damaged("its record names \"" + name + "\", which is not a picture file of " +
                      _folder.string());
    const fs::path path = _folder / name;
    const int fd = StoreFaults::open(path.string(), O_RDONLY);
    if (fd < 0) {
        const int error = errno;
        // A missing file means this picture is lost; other open failures, such as denied
        // permission, may leave it intact and are reported as Storage.
        if (error == ENOENT)
            throw damaged("the file " + path.string() + " is missing");
        throw SaveStoreError(
            key, "save store: cannot open the picture file " + path.string() + ": " + systemReason(error),
            SaveStoreError::Kind::Storage);
    }
    std::vector<uint8_t> bytes;
    struct stat info {};
    int error = ::fstat(fd, &info) != 0 ? errno : 0;
    // Comparing sizes before the resize keeps a wrong recorded size from causing a huge
    // allocation.
    if (error == 0 && uint64_t(info.st_size) != size) {
        ::close(fd);
        throw damaged("the file " + path.string() + " holds " + std::to_string(info.st_size) +
                      " bytes instead of " + std::to_string(size));
    }
    if (error == 0) {
        bytes.resize(size);
        for (size_t done = 0; done < size && error == 0;) {
            // A result of 0 means the file shrank after fstat; treating it as EIO is what ends the
            // loop then.
            const ssize_t n = ::read(fd, bytes.data() + done, size - done);
            if (n < 0 && errno != EINTR)
                error = errno;
            else if (n == 0)
                error = EIO;
            else if (n > 0)
                done += size_t(n);
        }
    }
    ::close(fd);
    if (error != 0)
        throw SaveStoreError(
            key, "save store: cannot read the picture file " + path.string() + ": " + systemReason(error),
            SaveStoreError::Kind::Storage);
    if (checksum(bytes) != expected)
        throw damaged("the file " + path.string() + " is damaged (its checksum does not match)");
    return bytes;
}

void PictureFolder::removeUnreferenced(const std::set<std::string>& referenced) const {
    std::error_code ec;
    fs::directory_iterator it(_folder, ec);
    // The folder does not exist before the first picture is written, and then there is nothing to
    // remove.
    if (ec)
        return;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        // Signal 0 only asks whether the process exists: ESRCH means it has ended, while EPERM
        // means it runs but belongs to another user, so its file stays.
        if (const pid_t owner = ownerOf(name)) {
            // A temporary of a live process may be a picture on its way in.
            if (owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
                ::unlink(entry.path().c_str());
            continue;
        }
        if (isPictureName(name) && !referenced.contains(name))
            ::unlink(entry.path().c_str());
    }
}

} // namespace platform
