/*
 * Stands between the game and the real platform and files. A question from the game goes to inner_
 * first, then its result is handed to the writer as a short text body with the elapsed time, and
 * the game gets that result unchanged. The constructor writes the header, so it precedes every
 * answer recorded here. When waits take real time, the writer is flushed before a call that may
 * block, so what was recorded up to then is already written if the program is ended there.
 */
#include "replay/recording.h"

#include <charconv>
#include <cstdio>

#include "replay/railway_hash.h"

namespace quillory {

RecordingPlatform::RecordingPlatform(Platform& inner, RecordWriter& writer, RecordHeader header)
    : ForwardingPlatform(inner), writer_(writer), header_(std::move(header)) {
    // Asked of inner_ directly: this class's own nowMs() would record an "n" answer ahead of the
    // header.
    header_.clockBase = inner_.nowMs();
    header_.colour = inner_.hasColour();
    header_.mouse = inner_.hasMouse();
    realTime_ = inner_.waitsInRealTime();
    writer_.header(header_);
}

// The longest int64_t takes 20 characters, so code, space and number fill at most 22 of the 32
// bytes. to_chars adds no terminating zero, hence the explicit length.
void RecordingPlatform::write(int64_t atMs, char code, int64_t value) {
    char body[32];
    body[0] = code;
    body[1] = ' ';
    const auto r = std::to_chars(body + 2, body + sizeof body, value);
    writer_.answer(atMs, std::string_view(body, static_cast<size_t>(r.ptr - body)));
}

bool RecordingPlatform::waitForInput(const Screen& screen, int ms) {
    // The flush also ends the current run, so equal waits in real time stand on separate lines.
    // This wait's own answer stays in the writer until a later flush.
    if (realTime_) writer_.flush();
    const bool input = inner_.waitForInput(screen, ms);
    write(elapsedMs(), 'w', input ? 1 : 0);
    return input;
}

void RecordingPlatform::delayMs(const Screen& screen, int ms) {
    if (realTime_) writer_.flush();
    inner_.delayMs(screen, ms);
    writer_.answer(elapsedMs(), "d");
}

bool RecordingPlatform::keyWaiting() {
    const bool waiting = inner_.keyWaiting();
    write(elapsedMs(), 'p', waiting ? 1 : 0);
    return waiting;
}

int RecordingPlatform::readKey(const Screen& screen) {
    // Only a read that has to wait for the key can be where the program is ended.
    if (realTime_ && !inner_.keyWaiting()) writer_.flush();
    const int key = inner_.readKey(screen);
    write(elapsedMs(), 'k', key);
    return key;
}

bool RecordingPlatform::clickWaiting() {
    const bool waiting = inner_.clickWaiting();
    write(elapsedMs(), 'q', waiting ? 1 : 0);
    return waiting;
}

std::optional<Click> RecordingPlatform::takeClick() {
    const std::optional<Click> click = inner_.takeClick();
    if (!click) {
        writer_.answer(elapsedMs(), "c -");
    } else {
        char body[32];
        std::snprintf(body, sizeof body, "c %d %d", click->column, click->row);
        writer_.answer(elapsedMs(), body);
    }
    return click;
}

int64_t RecordingPlatform::nowMs() {
    const int64_t now = inner_.nowMs();
    // The line carries the reading as its distance from clockBase: 8731012 with a base of 8731002
    // is passed on as 10.
    writer_.answer(now - header_.clockBase, "n");
    return now;
}

uint64_t RecordingPlatform::clockSeed() {
    const uint64_t seed = inner_.clockSeed();
    char body[32] = "s ";
    // Does not go through write(), whose int64_t would turn a seed above 9223372036854775807
    // negative.
    const auto r = std::to_chars(body + 2, body + sizeof body, seed);
    writer_.answer(elapsedMs(), std::string_view(body, static_cast<size_t>(r.ptr - body)));
    return seed;
}

void RecordingPlatform::noteDispatcher(bool autopilot, int minute) {
    std::string body = autopilot ? "t autopilot " : "t you ";
    body += std::to_string(minute);
    writer_.answer(elapsedMs(), body);
}

void RecordingPlatform::endOfMinute(const Railway& railway) {
    char body[32];
    std::snprintf(body, sizeof body, "m %d %08x", static_cast<int>(railway.timeNow),
                  static_cast<unsigned>(railwayHash(railway)));
    // minute() instead of answer(), so that the writer can tell later whether this line got to
    // disk whole.
    writer_.minute(elapsedMs(), body, static_cast<int>(railway.timeNow));
}

ReadStatus RecordingFiles::read(const std::string& name, size_t maxBytes, std::string& contents) {
    const ReadStatus status = inner_.read(name, maxBytes, contents);
    std::string body = "r ";
    body += readStatusWord(status);
    body += ' ';
    appendQuoted(body, name);
    // The contents are recorded only for a successful read; for another status the line ends with
    // the name.
    if (status == ReadStatus::Ok) {
        body += ' ';
        appendQuoted(body, contents);
    }
    writer_.answer(clock_.elapsedMs(), body);
    return status;
}

// Only the outcome and the name are recorded, not the contents, since the outcome is all the game
// is answered.
bool RecordingFiles::replace(const std::string& name, const std::string& contents) {
    const bool done = inner_.replace(name, contents);
    std::string body = done ? "f ok " : "f failed ";
    appendQuoted(body, name);
    writer_.answer(clock_.elapsedMs(), body);
    return done;
}

AppendStatus RecordingFiles::append(const std::string& name, const std::string& text) {
    const AppendStatus status = inner_.append(name, text);
    std::string body = "a ";
    body += appendStatusWord(status);
    body += ' ';
    appendQuoted(body, name);
    writer_.answer(clock_.elapsedMs(), body);
    return status;
}

}  // namespace quillory
