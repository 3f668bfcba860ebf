#pragma once
#include <cstdint>

#include "platform/headless_platform.h"

namespace quillory::testing {

// Schedules the answers to the prompts of the start-up, one millisecond apart so that
// no prompt takes the key meant for the next: the mouse notice (with a mouse), the offer
// to continue a saved game ("N"), the traffic report and the Dispatcher's List offer
// ("N"). Returns the time of the last one.
inline int64_t answerStartUp(HeadlessPlatform& platform, bool mouse = false) {
    int64_t t = 0;
    if (mouse) platform.key(' ', ++t);  // the mouse notice
    platform.key('n', ++t);             // no saved game
    platform.key(' ', ++t);             // the traffic report
    platform.key('n', ++t);             // no Dispatcher's List
    return t;
}

}  // namespace quillory::testing
