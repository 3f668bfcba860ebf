#pragma once
#include <string_view>

#include "platform/screen.h"

namespace quillory {

// The two rows under the diagrams: the message line, where the game's messages and
// prompts stand, and the notice row below it.
inline constexpr int messageRow = 24;
inline constexpr int noticeRow = 25;

// Whether the message line begins with text (a prompt, say).
inline bool messageLineStartsWith(const Screen& screen, std::string_view text) {
    return screen.text(1, messageRow, static_cast<int>(text.size())) == text;
}

}  // namespace quillory
