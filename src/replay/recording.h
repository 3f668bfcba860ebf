#pragma once
#include <cstdint>
#include <optional>

#include "model/shift_observer.h"
#include "platform/files.h"
#include "platform/forwarding_platform.h"
#include "replay/record.h"
#include "replay/record_writer.h"

namespace quillory {

// In front of the real platform: passes every call through and writes down every answer
// the game gets, in the order it asks, with the time. Before every wait that can block
// in the terminal the record is flushed, so that a program ended there (a signal, a hang-up)
// leaves its record up to that wait; in front of a platform whose waits take no real time
// (headless) it is written at the end. As an observer of the shift it writes the hash of the
// railway at the end of every minute.
class RecordingPlatform : public ForwardingPlatform, public ShiftObserver {
  public:
    // Completes the header (the first clock reading, what the terminal reports) and writes it.
    RecordingPlatform(Platform& inner, RecordWriter& writer, RecordHeader header);

    const RecordHeader& header() const { return header_; }
    // Milliseconds since the start, on the inner platform's clock.
    int64_t elapsedMs() { return inner_.nowMs() - header_.clockBase; }
    // The program's end: the last line and the close.
    void finish() { writer_.finish(elapsedMs()); }
    // A note of who dispatches from the game's minute on: no answer, only for the summary.
    void noteDispatcher(bool autopilot, int minute);

    bool waitForInput(const Screen& screen, int ms) override;
    void delayMs(const Screen& screen, int ms) override;
    bool keyWaiting() override;
    int readKey(const Screen& screen) override;
    bool clickWaiting() override;
    std::optional<Click> takeClick() override;
    int64_t nowMs() override;
    uint64_t clockSeed() override;

    void endOfMinute(const Railway& railway) override;

  private:
    void write(int64_t atMs, char code, int64_t value);

    RecordWriter& writer_;
    RecordHeader header_;
    bool realTime_ = true;  // the inner platform's waits take real time
};

// In front of the game's files: every read with what it found, every write with its outcome.
class RecordingFiles : public Files {
  public:
    RecordingFiles(Files& inner, RecordWriter& writer, RecordingPlatform& clock)
        : inner_(inner), writer_(writer), clock_(clock) {}

    ReadStatus read(const std::string& name, size_t maxBytes, std::string& contents) override;
    bool replace(const std::string& name, const std::string& contents) override;
    AppendStatus append(const std::string& name, const std::string& text) override;

  private:
    Files& inner_;
    RecordWriter& writer_;
    RecordingPlatform& clock_;
};

}  // namespace quillory
