#include "replay/record_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quillory {

namespace {

constexpr int mostSameMinute = 99;

std::string reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

}  // namespace

RecordWriter::RecordWriter(std::string failure) : failure_(std::move(failure)) {}

RecordWriter::RecordWriter(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

RecordWriter::~RecordWriter() {
    flush();
    if (fd_ >= 0) ::close(fd_);
}

void RecordWriter::fail(const std::string& what, int error) {
    if (failure_.empty()) failure_ = reason(what, error);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
}

void RecordWriter::header(const RecordHeader& header) {
    if (fd_ < 0) return;
    buffer_ += headerText(header);
    flush();
}

void RecordWriter::endRun() {
    if (runCount_ == 0) return;
    appendAnswerLine(buffer_, runAt_, runBody_, runCount_, lastAt_);
    runCount_ = 0;
}

void RecordWriter::answer(int64_t atMs, std::string_view body) {
    if (fd_ < 0) return;
    if (runCount_ > 0 && runBody_ == body && runCount_ < 1'000'000'000) {
        ++runCount_;
        return;
    }
    endRun();
    runBody_.assign(body);
    runAt_ = atMs;
    runCount_ = 1;
}

void RecordWriter::flush() {
    if (fd_ < 0) return;
    endRun();
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail("writing " + name_ + " failed", n < 0 ? errno : ENOSPC);
            return;
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
}

void RecordWriter::finish(int64_t atMs) {
    if (fd_ < 0) return;
    answer(atMs, "end");
    flush();
    if (fd_ >= 0 && ::close(fd_) != 0) {
        fd_ = -1;
        fail("closing " + name_ + " failed", errno);
    }
    fd_ = -1;
}

std::string startedText(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

std::unique_ptr<RecordWriter> openShiftRecord(std::time_t started, const std::string& directory) {
    if (::mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST)
        return std::make_unique<RecordWriter>(reason("cannot create " + directory + "/", errno));
    std::tm local{};
    localtime_r(&started, &local);
    char stem[64];
    std::snprintf(stem, sizeof stem, "%04d-%02d-%02d-%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    for (int k = 1; k <= mostSameMinute; ++k) {
        std::string name = directory + "/" + stem;
        if (k > 1) {
            name += '-';
            name += std::to_string(k);
        }
        name += ".rec";
        const int fd = ::open(
            name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) return std::make_unique<RecordWriter>(fd, name);
        if (errno != EEXIST)
            return std::make_unique<RecordWriter>(reason("cannot create " + name, errno));
    }
    return std::make_unique<RecordWriter>("too many records in " + directory + "/ for " + stem);
}

bool recordTargetAcceptable(const std::string& path, std::string& why) {
    if (path.empty()) {
        why = "--record needs a file name";
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        why = reason("cannot record to " + path, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "cannot record to " + path + ": it is not a regular file";
        return false;
    }
    return true;
}

std::unique_ptr<RecordWriter> openNamedRecord(const std::string& path) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return std::make_unique<RecordWriter>(reason("cannot create " + path, errno));
    ::fchmod(fd, 0644);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return std::make_unique<RecordWriter>(reason("cannot replace " + path, error));
    }
    // Appending from here on, as in shifts/.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_APPEND);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return std::make_unique<RecordWriter>(fd, path);
}

}  // namespace quillory
