#pragma once
#include <string_view>

namespace quillory {

// What the game says about a move: the prompts at which the dispatcher gives it (the
// command step's and the move dialogue's, on the message line) and the refusal of a move
// that the rules do not know. The game writes the prompts; a dispatcher that types for a
// player (the autopilot) knows by them where the game waits.
inline constexpr std::string_view commandPrompt = "Press space bar for movement";
inline constexpr std::string_view moveFromPrompt = "Move from: ";
inline constexpr std::string_view moveToPrompt = "Move to: ";

inline constexpr std::string_view notPossibleText = "That isn't possible";
// The move dialogue's own refusals: a typed place that is no track, a track with no train.
inline constexpr std::string_view noSuchPlaceText = "No such place";
inline constexpr std::string_view nothingToMoveText = "Nothing to move";
// Why a move over a wrong route costs a point.
inline constexpr std::string_view wrongRouteReason = "selecting a wrong route";

}  // namespace quillory
