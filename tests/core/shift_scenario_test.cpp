// A busy shift played through the real game loop on the headless platform: a small
// dispatcher at the keyboard sends every train that waits for orders on to its next place,
// and the game is checked at every wait and after every minute. The shift must carry an
// eastbound train with helpers from Bakersfield to beyond Summit (its helpers cut off
// there and run home light), westbound trains to Bakersfield, a work train through its
// work and the coal train from Chaffee in to its work at Mojave.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/main_loop.h"
#include "core/move_dialog.h"
#include "model/blocks.h"
#include "model/invariants.h"
#include "model/place_codes.h"
#include "platform/headless_platform.h"
#include "support/dispatcher_rules.h"
#include "support/start_up.h"

namespace quillory {
namespace {

using namespace quillory::testing::dispatch;

constexpr bool E = true;
constexpr bool W = false;

// The next moves from one place in one direction, the farthest first; "SN@9" only for a
// train that leaves by entry point 9. The game's route rules decide whether a move is clear.
struct NextMoves {
    const char* from;
    bool east;
    const char* to;
};

// clang-format off
constexpr NextMoves routeBook[] = {
    {"BSP", E, "ED2 MA2 KJ2"},
    {"BSF", E, "ED2 MA2 KJ2"},
    {"KJ2", E, "ED2 MA2"},
    {"MA2", E, "SC2 SC1 ED2"},
    {"ED2", E, "BE2 BE1 SC2 SC1"},
    {"SC1", E, "IL1 IL2 BE1"},
    {"SC2", E, "IL1 IL2 BE2"},
    {"BE1", E, "CA1 CA2 IL1 IL2"},
    {"BE2", E, "CA1 CA2 IL1 IL2"},
    {"IL1", E, "AL1 AL2 CA1 CA2"},
    {"IL2", E, "AL1 AL2 CA1 CA2"},
    {"CA1", E, "BV2 BV1 AL1 AL2"},
    {"CA2", E, "BV2 BV1 AL1 AL2"},
    {"AL1", E, "CL1 CL2 BV1 BV2"},
    {"AL2", E, "CL1 CL2 BV2"},
    {"BV1", E, "RO1 RO2 CL1 CL2"},
    {"BV2", E, "RO1 RO2 CL1 CL2"},
    {"CL1", E, "WF1 WF2 RO1 RO2"},
    {"CL2", E, "WF1 WF2 RO1 RO2"},
    {"RO1", E, "WA1 WA2 WF1 WF2"},
    {"RO2", E, "WA1 WA2 WF1 WF2"},
    {"WF1", E, "MC1 MCE WA1 WA2"},
    {"WF2", E, "MC1 MCE WA1 WA2"},
    {"WFH", E, "MC1 MCE WA1 WA2"},
    {"WA1", E, "CB1 CB2 MC1 MCE"},
    {"WA2", E, "CB1 CB2 MC1 MCE"},
    {"MCW", E, "TE2 CB1 CB2"},
    {"MCE", E, "TE2 CB1 CB2"},
    {"MC1", E, "TE2 CB1 CB2"},
    {"CB1", E, "SU2 TE2"},
    {"CB2", E, "SU2 TE2"},
    {"TE2", E, "MO2 SU2"},
    {"SU2", E, "CM2 MO2"},
    {"SU3", E, "CM2 MO2"},
    {"MO2", E, "WR2 CM2"},
    {"CM2", E, "MJ2 MJ3 MJ4 MJ1 WR2"},
    {"WR2", E, "MJ2 MJ3 MJ4 MJ1"},
    {"CH", E, "MJ1 MJ2 MJ3 MJ4"},
    {"MJ1", E, "SN@9 OB1@11 OB2@11 AN1@11 AN2@11 CH@12"},
    {"MJ2", E, "SN@9 OB1@11 OB2@11 AN1@11 AN2@11 CH@12"},
    {"MJ3", E, "SN@9 OB1@11 OB2@11 AN1@11 AN2@11 CH@12"},
    {"MJ4", E, "SN@9 OB1@11 OB2@11 AN1@11 AN2@11 CH@12"},
    {"AN1", E, "DE1 DE2 OB1 OB2"},
    {"AN2", E, "DE1 DE2 OB1 OB2"},
    {"OB1", E, "VI1 VI2 DE1 DE2"},
    {"OB2", E, "VI1 VI2 DE1 DE2"},
    {"DE1", E, "RV VI1 VI2"},
    {"DE2", E, "RV VI1 VI2"},
    {"VI1", E, "RV"},
    {"VI2", E, "RV"},
    {"RV", W, "VI1 VI2 DE1 DE2"},
    {"VI1", W, "OB1 OB2 DE1 DE2"},
    {"VI2", W, "OB1 OB2 DE1 DE2"},
    {"DE1", W, "AN1 AN2 OB1 OB2"},
    {"DE2", W, "AN1 AN2 OB1 OB2"},
    {"OB1", W, "MJ2 MJ3 MJ4 MJ1 AN1 AN2"},
    {"OB2", W, "MJ2 MJ3 MJ4 MJ1 AN1 AN2"},
    {"AN1", W, "MJ2 MJ3 MJ4 MJ1"},
    {"AN2", W, "MJ2 MJ3 MJ4 MJ1"},
    {"SN", W, "MJ2 MJ3 MJ4 MJ1"},
    {"MJ1", W, "CM1 WR1 CM2 WR2"},
    {"MJ2", W, "CM1 WR1 CM2 WR2"},
    {"MJ3", W, "CM1 WR1 CM2 WR2"},
    {"MJ4", W, "CM1 WR1 CM2 WR2"},
    {"WR1", W, "MO1 CM1"},
    {"WR2", W, "MO1 CM2"},
    {"CM1", W, "SU1 MO1"},
    {"CM2", W, "SU1 MO1"},
    {"MO1", W, "SU1"},
    {"SU1", W, "CB1 CB2"},
    {"SU2", W, "TE2"},
    {"SU3", W, "TE2"},
    {"TE1", W, "MC1 MCW CB1 CB2"},
    {"TEH", W, "MC1 MCW CB1 CB2"},
    {"TE2", W, "MC1 MCW CB1 CB2"},
    {"CB1", W, "WA1 WA2 MC1 MCW"},
    {"CB2", W, "WA1 WA2 MC1 MCW"},
    {"MCW", W, "WF1 WF2 WA1 WA2"},
    {"MCE", W, "WF1 WF2 WA1 WA2"},
    {"MC1", W, "WF1 WF2 WA1 WA2"},
    {"WA1", W, "RO1 RO2 WF1 WF2"},
    {"WA2", W, "RO1 RO2 WF1 WF2"},
    {"WF1", W, "CL1 CL2 RO1 RO2"},
    {"WF2", W, "CL1 CL2 RO1 RO2"},
    {"WFH", W, "CL1 CL2 RO1 RO2"},
    {"RO1", W, "BV1 BV2 CL1 CL2"},
    {"RO2", W, "BV1 BV2 CL1 CL2"},
    {"CL1", W, "AL1 AL2 BV1 BV2"},
    {"CL2", W, "AL1 AL2 BV1 BV2"},
    {"BV1", W, "CA1 CA2 AL1"},
    {"BV2", W, "CA1 CA2 AL1 AL2"},
    {"AL1", W, "IL1 IL2 CA1 CA2"},
    {"AL2", W, "IL1 IL2 CA1 CA2"},
    {"CA1", W, "BE1 BE2 IL1 IL2"},
    {"CA2", W, "BE1 BE2 IL1 IL2"},
    {"IL1", W, "SC1 SC2 BE1 BE2"},
    {"IL2", W, "SC1 SC2 BE1 BE2"},
    {"BE1", W, "ED1 SC1"},
    {"BE2", W, "ED1 SC2"},
    {"SC1", W, "MA1 ED1"},
    {"SC2", W, "MA1 ED1"},
    {"ED1", W, "BSP@1 BSF@2 KJ1 MA1"},
    {"MA1", W, "BSP@1 BSF@2 KJ1"},
    {"KJ1", W, "BSP@1 BSF@2"},
};
// clang-format on

constexpr std::string_view commandPrompt = "Press space bar for movement";

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

struct Target {
    std::string code;
    int entryPoint = 0;
};

std::vector<Target> targetsOf(std::string_view list) {
    std::vector<Target> out;
    std::istringstream in{std::string(list)};
    std::string word;
    while (in >> word) {
        const size_t at = word.find('@');
        if (at == std::string::npos)
            out.push_back({word, 0});
        else
            out.push_back({word.substr(0, at), std::atoi(word.c_str() + at + 1)});
    }
    return out;
}

// What one train did on the line, as seen at the waits.
struct Trip {
    bool onLine = false;
    bool left = false;
    int firstBlock = 0;
    int lastBlock = 0;
    bool east = false;
    bool sawChaffee = false;
    // For each work stop (index as in the train): the minute it was first seen standing
    // at that station, the minute it was first seen elsewhere afterwards, and the most
    // time left on a standing block there.
    std::array<int, 2> workFrom{-1, -1};
    std::array<int, 2> workTo{-1, -1};
    std::array<int, 2> workTimer{0, 0};
};

struct CutOff {
    int pushed;   // the train that was pushed up the hill
    int helpers;  // the light-helpers train formed of its helpers
    int set;
    int at;  // the Summit track the helpers stood on
    int pushedFirstBlock = 0;
    // The blocks the two trains left the line from (0: still on it).
    int pushedLeftFrom = 0;
    int helpersLeftFrom = 0;
    bool setFreed = false;    // the set's holder was 0 once the helpers were home
    bool handedOver = false;  // the set went from the train to its light helpers
};

struct Arrival {
    int train;
    int from;
};

class ShiftWatcher {
  public:
    ShiftWatcher(HeadlessPlatform& platform, Game& game) : platform_(platform), game_(game) {
        platform_.onWait = [this](const Screen& screen, int ms, bool input) {
            wait(screen, ms, input);
        };
    }
    ~ShiftWatcher() { platform_.onWait = nullptr; }
    ShiftWatcher(const ShiftWatcher&) = delete;
    ShiftWatcher& operator=(const ShiftWatcher&) = delete;

