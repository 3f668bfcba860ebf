// The data beside the picture: the history the page was drawn from, as JSON.
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "report/page_sections.h"
#include "report/place_names.h"

namespace quillory::report_page {

namespace {

// Keys stay in the order they are written.
using Json = nlohmann::ordered_json;

constexpr char stateLetters[] = {'R', 'S', 'W', 'E', 'H'};

// A distance down the side, to a tenth: a whole number is written as one.
Json tenths(double value) {
    const long long t = std::llround(value * 10);
    if (t % 10 == 0) return t / 10;
    return static_cast<double>(t) / 10.0;
}

// An object with room for its keys: the library's ordered objects copy every key each
// time they grow.
Json object(size_t keys) {
    Json o(Json::value_t::object);
    o.get_ref<Json::object_t&>().reserve(keys);
    return o;
}

// Appends a key the object does not hold yet, without first looking for it as the
// library's operator[] does.
template <typename Value> void add(Json& o, const char* key, Value&& value) {
    o.get_ref<Json::object_t&>().emplace_back(key, std::forward<Value>(value));
}

Json place(const ShiftHistory& h, int minute, int block) {
    Json p = object(4);
    add(p, "minute", minute);
    add(p, "time", minuteText(minute));
    add(p, "block", block);
    add(p, "place", placeCode(h, block));
    return p;
}

Json shiftPart(const ShiftHistory& h, const ReportHeading& heading) {
    Json shift;
    shift["seed"] = std::to_string(heading.seed);
    shift["continuedFrom"] = heading.continuedFrom.empty() ? Json() : Json(heading.continuedFrom);
    shift["playedAt"] = heading.playedAt;
    shift["shiftStart"] = h.shiftStart();
    shift["shiftEnd"] = h.shiftEnd();
    shift["from"] = h.startMinute();
    shift["to"] = h.endMinute();
    shift["fromTime"] = minuteText(h.startMinute());
    shift["toTime"] = minuteText(h.endMinute());
    return shift;
}

Json outcomePart(const ShiftHistory& h, const ReportHeading& heading) {
    const PointTotals totals = pointTotals(h);
    Json outcome;
    outcome["text"] = heading.outcome;
    outcome["points"] = heading.points;
    outcome["ended"] = !h.finished()                    ? "unfinished"
                       : h.howEnded() == ShiftEnd::Quit ? "quit"
                                                        : "end of shift";
    outcome["startScore"] = h.startScore();
    outcome["scoreAtStart"] = h.scoreAtStart();
    outcome["scoreAtEnd"] = h.finalScore();
    outcome["pointsLost"] = totals.lost;
    outcome["pointsGained"] = totals.gained;
    return outcome;
}

Json statesPart() {
    return {{"R", "running"},
            {"S", "standing, its timer running (work, uncoupling, drawing up)"},
            {"W", "waiting for orders"},
            {"E", "on its entry track"},
            {"H", "held outside: its first block was taken"}};
}

Json linePart(const LinePlan& plan, Json& stations) {
    Json bands = Json::array();
    bands.get_ref<Json::array_t&>().reserve(plan.bands.size());
    for (const PlanBand& band : plan.bands) {
        Json b = object(2);
        b["title"] = band.title;
        b["length"] = tenths(band.length);
        bands.push_back(std::move(b));
    }
    stations = Json::array();
    stations.get_ref<Json::array_t&>().reserve(plan.stations.size());
    for (const PlanStation& st : plan.stations) {
        Json s = object(8);
        s["name"] = st.name;
        s["code"] = st.code;
        s["band"] = st.band;
        s["from"] = tenths(st.lo);
        s["to"] = tenths(st.hi);
        s["position"] = tenths(st.mid());
        if (st.row) s["row"] = true;
        if (st.junction) s["junction"] = true;
        stations.push_back(std::move(s));
    }
    return bands;
}

Json runPart(const ShiftHistory& h, const TrainRun& run, const RunFacts& f) {
    Json r = object(22);
    add(r, "train", run.train);
    add(r, "symbol", run.symbol);
    add(r, "railroad", run.isSF ? "SF" : "SP");
    add(r, "class", std::string(className(run.trainClass)));
    add(r, "speedClass", run.speedClass);
    add(r, "from", run.originName);
    add(r, "to", run.destinationName);
    add(r, "eastbound", run.eastbound());
    add(r, "first", run.first);
    Json blocks = Json::array();
    auto& list = blocks.get_ref<Json::array_t&>();
    list.reserve(run.minutes.size());
    std::string states;
    states.reserve(run.minutes.size());
    for (const RunMinute& m : run.minutes) {
        list.emplace_back(m.block);
        states += stateLetters[static_cast<size_t>(m.state)];
    }
    add(r, "blocks", std::move(blocks));
    add(r, "states", std::move(states));
    add(r, "entered",
        f.entered < 0
            ? Json()
            : place(h, run.first + f.entered, run.minutes[static_cast<size_t>(f.entered)].block));
    if (f.entered == 0 && run.first == h.startMinute()) add(r, "onLineAtStart", true);
    add(r, "left", run.left ? place(h, run.leftAt, run.minutes.back().block) : Json());
    add(r, "end", run.left ? "left" : f.outsideAtEnd ? "outside" : "on the line");
    add(r, "waitingMinutes", f.waitMinutes);
    add(r, "minutesLost", f.lostMinutes);
    add(r, "heldMinutes", f.heldMinutes);
    add(r, "pointsLost", run.pointsLost);
    add(r, "pointsGained", run.pointsGained);
    return r;
}

Json changesPart(const ShiftHistory& h) {
    Json changes = Json::array();
    changes.get_ref<Json::array_t&>().reserve(h.scoreChanges().size());
    for (const ScoreChange& c : h.scoreChanges()) {
        Json change = object(6);
        add(change, "minute", shownMinute(h, c.minute));
        add(change, "time", minuteText(shownMinute(h, c.minute)));
        add(change, "points", c.points);
        add(change, "reason", trimmedReason(c.reason));
        add(change, "train", c.train);
        add(change, "run", c.run);
        changes.push_back(std::move(change));
    }
    return changes;
}

// Where the points went, note by note: the minute null where none was found.
Json coachPart(const ShiftHistory& h, const LinePlan& plan, const std::vector<CoachNote>& coach) {
    Json notes = Json::array();
    for (const CoachNote& note : coach) {
        const TrainRun* run = coachedRun(h, note);
        if (run == nullptr) continue;
        Json n = object(10);
        add(n, "train", run->train);
        add(n, "symbol", run->symbol);
        add(n, "run", note.run);
        add(n, "points", note.points);
        add(n, "minute", note.found ? Json(note.minute) : Json());
        add(n, "time", note.found ? Json(minuteText(note.minute)) : Json());
        add(n, "did", note.found ? Json(coachDid(h, plan, note)) : Json());
        add(n, "would", note.found ? Json(coachWould(h, note)) : Json());
        add(n, "saves", note.found ? Json(note.saves) : Json());
        add(n, "text", coachSentence(h, plan, note));
        notes.push_back(std::move(n));
    }
    return notes;
}

// The text as it stands in the script element: '<', '>' and '&' (which JSON allows only
// inside strings) as \u escapes, so that "</script" or "<!--" can never appear; DEL too.
void appendGuarded(std::string& out, const std::string& json) {
    out.reserve(out.size() + json.size() + 1024);
    // The dump escapes every control character, so a NUL is the end of the text.
    const char* at = json.c_str();
    const char* end = at + json.size();
    while (at < end) {
        const size_t plain = std::strcspn(at, "<>&\x7f");
        out.append(at, plain);
        at += plain;
        if (at >= end) break;
        switch (*at) {
        case '<':
            out += "\\u003c";
            break;
        case '>':
            out += "\\u003e";
            break;
        case '&':
            out += "\\u0026";
            break;
        case '\x7f':
            out += "\\u007f";
            break;
        default:  // never: the dump writes a NUL as \u0000
            out += "\\u0000";
        }
        ++at;
    }
}

}  // namespace

void writeJson(std::string& out, const ShiftHistory& h, const ReportHeading& heading,
               const LinePlan& plan, const std::vector<RunFacts>& facts) {
    // The data is one object, written a part at a time, each run by itself: the library's
    // values of one part are made, dumped and let go of while they are still in the cache,
    // where the whole data at once (some 12,000 values) is not. The keys are plain text
    // and the dump is compact, so the page is the same as the dump of the whole object.
    const auto append = [&out](const char* key, const Json& value) {
        out += ",\"";
        out += key;
        out += "\":";
        // Text that is not UTF-8 is replaced (U+FFFD), never thrown on.
        appendGuarded(out, value.dump(-1, ' ', false, Json::error_handler_t::replace));
    };
    out += "{\"format\":1";
    append("shift", shiftPart(h, heading));
    append("outcome", outcomePart(h, heading));
    append("states", statesPart());
    append("places", h.placeCodes());
    Json stations;
    append("bands", linePart(plan, stations));
    append("stations", stations);
    out += ",\"runs\":[";
    for (size_t r = 0; r < h.runs().size(); ++r) {
        if (r > 0) out += ',';
        Json run = runPart(h, h.runs()[r], facts[r]);
        appendGuarded(out, run.dump(-1, ' ', false, Json::error_handler_t::replace));
        // The library takes a value apart by moving every element through a stack of its
        // own; the long array of numbers is let go of first, which costs a fraction of that.
        run.at("blocks").get_ref<Json::array_t&>().clear();
    }
    out += ']';
    append("scoreChanges", changesPart(h));
    append("coach", coachPart(h, plan, heading.coach));
    out += '}';
}

}  // namespace quillory::report_page
