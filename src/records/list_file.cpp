/*
 * Replaces a file by writing the contents to a temporary neighbour and renaming that over the
 * target. The neighbour shares the target's directory because a rename cannot cross file systems.
 */
#include "records/list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace quillory {

namespace {

// A file that may be replaced: none there yet, or a regular file we may write to.
bool mayReplace(const std::string& name) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link counts as not regular and is refused.
    if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT;
    // The access check is needed because a rename asks for rights on the directory, not on the
    // file it replaces.
    return S_ISREG(st.st_mode) && ::access(name.c_str(), W_OK) == 0;
}

bool writeAll(int fd, const std::string& contents) {
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Creates a new, empty file next to name; -1 when none can be made.
int createTemporary(const std::string& name, std::string& temporary) {
    const std::filesystem::path target(name);
    const std::string stem = "." + target.filename().string() + ".tmp" +
                             std::to_string(static_cast<long>(::getpid())) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = (target.parent_path() / (stem + std::to_string(attempt))).string();
        // O_EXCL makes the open fail on a name already taken, so a leftover is kept and the next
        // number tried.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

} // namespace

bool writeListFile(const std::string& name, const std::string& contents) {
    if (name.empty() || !mayReplace(name)) return false;
    std::string temporary;
    const int fd = createTemporary(name, temporary);
    if (fd < 0) return false;
    bool ok = writeAll(fd, contents);
    // The call stands left of ok so that fsync and close run even after a failed write; the other
    // way round, the descriptor would stay open.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), name.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

} // namespace quillory