    std::vector<std::string> faults;
    std::map<int, Trip> trips;
    std::vector<CutOff> cutOffs;
    int minutesChecked = 0;
    int standingChecks = 0;
    int moves = 0;
    // Westbound trains that entered from beyond Mojave and left the line.
    std::vector<Arrival> westboundArrivals;
    std::vector<std::string> unexpectedPrompts;

  private:
    void fault(const std::string& what) {
        if (faults.size() < 10)
            faults.push_back("at " + std::to_string(game_.railway.timeNow) + ": " + what);
    }

    void wait(const Screen& screen, int ms, bool input) {
        const Railway& railway = game_.railway;
        if (railway.blockCount == 0) return;  // the line is not built yet
        for (const std::string& f : checkInvariants(railway))
            fault(f);
        follow();
        // A pause may come in the middle of a minute (a loss announced as a train
        // arrives): the minutes are compared at the waits for input only.
        if (!input) return;
        // (The rating at the end of the shift settles the allowances: the last minute
        // is left out.)
        if (havePrevious_ && railway.timeNow != previous_.timeNow &&
            railway.timeNow <= railway.shiftEnd)
            checkMinute();
        previous_ = railway;
        havePrevious_ = true;
        if (platform_.keysLeft() > 0) return;
        const std::string message = trimmed(screen.rowText(24));
        if (ms >= 0 && message.rfind(commandPrompt, 0) == 0) {
            if (railway.timeNow != minute_) {
                minute_ = railway.timeNow;
                tried_.clear();
            }
            const std::string move = nextMove();
            if (!move.empty()) {
                platform_.keys(move, platform_.nowMs());
                ++moves;
            }
        } else if (ms < 0) {
            // The finish prompt, or any notice that waits for a key.
            const bool finish = message.rfind("Press Q to finish", 0) == 0;
            if (!finish) unexpectedPrompts.push_back(message);
            platform_.key(finish ? 'q' : ' ', platform_.nowMs() + 1);
        }
    }

