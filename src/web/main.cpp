// The game in a web page: the shift played with the page's platform and files, recorded
// as in the terminal, and the summary handed to the page at the end.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/session.h"
#include "app/watched_replay.h"
#include "core/game.h"
#include "display/primitives.h"
#include "history/shift_history.h"
#include "replay/daily_shift.h"
#include "replay/record.h"
#include "replay/record_writer.h"
#include "replay/recording.h"
#include "replay/replay.h"
#include "web/storage_files.h"
#include "web/web_platform.h"

namespace {

using namespace quillory;

// clang-format off
// The seed the page was opened with (index.html?seed=N), as the text it was given; empty
// for none. Seeds are 64-bit, so they stay text until the command line's parser reads them.
EM_JS(char*, jsSeedText, (), {
    const text = Module.web.seedText();
    const size = lengthBytesUTF8(text) + 1;
    const at = _malloc(size);
    stringToUTF8(text, at, size);
    return at;
});
// The daily shift of the board's ticket, when the page plays one: its day, its seed (in
// decimal) and its ticket, a line each; empty for any other shift.
EM_JS(char*, jsDailyText, (), {
    const text = Module.web.dailyText();
    const size = lengthBytesUTF8(text) + 1;
    const at = _malloc(size);
    stringToUTF8(text, at, size);
    return at;
});
EM_JS(void, jsRemoveFile, (const char* name), {
    Module.web.storage.remove(UTF8ToString(name));
});
EM_JS(void, jsShiftEnded, (const char* summary, const char* record, const char* report,
                          size_t reportLength), {
    Module.web.shiftEnded(UTF8ToString(summary), UTF8ToString(record),
                          UTF8ToString(report, reportLength));
});
EM_JS(void, jsRecordStarted, (const char* record), {
    Module.web.recordStarted(UTF8ToString(record));
});
EM_JS(void, jsFailed, (const char* what), { Module.web.failed(UTF8ToString(what)); });
// The record the page was opened to replay (a file of the page's memory), or empty.
EM_JS(char*, jsReplayFile, (), {
    const text = Module.web.replayFile();
    const size = lengthBytesUTF8(text) + 1;
    const at = _malloc(size);
    stringToUTF8(text, at, size);
    return at;
});
// clang-format on

// The records of the page's shifts, in the page's memory until the page keeps them.
constexpr const char* recordFolder = "/shifts";

std::string takeText(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// A replay watched in the page at the recorded pace, which the watcher's keys change as
// in the terminal. At full speed the page is let to draw and take keys once a frame.
class PagePace : public ReplayPace {
  public:
    explicit PagePace(web::WebPlatform& page) : page_(page), watched_(page) {}

    void present(const Screen& screen) override { watched_.present(screen); }
    void until(int64_t recordMs, const Screen* screen) override {
        watched_.until(recordMs, screen);
        const int64_t now = page_.nowMs();
        if (now - lastYield_ >= frameMs) {
            page_.yieldToPage();
            lastYield_ = page_.nowMs();
        }
    }
    void toneOn(int hertz) override { watched_.toneOn(hertz); }
    void toneOff() override { watched_.toneOff(); }

  private:
    static constexpr int64_t frameMs = 16;
    web::WebPlatform& page_;
    WatchedPace watched_;
    int64_t lastYield_ = 0;
};

// Says so on the message line of the last screen.
void showRecordEnd(web::WebPlatform& page, const Screen& last) {
    page.present(recordEndScreen(last));
}

int replayInPage(const std::string& fileName) {
    Record record;
    std::string error;
    if (!loadRecord(fileName, record, error)) {
        jsFailed(error.c_str());
        return 1;
    }
    web::WebPlatform page;
    PagePace pace(page);
    const WatchedReplay watched = watchReplay(record, fileName, pace);
    if (!watched.stopped) showRecordEnd(page, watched.last);
    const std::string summary = summaryText(watched.outcome);
    jsShiftEnded(summary.c_str(), "", "", 0);
    return 0;
}

// The day, the seed and the ticket of the board's daily shift, as the page was given them
// (checked as a record's header checks them); false with the reason when they do not fit.
bool readDaily(const std::string& text, std::string& day, std::string& seed, std::string& ticket,
               std::string& why) {
    std::istringstream lines(text);
    std::string rest;
    if (!std::getline(lines, day) || !std::getline(lines, seed) || !std::getline(lines, ticket) ||
        std::getline(lines, rest) || !isDayText(day) || !isTicketText(ticket) || seed.empty()) {
        why = "the board's ticket does not fit the game";
        return false;
    }
    return true;
}

int playInPage() {
    std::string seedText = takeText(jsSeedText());
    std::string day;
    std::string ticket;
    const std::string dailyText = takeText(jsDailyText());
    if (!dailyText.empty()) {
        std::string why;
        if (!readDaily(dailyText, day, seedText, ticket, why)) {
            jsFailed(why.c_str());
            return 2;
        }
    }
    std::optional<uint64_t> seed;
    if (!seedText.empty()) {
        const CommandLine command = parseCommandLine({"--seed", seedText});
        if (command.action == CommandLine::Action::Misuse) {
            jsFailed(command.error.c_str());
            return 2;
        }
        seed = command.seed;
    }
    const std::time_t started = std::time(nullptr);
    std::unique_ptr<RecordWriter> writer = openShiftRecord(started, recordFolder);
    web::WebPlatform page;
    web::StorageFiles storage;
    const uint64_t shiftSeed = seed ? *seed : page.clockSeed();

    RecordHeader header;
    header.program = QUILLORY_VERSION;
    header.started = startedText(started);
    header.seed = shiftSeed;
    // The board's daily shift is recorded as the terminal's --daily records it.
    if (!day.empty()) markDaily(header, day, ticket);
    RecordingPlatform recording(page, *writer, header);
    RecordingFiles recordedFiles(storage, *writer, recording);
    LastReadFiles files(recordedFiles);
    if (writer->writing()) jsRecordStarted(writer->name().c_str());

    Random random;
    auto game = std::make_unique<Game>(recording, random, files);
    game->observers.push_back(&recording);
    ShiftHistory history;
    ShiftOutcome outcome;
    outcome.playedAt = startedText(started);
    if (!day.empty()) {
        makeDailyShift(*game, day);
        outcome.daily = day;
    }
    playShift(*game, shiftSeed, files, outcome, &history);
    outcome.dispatcher = personDispatched;
    recording.finish();
    // As in the terminal: a continued daily shift that was not saved again is over, and the
    // next daily shift of the day starts afresh.
    if (!game->dailySave.empty() && outcome.continuedFrom == game->dailySave &&
        !game->positionSaved)
        jsRemoveFile(game->dailySave.c_str());

    std::string report;
    if (!writer->failure().empty()) {
        outcome.record = "Record: not written (" + writer->failure() + ")";
    } else {
        outcome.record = recordLine(writer->name());
        outcome.report = "Report: " + reportNameFor(writer->name());
        report = shiftReportPage(history, outcome);
    }
    const std::string summary = summaryText(outcome);
    jsShiftEnded(summary.c_str(), writer->failure().empty() ? writer->name().c_str() : "",
                 report.data(), report.size());
    return 0;
}

}  // namespace

// Runs a record headless to its end, as `quillory --replay FILE --check` does, and gives
// its summary (or the reason it does not fit the game). The record is a file of the page's
// memory; the text returned is the caller's to free.
extern "C" EMSCRIPTEN_KEEPALIVE char* quillory_check_record(const char* fileName) {
    std::ostringstream out;
    std::ostringstream err;
    try {
        checkRecord(fileName, out, err);
    } catch (const std::exception& failure) {
        err << "quillory: " << failure.what() << "\n";
    }
    const std::string text = out.str() + err.str();
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

int main() {
    try {
        const std::string replayFile = takeText(jsReplayFile());
        if (!replayFile.empty()) return replayInPage(replayFile);
        return playInPage();
    } catch (const std::exception& failure) {
        jsFailed(failure.what());
    } catch (...) {
        jsFailed("unexpected error");
    }
    return 1;
}
