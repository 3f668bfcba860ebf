// The reader of shift records, and the replay of what it accepts: any bytes are read
// strictly, and a record that is read is played on the headless replay platform to its end,
// to the end of the record, or to the first answer that does not fit the game. Nothing may
// crash, hang or leave the railway broken.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz_support.h"
#include "replay/daily_shift.h"
#include "replay/record.h"
#include "replay/replay.h"

using namespace quillory;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > largestRecord) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Record record;
    RecordError error;
    if (!parseRecord(text, record, error)) {
        if (error.what.empty()) fuzz::fail("a record refused without a reason");
        return 0;
    }
    RecordCursor cursor(record, "fuzz.rec");
    ReplayPlatform platform(cursor);
    ReplayFiles files(cursor);
    Random random;
    auto game = std::make_unique<Game>(platform, random, files);
    game->observers.push_back(&platform);
    prepareGameFor(record.header, *game);
    try {
        runGame(*game, record.header.seed);
        cursor.expectEnd();
    } catch (const RecordEnded&) {
    } catch (const ReplayError&) {
    }
    fuzz::checkState(game->railway, "after the replay");
    return 0;
}
