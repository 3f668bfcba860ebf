#pragma once
#include <optional>
#include <string>
#include <vector>

#include "server/store.h"

namespace quillory::server {

// The server's pages: whole HTML documents with their style inline, no script and nothing
// fetched from elsewhere; every text that came from a player is escaped.

// A row of a board as shown: the shift and its rank on its day's board.
struct BoardRow {
    int rank = 0;
    Shift shift;
};

struct BoardView {
    Day day = 0;
    bool today = false;
    bool closed = false;  // the shifts' pages and records are served
    std::optional<AutopilotShift> autopilot;
    std::vector<BoardRow> rows;
};
std::string boardPage(const BoardView& board);

struct PlayerView {
    std::string name;
    int64_t nowMs = 0;
    std::vector<BoardRow> rows;  // the player's shifts, newest day first, with their ranks
};
std::string playerPage(const PlayerView& player);

// A page that says what went wrong: "Not found", with a sentence.
std::string messagePage(const std::string& title, const std::string& text);

// The path of a player's page: /player/NAME with the name's spaces as %20.
std::string playerPath(const std::string& name);

}  // namespace quillory::server
