#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "model/shift_observer.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "replay/record.h"

namespace quillory {

// The record does not fit the game: "FILE: line N: what".
struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The record stops before the game does (the program that made it was killed).
struct RecordEnded : std::exception {
    const char* what() const noexcept override { return "the record ends here"; }
};
// The watcher stopped the replay.
struct ReplayStopped : std::exception {
    const char* what() const noexcept override { return "the replay was stopped"; }
};

// The answers of a record, taken one by one in order.
class RecordCursor {
  public:
    RecordCursor(const Record& record, std::string fileName)
        : record_(record), fileName_(std::move(fileName)) {}

    // The next answer, which must be of the kind the game asks for (`what` names it).
    const Answer& take(AnswerKind kind, const char* what);
    // The game has come to its end: the record must have nothing more than its "end".
    void expectEnd();
    [[noreturn]] void mismatch(const Answer& answer, const std::string& what) const;

    const Record& record() const { return record_; }
    const std::string& fileName() const { return fileName_; }
    // Answers taken so far, counting each repeat.
    int64_t taken() const { return taken_; }
    // Who dispatched from which minute on, as the record noted it so far.
    struct DispatcherNote {
        bool autopilot = false;
        int minute = 0;
    };
    const std::vector<DispatcherNote>& dispatchers() const { return dispatchers_; }
    // Called with every answer as it is taken, before the game has it: a soak run compares
    // the state of the game there with that of the run that made the record.
    std::function<void(const Answer&)> onAnswer;

  private:
    void skipNotes();

    const Record& record_;
    std::string fileName_;
    std::vector<DispatcherNote> dispatchers_;
    size_t index_ = 0;
    uint32_t repeatsTaken_ = 0;
    int64_t taken_ = 0;
};

// How a replay keeps time and shows its screens; without one the record is run at full
// speed and nothing is shown.
class ReplayPace {
  public:
    virtual ~ReplayPace() = default;
    virtual void present(const Screen& screen) = 0;
    // Holds the answer due at recordMs until its time has come at the replay's pace.
    // (screen: what a blocking call shows while it waits; nullptr: the last one shown).
    virtual void until(int64_t recordMs, const Screen* screen) = 0;
    virtual void toneOn(int hertz) = 0;
    virtual void toneOff() = 0;
};

// The platform of a replay: every answer comes from the record, and a call the record does
// not have next is a ReplayError. As an observer of the shift it compares the railway with
// the record at the end of every minute.
class ReplayPlatform : public Platform, public ShiftObserver {
  public:
    ReplayPlatform(RecordCursor& cursor, ReplayPace* pace = nullptr)
        : cursor_(cursor), header_(cursor.record().header), pace_(pace) {}

    // Called at every present, for tests that compare the screens.
    std::function<void(const Screen&)> onPresent;

    void present(const Screen& screen) override;
    bool waitForInput(const Screen& screen, int ms) override;
    void delayMs(const Screen& screen, int ms) override;
    bool keyWaiting() override;
    int readKey(const Screen& screen) override;
    bool clickWaiting() override;
    std::optional<Click> takeClick() override;
    int64_t nowMs() override;
    uint64_t clockSeed() override;
    void toneOn(int hertz) override;
    void toneOff() override;
    bool hasColour() override { return header_.colour; }
    bool hasMouse() override { return header_.mouse; }

    void endOfMinute(const Railway& railway) override;

  private:
    const Answer& take(AnswerKind kind, const char* what, const Screen* screen);

    RecordCursor& cursor_;
    const RecordHeader& header_;
    ReplayPace* pace_;
};

// The files of a replay: nothing is read or written; the outcomes come from the record.
class ReplayFiles : public Files {
  public:
    explicit ReplayFiles(RecordCursor& cursor) : cursor_(cursor) {}

    ReadStatus read(const std::string& name, size_t maxBytes, std::string& contents) override;
    bool replace(const std::string& name, const std::string& contents) override;
    AppendStatus append(const std::string& name, const std::string& text) override;

  private:
    const Answer& take(AnswerKind kind, const char* what, const std::string& name);
    RecordCursor& cursor_;
};

// The pace of a replay in the terminal: the recorded pace, which the watcher's keys change.
// Space pauses and resumes, + and - make it faster and slower (from an eighth of the
// recorded pace to as fast as the terminal takes it), Q stops it (ReplayStopped). The
// watcher's keys and clicks never reach the game. Where the game offers the player a move
// the message line shows the replay's mode and keys instead, and a paused replay says so.
class WatchedPace : public ReplayPace {
  public:
    explicit WatchedPace(Platform& terminal) : terminal_(terminal) {}

    void present(const Screen& screen) override;
    void until(int64_t recordMs, const Screen* screen) override;
    void toneOn(int hertz) override { terminal_.toneOn(hertz); }
    void toneOff() override { terminal_.toneOff(); }

    // Eighths of the recorded pace; 0 is as fast as the terminal takes it.
    int speed() const;
    bool paused() const { return paused_; }

    // The game's screen as the watcher is shown it.
    Screen seen(const Screen& screen) const;

  private:
    // Takes the watcher's keys that are waiting.
    void watch(const Screen& screen);
    int64_t reached(int64_t now) const;
    void mark(int64_t now);

    Platform& terminal_;
    size_t speedIndex_ = 3;  // the recorded pace
    bool paused_ = false;
    bool started_ = false;
    int64_t recordAt_ = 0;
    int64_t realAt_ = 0;
    Screen shown_;
};

// The last screen with "The record ends here" on its message line.
Screen recordEndScreen(const Screen& last);
// The end of a replay in the terminal: "The record ends here" on the message line of the
// last screen, until a key or a click given after it is shown (keys typed ahead, such as the
// watcher's + and -, are let go first).
void showRecordEnd(Platform& terminal, const Screen& last);

}  // namespace quillory
