#pragma once
#include "model/railway.h"
#include "model/random.h"
#include "model/roster_table.h"

namespace quillory {

// Whether the train of this roster row is a Santa Fe train: the trains of its two entry
// points, and those bound for its Bakersfield yard.
bool isSantaFeTrain(const TrainDefinition& definition);

// A train as the printed timetable gives it: what it is and where it runs, not when it
// comes or whether it runs today.
Train timetableTrain(const TrainDefinition& definition);

// Appends the next train of the roster and draws whether it runs this shift (one
// Random(100)) and how late it will be (Random(range), Random(D), Random(10) with D the
// disruption delay of its entry point). Cancelled trains make the lateness draws too.
void defineTrain(Railway& railway, Random& random, const TrainDefinition& definition);
// Keeps later train b at least 20 minutes behind earlier train a when both run.
void applyHeadway(Railway& railway, int a, int b);
// The 74 trains of the roster, group by group, with the headway pairs and the work-train
// rule. Needs the entry points with their disruptions.
void buildRoster(Railway& railway, Random& random);

}  // namespace quillory
