#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "replay/record.h"

namespace quillory {

// Appends a record line by line with write(2), so that a program that is killed leaves
// whole lines up to its last flush. Lines are kept until flush(); a run of the same answer
// becomes one line with its count. Once a write fails, nothing more is written and
// failure() says why: the game goes on exactly as without a record.
class RecordWriter {
  public:
    // A writer that writes nothing and says why.
    explicit RecordWriter(std::string failure);
    // Takes the open file descriptor, shown as `name`.
    RecordWriter(int fd, std::string name);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    void header(const RecordHeader& header);
    void answer(int64_t atMs, std::string_view body);
    // Writes out everything kept.
    void flush();
    // The program's end: "end", flushed, closed.
    void finish(int64_t atMs);

    bool writing() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }
    const std::string& failure() const { return failure_; }

  private:
    void endRun();
    void fail(const std::string& what, int error);

    int fd_ = -1;
    std::string name_;
    std::string failure_;
    std::string buffer_;
    std::string runBody_;
    int64_t runAt_ = 0;
    int64_t lastAt_ = -1;  // the time of the last line written
    uint32_t runCount_ = 0;
};

// The local date and time as the header gives it: "2026-12-25 01:42".
std::string startedText(std::time_t when);

// The record of a shift in shifts/ (created when missing), named by the local date and time
// of the start: shifts/2026-12-25-0142.rec, or -2, -3 ... for another one in the same
// minute. Never replaces a file.
std::unique_ptr<RecordWriter> openShiftRecord(std::time_t started,
                                              const std::string& directory = "shifts");

// --record FILE: whether FILE may be used (it is missing or a regular file); otherwise
// why not.
bool recordTargetAcceptable(const std::string& path, std::string& why);
// A new record that takes the place of FILE at once: written beside it and renamed over it,
// so that FILE is never left half replaced.
std::unique_ptr<RecordWriter> openNamedRecord(const std::string& path);

}  // namespace quillory
