#pragma once
#include <string_view>

namespace quillory {

// The line and its year, as the game's titles name them.
inline constexpr std::string_view lineTitle = "Tehachapi route, California, 1965";

}  // namespace quillory
