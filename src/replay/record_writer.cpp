/*
 * Gathers the answers of a shift as text and puts them on disk in batches. An answer waits first
 * in a run of equal bodies, then as a line in buffer_, and reaches the descriptor only in flush(),
 * which counts the bytes written and lets settle() decide whether a created file has become the
 * record. header() has to come before the first answer. An fd_ of -1 marks a writer that failed or
 * finished, and the recording calls then return at once.
 */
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

// "2026-12-25-0142": the local date and time of the start.
std::string stemOf(std::time_t started) {
    std::tm local{};
    localtime_r(&started, &local);
    char stem[64];
    std::snprintf(stem, sizeof stem, "%04d-%02d-%02d-%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return stem;
}

}  // namespace

// Leaves fd_ at -1. reason_ copies failure_, since the parameter has been moved from by then; this
// relies on failure_ being declared before reason_.
RecordWriter::RecordWriter(std::string failure, std::string name)
    : name_(std::move(name)), kept_(false), failure_(std::move(failure)), reason_(failure_) {}

// With created_ empty and kept_ true, neither settle() nor fail() renames or removes the given
// file.
RecordWriter::RecordWriter(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

RecordWriter::RecordWriter(int fd, std::string name, std::string created)
    : fd_(fd), name_(std::move(name)), created_(std::move(created)), kept_(false) {}

// Without finish() the pending answers still go out, but no "end" line does.
RecordWriter::~RecordWriter() {
    flush();
    if (fd_ >= 0) ::close(fd_);
    if (!kept_ && !created_.empty()) ::unlink(created_.c_str());
}

// The test for 0 matters when no header was written: headerBytes_ is then 0 too, and an empty file
// would otherwise be renamed over the target.
void RecordWriter::settle() {
    if (kept_ || created_.empty() || written_ == 0 || written_ < headerBytes_) return;
    if (created_ != name_ && ::rename(created_.c_str(), name_.c_str()) != 0) {
        fail("cannot replace " + name_, errno);
        return;
    }
    kept_ = true;
}

// The first reason wins, because one flush() can come here twice: from settle() when the rename
// fails, then for its own write error.
void RecordWriter::fail(const std::string& what, int error) {
    if (failure_.empty()) {
        failure_ = quillory::reason(what, error);
        reason_ = std::strerror(error);
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    minuteEnds_.clear();
    // A record without its whole header is no record: what was there before stays.
    if (!kept_ && !created_.empty()) {
        ::unlink(created_.c_str());
        created_.clear();
    }
}

void RecordWriter::header(const RecordHeader& header) {
    if (fd_ < 0) return;
    buffer_ += headerText(header);
    // Taken before flush(), which empties buffer_.
    headerBytes_ = written_ + buffer_.size();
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

void RecordWriter::minute(int64_t atMs, std::string_view body, int clock) {
    if (fd_ < 0) return;
    answer(atMs, body);
    endRun();
    // The run was just ended, so the buffer's size is the offset right after this minute's line.
    minuteEnds_.emplace_back(buffer_.size(), clock);
}

void RecordWriter::flush() {
    if (fd_ < 0) return;
    endRun();
    size_t done = 0;
    int error = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno and could repeat forever, so it counts as a full
        // disk.
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    written_ += done;
    // With minute lines ending at 40 and 90 and 60 bytes written, only the first one's clock is
    // taken.
    for (const auto& [end, clock] : minuteEnds_)
        if (end <= done) lastMinute_ = clock;
    minuteEnds_.clear();
    // Has to come before fail(). If a header has 120 bytes and the disk fills after 150, settle()
    // marks the file as kept and fail() leaves it, cut short; after only 100 bytes, fail() removes
    // it.
    settle();
    if (error != 0) {
        fail("writing " + name_ + " failed", error);
        return;
    }
    buffer_.clear();
}

void RecordWriter::finish(int64_t atMs) {
    if (fd_ < 0) return;
    answer(atMs, "end");
    flush();
    if (fd_ >= 0 && ::close(fd_) != 0) {
        // Cleared first so that fail() does not close the same descriptor again.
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
        return std::make_unique<RecordWriter>(reason("cannot create " + directory + "/", errno),
                                              directory + "/" + stemOf(started) + ".rec");
    const std::string stem = stemOf(started);
    for (int k = 1; k <= mostSameMinute; ++k) {
        std::string name = directory + "/" + stem;
        if (k > 1) {
            name += '-';
            name += std::to_string(k);
        }
        name += ".rec";
        // O_EXCL makes the check and the creation one step: if the plain name and -2 exist, both
        // opens give EEXIST and -3 is tried.
        const int fd = ::open(
            name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) return std::make_unique<RecordWriter>(fd, name, name);
        // Another error would not go away with a different number.
        if (errno != EEXIST)
            return std::make_unique<RecordWriter>(reason("cannot create " + name, errno), name);
    }
    return std::make_unique<RecordWriter>("too many records in " + directory + "/ for " + stem);
}

bool recordTargetAcceptable(const std::string& path, std::string& why) {
    if (path.empty()) {
        why = "--record needs a file name";
        return false;
    }
    struct stat st {};
    // lstat looks at a symbolic link itself, not at its target. ENOENT also covers a missing
    // parent directory, which only shows when openNamedRecord() tries to create the file.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        why = reason("cannot record to " + path, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        const char* kind = S_ISDIR(st.st_mode)   ? "it is a directory, "
                           : S_ISLNK(st.st_mode) ? "it is a symbolic link, "
                                                 : "it is ";
        why = "cannot record to " + path + ": " + kind + "not a regular file";
        return false;
    }
    return true;
}

std::unique_ptr<RecordWriter> openNamedRecord(const std::string& path) {
    // mkstemp fills in the X's in place, and staying in the directory of `path` lets settle()
    // rename within one file system.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return std::make_unique<RecordWriter>(reason("cannot create " + path, errno), path);
    ::fchmod(fd, 0644);
    // Appending from here on, as in shifts/.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_APPEND);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return std::make_unique<RecordWriter>(fd, path, temporary);
}

}  // namespace quillory
