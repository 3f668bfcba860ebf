#pragma once
// Runs route-rule cases written as one line each, in the dispatcher's own words:
//
//     "FROM TO [setting ...] -> outcome"
//
// FROM and TO are place codes (as in the block table, so "bsp", "sn", "ch", "rv" for the
// departure tracks) or block numbers; "IL1/IL2" stands for each of the two in turn.
// The train to move is train 1, a manifest train of speed class 2 standing in FROM.
// Settings:
//     #B        block B holds another train, standing
//     A=B       blocks A and B hold one train running between them (A Passing, B Reserved)
//     B@N       block B holds a standing train bound for terminal N
//     work | helpers | passenger     the class of train 1 (default manifest)
// Outcomes:
//     blocks    the intermediate blocks reserved, in order ("-" for none); "82<77" after
//               them: block 82 takes the reservation of block 77 as well
//     impossible | not-clear | siding | switch | reverse     the refusal shown
//
// The expected reservation is built with reserveRoute itself on a copy of the state, so a
// case checks every block of the line, the train and the score, not only the named ones.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "movement/reservation.h"
#include "movement/route_rules.h"
#include "support/test_game.h"

namespace quillory::testing {

struct RouteCase {
    std::vector<int> froms;
    std::vector<int> tos;
    std::vector<std::string> settings;
    bool reserves = false;
    RouteBlocks route{};
    int shadowBlock = 0;
    int shadowCopies = 0;
    std::string refusal;  // "impossible", "not-clear", ...
};

inline int blockNamed(const Railway& railway, const std::string& name) {
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])))
        return std::atoi(name.c_str());
    for (int b = 1; b <= railway.blockCount; ++b) {
        std::string code = railway.block(b).code;
        while (!code.empty() && code.back() == ' ')
            code.pop_back();
        if (code == name && code != "ml" && code != "ter") return b;
    }
    ADD_FAILURE() << "no block named " << name;
    return 0;
}

inline std::vector<int> blocksNamed(const Railway& railway, const std::string& names) {
    std::vector<int> out;
    std::stringstream in(names);
    std::string one;
    while (std::getline(in, one, '/'))
        out.push_back(blockNamed(railway, one));
    return out;
}

inline RouteCase parseRouteCase(const Railway& railway, const std::string& text) {
    RouteCase c;
    std::stringstream in(text);
    std::string word;
    in >> word;
    c.froms = blocksNamed(railway, word);
    in >> word;
    c.tos = blocksNamed(railway, word);
    while (in >> word && word != "->")
        c.settings.push_back(word);
    std::vector<std::string> outcome;
    while (in >> word)
        outcome.push_back(word);
    static const std::set<std::string> refusals = {"impossible", "not-clear", "siding", "switch",
                                                   "reverse"};
    if (outcome.size() == 1 && refusals.count(outcome[0])) {
        c.refusal = outcome[0];
        return c;
    }
    c.reserves = true;
    size_t n = 0;
    for (const std::string& w : outcome) {
        if (w == "-") continue;
        if (const size_t lt = w.find('<'); lt != std::string::npos) {
            c.shadowBlock = blockNamed(railway, w.substr(0, lt));
            c.shadowCopies = blockNamed(railway, w.substr(lt + 1));
            continue;
        }
        c.route.at(n++) = blockNamed(railway, w);
    }
    return c;
}

inline std::string refusalText(const std::string& refusal) {
    static const std::map<std::string, std::string> texts = {
        {"impossible", "That isn't possible"},
        {"not-clear", "That route is not clear"},
        {"siding", "That siding is for work trains and helpers only"},
        {"switch", "Only helpers and work trains may switch tracks"},
        {"reverse", "That reverse movement is permitted for helpers only"},
    };
    return texts.at(refusal);
}

// Train numbers of the other trains the settings place on the line.
inline constexpr int movingTrain = 1;
inline constexpr int firstOtherTrain = 50;

inline void applySettings(TestGame& g, const std::vector<std::string>& settings) {
    int other = firstOtherTrain;
    Train& t = g.train(movingTrain);
    for (const std::string& s : settings) {
        if (s == "work") {
            t.trainClass = TrainClass::WorkTrain;
        } else if (s == "helpers") {
            t.trainClass = TrainClass::LightHelpers;
        } else if (s == "passenger") {
            t.trainClass = TrainClass::Passenger;
            t.speedClass = 1;
        } else if (s[0] == '#') {
            g.put(other++, blockNamed(g.state, s.substr(1)), BlockState::Standing, 0);
        } else if (const size_t eq = s.find('='); eq != std::string::npos) {
            g.put(other, blockNamed(g.state, s.substr(0, eq)), BlockState::Passing, 3);
            g.put(other, blockNamed(g.state, s.substr(eq + 1)), BlockState::Reserved, 3);
            g.train(other++).speedClass = 2;
        } else if (const size_t at = s.find('@'); at != std::string::npos) {
            g.train(other).destination = static_cast<int16_t>(std::atoi(s.c_str() + at + 1));
            g.put(other++, blockNamed(g.state, s.substr(0, at)), BlockState::Standing, 0);
        } else {
            ADD_FAILURE() << "unknown setting " << s;
        }
    }
}