    // After a minute: what every block did between the last wait of the minute before
    // and the first wait of this one.
    void checkMinute() {
        const Railway& railway = game_.railway;
        const Railway& p = previous_;
        ++minutesChecked;
        if (railway.timeNow != p.timeNow + 1) {
            fault("the clock jumped from " + std::to_string(p.timeNow));
            return;
        }
        for (int b = 1; b <= railway.blockCount; ++b) {
            const Block& was = p.block(b);
            const Block& is = railway.block(b);
            if ((is.state == BlockState::Free) != (is.train == 0))
                fault("block " + std::to_string(b) + " state and train disagree");
            const bool same = is.train == was.train && is.state == was.state;
            if (was.state == BlockState::Standing && was.timer == 0 && same) {
                ++standingChecks;
                const int before = p.train(was.train).allowance;
                const int after = railway.train(was.train).allowance;
                if (after != before - 1)
                    fault("train " + std::to_string(was.train) + " standing on block " +
                          std::to_string(b) + ": allowance " + std::to_string(before) + " then " +
                          std::to_string(after));
            }
            if (was.timer > 1 && same && is.timer != was.timer - 1)
                fault("block " + std::to_string(b) + " timer " + std::to_string(was.timer) +
                      " then " + std::to_string(is.timer));
        }
    }

