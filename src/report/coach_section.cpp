// "Where the points went": the trains that lost the most, the minute their trouble began
// and what the autopilot would have done from there, in words.
#include "report/escape.h"
#include "report/page_sections.h"
#include "report/place_names.h"

namespace quillory::report_page {

namespace {

using namespace report_text;

// A block as the coach names it: a station's track by the code the player types, anything
// else as the table names it.
std::string shortPlace(const ShiftHistory& h, const LinePlan& plan, int block) {
    // Only 1 to blockCapacity may index plan.blocks; any other number goes to placeName.
    if (block >= 1 && block <= blockCapacity) {
        const BlockPlace& place = plan.blocks[static_cast<size_t>(block)];
        if (place.station >= 0 && !plan.stations[static_cast<size_t>(place.station)].row) {
            std::string code = placeCode(h, block);
            // Only a to z are raised, whatever the locale; digits and other bytes stay.
            for (char& c : code)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            return code;
        }
    }
    return placeName(h, plan, block);
}

// The same test as in shortPlace, so "ran through" in coachDid goes with a track named by its
// code. A station with `row` set does not count.
bool isStationTrack(const LinePlan& plan, int block) {
    if (block < 1 || block > blockCapacity) return false;
    const BlockPlace& place = plan.blocks[static_cast<size_t>(block)];
    return place.station >= 0 && !plan.stations[static_cast<size_t>(place.station)].row;
}

}  // namespace

// The run a note speaks of, or nullptr if its index is outside the history. The sign is tested
// before the cast, which would turn -1 into a huge index. The pointer leads into h and lasts no
// longer than its runs.
const TrainRun* coachedRun(const ShiftHistory& h, const CoachNote& note) {
    if (note.run < 0 || static_cast<size_t>(note.run) >= h.runs().size()) return nullptr;
    return &h.runs()[static_cast<size_t>(note.run)];
}

std::string coachDid(const ShiftHistory& h, const LinePlan& plan, const CoachNote& note) {
    const TrainRun* run = coachedRun(h, note);
    if (run == nullptr) return {};
    // minutes[0] belongs to run->first: with first 300, minute 312 is entry 12. A minute before
    // the run or after its last entry has no state to tell.
    const int at = note.minute - run->first;
    if (at < 0 || static_cast<size_t>(at) >= run->minutes.size()) return "was not on the line";
    const RunMinute& m = run->minutes[static_cast<size_t>(at)];
    const std::string where = shortPlace(h, plan, m.block);
    switch (m.state) {
    case RunState::WaitingOrders:
        return "stood at " + where + " waiting for orders";
    case RunState::Standing:
        return "stood at " + where;
    case RunState::Outside:
        return "waited " + where;
    case RunState::HeldOutside:
        return "was held " + where;
    // Running leaves the switch because its wording depends on the kind of place, which is sorted
    // out below.
    case RunState::Running:
        break;
    }
    if (isStationTrack(plan, m.block)) return "ran through " + where;
    // Null for a block number out of range, which then ends in the plain "ran" with whatever
    // placeName gives.
    const BlockPlace* place = m.block >= 1 && m.block <= blockCapacity
                                  ? &plan.blocks[static_cast<size_t>(m.block)]
                                  : nullptr;
    if (place != nullptr && place->station >= 0) return "ran into " + where;  // a yard
    return "ran " + where;
}

std::string coachWould(const ShiftHistory& h, const CoachNote& note) {
    const TrainRun* run = coachedRun(h, note);
    // A moveTrain of 0 stands for no move at all, so the move's other fields are not read.
    if (note.moveTrain == 0) return "waiting";
    std::string move = "moving ";
    // "it" works only when the move is for the train the sentence is about; another train, or a
    // note without a run, is named in full with where it starts.
    if (run != nullptr && note.moveTrain == run->train)
        move += "it to " + note.moveTo;
    else
        move += note.moveSymbol + " from " + note.moveFrom + " to " + note.moveTo;
    // A move in the note's own minute needs no waiting clause; a later one is put after the wait.
    if (note.moveMinute <= note.minute) return move;
    return "waiting until " + minuteText(note.moveMinute) + " and " + move;
}

std::string coachSentence(const ShiftHistory& h, const LinePlan& plan, const CoachNote& note) {
    const TrainRun* run = coachedRun(h, note);
    if (run == nullptr) return {};
    const std::string points = std::to_string(note.points);
    // Without a found minute, only the symbol and the points are used; the note's minute, move and
    // saving are left out.
    if (!note.found)
        return run->symbol + " lost " + points +
               " points: from none of the minutes tried would the autopilot have saved half "
               "of them";
    return "At " + minuteText(note.minute) + " " + run->symbol + " " + coachDid(h, plan, note) +
           "; " + coachWould(h, note) + " then saves about " + std::to_string(note.saves) +
           " of its " + points + " points";
}

void writeCoach(std::string& out, const ShiftHistory& h, const LinePlan& plan,
                const std::vector<CoachNote>& coach) {
    out += "<section class=\"coach\"><h2>Where the points went</h2><p class=\"note\">The "
           "trains that lost the most. For each, the record was played again to a minute and "
           "the autopilot played on from there with its own moves: the minute named is the "
           "last before the train was charged from which it would have lost at most half of "
           "the points (a minute later it no longer would), and what it did first.</p><ol>";
    for (const CoachNote& note : coach) {
        const TrainRun* run = coachedRun(h, note);
        // A note without a run is passed over whole, so the list gets no empty item.
        if (run == nullptr) continue;
        out += run->isSF ? "<li class=\"rsf\">" : "<li class=\"rsp\">";
        // Escaped once, here, as a whole: coachSentence must therefore return plain text, or its
        // marks would be escaped twice.
        appendHtml(out, coachSentence(h, plan, note));
        out += "</li>";
    }
    out += "</ol></section>";
}

}  // namespace quillory::report_page