inline void placeMovingTrain(TestGame& g, int from) {
    Train& t = g.train(movingTrain);
    t.trainClass = TrainClass::Manifest;
    t.speedClass = 2;
    t.allowance = 30;
    g.put(movingTrain, from, BlockState::Standing, 0);
}

inline std::string describe(const Block& b) {
    static const char* const states[] = {"Free", "Destination", "Reserved", "Standing", "Passing"};
    return std::string(states[static_cast<int>(b.state)]) + " train " + std::to_string(b.train) +
           " timer " + std::to_string(b.timer);
}

inline void expectSameBlocks(const Railway& actual, const Railway& expected) {
    for (int b = 1; b <= actual.blockCount; ++b)
        EXPECT_EQ(describe(actual.block(b)), describe(expected.block(b))) << "block " << b;
}

inline std::string messageShown(const TestGame& g) {
    std::string row = g.platform.shown().rowText(24);
    while (!row.empty() && row.back() == ' ')
        row.pop_back();
    return row;
}

// One move of one case: from, to and the settings given, plus `extraOccupied` if nonzero.
inline void checkMove(const RouteCase& c, int from, int to, int extraOccupied = 0) {
    TestGame g;
    placeMovingTrain(g, from);
    applySettings(g, c.settings);
    if (extraOccupied != 0) g.put(99, extraOccupied, BlockState::Standing, 0);
    const Railway before = g.state;

    ASSERT_TRUE(g.routeRules(from, to));

    if (extraOccupied != 0) {
        // The route through the occupied block must not be the one taken.
        EXPECT_EQ(g.block(extraOccupied).train, 99)
            << "reserved through occupied " << extraOccupied;
        EXPECT_EQ(g.block(extraOccupied).state, BlockState::Standing);
        return;
    }
    Railway expected = before;
    if (c.reserves) {
        reserveRoute(expected, from, to, c.route);
        if (c.shadowBlock != 0) copyBlockState(expected, c.shadowCopies, c.shadowBlock);
        expectSameBlocks(g.state, expected);
        EXPECT_TRUE(g.state == expected) << "the move changed more than its route";
        EXPECT_EQ(g.platform.nowMs(), 0) << "a message was shown: " << messageShown(g);
    } else {
        if (c.refusal == "not-clear") expected.score = static_cast<int16_t>(expected.score - 1);
        expectSameBlocks(g.state, expected);
        EXPECT_EQ(g.state.score, expected.score);
        EXPECT_TRUE(g.state == expected) << "a refusal changed the state";
        EXPECT_EQ(messageShown(g), refusalText(c.refusal));
    }
}

inline void runRouteCase(const std::string& text) {
    SCOPED_TRACE(text);
    TestGame names;
    const RouteCase c = parseRouteCase(names.state, text);
    for (int from : c.froms) {
        for (int to : c.tos) {
            SCOPED_TRACE("from block " + std::to_string(from) + " to block " + std::to_string(to));
            checkMove(c, from, to);
            if (!c.reserves) continue;
            for (int b : c.route)
                if (b != 0) checkMove(c, from, to, b);
            if (c.shadowBlock != 0) checkMove(c, from, to, c.shadowBlock);
        }
    }
}

// Every destination that no case of `from` reaches or restricts is refused as impossible,
// including numbers outside the block table.
inline void checkOnlyNamedDestinations(const std::vector<std::string>& cases, int from) {
    TestGame names;
    std::set<int> named;
    for (const std::string& text : cases) {
        const RouteCase c = parseRouteCase(names.state, text);
        const bool startsHere = std::find(c.froms.begin(), c.froms.end(), from) != c.froms.end();
        if (startsHere && c.refusal != "impossible") named.insert(c.tos.begin(), c.tos.end());
    }
    TestGame g;
    placeMovingTrain(g, from);
    const Railway before = g.state;
    for (int to = -3; to <= blockCapacity + 3; ++to) {
        if (named.count(to)) continue;
        SCOPED_TRACE("from block " + std::to_string(from) + " to " + std::to_string(to));
        g.state = before;
        ASSERT_TRUE(g.routeRules(from, to));
        EXPECT_TRUE(g.state == before);
        EXPECT_EQ(messageShown(g), "That isn't possible");
    }
}

inline std::vector<int> startsOf(const std::vector<std::string>& cases) {
    TestGame names;
    std::set<int> starts;
    for (const std::string& text : cases) {
        const RouteCase c = parseRouteCase(names.state, text);
        starts.insert(c.froms.begin(), c.froms.end());
    }
    return {starts.begin(), starts.end()};
}

}  // namespace quillory::testing
