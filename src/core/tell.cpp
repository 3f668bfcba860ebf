#include "core/tell.h"

#include "records/points.h"

namespace quillory {

void tell(Game& game, const Events& events) {
    for (const Event& event : events) {
        for (ShiftObserver* observer : game.observers)
            observer->happened(game.railway, event);
        presentEvent(game, event);
    }
}

}  // namespace quillory
