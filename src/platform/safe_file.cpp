#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace quillory {

namespace {

constexpr mode_t anyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr int nameAttempts = 32;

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
    for (int i = 0; i < 4; ++i) {
        unsigned bits = device();
        for (int k = 0; k < 4; ++k, bits >>= 4)
            suffix += digits[bits & 15U];
    }
    const std::string dir = directoryOf(target);
    const std::string prefix = target.find('/') == std::string::npos ? "" : dir + "/";
    return prefix + "." + baseNameOf(target) + "." + suffix + ".tmp";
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
        if (n == 0) return false;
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

// Where the new file goes: the name itself, or the file a symbolic link names.
bool resolveTarget(const std::string& name, std::string& target, bool& exists, struct stat& st) {
    target = name;
    exists = false;
    struct stat link {};
    if (::lstat(name.c_str(), &link) != 0) return errno == ENOENT;
    if (S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(name.c_str(), resolved) == nullptr) return false;
        target = resolved;
        if (::stat(target.c_str(), &st) != 0) return false;
    } else {
        st = link;
    }
    exists = true;
    return S_ISREG(st.st_mode) && !writeProtected(target, st);
}

// private: the new file is readable and writable by its owner only, whatever the old one was.
bool replaceFile(const std::string& name, const std::string& contents, bool privately) {
    if (name.empty()) return false;
    std::string target;
    bool exists = false;
    struct stat old {};
    if (!resolveTarget(name, target, exists, old)) return false;

    const std::string dir = directoryOf(target);
    struct stat dirStat {};
    if (::stat(dir.c_str(), &dirStat) != 0 || !S_ISDIR(dirStat.st_mode) ||
        writeProtected(dir, dirStat))
        return false;

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < nameAttempts && fd < 0; ++attempt) {
        temp = temporaryName(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    exists || privately ? S_IRUSR | S_IWUSR : 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = writeAll(fd, contents);
    if (ok && exists && !privately) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (ok && privately) ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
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
    return replaceFile(name, contents, false);
}

bool writePrivateFileSafely(const std::string& name, const std::string& contents) {
    return replaceFile(name, contents, true);
}

ReadStatus readFileSafely(const std::string& name, size_t maxBytes, std::string& contents) {
    contents.clear();
    // Non-blocking, so that opening a pipe never waits for a writer.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ReadStatus::Missing;
    struct stat st {};
    ReadStatus status = ReadStatus::Ok;
    if (::fstat(fd, &st) != 0) {
        status = ReadStatus::Failed;
    } else if (S_ISDIR(st.st_mode)) {
        status = ReadStatus::Missing;
    } else if (!S_ISREG(st.st_mode)) {
        status = ReadStatus::NotRegular;
    }
    char buffer[4096];
    while (status == ReadStatus::Ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            status = ReadStatus::Failed;
        } else if (n == 0) {
            break;
        } else if (contents.size() + static_cast<size_t>(n) > maxBytes) {
            status = ReadStatus::TooLarge;
        } else {
            contents.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (status != ReadStatus::Ok) contents.clear();
    return status;
}

AppendStatus appendToFile(const std::string& name, const std::string& text) {
    std::FILE* file = std::fopen(name.c_str(), "r+b");
    if (file == nullptr) return AppendStatus::NotOpened;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return AppendStatus::WriteFailed;
    }
    const long size = std::ftell(file);
    const bool written = size >= 0 &&
                         std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                         std::fflush(file) == 0 && std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return AppendStatus::Done;
    if (size >= 0) {
        std::error_code ec;
        std::filesystem::resize_file(name, static_cast<std::uintmax_t>(size), ec);
    }
    return AppendStatus::WriteFailed;
}

}  // namespace quillory
