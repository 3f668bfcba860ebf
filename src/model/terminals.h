#pragma once
#include <string_view>

#include "model/railway.h"
#include "model/random.h"

namespace quillory {

// Appends the next terminal.
void defineTerminal(Railway& railway, std::string_view code, int entryPoint, std::string_view name);
// Appends the next entry point and draws the disruption its line suffered in the previous
// shift: one Random(600), and one more for the size of a disruption that is drawn.
void defineEntryPoint(Railway& railway, Random& random, std::string_view longName,
                      bool lineCanBeDisrupted);
// The 44 terminals, then the 12 entry points with their disruption draws.
void buildTerminals(Railway& railway, Random& random);

}  // namespace quillory
