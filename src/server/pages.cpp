/*
 * Builds the board's pages as complete HTML strings from view objects that the caller has already
 * filled; nothing is kept between calls. Each page is head(), a body put together piece by piece,
 * and foot, with small cell helpers shared by the two tables. Names, ratings and message texts go
 * through html() as they enter the markup, and head() escapes its title itself, so callers hand
 * over plain text.
 */
#include "server/pages.h"

#include "report/escape.h"

namespace quillory::server {

namespace {

using report_text::html;

// The class names are used by the tables below: n for numbers, line for the autopilot's row, empty
// for a table without shifts.
constexpr const char* style = R"(<style>
body{font-family:system-ui,sans-serif;margin:2em auto;max-width:60em;padding:0 1em;color:#1d2a33;background:#f7f5ef}
h1{font-size:1.6em;margin-bottom:.2em}
p.sub{color:#555;margin-top:0}
table{border-collapse:collapse;width:100%;background:#fff}
td:last-child,th:last-child{white-space:nowrap}
th,td{padding:.35em .6em;border-bottom:1px solid #ddd;text-align:left}
th{background:#2c4a5a;color:#fff;font-weight:600}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}
tr.line td{background:#fff6d8;font-style:italic}
a{color:#1f5f8b}
nav{margin:1em 0}
nav a{margin-right:1em}
.empty{color:#666;font-style:italic}
</style>)";

std::string head(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>" +
           html(title) + "</title>\n" + style + "\n</head>\n<body>\n";
}

constexpr const char* foot = "</body>\n</html>\n";

// The hour wraps at midnight: minute 1530 is hour 25 and minute 30, shown as 0130.
std::string clockOf(int minute) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d", minute / 60 % 24, minute % 60);
    return text;
}

// Returns markup, not text: escaping it again would show the dash as the letters of its entity.
std::string scoreCell(const Shift& s) {
    return s.rated ? std::to_string(s.score) + "%" : "&ndash;";
}

std::string ratingCell(const Shift& s) {
    if (s.rated) return html(s.rating);
    return "not rated (quit at " + clockOf(s.endClock) + ")";
}

// Needs the fixed layout shown below: characters 0 to 9 are the day and 11 to 15 the time, giving
// 2026-12-25 13:05 UTC. A text shorter than 11 characters would make substr throw.
std::string sentCell(int64_t ms) {
    const std::string t = timeText(ms);  // 2026-12-25T13:05:09Z
    return html(t.substr(0, 10) + " " + t.substr(11, 5)) + " UTC";
}

}  // namespace

// Writes a space as %20, so "A B" gives /player/A%20B; other characters stay as they are, and
// boardPage escapes the result for its attribute.
std::string playerPath(const std::string& name) {
    std::string out = "/player/";
    for (char c : name)
        out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
}

std::string boardPage(const BoardView& b) {
    const std::string day = dayText(b.day);
    std::string out = head("Quillory: the daily shift of " + day);
    out += "<h1>The daily shift of " + html(day) + "</h1>\n<p class=\"sub\">";
    if (b.closed)
        out += "This day's board is closed: every shift's report and record can be seen.";
    else
        out += "The board is open until " + html(timeText(dayClosesMs(b.day)).substr(0, 10)) +
               " 00:00 UTC; the shifts' reports and records are shown when it closes.";
    out += "</p>\n<nav><a href=\"/day/" + dayText(b.day - 1) + "\">&larr; " + dayText(b.day - 1) +
           "</a>";
    // Today's board has no link to a later day.
    if (!b.today)
        out += "<a href=\"/day/" + dayText(b.day + 1) + "\">" + dayText(b.day + 1) +
               " &rarr;</a><a href=\"/\">Today</a>";
    out += "</nav>\n<table>\n<thead><tr><th class=\"n\">Rank</th><th>Name</th>"
           "<th class=\"n\">Score</th><th>Rating</th><th class=\"n\">Points lost</th>"
           "<th class=\"n\">Points gained</th><th class=\"n\">Hints</th><th>Sent</th>";
    if (b.closed) out += "<th>Shift</th>";
    out += "</tr></thead>\n<tbody>\n";
    // Must match the header cells written above, since the wide rows span by it; a closed board
    // has the Shift column besides.
    const int columns = b.closed ? 9 : 8;
    // This row fills three cells itself and lets the result span the rest: 5 columns on an open
    // board, 6 on a closed one.
    if (b.autopilot) {
        out += "<tr class=\"line\"><td class=\"n\"></td><td>The autopilot (the line to beat, not "
               "ranked)</td><td class=\"n\">" +
               std::to_string(b.autopilot->score) + "%</td><td colspan=\"" +
               std::to_string(columns - 3) + "\">" + html(b.autopilot->result) + "</td></tr>\n";
    }
    for (const BoardRow& row : b.rows) {
        const Shift& s = row.shift;
        out += "<tr><td class=\"n\">" + std::to_string(row.rank) + "</td><td><a href=\"" +
               html(playerPath(s.name)) + "\">" + html(s.name) + "</a></td><td class=\"n\">" +
               scoreCell(s) + "</td><td>" + ratingCell(s) + "</td><td class=\"n\">" +
               std::to_string(s.pointsLost) + "</td><td class=\"n\">" +
               std::to_string(s.pointsGained) + "</td><td class=\"n\">" + std::to_string(s.hints) +
               "</td><td>" + sentCell(s.sentMs) + "</td>";
        // Bound to the same condition as the Shift header, or the rows and the header would differ
        // by a cell.
        if (b.closed)
            out += "<td><a href=\"/shift/" + std::to_string(s.id) +
                   "\">report</a> &middot; "
                   "<a href=\"/shift/" +
                   std::to_string(s.id) + ".rec\">record</a></td>";
        out += "</tr>\n";
    }
    // Tests the sent shifts alone, so this row can follow the autopilot's.
    if (b.rows.empty())
        out += "<tr><td colspan=\"" + std::to_string(columns) +
               "\" class=\"empty\">No shift has been sent yet.</td></tr>\n";
    out += "</tbody>\n</table>\n<p class=\"sub\">Every score here is what the server derived by "
           "replaying the shift's record from the start of the day's shift. A shift quit "
           "before 0600 is not rated and ranks below every rated one.</p>\n";
    return out + foot;
}

std::string playerPage(const PlayerView& p) {
    std::string out = head("Quillory: " + p.name);
    out += "<h1>" + html(p.name) + "</h1>\n<p class=\"sub\">Daily shifts sent by " + html(p.name) +
           ".</p>\n<nav><a href=\"/\">Today's board</a></nav>\n<table>\n<thead><tr><th>Day</th>"
           "<th class=\"n\">Rank</th><th class=\"n\">Score</th><th>Rating</th>"
           "<th class=\"n\">Points lost</th><th class=\"n\">Points gained</th>"
           "<th class=\"n\">Hints</th><th>Sent</th><th>Shift</th></tr></thead>\n<tbody>\n";
    for (const BoardRow& row : p.rows) {
        const Shift& s = row.shift;
        const std::string day = dayText(s.day);
        out += "<tr><td><a href=\"/day/" + day + "\">" + day + "</a></td><td class=\"n\">" +
               std::to_string(row.rank) + "</td><td class=\"n\">" + scoreCell(s) + "</td><td>" +
               ratingCell(s) + "</td><td class=\"n\">" + std::to_string(s.pointsLost) +
               "</td><td class=\"n\">" + std::to_string(s.pointsGained) + "</td><td class=\"n\">" +
               std::to_string(s.hints) + "</td><td>" + sentCell(s.sentMs) + "</td><td>";
        // Decided for each row, as a player's shifts can come from different days; the closing
        // millisecond itself already counts as closed.
        if (p.nowMs >= dayClosesMs(s.day))
            out += "<a href=\"/shift/" + std::to_string(s.id) +
                   "\">report</a> &middot; "
                   "<a href=\"/shift/" +
                   std::to_string(s.id) + ".rec\">record</a>";
        else
            out += "shown when the day's board closes";
        out += "</td></tr>\n";
    }
    // The table has nine columns in every case, because the Shift cell holds a note while the day
    // is open.
    if (p.rows.empty()) out += "<tr><td colspan=\"9\" class=\"empty\">No shift yet.</td></tr>\n";
    out += "</tbody>\n</table>\n";
    return out + foot;
}

// Both arguments are plain text; markup in them would be shown as typed.
std::string messagePage(const std::string& title, const std::string& text) {
    return head("Quillory: " + title) + "<h1>" + html(title) + "</h1>\n<p>" + html(text) +
           "</p>\n<nav><a href=\"/\">Today's board</a></nav>\n" + foot;
}

}  // namespace quillory::server
