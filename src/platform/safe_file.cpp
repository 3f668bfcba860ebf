/*
 * Replaces, reads and extends files so that a failure is reported and not left as a half-written
 * result. Every replacement goes through replaceFile, which settles the real target, checks it and
 * its directory, writes a temporary file beside it, syncs that and renames it into place. Up to
 * the rename the old file is untouched, and a failure after the temporary file is made removes it.
 * Reading judges the file through the descriptor it has opened, and appending works in place,
 * remembering the old size to cut back to.
 */
#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace quillory {

namespace {

constexpr mode_t anyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr int nameAttempts = 32;

// The directory part, in a form that can be opened: "a" gives ".", "/a" gives "/" and "/x/y" gives
// "/x".
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name beside the target that nobody can guess in advance.
std::string temporaryName(const std::string& target) {
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device device;
    std::string suffix;
    // Four draws of 16 bits, one hex digit for each 4 bits, make a suffix of 16 digits.
    for (int i = 0; i < 4; ++i) {
        unsigned bits = device();
        for (int k = 0; k < 4; ++k, bits >>= 4)
            suffix += digits[bits & 15U];
    }
    const std::string dir = directoryOf(target);
    // A bare name keeps its temporary file bare too: "save" becomes ".save.", the 16 digits and
    // ".tmp".
    const std::string prefix = target.find('/') == std::string::npos ? "" : dir + "/";
    return prefix + "." + baseNameOf(target) + "." + suffix + ".tmp";
}

// A single write may take only part of the data, so this goes on from where the last one stopped.
// On false, error holds the reason; otherwise it is left alone.
bool writeAll(int fd, const std::string& contents, int& error) {
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        // Nothing was taken and errno was not set, so this is reported as a full disk; going on
        // could loop forever.
        if (n == 0) {
            error = ENOSPC;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A file that cannot be written to, as a read-only attribute would make it. Checked on
// the mode as well, so that the refusal holds for every user.
bool writeProtected(const std::string& path, const struct stat& st) {
    return (st.st_mode & anyWriteBit) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// Where the new file goes: the name itself, or the file a symbolic link names when links
// are followed. False, with the reason, for a name that may not be replaced.
bool resolveTarget(const std::string& name, LinkPolicy links, std::string& target, bool& exists,
                   struct stat& st, std::string& why) {
    target = name;
    exists = false;
    struct stat link {};
    // lstat looks at the name itself, so a link is seen as a link. A name that does not exist is a
    // success with exists false: the file will be new.
    if (::lstat(name.c_str(), &link) != 0) {
        if (errno == ENOENT) return true;
        why = std::strerror(errno);
        return false;
    }
    if (S_ISLNK(link.st_mode)) {
        if (links == LinkPolicy::Refuse) {
            why = "it is a symbolic link";
            return false;
        }
        char resolved[PATH_MAX];
        // A link whose target is missing fails here, so no file is created through it.
        if (::realpath(name.c_str(), resolved) == nullptr || ::stat(resolved, &st) != 0) {
            why = std::strerror(errno);
            return false;
        }
        // From here on the resolved path is used: the temporary file lands in the real file's
        // directory, and the rename replaces that file and not the link.
        target = resolved;
    } else {
        st = link;
    }
    exists = true;
    if (S_ISDIR(st.st_mode)) {
        why = "it is a directory";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
        return false;
    }
    if (writeProtected(target, st)) {
        why = "it is write-protected";
        return false;
    }
    return true;
}

// private: the new file is readable and writable by its owner only, whatever the old one was.
bool replaceFile(const std::string& name, const std::string& contents, LinkPolicy links,
                 bool privately, std::string& why) {
    if (name.empty()) {
        why = "no file name";
        return false;
    }
    std::string target;
    bool exists = false;
    struct stat old {};
    if (!resolveTarget(name, links, target, exists, old, why)) return false;

    const std::string dir = directoryOf(target);
    struct stat dirStat {};
    if (::stat(dir.c_str(), &dirStat) != 0) {
        why = dir + ": " + std::strerror(errno);
        return false;
    }
    // Creating the temporary file and renaming it both change the directory, so write permission
    // on the old file alone is not enough.
    if (!S_ISDIR(dirStat.st_mode) || writeProtected(dir, dirStat)) {
        why = "the directory " + dir + " is write-protected";
        return false;
    }

    std::string temp;
    int fd = -1;
    // Only a name already taken is tried again, with fresh random digits; any other error ends the
    // attempt at once.
    for (int attempt = 0; attempt < nameAttempts && fd < 0; ++attempt) {
        temp = temporaryName(target);
        // O_EXCL makes the open fail on an existing name, so no other file is ever overwritten. A
        // replacement starts out readable by its owner only, so the contents are not exposed
        // before the final mode is set; a new ordinary file gets 0666 less the umask.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    exists || privately ? S_IRUSR | S_IWUSR : 0666);
        if (fd < 0 && errno != EEXIST) {
            why = std::strerror(errno);
            return false;
        }
    }
    if (fd < 0) {
        why = "no free name for a file beside it";
        return false;
    }

    int error = 0;
    bool ok = writeAll(fd, contents, error);
    // The first step that fails gives the reason.
    const auto step = [&ok, &error](bool done) {
        if (!done && ok) error = errno;
        ok = ok && done;
    };
    // The mode is set on the open file because the umask does not apply to fchmod: an old 0640
    // file is opened as 0600 and ends as exactly 0640. It comes before the rename, so the target's
    // name never shows the temporary mode.
    if (ok && exists && !privately) step(::fchmod(fd, old.st_mode & 07777) == 0);
    if (ok && privately) step(::fchmod(fd, S_IRUSR | S_IWUSR) == 0);
    // The data must be on disk before the rename; otherwise a crash could leave the name pointing
    // at an incomplete file.
    if (ok) step(::fsync(fd) == 0);
    // Runs even after an earlier failure, so the descriptor is always released. Its own failure
    // counts too, and stops the rename.
    step(::close(fd) == 0);
    // Both names are in one directory, so the rename swaps the files in a single step and a reader
    // finds either the old file or the new one.
    if (ok) step(::rename(temp.c_str(), target.c_str()) == 0);
    if (!ok) {
        ::unlink(temp.c_str());
        // Taken from the saved error, since the unlink may have changed errno.
        why = std::strerror(error);
        return false;
    }
    // The new name on disk too; the file is already complete, so a failure here only
    // weakens the guarantee after a crash and is not reported.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

bool writeFileSafely(const std::string& name, const std::string& contents) {
    std::string why;
    return replaceFile(name, contents, LinkPolicy::Follow, false, why);
}

bool writeFileSafely(const std::string& name, const std::string& contents, LinkPolicy links,
                     std::string& why) {
    return replaceFile(name, contents, links, false, why);
}

bool writePrivateFileSafely(const std::string& name, const std::string& contents) {
    std::string why;
    return replaceFile(name, contents, LinkPolicy::Follow, true, why);
}

ReadStatus readFileSafely(const std::string& name, size_t maxBytes, std::string& contents,
                          std::string* why) {
    contents.clear();
    std::string reason;
    // Non-blocking, so that opening a pipe never waits for a writer.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return ReadStatus::Missing;
    }
    // Opening a directory for reading can succeed, so the type is checked here, on the descriptor:
    // the file examined is the very one that is read.
    struct stat st {};
    ReadStatus status = ReadStatus::Ok;
    if (::fstat(fd, &st) != 0) {
        status = ReadStatus::Failed;
        reason = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        status = ReadStatus::Missing;
        reason = "it is a directory";
    } else if (!S_ISREG(st.st_mode)) {
        status = ReadStatus::NotRegular;
        reason = "it is not a regular file";
    }
    char buffer[4096];
    while (status == ReadStatus::Ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            status = ReadStatus::Failed;
            reason = std::strerror(errno);
        } else if (n == 0) {
            // Checked before the block is added, so contents never grows beyond maxBytes. With a
            // limit of 5000, a file of exactly 5000 bytes is accepted; at 5001 the 4096 bytes
            // already held plus the next 905 exceed it.
            break;
        } else if (contents.size() + static_cast<size_t>(n) > maxBytes) {
            status = ReadStatus::TooLarge;
            reason = "larger than " + std::to_string(maxBytes) + " bytes";
        } else {
            contents.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    // A caller never sees part of a file: every status but Ok comes with empty contents.
    if (status != ReadStatus::Ok) contents.clear();
    if (why) *why = reason;
    return status;
}

AppendStatus appendToFile(const std::string& name, const std::string& text) {
    // This mode opens an existing file for writing without emptying it, and fails if there is
    // none.
    std::FILE* file = std::fopen(name.c_str(), "r+b");
    if (file == nullptr) return AppendStatus::NotOpened;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return AppendStatus::WriteFailed;
    }
    const long size = std::ftell(file);
    // fwrite may only fill the buffer, so the flush is what brings a full disk to light. The &&
    // chain skips the write altogether when the old size is unknown.
    const bool written = size >= 0 &&
                         std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                         std::fflush(file) == 0 && std::ferror(file) == 0;
    // Closed before any cutting back, so that no buffered text can reach the file after it has
    // been shortened.
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return AppendStatus::Done;
    // If 100 bytes were there and only part of the text got in, the file is cut to 100 again.
    if (size >= 0) {
        std::error_code ec;
        std::filesystem::resize_file(name, static_cast<std::uintmax_t>(size), ec);
    }
    return AppendStatus::WriteFailed;
}

}  // namespace quillory
