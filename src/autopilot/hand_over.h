#pragma once

namespace quillory::autopilot {

// The key the autopilot types to give the shift to the player at the command prompt. It
// lies above every code a platform delivers (keys::NoCommand), so no terminal sends it.
inline constexpr int handOverKey = 0x101;

}  // namespace quillory::autopilot
