/*
 * Reads whole files, and replaces them by filling a temporary file beside the target and renaming
 * it over the target, so that someone opening the path gets either the old content or the new. The
 * order in write matters: data is flushed and the descriptor closed before the rename, and the
 * folder is flushed after it. Keeping a copy aside builds on both operations, reading names that
 * are taken and writing to the first free one.
 */
#include "core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace dovren::core {

namespace {

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    // Two owners of one descriptor number would close it twice.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded.
    bool close() {
        // Closing again counts as success, so the destructor and discard can run after an explicit
        // close.
        if (fd_ < 0) {
            return true;
        }
        const int fd = fd_;
        // Cleared before the call, so a failed close is not repeated on a number that may by then
        // belong to another open file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// Reads errno, so call it before anything else can change it. In write the text is finished before
// discard closes and unlinks, which keeps the original reason.
std::string describeErrno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// A write may take fewer bytes than asked: if 4 of 10 are taken, the loop goes on with the other
// 6. On failure errno is left for the caller to describe.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A bare name such as "a.json" has an empty parent path, which could not be opened as a folder, so
// "." stands in.
std::filesystem::path folderOf(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

}  // namespace

AtomicFile::ReadResult AtomicFile::read(const std::filesystem::path& file) {
    // Non-blocking only so that a FIFO at the path cannot hang the open; it is refused below.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isOpen()) {
        // Also the result when a parent folder does not exist or a symbolic link points nowhere.
        if (errno == ENOENT) {
            return {ReadStatus::missing, {}, {}};
        }
        return {ReadStatus::failed, {}, std::strerror(errno)};
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the file read.
    if (::fstat(fd.get(), &info) != 0) {
        return {ReadStatus::failed, {}, std::strerror(errno)};
    }
    if (!S_ISREG(info.st_mode)) {
        return {ReadStatus::failed,
                {},
                S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file"};
    }
    std::string contents;
    // One allocation for a large file rather than one for each doubling.
    contents.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    // Reads until end of file instead of trusting the size, since the file may grow or shrink
    // meanwhile. An error drops what was read so far.
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {ReadStatus::failed, {}, std::strerror(errno)};
        }
        if (n == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    return {ReadStatus::ok, std::move(contents), {}};
}

bool AtomicFile::write(const std::filesystem::path& file, std::string_view contents, mode_t mode,
                       std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };

    const auto folder = folderOf(file);
    // The same folder keeps the rename within one file system. For "conf/a.json" the template is
    // "conf/.a.json.XXXXXX", and mkostemp replaces the X characters in this string.
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.isOpen()) {
        return fail(describeErrno("cannot create a temporary file in " + folder.string()));
    }
    auto discard = [&](const std::string& why) {
        fd.close();
        ::unlink(temporary.c_str());
        return fail(why);
    };
    // Sets the mode exactly, since fchmod is not subject to the umask.
    if (::fchmod(fd.get(), mode) != 0) {
        return discard(describeErrno("cannot set the mode"));
    }
    if (!writeAll(fd.get(), contents)) {
        return discard(describeErrno("cannot write"));
    }
    // Without this flush, a crash after the rename could leave the name pointing at incomplete
    // data.
    if (::fsync(fd.get()) != 0) {
        return discard(describeErrno("cannot flush"));
    }
    // A close can report a late write error, so it is checked while the old file is still in
    // place.
    if (!fd.close()) {
        return discard(describeErrno("cannot close"));
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        return discard(describeErrno("cannot move into place"));
    }
    // Make the rename itself durable; the new content is in place even if this fails.
    FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.isOpen()) {
        ::fsync(folderFd.get());
    }
    return true;
}

std::optional<std::filesystem::path> AtomicFile::keepAside(const std::filesystem::path& file) {
    const auto original = read(file);
    if (original.status != ReadStatus::ok) {
        return std::nullopt;
    }
    // The copy is written afresh, so it gets write's default mode, not that of the original, which
    // stays where it is.
    return keepCopy(file.string() + ".corrupt", original.contents);
}

// If "x" and "x.1" hold other contents, the copy goes to "x.2". Repeating the call with the same
// contents finds that copy again instead of adding another. The search ends after ".999".
std::optional<std::filesystem::path> AtomicFile::keepCopy(const std::string& base,
                                                          std::string_view contents) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path copy =
            attempt == 0 ? base : base + "." + std::to_string(attempt);
        struct stat info {};
        // lstat does not follow links, so a dangling link counts as a taken name and is not
        // replaced.
        if (::lstat(copy.c_str(), &info) == 0) {
            const auto existing = read(copy);
            if (existing.status == ReadStatus::ok && existing.contents == contents) {
                return copy;  // this content is kept aside already
            }
            continue;
        }
        // Any other error leaves open whether the name is free, so nothing is written.
        if (errno != ENOENT) {
            return std::nullopt;
        }
        return write(copy, contents) ? std::optional(copy) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace dovren::core
