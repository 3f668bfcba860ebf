/*
 * Fills the railway's numbered lists of terminals and entry points from two constant tables. Each
 * entry point takes one random draw, and some take a second, so the order of the table decides
 * which disruptions a given run of the generator produces.
 */
#include "model/terminals.h"

#include "model/terminal_table.h"

namespace quillory {

void defineTerminal(Railway& railway, std::string_view code, int entryPoint,
                    std::string_view name) {
    // Raising the count first puts the first terminal at index 1; index 0 is not written here.
    ++railway.terminalCount;
    Terminal& t = railway.terminals[static_cast<size_t>(railway.terminalCount)];
    t.code = std::string(code);
    t.entryPoint = static_cast<int16_t>(entryPoint);
    t.name = std::string(name);
}

void defineEntryPoint(Railway& railway, Random& random, std::string_view longName,
                      bool lineCanBeDisrupted) {
    ++railway.entryPointCount;
    EntryPoint& e = railway.entryPoints[static_cast<size_t>(railway.entryPointCount)];
    e.longName = std::string(longName);
    e.disruption = 0;
    e.disruptionDelay = 0;
    // Every entry point makes its draw, so the draws that follow do not depend on which
    // lines can be disrupted.
    const int r = random(disruptionDrawRange);
    if (r > highestDisruptingDraw || !lineCanBeDisrupted) return;
    // The first match wins: a kind is reached only by draws below the lowestDraw of each kind
    // listed before it.
    for (const DisruptionKind& kind : disruptionKinds) {
        if (r >= kind.lowestDraw) {
            e.disruption = kind.disruption;
            e.disruptionDelay = static_cast<int16_t>(kind.delayBase + random(kind.delayRange));
            return;
        }
    }
}

void buildTerminals(Railway& railway, Random& random) {
    railway.terminalCount = 0;
    for (const TerminalDefinition& d : terminalTable)
        defineTerminal(railway, d.code, d.entryPoint, d.name);
    railway.entryPointCount = 0;
    for (const EntryPointDefinition& d : entryPointTable)
        defineEntryPoint(railway, random, d.longName, d.lineCanBeDisrupted);
}

}  // namespace quillory
