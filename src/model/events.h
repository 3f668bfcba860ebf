#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quillory {

// What happened on the railway, as plain data, in the order it happened. The simulation
// changes the railway and reports; the presentation (message line, tones, pauses, the
// score log) and any observer take the reports afterwards.
enum class EventKind : uint8_t {
    PointsLost,     // points taken off the score; text: the reason
    PointsGained,   // bonus points; text: the reason
    RouteNotClear,  // the route asked for is taken: one point lost
    MoveRefused,    // the move breaks a rule; text: the message
    TrainEntered,   // a train came onto the line from its entry track (block: its first block)
    TrainArrived,   // a train reached the end of its run (block: where)
    TrainLeft,      // a train left the line (block: the track it left by)
    WorkStop,       // a train stopped for work (block: where; minutes: of work)
    HelpersCutOff,  // helpers came off the train (block: the train's track; helperSet)
};

struct Event {
    EventKind kind = EventKind::PointsLost;
    int16_t train = 0;  // 0: none
    int16_t block = 0;
    int16_t points = 0;  // PointsLost, PointsGained, RouteNotClear
    std::string text;
    int16_t minutes = 0;    // WorkStop: the minutes of work
    int16_t helperSet = 0;  // HelpersCutOff: the helper set that came off

    bool operator==(const Event&) const = default;
};

using Events = std::vector<Event>;

}  // namespace quillory
