// Single operations on a busy line: the minute tick, the redraw of each screen into the
// Screen, and a move through the route rules from every start place.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "busy_line.h"
#include "core/minute_tick.h"
#include "display/arrivals.h"
#include "display/diagrams.h"
#include "model/block_table.h"
#include "model/blocks.h"
#include "movement/route_rules.h"
#include "movement/routes_allard_walong.h"
#include "movement/routes_bakersfield_edison.h"
#include "movement/routes_beyond_mojave.h"
#include "movement/routes_cameron_mojave.h"
#include "movement/routes_marcel_monolith.h"
#include "movement/routes_sandcut_caliente.h"

namespace quillory::bench {
namespace {

// The state is put back before every tick; BM_CopyGameState shows what that costs.
void BM_CopyGameState(benchmark::State& state) {
    BenchGame g;
    const Railway busy = busiestMinute();
    for (auto _ : state) {
        g.game.railway = busy;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyGameState);

void runTicks(benchmark::State& state, const Railway& busy) {
    BenchGame g;
    state.counters["blocksTaken"] = blocksTaken(busy);
    for (auto _ : state) {
        g.game.railway = busy;
        tickAndTell(g.game);
        benchmark::ClobberMemory();
    }
}

void BM_MinuteTickBusiestMinute(benchmark::State& state) { runTicks(state, busiestMinute()); }
BENCHMARK(BM_MinuteTickBusiestMinute);

void BM_MinuteTickEveryBlockTaken(benchmark::State& state) {
    BenchGame g;
    runTicks(state, everyBlockTaken(g.game.railway));
}
BENCHMARK(BM_MinuteTickEveryBlockTaken);

// Redraws of the busiest line into the Screen.
template <void (*draw)(Scene&)> void redraw(benchmark::State& state) {
    BenchGame g;
    g.game.railway = busiestMinute();
    for (auto _ : state) {
        draw(g.game);
        benchmark::DoNotOptimize(g.game.screen);
    }
}
void BM_DrawWestScreen(benchmark::State& state) { redraw<drawWestScreen>(state); }
void BM_DrawEastScreen(benchmark::State& state) { redraw<drawEastScreen>(state); }
void BM_DrawArrivalsScreen(benchmark::State& state) { redraw<drawArrivalsScreen>(state); }
BENCHMARK(BM_DrawWestScreen);
BENCHMARK(BM_DrawEastScreen);
BENCHMARK(BM_DrawArrivalsScreen);

// A move from every start place of the route book: a light-helpers train (which every
// siding takes) stands on the start track of an empty line and is sent to the first
// destination its rules give a route to. The route is taken back after each move.
struct RouteCase {
    int from;
    int to;
};

template <size_t N>
void addCases(std::vector<RouteCase>& cases, const std::array<RoutePlace, N>& places) {
    for (const RoutePlace& p : places)
        for (int from : p.from)
            if (from != 0)
                for (const RouteRow& r : p.rows)
                    if (r.to[0] != 0) cases.push_back({from, r.to[0]});
}

constexpr int lightHelpersTrain = 31;

void placeTrain(Railway& railway, int from) {
    Train& t = railway.train(lightHelpersTrain);
    t.speedClass = 2;
    Block& b = railway.block(from);
    b.train = lightHelpersTrain;
    b.state = BlockState::Standing;
    b.timer = 0;
}

void clearLine(Railway& railway) {
    for (int b = 1; b <= railway.blockCount; ++b) {
        Block& block = railway.block(b);
        block.train = 0;
        block.state = BlockState::Free;
        block.timer = 0;
    }
}

// The first destination from `from` that the rules grant on an empty line.
int grantedDestination(BenchGame& g, const std::vector<RouteCase>& all, int from) {
    for (const RouteCase& c : all) {
        if (c.from != from) continue;
        Railway& railway = g.game.railway;
        clearLine(railway);
        placeTrain(railway, from);
        Events events;
        runRouteRules(railway, events, from, c.to);
        if (railway.block(c.to).state == BlockState::Destination) return c.to;
    }
    return 0;
}

std::vector<RouteCase> routeCases() {
    std::vector<RouteCase> all;
    addCases(all, routes::bakersfieldEdison);
    addCases(all, routes::sandcutCaliente);
    addCases(all, routes::allardWalong);
    addCases(all, routes::marcelMonolith);
    addCases(all, routes::cameronMojave);
    addCases(all, routes::beyondMojave);
    return all;
}

void moveThroughRouteRules(benchmark::State& state, int from) {
    BenchGame g;
    const int to = grantedDestination(g, routeCases(), from);
    if (to == 0) {
        state.SkipWithError("no destination is granted from this place");
        return;
    }
    Railway& railway = g.game.railway;
    clearLine(railway);
    placeTrain(railway, from);
    const std::vector<Block> before(railway.blocks.begin(), railway.blocks.end());
    state.SetLabel("to " + railway.block(to).code);
    Events events;
    for (auto _ : state) {
        events.clear();
        runRouteRules(railway, events, from, to);
        benchmark::ClobberMemory();
        // Takes the route back: only the blocks the move changed.
        for (int b = 1; b <= railway.blockCount; ++b) {
            Block& now = railway.block(b);
            const Block& was = before[static_cast<size_t>(b)];
            if (now.state != was.state || now.train != was.train || now.timer != was.timer) {
                now.state = was.state;
                now.train = was.train;
                now.timer = was.timer;
            }
        }
    }
}

// One benchmark for each start place, named by its place code.
const bool routeBenchmarksRegistered = [] {
    int last = 0;
    for (const RouteCase& c : routeCases()) {
        if (c.from == last) continue;
        last = c.from;
        std::string code = blockTable[static_cast<size_t>(c.from - 1)].code;
        while (!code.empty() && code.back() == ' ')
            code.pop_back();
        const int from = c.from;
        benchmark::RegisterBenchmark(
            ("BM_MoveThroughRouteRules/" + code).c_str(),
            [from](benchmark::State& state) { moveThroughRouteRules(state, from); });
    }
    return true;
}();

}  // namespace
}  // namespace quillory::bench