    void follow() {
        const Railway& railway = game_.railway;
        std::vector<bool> named(trainCapacity + 1, false);
        for (int b = 1; b <= railway.blockCount; ++b) {
            const Block& block = railway.block(b);
            if (block.train == 0) continue;
            named[static_cast<size_t>(block.train)] = true;
            if (!holdsTrain(block)) continue;
            Trip& trip = trips[block.train];
            const Train& t = railway.train(block.train);
            if (!trip.onLine) {
                trip.onLine = true;
                trip.left = false;
                trip.firstBlock = b;
                trip.east = t.destination > t.origin;
            }
            trip.lastBlock = b;
            if (b == blk::CH_ARR) trip.sawChaffee = true;
            if (t.trainClass != TrainClass::LightHelpers && t.helperSet != 0 &&
                block.station > t.helpersOffAt)
                fault("train " + std::to_string(block.train) + " still has its helpers on block " +
                      std::to_string(b));
            for (size_t k = 0; k < 2; ++k) {
                if (t.workStop[k] == 0) continue;
                if (block.station == t.workStop[k] && block.state == BlockState::Standing) {
                    if (trip.workFrom[k] < 0) trip.workFrom[k] = railway.timeNow;
                    trip.workTimer[k] = std::max<int>(trip.workTimer[k], block.timer);
                } else if (trip.workFrom[k] >= 0 && trip.workTo[k] < 0) {
                    trip.workTo[k] = railway.timeNow;
                }
            }
        }
        for (auto& [train, trip] : trips) {
            if (!trip.onLine || named[static_cast<size_t>(train)]) continue;
            trip.onLine = false;
            trip.left = true;
            for (CutOff& c : cutOffs) {
                if (c.pushed == train && c.pushedLeftFrom == 0) c.pushedLeftFrom = trip.lastBlock;
                if (c.helpers == train && c.helpersLeftFrom == 0) {
                    c.helpersLeftFrom = trip.lastBlock;
                    c.setFreed = railway.helperSets[static_cast<size_t>(c.set)].holder == 0;
                }
            }
            if (!trip.east && trip.firstBlock >= blk::TER1 && trip.firstBlock <= blk::CH_DEP)
                westboundArrivals.push_back({train, trip.lastBlock});
        }
        for (int t = 1; t <= trainCapacity; ++t) {
            const int set = railway.train(t).lightHelperSet;
            if (set == 0 || previous_.train(t).lightHelperSet != 0) continue;
            int at = 0;
            for (int b : {blk::SU2, blk::SU3})
                if (railway.block(b).train == t) at = b;
            const int other = at == blk::SU2 ? blk::SU3 : blk::SU2;
            const int pushed = railway.block(other).train;
            CutOff& c = cutOffs.emplace_back(CutOff{pushed, t, set, at, trips[pushed].firstBlock});
            c.handedOver = previous_.train(pushed).helperSet == set &&
                           railway.train(pushed).helperSet == 0 &&
                           railway.helperSets[static_cast<size_t>(set)].holder == -t;
        }
    }

