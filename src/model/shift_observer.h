#pragma once
#include "model/events.h"
#include "model/railway.h"

namespace quillory {

// Something that watches the shift without taking part in it: a record of the shift, its
// history. Observers only read; the game runs the same with or without them.
class ShiftObserver {
  public:
    virtual ~ShiftObserver() = default;
    // The railway at the end of every minute, after the minute's tick.
    virtual void endOfMinute(const Railway& railway) = 0;
    // Each thing that happened, as it is shown: the railway is as the simulation left it.
    virtual void happened(const Railway& /*railway*/, const Event& /*event*/) {}
};

}  // namespace quillory
