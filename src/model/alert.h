#pragma once
#include "model/railway.h"

namespace quillory {

// A train stands where it was sent, with nothing left to do there, and waits for orders.
bool waitsForOrders(const Block& block);
// Whether a train that the dispatcher must be told of waits for orders: the alert that
// sounds once a minute. Work trains and light helpers wait without an alert, and a train
// on an entry track is not on the line yet.
bool trainsWaitForOrders(const Railway& railway);

}  // namespace quillory