    bool tried(int train, int to) const {
        return std::find(tried_.begin(), tried_.end(), std::pair{train, to}) != tried_.end();
    }

    // The keys of the next move of a train that waits for orders, or none.
    std::string nextMove() {
        const Railway& railway = game_.railway;
        for (int b = 1; b <= railway.blockCount; ++b) {
            const Block& from = railway.block(b);
            if (from.state != BlockState::Standing || from.timer != 0 || from.train == 0) continue;
            if (isEntryTrack(b) || isDepartureTrack(railway, b)) continue;
            const Train& t = railway.train(from.train);
            const bool pushed = t.trainClass != TrainClass::LightHelpers && t.helperSet != 0;
            const std::string here = trimmed(from.code);
            if (pushed && from.station == t.helpersOffAt && (b == blk::SU2 || b == blk::SU3)) {
                // The helpers come off onto the other Summit track.
                const int to = b == blk::SU2 ? blk::SU3 : blk::SU2;
                if (railway.block(to).state != BlockState::Free || tried(from.train, to)) continue;
                tried_.push_back({from.train, to});
                return " " + here + "\r" + (to == blk::SU2 ? "SU2" : "SU3") + "\r";
            }
            const bool east = isEastbound(railway, b);
            const int leavesBy = destinationEntryPoint(railway, b);
            for (const NextMoves& row : routeBook) {
                if (row.east != east || here != row.from) continue;
                for (const Target& target : targetsOf(row.to)) {
                    if (target.entryPoint != 0 && target.entryPoint != leavesBy) continue;
                    int to = lookupPlace(railway, target.code);
                    if (to != 0 && isArrivalTrack(railway, to)) ++to;
                    if (to == 0 || railway.block(to).state != BlockState::Free) continue;
                    if (pushed && railway.block(to).station > t.helpersOffAt) continue;
                    if (jumpsWorkPlace(t, b, to) || tried(from.train, to)) continue;
                    if (!lineLooksClear(railway, b, to) || !leavesRoomToPass(railway, b, to))
                        continue;
                    tried_.push_back({from.train, to});
                    return " " + here + "\r" + target.code + "\r";
                }
            }
        }
        return {};
    }

