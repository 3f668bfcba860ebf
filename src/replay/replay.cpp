/*
 * Plays a record back in place of the real platform and files: ReplayPlatform and ReplayFiles
 * answer the game's calls with the next entry of the record instead of asking the machine. Both
 * must take from one RecordCursor, because their answers lie in a single sequence and a call out
 * of order is a mismatch. With a pace, the platform holds an answer until its recorded time has
 * come; file answers are given at once. WatchedPace turns the terminal's clock into record time
 * and reads the watcher's keys while it holds. Exceptions end a replay early.
 */
#include "replay/replay.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "movement/move_texts.h"
#include "platform/screen_layout.h"
#include "replay/railway_hash.h"

namespace quillory {

namespace {

const char* kindName(AnswerKind kind) {
    switch (kind) {
    case AnswerKind::Key:
        return "a key";
    case AnswerKind::KeyPoll:
        return "a look for a waiting key";
    case AnswerKind::ClickPoll:
        return "a look for a waiting click";
    case AnswerKind::Click:
        return "a click taken";
    case AnswerKind::Wait:
        return "a wait for input";
    case AnswerKind::Pause:
        return "a fixed pause";
    case AnswerKind::Clock:
        return "a reading of the clock";
    case AnswerKind::Seed:
        return "a seed from the clock";
    case AnswerKind::Read:
        return "a file read";
    case AnswerKind::Replace:
        return "a file written";
    case AnswerKind::Append:
        return "text added to a file";
    case AnswerKind::Minute:
        return "the end of a minute";
    case AnswerKind::Dispatcher:
        return "a note of who dispatches";
    case AnswerKind::End:
        return "the end of the program";
    }
    return "an answer";
}

// The clock of the shift as the game shows it: 0312.
std::string clockText(int time) {
    // The second modulo brings a negative time into the day: -5 becomes 1435, shown as 2355.
    const int t = ((time % 1440) + 1440) % 1440;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d", t / 60, t % 60);
    return text;
}

// Eighths of the recorded pace, slowest first; 0 is as fast as the terminal takes it.
constexpr std::array<int, 10> speeds = {1, 2, 4, 8, 16, 32, 64, 128, 512, 0};

}  // namespace

[[noreturn]] void RecordCursor::mismatch(const Answer& answer, const std::string& what) const {
    throw ReplayError(describe(fileName_, RecordError{answer.line, what}));
}

// Notes answer no call, so they are set aside before the next entry is looked at, and neither
// taken_ nor onAnswer sees them.
void RecordCursor::skipNotes() {
    const std::vector<Answer>& answers = record_.answers;
    while (index_ < answers.size() && answers[index_].kind == AnswerKind::Dispatcher) {
        const Answer& note = answers[index_++];
        dispatchers_.push_back({note.byAutopilot, static_cast<int>(note.value)});
    }
}

const Answer& RecordCursor::take(AnswerKind kind, const char* what) {
    const std::vector<Answer>& answers = record_.answers;
    skipNotes();
    if (index_ >= answers.size()) throw RecordEnded();
    const Answer& a = answers[index_];
    if (a.kind != kind) {
        if (a.kind == AnswerKind::End)
            mismatch(a, std::string("the program ends here in the record, but the game asks for ") +
                            what);
        mismatch(a,
                 std::string("the game asks for ") + what + ", the record has " + kindName(a.kind));
    }
    // One entry can stand for several equal answers: with a count of 3, two takes leave index_
    // where it is and the third moves it on and starts the repeats afresh.
    if (++repeatsTaken_ >= a.count) {
        ++index_;
        repeatsTaken_ = 0;
    }
    ++taken_;
    if (onAnswer) onAnswer(a);
    return a;
}

// A record that stops without its End passes as well. An entry with repeats left over still stands
// at index_, so it is reported as a mismatch.
void RecordCursor::expectEnd() {
    const std::vector<Answer>& answers = record_.answers;
    skipNotes();
    if (index_ >= answers.size()) return;
    const Answer& a = answers[index_];
    if (a.kind == AnswerKind::End) {
        ++index_;
        return;
    }
    mismatch(a, std::string("answers after the end of the program: the game has ended, the "
                            "record has ") +
                    kindName(a.kind));
}

// The cursor has already moved when the pace starts to hold the answer. Only readKey hands over a
// screen; for the other calls the pace falls back on the last one presented.
const Answer& ReplayPlatform::take(AnswerKind kind, const char* what, const Screen* screen) {
    const Answer& a = cursor_.take(kind, what);
    if (pace_) pace_->until(a.atMs, screen);
    return a;
}

void ReplayPlatform::present(const Screen& screen) {
    // onPresent gets the game's own screen, before the pace lays its marks over it.
    if (onPresent) onPresent(screen);
    if (pace_) pace_->present(screen);
}

bool ReplayPlatform::waitForInput(const Screen& screen, int ms) {
    // Shown before the answer is taken, since the pace holds it with no screen of its own and
    // would otherwise go on showing the previous one.
    present(screen);
    const Answer& a = take(AnswerKind::Wait, kindName(AnswerKind::Wait), nullptr);
    // A negative ms sets no limit and a recorded 0 means the time ran out, so the two together
    // cannot come from the same call.
    if (a.value == 0 && ms < 0) cursor_.mismatch(a, "a wait with no time limit cannot end by time");
    return a.value == 1;
}

// The length asked for is not compared: the pause lasts until the pace reaches the recorded time
// of its end.
void ReplayPlatform::delayMs(const Screen& screen, int) {
    present(screen);
    take(AnswerKind::Pause, kindName(AnswerKind::Pause), nullptr);
}

bool ReplayPlatform::keyWaiting() {
    return take(AnswerKind::KeyPoll, kindName(AnswerKind::KeyPoll), nullptr).value == 1;
}

int ReplayPlatform::readKey(const Screen& screen) {
    return static_cast<int>(take(AnswerKind::Key, kindName(AnswerKind::Key), &screen).value);
}

bool ReplayPlatform::clickWaiting() {
    return take(AnswerKind::ClickPoll, kindName(AnswerKind::ClickPoll), nullptr).value == 1;
}

std::optional<Click> ReplayPlatform::takeClick() {
    const Answer& a = take(AnswerKind::Click, kindName(AnswerKind::Click), nullptr);
    if (a.value == 0) return std::nullopt;
    return Click{a.column, a.row};
}

int64_t ReplayPlatform::nowMs() {
    // Recorded times count from the start of the program; adding the recorded base gives the game
    // the absolute reading it had then.
    return header_.clockBase + take(AnswerKind::Clock, kindName(AnswerKind::Clock), nullptr).atMs;
}

uint64_t ReplayPlatform::clockSeed() {
    return static_cast<uint64_t>(take(AnswerKind::Seed, kindName(AnswerKind::Seed), nullptr).value);
}

void ReplayPlatform::toneOn(int hertz) {
    if (pace_) pace_->toneOn(hertz);
}

void ReplayPlatform::toneOff() {
    if (pace_) pace_->toneOff();
}

// Minute and hash must both agree. The replay stops at the first minute that differs, so the cause
// lies after the last one that matched.
void ReplayPlatform::endOfMinute(const Railway& railway) {
    const Answer& a = take(AnswerKind::Minute, kindName(AnswerKind::Minute), nullptr);
    const uint32_t hash = railwayHash(railway);
    if (a.value == railway.timeNow && a.hash == hash) return;
    char text[160];
    std::snprintf(text, sizeof text,
                  "the railway differs from the record at %s (hash %08x here, %08x at %s in "
                  "the record)",
                  clockText(railway.timeNow).c_str(), static_cast<unsigned>(hash),
                  static_cast<unsigned>(a.hash), clockText(static_cast<int>(a.value)).c_str());
    cursor_.mismatch(a, text);
}

// Matching the kind is not enough for a file: the name must agree too. This goes straight to the
// cursor, so no pace delays it.
const Answer& ReplayFiles::take(AnswerKind kind, const char* what, const std::string& name) {
    const Answer& a = cursor_.take(kind, what);
    const std::string& recorded = cursor_.record().textOf(a.name);
    if (recorded != name)
        cursor_.mismatch(a, std::string("the game asks for ") + what + " of " + name +
                                ", the record has one of " + recorded);
    return a;
}

ReadStatus ReplayFiles::read(const std::string& name, size_t maxBytes, std::string& contents) {
    const Answer& a = take(AnswerKind::Read, kindName(AnswerKind::Read), name);
    const auto status = static_cast<ReadStatus>(a.value);
    // Cleared before the status is looked at, so a failed read leaves an empty string and not the
    // caller's old text.
    contents.clear();
    if (status != ReadStatus::Ok) return status;
    const std::string& text = cursor_.record().textOf(a.text);
    if (text.size() > maxBytes)
        cursor_.mismatch(a, "the file's text is longer than the game reads (" +
                                std::to_string(text.size()) + " bytes, at most " +
                                std::to_string(maxBytes) + ")");
    contents = text;
    return status;
}

bool ReplayFiles::replace(const std::string& name, const std::string&) {
    return take(AnswerKind::Replace, kindName(AnswerKind::Replace), name).value == 1;
}

AppendStatus ReplayFiles::append(const std::string& name, const std::string&) {
    return static_cast<AppendStatus>(
        take(AnswerKind::Append, kindName(AnswerKind::Append), name).value);
}

int WatchedPace::speed() const { return speeds[speedIndex_]; }

// Works on a copy, so the game's screen stays as it was. Without a prompt and without a pause it
// comes back unchanged.
Screen WatchedPace::seen(const Screen& screen) const {
    Screen out = screen;
    const bool prompt = messageLineStartsWith(screen, commandPrompt);
    if (!prompt && !paused_) return out;
    out.setBackground(0);
    if (prompt) {
        out.gotoXY(1, messageRow);
        out.clearToEndOfLine();
        out.setTextColour(15);
        out.write(paused_ ? "Replay paused" : "Replay");
        out.setTextColour(7);
        out.write(paused_ ? ": space resume, + faster, - slower, Q stop"
                          : ": space pause, + faster, - slower, Q stop");
    } else {
        // The game's own message stays; the mark goes below it, at the end of the row.
        static constexpr std::string_view mark = " Replay paused ";
        // Columns count from 1, so the 15 characters of the mark end exactly in the last one: on
        // 80 columns it starts at 66.
        out.gotoXY(Screen::columns + 1 - static_cast<int>(mark.size()), noticeRow);
        out.setTextColour(0);
        out.setBackground(7);
        out.write(mark);
    }
    // The writing above moved the cursor; it goes back to where the game left it.
    out.gotoXY(screen.cursorColumn(), screen.cursorRow());
    return out;
}

void WatchedPace::present(const Screen& screen) {
    // The game's screen is kept without the marks, because seen() must find the prompt in it again
    // when the pause or the screen is redrawn.
    shown_ = screen;
    terminal_.present(seen(screen));
}

// Record time at the real time `now`: with recordAt_ 1000 and speed 16, 250 ms later it is 1500.
// At speed 0 it stands at recordAt_.
int64_t WatchedPace::reached(int64_t now) const {
    return recordAt_ + (now - realAt_) * speed() / 8;
}

// Settles the time run so far at the old speed, so it must come before speedIndex_ or paused_
// changes. During a pause only realAt_ moves, which keeps the paused time out of the record's
// time.
void WatchedPace::mark(int64_t now) {
    if (!paused_ && speed() != 0) recordAt_ = reached(now);
    realAt_ = now;
}

void WatchedPace::watch(const Screen& screen) {
    while (terminal_.keyWaiting()) {
        const int key = terminal_.readKey(screen);
        const int64_t now = terminal_.nowMs();
        switch (key) {
        case ' ':
            mark(now);
            paused_ = !paused_;
            terminal_.present(seen(screen));
            break;
        case '+':
            mark(now);
            if (speedIndex_ + 1 < speeds.size()) ++speedIndex_;
            break;
        case '-':
            mark(now);
            if (speedIndex_ > 0) --speedIndex_;
            break;
        case 'q':
        case 'Q':
            throw ReplayStopped();
        default:
            break;
        }
    }
    // A click means nothing to the replay, but left waiting it could end the next wait at once.
    terminal_.takeClick();
}

void WatchedPace::until(int64_t recordMs, const Screen* screen) {
    const Screen& shown = screen ? *screen : shown_;
    // The first answer sets the clock, so the record time before it is not waited out.
    if (!started_) {
        started_ = true;
        recordAt_ = recordMs;
        realAt_ = terminal_.nowMs();
    }
    for (;;) {
        watch(shown);
        const int64_t now = terminal_.nowMs();
        // Tested before the time, so a pause holds even an answer already due. The key that ends
        // this wait is read by watch() in the next round.
        if (paused_) {
            terminal_.waitForInput(seen(shown), -1);
            continue;
        }
        if (speed() == 0 || reached(now) >= recordMs) {
            // Time overshot is dropped, not caught up: if 1030 was reached for an answer at 1000,
            // the count goes on from 1000. The maximum keeps record time from running backwards.
            recordAt_ = std::max(recordAt_, recordMs);
            realAt_ = now;
            return;
        }
        // Record time left, turned into real time: 100 ms at speed 4 give 201. The extra 1 makes
        // up for the division rounding down, and speed 0 has returned above, so nothing is divided
        // by zero.
        const int64_t left = (recordMs - reached(now)) * 8 / speed() + 1;
        terminal_.waitForInput(seen(shown), static_cast<int>(std::min<int64_t>(left, 1 << 30)));
    }
}

Screen recordEndScreen(const Screen& last) {
    Screen screen = last;
    screen.setTextColour(7);
    screen.setBackground(0);
    screen.gotoXY(1, messageRow);
    screen.clearToEndOfLine();
    screen.write("The record ends here");
    screen.setCursorVisible(false);
    return screen;
}

void showRecordEnd(Platform& terminal, const Screen& last) {
    const Screen screen = recordEndScreen(last);
    // What was typed before the end was shown is not the answer to it.
    terminal.present(screen);
    while (terminal.keyWaiting())
        terminal.readKey(screen);
    terminal.takeClick();
    terminal.waitForInput(screen, -1);
    // The key or click that ended the wait is taken too, so it does not stay behind in the
    // terminal.
    while (terminal.keyWaiting())
        terminal.readKey(screen);
    terminal.takeClick();
}

}  // namespace quillory
