#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "replay/record.h"

namespace quillory {

// Appends a record line by line with write(2), so that a program that is killed leaves
// whole lines up to its last flush. Lines are kept until flush(); a run of the same answer
// becomes one line with its count. Once a write fails, nothing more is written and
// failure() says why: the game goes on exactly as without a record.
//
// A record the writer created itself (openShiftRecord, openNamedRecord) is only left on disk
// once its whole header is there: until then a record of --record FILE is a file beside
// FILE, which takes FILE's place only then, and a record whose header could not be written
// is removed (FILE, if it was there, stays as it was).
class RecordWriter {
  public:
    // A writer that writes nothing and says why; `name` is the record it would have been.
    explicit RecordWriter(std::string failure, std::string name = {});
    // Takes the open file descriptor, shown as `name`.
    RecordWriter(int fd, std::string name);
    // Takes the descriptor of a file the writer made at `created` (the record's name, or a
    // file beside it that takes the name once the header is written).
    RecordWriter(int fd, std::string name, std::string created);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    void header(const RecordHeader& header);
    void answer(int64_t atMs, std::string_view body);
    // The answer line of the railway at the end of the game's minute `clock`.
    void minute(int64_t atMs, std::string_view body, int clock);
    // Writes out everything kept.
    void flush();
    // The program's end: "end", flushed, closed.
    void finish(int64_t atMs);

    bool writing() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }
    // Empty while all is well: "writing FILE failed: No space left on device".
    const std::string& failure() const { return failure_; }
    // The system's reason alone: "No space left on device".
    const std::string& reason() const { return reason_; }
    // After a failure: whether a record stands on disk nonetheless, cut short.
    bool cutShort() const { return !failure_.empty() && kept_; }
    // The clock of the last minute whose line is whole on disk; -1 before the first.
    int lastMinute() const { return lastMinute_; }

  private:
    void endRun();
    void fail(const std::string& what, int error);
    // Once the header is whole on disk, the created file becomes the record.
    void settle();

    int fd_ = -1;
    std::string name_;
    std::string created_;  // empty: the file was given, and is left as it is
    bool kept_ = true;     // the file on disk is (or will be, once settled) the record
    size_t written_ = 0;   // bytes on disk
    size_t headerBytes_ = 0;
    std::string failure_;
    std::string reason_;
    std::string buffer_;
    std::string runBody_;
    int64_t runAt_ = 0;
    int64_t lastAt_ = -1;  // the time of the last line written
    uint32_t runCount_ = 0;
    // Where in the buffer each minute's line ends, and its clock.
    std::vector<std::pair<size_t, int>> minuteEnds_;
    int lastMinute_ = -1;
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
// A new record that takes the place of FILE once its header is written: written beside it
// and renamed over it, so that FILE is never left half replaced, nor replaced at all by a
// record that could not be written.
std::unique_ptr<RecordWriter> openNamedRecord(const std::string& path);

}  // namespace quillory