    HeadlessPlatform& platform_;
    Game& game_;
    Railway previous_;
    bool havePrevious_ = false;
    int minute_ = -10000;
    std::vector<std::pair<int, int>> tried_;
};

// A shift with helpers cut off at Summit several times, the work train W70xx from
// Woodford working at Rowen and Cliff on its way to Bakersfield, and the coal train from
// Searles coming in at Chaffee late in the shift.
constexpr uint64_t busySeed = 6;

bool fromBakersfield(int block) {
    return block == blk::TER1 || block == blk::TER2 || (block >= blk::BSP_ARR && block <= blk::KJ2);
}
bool atBakersfield(int block) { return block == blk::BSP_DEP || block == blk::BSF_DEP; }

TEST(ShiftScenario, BusyShiftRunsFromEntryToDestination) {
    HeadlessPlatform platform;
    platform.setKeepScreens(false);
    testing::answerStartUp(platform);
    Random random;
    auto game = std::make_unique<Game>(platform, random);
    ShiftWatcher watcher(platform, *game);
    startUp(*game, busySeed);
    runShift(*game);
    endShift(*game);
    const Railway& railway = game->railway;

    EXPECT_TRUE(watcher.unexpectedPrompts.empty())
        << ::testing::PrintToString(watcher.unexpectedPrompts);
    EXPECT_TRUE(watcher.faults.empty()) << ::testing::PrintToString(watcher.faults);
    EXPECT_GE(watcher.minutesChecked, 700);
    EXPECT_GT(watcher.standingChecks, 100);

    // An eastbound train given helpers at Bakersfield had them cut off at Summit, went
    // on to its destination beyond Mojave, and its light helpers ran home to Bakersfield,
    // which freed their set.
    bool helpersHome = false;
    for (const CutOff& c : watcher.cutOffs) {
        SCOPED_TRACE("train " + std::to_string(c.pushed) + ", helpers " +
                     std::to_string(c.helpers));
        EXPECT_TRUE(c.at == blk::SU2 || c.at == blk::SU3);
        EXPECT_TRUE(c.handedOver);
        if (fromBakersfield(c.pushedFirstBlock) && c.pushedLeftFrom > blk::SU3 &&
            atBakersfield(c.helpersLeftFrom)) {
            EXPECT_TRUE(c.setFreed);
            helpersHome = true;
        }
    }
    EXPECT_TRUE(helpersHome) << watcher.cutOffs.size() << " cut-offs, none seen through";

    // Westbound trains from beyond Mojave arrived at Bakersfield.
    int westboundHome = 0;
    for (const Arrival& a : watcher.westboundArrivals)
        if (atBakersfield(a.from)) ++westboundHome;
    EXPECT_GE(westboundHome, 2);

    // The work train started at Woodford, stood at Rowen and then at Cliff for at least
    // its work time at each, and arrived at Bakersfield.
    const auto work = watcher.trips.find(28);
    ASSERT_NE(work, watcher.trips.end());
    const Train& workTrain = railway.train(28);
    EXPECT_EQ(workTrain.trainClass, TrainClass::WorkTrain);
    EXPECT_EQ(work->second.firstBlock, blk::WFH);
    EXPECT_TRUE(work->second.left);
    EXPECT_TRUE(atBakersfield(work->second.lastBlock));
    ASSERT_EQ(workTrain.workStop[0], railway.block(blk::RO1).station);
    ASSERT_EQ(workTrain.workStop[1], railway.block(blk::CL1).station);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE("work stop " + std::to_string(k + 1));
        ASSERT_GE(work->second.workFrom[k], 0);
        EXPECT_GE(work->second.workTo[k] - work->second.workFrom[k], workTrain.workDwell[k]);
        EXPECT_GE(work->second.workTimer[k], workTrain.workDwell[k]);
    }
    EXPECT_LT(work->second.workTo[0], work->second.workFrom[1]);  // Rowen before Cliff

    // The coal train came in at Chaffee and stood at Mojave for its work there (the shift
    // ends before it can get further).
    const auto coal = watcher.trips.find(72);
    ASSERT_NE(coal, watcher.trips.end());
    EXPECT_EQ(railway.train(72).trainClass, TrainClass::Coal);
    EXPECT_EQ(coal->second.firstBlock, blk::TER12);
    EXPECT_TRUE(coal->second.sawChaffee);
    ASSERT_GE(coal->second.workFrom[0], 0);
    EXPECT_GE(coal->second.workTimer[0], railway.train(72).workDwell[0]);
}

}  // namespace
}  // namespace quillory
