// The monkey soak: whole shifts of the real game loop on the headless platform, driven
// by a seeded stream of random keys and clicks, with the game checked between any two of
// its steps. Every game is recorded, and the records of some shifts are played again on
// the headless platform: the railway at every answer the game gets and the screen at every
// present must be those of the game that made the record. In some shifts the autopilot
// dispatches (the monkey answers the other prompts): they must reach the states deep in a
// shift that the monkey seldom gets to, each in enough of them.
//
//   QUILLORY_SOAK_SHIFTS=10000 build/quillory_tests --gtest_filter='Batches/Soak*'
//
// runs the long soak (the shifts are shared out among the batches, which ctest runs side
// by side). QUILLORY_SOAK_REPLAY_EVERY=N replays one shift in N, and
// QUILLORY_SOAK_AUTOPILOT_EVERY=N lets the autopilot dispatch one shift in N (0: none; by
// default one in 20 of each, one shift in each batch of the 200). And
//
//   QUILLORY_SOAK_SHIFTS=1000 QUILLORY_SOAK_REPLAY_EVERY=1 ctest --test-dir build -j8 -R Soak
//
// is the long replay: 1,000 shifts, every record played again. QUILLORY_SOAK_SEED changes
// the seeds; QUILLORY_SOAK_ONLY=N plays shift N alone, and QUILLORY_SOAK_TRACE=1 prints
// every change of the message line as it goes.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot/autopilot_platform.h"
#include "core/main_loop.h"
#include "display/primitives.h"
#include "model/blocks.h"
#include "model/invariants.h"
#include "model/place_codes.h"
#include "platform/files.h"
#include "platform/forwarding_platform.h"
#include "platform/headless_platform.h"
#include "platform/safe_file.h"
#include "replay/railway_hash.h"
#include "replay/record.h"
#include "replay/record_writer.h"
#include "replay/recording.h"
#include "replay/replay.h"
#include "support/temp_dir.h"
#include "ui/file_names.h"

namespace quillory {
namespace {

constexpr int batches = 10;
constexpr int defaultShifts = 200;
// A game that has neither ended nor waited for a key after this many waits, or this much
// virtual time, is taken to be stuck.
constexpr long mostWaits = 3'000'000;
constexpr int64_t mostVirtualMs = int64_t{7} * 24 * 3600 * 1000;
// A shift quit early and saved is continued, and that one may be saved again.
constexpr int gamesPerShift = 3;

long envNumber(const char* name, long otherwise) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : otherwise;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The change of score a message line announces, or 0 when it announces none.
int announcedChange(const std::string& line) {
    static constexpr std::string_view lose = "You lose ";
    static constexpr std::string_view gain = "You gain ";
    if (startsWith(line, "That route is not clear")) return -1;
    const bool loss = startsWith(line, lose);
    if (!loss && !startsWith(line, gain)) return 0;
    const int points = std::atoi(line.c_str() + lose.size());
    return loss ? -points : points;
}

// How often a state deep in the shift was reached: in how many shifts, how many times.
struct Reach {
    long offered = 0;  // shifts whose timetable had it
    long shifts = 0;
    long times = 0;
};

// The part of the shifts that offered a state in which the autopilot must reach it, as
// measured on 400 shifts: every one of them cuts off helpers, brings light helpers home and
// sends trains out at every edge that trains leave by, and does the work at CL, MC and RO
// whenever the timetable has it; the work at MJ is done in about three shifts in four that
// have it. The one train bound for edge 12 starts from edge 8 and came on the line in none
// of them, so that edge has no floor.
const std::map<std::string, double> floors = {
    {"helpers cut off", 1.0}, {"light helpers home", 1.0}, {"out at edge 1", 1.0},
    {"out at edge 2", 1.0},   {"out at edge 8", 1.0},      {"out at edge 9", 1.0},
    {"out at edge 11", 1.0},  {"work at CL", 1.0},         {"work at MC", 1.0},
    {"work at RO", 1.0},      {"work at MJ", 0.4},
};

struct Figures {
    long shifts = 0;
    long games = 0;
    long continued = 0;
    long saved = 0;
    long quitEarly = 0;
    long commands = 0;
    long moves = 0;
    long keys = 0;
    long clicks = 0;
    long minutes = 0;
    long announcements = 0;
    long checks = 0;
    long unknownPrompts = 0;
    long helpersCutOff = 0;
    long replayed = 0;
    long answersCompared = 0;
    long screensCompared = 0;
    long recordBytes = 0;
    long largestRecord = 0;
    long pilotShifts = 0;
    long pilotMoves = 0;
    // Of the shifts the autopilot dispatched, by state: "helpers cut off", "out at edge 9" ...
    std::map<std::string, Reach> deep;

    void add(const Figures& f) {
        shifts += f.shifts;
        games += f.games;
        continued += f.continued;
        saved += f.saved;
        quitEarly += f.quitEarly;
        commands += f.commands;
        moves += f.moves;
        keys += f.keys;
        clicks += f.clicks;
        minutes += f.minutes;
        announcements += f.announcements;
        checks += f.checks;
        unknownPrompts += f.unknownPrompts;
        helpersCutOff += f.helpersCutOff;
        replayed += f.replayed;
        answersCompared += f.answersCompared;
        screensCompared += f.screensCompared;
        recordBytes += f.recordBytes;
        largestRecord = std::max(largestRecord, f.largestRecord);
        pilotShifts += f.pilotShifts;
        pilotMoves += f.pilotMoves;
        for (const auto& [state, reach] : f.deep) {
            deep[state].offered += reach.offered;
            deep[state].shifts += reach.shifts;
            deep[state].times += reach.times;
        }
    }
};

struct GameStuck {
    std::string why;
};

// One player who presses anything: at every wait it checks the game, and when the game
// waits for input that the script does not hold it scripts the next few keys and clicks,
// chosen from what the screen shows.
class Monkey {
  public:
    // With `pilot` the autopilot dispatches in front of the platform: the monkey answers
    // every other prompt as before, never quits, and at the command prompt now and then
    // presses a key that the autopilot lets through (it only looks or sets the pace).
    Monkey(HeadlessPlatform& platform, Game& game, uint64_t seed, Figures& figures,
           bool pilot = false)
        : platform_(platform), game_(game), random_(seed), figures_(figures), pilot_(pilot) {
        budget_ = 20 + random_(800);
        quitAt_ = random_(3) == 0 ? random_(budget_ + 1) : -1;
        if (pilot_) quitAt_ = -1;
        platform_.onWait = [this](const Screen& screen, int ms, bool input) {
            wait(screen, ms, input);
        };
    }
    ~Monkey() { platform_.onWait = nullptr; }
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    std::vector<std::string> faults;
    bool preferContinue = false;

    // After the shift: the score is the one it began with plus every announced change.
    void checkScore(const char* when) {
        if (haveBaseline_ && game_.railway.score != baseline_ + announced_)
            fault(std::string("score ") + std::to_string(game_.railway.score) + " " + when +
                  ", but it began at " + std::to_string(baseline_) +
                  " and the message line announced " + std::to_string(announced_));
    }

  private:
    void fault(const std::string& what) {
        if (faults.size() >= 5) return;
        std::ostringstream out;
        out << "at " << game_.railway.timeNow << " (virtual " << platform_.nowMs() << " ms), after "
            << lastCommand_ << ": " << what;
        faults.push_back(out.str());
    }

    void wait(const Screen& screen, int ms, bool input) {
        if (++waits_ > mostWaits || platform_.nowMs() > mostVirtualMs)
            throw GameStuck{"no end after " + std::to_string(waits_) + " waits"};
        ++figures_.checks;
        for (const std::string& f : checkInvariants(game_.railway))
            fault(f);
        const std::string message = trimmed(screen.rowText(24));
        if (trace_ && message != lastMessage_)
            std::fprintf(stderr, "%04d score %d: %s\n", game_.railway.timeNow, game_.railway.score,
                         message.c_str());
        // An announcement counts once, however often it comes back on the line (after the
        // prompt of a log notice), until the next command or another announcement.
        if (message != lastMessage_) {
            const int change = announcedChange(message);
            if (change != 0 && message != lastAnnouncement_) {
                announced_ += change;
                ++figures_.announcements;
                lastAnnouncement_ = message;
            }
            if (startsWith(message, "Press space bar for movement")) lastAnnouncement_.clear();
            lastMessage_ = message;
        }
        if (haveBaseline_ && game_.railway.timeNow != lastTime_)
            figures_.minutes += std::max(0, game_.railway.timeNow - lastTime_);
        lastTime_ = game_.railway.timeNow;
        int lightHelpers = 0;
        for (int t = 1; t <= trainCapacity; ++t)
            if (game_.railway.train(t).lightHelperSet != 0) ++lightHelpers;
        if (lightHelpers_ >= 0) figures_.helpersCutOff += std::max(0, lightHelpers - lightHelpers_);
        lightHelpers_ = lightHelpers;
        if (!input) return;
        const bool commandWait = ms >= 0 && startsWith(message, "Press space bar for movement");
        if (commandWait) {
            if (!haveBaseline_) {
                haveBaseline_ = true;
                baseline_ = game_.railway.score;
                announced_ = 0;
            }
            checkScore("while waiting for a command");
        }
        // A click still to come does not answer a wait for a key: only keys count here.
        if (platform_.keysLeft() > 0 || (commandWait && platform_.clicksLeft() > 0)) return;
        if (commandWait && pilot_) {
            if (chance(2)) {
                static constexpr int looks[] = {'A', 'd', '+', '-', keys::Esc};
                ++figures_.commands;
                lastCommand_ = "a look under the autopilot";
                at_ = platform_.nowMs() + random_(ms + 1);
                press(looks[random_(static_cast<int>(std::size(looks)))]);
            }
            return;
        }
        if (commandWait) {
            if (commands_ >= budget_) return;  // the rest of the shift runs by itself
            // Sometimes a command at once, mostly after a few idle minutes. (Each draw in
            // a statement of its own: the order of operands is the compiler's, and the
            // same seed must play the same shift with every compiler.)
            const int idle = random_(4);
            at_ = platform_.nowMs() + idle * (random_(3 * ms + 1) + 1);
            command();
            return;
        }
        if (ms >= 0) return;  // other timed waits pass by themselves
        at_ = platform_.nowMs() + 1 + random_(400);
        answerPrompt(screen, message);
    }

    // ---- Scripting input ----
    void press(int key) {
        platform_.key(key, at_);
        at_ += 1 + random_(150);
        ++figures_.keys;
    }
    void type(std::string_view text) {
        for (char c : text)
            press(static_cast<unsigned char>(c));
    }
    void clickAt(int column, int row) {
        platform_.click(column, row, at_);
        at_ += 1 + random_(150);
        ++figures_.clicks;
    }
    // Without a mouse there are no clicks: a key stands in.
    void randomClick() {
        if (game_.mouse.mousePresent) {
            const int column = 1 + random_(80);
            clickAt(column, 1 + random_(25));
        } else {
            press(printableButQuit());
        }
    }
    bool chance(int percent) { return random_(100) < percent; }

    static constexpr int junkKeys[] = {keys::NoCommand,
                                       keys::CtrlA,
                                       keys::CtrlS,
                                       3,
                                       4,
                                       9,
                                       10,
                                       17,
                                       26,
                                       28,
                                       31,
                                       127,
                                       '#',
                                       '/',
                                       '\\',
                                       '%',
                                       '"',
                                       '0'};
    int junkKey() { return junkKeys[random_(static_cast<int>(std::size(junkKeys)))]; }

    // Any printable key but Q, which would end the shift before its planned quit.
    int printableButQuit() {
        const int key = ' ' + random_(95);
        return key == 'Q' || key == 'q' ? ' ' : key;
    }

    // ---- Place codes ----
    std::string codeOf(int b) {
        return trimmed(game_.railway.block(b).code.empty() ? "" : game_.railway.block(b).code);
    }
    std::string randomCode() {
        for (int tries = 0; tries < 20; ++tries) {
            const std::string code = codeOf(1 + random_(game_.railway.blockCount));
            if (!code.empty()) return chance(20) ? lowerCase(code) : code;
        }
        return "KJ1";
    }
    static std::string lowerCase(std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    }
    // A start place that holds a train to move, when there is one.
    int startWithTrain() {
        // Mostly the train moved last, so that some trains get far along the line.
        if (chance(60))
            for (int b = 1; b <= game_.railway.blockCount; ++b)
                if (game_.railway.block(b).train == lastTrain_ && lastTrain_ != 0 &&
                    game_.railway.block(b).state == BlockState::Standing && !codeOf(b).empty())
                    return b;
        std::vector<int> starts;
        for (int b = 1; b <= game_.railway.blockCount; ++b) {
            const Block& block = game_.railway.block(b);
            if ((block.state == BlockState::Standing || block.state == BlockState::Destination) &&
                !codeOf(b).empty())
                starts.push_back(b);
        }
        return starts.empty()
                   ? 0
                   : starts[static_cast<size_t>(random_(static_cast<int>(starts.size())))];
    }
    std::string codeNear(int from) {
        for (int tries = 0; tries < 30; ++tries) {
            const int b =
                std::clamp(from + random_(29) - 14, 1, static_cast<int>(game_.railway.blockCount));
            const std::string code = codeOf(b);
            if (!code.empty() && b != from) return code;
        }
        return randomCode();
    }
    // A place the train at `from` could sensibly go to: the next few places with a code
    // on its way, or, for a train whose helpers come off here, the other helper track.
    std::string codeAhead(int from) {
        const Railway& railway = game_.railway;
        const Train& train = railway.train(railway.block(from).train);
        if (train.helperSet != 0 && railway.block(from).station == train.helpersOffAt &&
            from >= blk::SU1 && from <= blk::SU3)
            return codeOf(from == blk::SU1 ? blk::SU2 : blk::SU1 + random_(3));
        const int step = train.destination > train.origin ? 1 : -1;
        std::vector<int> ahead;
        for (int b = from + step; b >= 1 && b <= railway.blockCount && ahead.size() < 3; b += step)
            if (!codeOf(b).empty() && railway.block(b).kind != BlockKind::TerminalTrack)
                ahead.push_back(b);
        for (int b = from + step;
             b >= 1 && b <= railway.blockCount && b <= from + 30 && b >= from - 30; b += step)
            if (railway.block(b).kind == BlockKind::TerminalTrack && !codeOf(b).empty())
                ahead.push_back(b);
        if (ahead.empty()) return codeNear(from);
        return codeOf(ahead[static_cast<size_t>(random_(static_cast<int>(ahead.size())))]);
    }
    std::string junkText() {
        static const char* const texts[] = {
            "",     "   ",      "XYZ", "KJ", "kj1x",  "!",    "!KJ1", " !",     "12345678901234",
            "SU 3", "\x7f\x7f", "~~~", "-1", "K\bJ1", "../x", "MJ9",  "AL1AL1", "BSP ",
            "!!"};
        std::string t = texts[random_(static_cast<int>(std::size(texts)))];
        if (chance(10)) {
            const auto length = static_cast<size_t>(random_(200));
            t = std::string(length, static_cast<char>('A' + random_(26)));
        }
        return t;
    }
    // Text at a place prompt, ended by Enter (or, now and then, an Esc or Ctrl-A first).
    void placeText(const std::string& text) {
        if (chance(5)) press(keys::Esc);
        if (chance(5)) {
            type("XX");
            press(keys::CtrlA);
        }
        if (chance(5)) {
            type("Z");
            press(keys::Backspace);
        }
        type(text);
        press(keys::Enter);
    }

    // ---- At the command wait ----
    void command() {
        ++commands_;
        ++figures_.commands;
        if (commands_ == quitAt_) {
            lastCommand_ = "Q";
            press(chance(50) ? 'Q' : 'q');
            return;
        }
        const int r = random_(100);
        if (r < 45) {
            ++figures_.moves;
            if (game_.mouse.mousePresent && chance(15)) {
                lastCommand_ = "a move by clicks";
                randomClick();
                randomClick();
                return;
            }
            const int from = chance(70) ? startWithTrain() : 0;
            const std::string fromText = from != 0    ? codeOf(from)
                                         : chance(60) ? randomCode()
                                                      : junkText();
            const int how = random_(100);
            const std::string toText = from != 0 && how < 50   ? codeAhead(from)
                                       : from != 0 && how < 75 ? codeNear(from)
                                       : chance(60)            ? randomCode()
                                                               : junkText();
            if (from != 0) lastTrain_ = game_.railway.block(from).train;
            lastCommand_ = "move " + fromText + " to " + toText;
            press(' ');
            placeText(fromText);
            placeText(toText);
        } else if (r < 52) {
            lastCommand_ = "A";
            press(chance(50) ? 'A' : 'a');
        } else if (r < 58) {
            lastCommand_ = "D";
            press(chance(50) ? 'D' : 'd');
        } else if (r < 68) {
            lastCommand_ = "speed";
            const int n = 1 + random_(6);
            const int key = chance(50) ? '+' : '-';
            for (int k = 0; k < n; ++k)
                press(key);
        } else if (r < 78) {
            lastCommand_ = "Esc";
            press(keys::Esc);
        } else if (r < 84) {
            lastCommand_ = "! at a place prompt";
            press(' ');
            type(chance(50) ? "!" : "!SU3");
            press(keys::Enter);
        } else if (r < 92) {
            lastCommand_ = "a click";
            randomClick();
        } else {
            lastCommand_ = "junk keys";
            const int n = 1 + random_(5);
            for (int k = 0; k < n; ++k)
                press(chance(70) ? junkKey() : printableButQuit());
        }
    }

    // ---- At a prompt that waits for a key ----
    void answerPrompt(const Screen& screen, const std::string& message) {
        const std::string notice = screen.rowText(25);
        if (notice.find("Press + key to continue") != std::string::npos) {
            press(chance(85) ? '+' : junkKey());
        } else if (screen.rowText(18).find("Enter 3-letter file name suffix") !=
                   std::string::npos) {
            static const char* const suffixes[] = {"ab", "Z9",  "SAV", "X", "q1w", "a b", "../",
                                                   ".",  "A/B", "*",   "-", "ÿ",   "LOG", "1234"};
            placeText(chance(15) ? junkText()
                                 : suffixes[random_(static_cast<int>(std::size(suffixes)))]);
        } else if (screen.rowText(5).find("Simulation Options") != std::string::npos) {
            static constexpr char options[] = "CGMPHNWLcgmphnwlxZ5 ";
            press(chance(10) ? keys::Esc : options[random_(static_cast<int>(sizeof options - 1))]);
        } else if (startsWith(message, "Press Q to finish")) {
            if (game_.mouse.mousePresent && chance(10))
                clickAt(7, 24);
            else
                press(chance(85) ? 'q' : junkKey());
        } else if (message.find("(Y/N) ?") != std::string::npos) {
            answerYesNo(message);
        } else if (startsWith(message, "Press any key")) {
            if (game_.mouse.mousePresent && chance(20))
                randomClick();
            else
                press(chance(80) ? ' ' : 'A' + random_(26));
        } else if (message.find("Move from:") != std::string::npos ||
                   message.find("Move to:") != std::string::npos) {
            placeText(chance(50) ? randomCode() : junkText());
        } else {
            ++figures_.unknownPrompts;
            if (trace_)
                for (int r = 1; r <= Screen::rows; ++r)
                    std::fprintf(stderr, "unknown prompt| %s\n", screen.rowText(r).c_str());
            static constexpr int anything[] = {' ', keys::Enter, 'n', 'q', '+'};
            press(anything[random_(5)]);
        }
    }

    void answerYesNo(const std::string& message) {
        const bool continueOffer = message.find("continue a saved game") != std::string::npos;
        const size_t letters = message.find("(Y/N)");
        const int r = random_(100);
        if (r < 8) {
            press(keys::Esc);
        } else if (r < 16) {
            press(junkKey());
        } else if (r < 26 && game_.mouse.mousePresent) {
            const int letter = random_(2);
            clickAt(static_cast<int>(letters) + 2 + 2 * letter - random_(2), 24);
        } else if (continueOffer) {
            const int c = random_(100);
            press(preferContinue ? (c < 80 ? 'y' : c < 90 ? '~' : 'n') : (c < 20 ? 'y' : 'n'));
        } else {
            press(chance(50) ? 'y' : 'n');
        }
    }

    HeadlessPlatform& platform_;
    Game& game_;
    Random random_;
    Figures& figures_;
    int budget_ = 0;
    bool pilot_ = false;
    int quitAt_ = -1;
    int commands_ = 0;
    int64_t at_ = 0;
    long waits_ = 0;
    bool haveBaseline_ = false;
    int lightHelpers_ = -1;
    int lastTrain_ = 0;
    int baseline_ = 0;
    int announced_ = 0;
    std::string lastMessage_;
    std::string lastAnnouncement_;
    SimTime lastTime_ = 0;
    std::string lastCommand_ = "the start";
    bool trace_ = std::getenv("QUILLORY_SOAK_TRACE") != nullptr;
};

// ---- The deep states of a shift ----

// Counts what a shift reached that takes a dispatcher who knows the line: helpers cut off
// at Summit, light helpers back home, the work done at each place where the timetable has
// some, and trains out by each edge of the territory.
class DeepStates : public ShiftObserver {
  public:
    // Every state the railway offers, at none so far, so that one never reached shows.
    void begin(const Railway& railway) {
        counts_["helpers cut off"];
        counts_["light helpers home"];
        for (int t = 1; t <= trainCapacity; ++t) {
            const Train& train = railway.train(t);
            if (train.schedTime == 0) continue;
            if (train.trainClass != TrainClass::LightHelpers && train.destination != 0)
                counts_[edgeName(railway, train)];
            for (int stop : train.workStop)
                if (stop != 0) counts_["work at " + placeName(railway, stop)];
        }
    }
    void endOfMinute(const Railway&) override {}
    void happened(const Railway& railway, const Event& e) override {
        const bool light =
            e.train != 0 && railway.train(e.train).trainClass == TrainClass::LightHelpers;
        switch (e.kind) {
        case EventKind::HelpersCutOff:
            ++counts_["helpers cut off"];
            break;
        case EventKind::TrainLeft:
        case EventKind::TrainArrived:
            if (light) ++counts_["light helpers home"];
            // A train that ends its run at Mojave counts for the edge it is bound for.
            if (!light) ++counts_[edgeName(railway, railway.train(e.train))];
            break;
        case EventKind::WorkStop:
            ++counts_["work at " + placeName(railway, railway.block(e.block).station)];
            break;
        default:
            break;
        }
    }
    void addTo(std::map<std::string, Reach>& deep) const {
        for (const auto& [state, n] : counts_) {
            Reach& r = deep[state];
            ++r.offered;
            r.times += n;
            if (n > 0) ++r.shifts;
        }
    }

  private:
    // A station by the first two letters of its tracks' codes: "SU".
    static std::string placeName(const Railway& railway, int station) {
        for (int b = 1; b <= railway.blockCount; ++b)
            if (railway.block(b).station == station &&
                railway.block(b).kind == BlockKind::StationTrack)
                return railway.block(b).code.substr(0, 2);
        return "station " + std::to_string(station);
    }
    // The edge a train leaves by: the entry point of its destination.
    static std::string edgeName(const Railway& railway, const Train& train) {
        const int entry = railway.terminals[static_cast<size_t>(train.destination)].entryPoint;
        return "out at edge " + std::to_string(entry);
    }

    std::map<std::string, long> counts_;
};

// ---- The record of a game, and its replay ----

// One step of a game that its replay can see: the railway as it stands at an answer the
// game gets (before it has it), or the screen at a present.
struct Step {
    uint64_t hash = 0;
    bool screen = false;
    bool operator==(const Step&) const = default;
};

// Every cell, its colours, and the cursor.
uint64_t screenHash(const Screen& screen) {
    uint64_t h = 0xCBF29CE484222325ULL;
    const auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001B3ULL; };
    for (int row = 1; row <= Screen::rows; ++row)
        for (int column = 1; column <= Screen::columns; ++column) {
            const Cell& c = screen.at(column, row);
            mix(uint64_t{c.ch} | uint64_t{c.fg} << 32 | uint64_t{c.bg} << 40 |
                uint64_t{c.blink} << 48);
        }
    mix(static_cast<uint64_t>(screen.cursorColumn()) |
        static_cast<uint64_t>(screen.cursorRow()) << 16 | uint64_t{screen.cursorVisible()} << 32);
    return h;
}

// The steps of the game that makes a record, as they happen: noted only for a record that
// is played again, since the hashes cost more than the game in the sanitizer build.
struct Steps {
    bool noting = false;
    const Railway* railway = nullptr;  // once the game is made
    std::vector<Step> steps;
    void answer() {
        if (noting) steps.push_back({railway != nullptr ? railwayHash(*railway) : 0, false});
    }
    void screen(const Screen& s) {
        if (noting) steps.push_back({screenHash(s), true});
    }
};

// In front of the recorder: notes the steps of the game that makes the record where its
// replay sees them. The replay shows the screen of a wait or a pause before it takes the
// answer, so that is the order here too. As the first observer of the shift it notes the
// railway at the end of every minute before the recorder writes its hash.
class NotingPlatform : public ForwardingPlatform, public ShiftObserver {
  public:
    NotingPlatform(RecordingPlatform& inner, Steps& steps)
        : ForwardingPlatform(inner), steps_(steps) {}

    void present(const Screen& s) override {
        steps_.screen(s);
        inner_.present(s);
    }
    bool waitForInput(const Screen& s, int ms) override {
        steps_.screen(s);
        steps_.answer();
        return inner_.waitForInput(s, ms);
    }
    void delayMs(const Screen& s, int ms) override {
        steps_.screen(s);
        steps_.answer();
        inner_.delayMs(s, ms);
    }
    bool keyWaiting() override {
        steps_.answer();
        return inner_.keyWaiting();
    }
    int readKey(const Screen& s) override {
        steps_.answer();
        return inner_.readKey(s);
    }
    bool clickWaiting() override {
        steps_.answer();
        return inner_.clickWaiting();
    }
    std::optional<Click> takeClick() override {
        steps_.answer();
        return inner_.takeClick();
    }
    int64_t nowMs() override {
        steps_.answer();
        return inner_.nowMs();
    }
    uint64_t clockSeed() override {
        steps_.answer();
        return inner_.clockSeed();
    }
    void endOfMinute(const Railway&) override { steps_.answer(); }

  private:
    Steps& steps_;
};

class NotingFiles : public Files {
  public:
    NotingFiles(Files& inner, Steps& steps) : inner_(inner), steps_(steps) {}
    ReadStatus read(const std::string& name, size_t maxBytes, std::string& contents) override {
        steps_.answer();
        return inner_.read(name, maxBytes, contents);
    }
    bool replace(const std::string& name, const std::string& contents) override {
        steps_.answer();
        return inner_.replace(name, contents);
    }
    AppendStatus append(const std::string& name, const std::string& text) override {
        steps_.answer();
        return inner_.append(name, text);
    }

  private:
    Files& inner_;
    Steps& steps_;
};

// The replay no longer plays the recorded game.
struct Diverged {
    std::string why;
};

// Compares the steps of a replay, as they come, with those of the game that made the record.
class StepCheck {
  public:
    explicit StepCheck(const std::vector<Step>& recorded) : recorded_(recorded) {}

    void see(Step step, const Answer* answer) {
        if (next_ >= recorded_.size())
            throw Diverged{"the replay goes on after the " + std::to_string(answers_) +
                           " answers of the recorded game, with " +
                           (step.screen ? "a screen" : "another answer")};
        const Step& expected = recorded_[next_++];
        if (step.screen) ++screens_;
        if (!step.screen) ++answers_;
        if (step == expected) return;
        std::string why = "the replay differs from the recorded game at answer " +
                          std::to_string(answers_ + (step.screen ? 1 : 0));
        if (answer != nullptr) why += " (line " + std::to_string(answer->line) + " of the record)";
        why += step.screen != expected.screen ? ": a screen against an answer"
               : step.screen                  ? ": the screen shown before it"
                                              : ": the railway";
        throw Diverged{why};
    }
    void finish() const {
        if (next_ != recorded_.size())
            throw Diverged{"the replay ends after " + std::to_string(answers_) +
                           " answers, the recorded game went on"};
    }
    long answers() const { return answers_; }
    long screens() const { return screens_; }

  private:
    const std::vector<Step>& recorded_;
    size_t next_ = 0;
    long answers_ = 0;
    long screens_ = 0;
};

// Plays a record again headless, the way a replay is run: the seed from its header, every
// answer from the record. Returns what went wrong, or "" when it played the same game.
std::string replayGame(const std::string& recordName, const std::vector<Step>& recorded,
                       Figures& figures) {
    std::string text;
    const ReadStatus read = readFileSafely(recordName, largestRecord, text);
    if (read != ReadStatus::Ok) {
        std::error_code ec;
        return "the record cannot be read back (" + std::string(readStatusWord(read)) + ", " +
               std::to_string(std::filesystem::file_size(recordName, ec)) + " bytes)";
    }
    figures.recordBytes += static_cast<long>(text.size());
    figures.largestRecord = std::max(figures.largestRecord, static_cast<long>(text.size()));
    Record record;
    RecordError error;
    if (!parseRecord(text, record, error)) return describe(recordName, error);
    RecordCursor cursor(record, recordName);
    ReplayPlatform platform(cursor);
    ReplayFiles files(cursor);
    Random random;
    Game game(platform, random, files);
    game.observers = {&platform};
    StepCheck check(recorded);
    cursor.onAnswer = [&](const Answer& a) { check.see({railwayHash(game.railway), false}, &a); };
    platform.onPresent = [&](const Screen& s) { check.see({screenHash(s), true}, nullptr); };
    std::string wrong;
    try {
        startUp(game, record.header.seed);
        runShift(game);
        endShift(game);
        cursor.expectEnd();
        check.finish();
    } catch (const Diverged& d) {
        wrong = d.why;
    } catch (const std::exception& e) {
        wrong = std::string("the replay stops: ") + e.what();
    }
    ++figures.replayed;
    figures.answersCompared += check.answers();
    figures.screensCompared += check.screens();
    if (!wrong.empty())
        wrong += "; at " + clockText(game.railway.timeNow) +
                 " in the replay, whose message line is: " + trimmed(game.screen.rowText(24));
    return wrong;
}

// One shift, and the continued games of a shift saved part-way, each game recorded; with
// `replay`, every record is played again. Returns its faults.
std::vector<std::string> soakShift(uint64_t seed, bool replay, bool pilot, Figures& figures) {
    testing::TempDir dir;
    // Beside the game's files, where no name the game makes can reach.
    std::filesystem::create_directory("records");
    std::vector<std::string> faults;
    Random draw(seed);
    ++figures.shifts;
    for (int g = 0; g < gamesPerShift; ++g) {
        HeadlessPlatform platform;
        platform.setMouse(draw(2) == 0);
        platform.setColour(draw(5) != 0);
        const uint64_t low = draw.next();
        const uint64_t monkeySeed = low | uint64_t{draw.next()} << 32;
        const uint64_t gameSeed = draw.next();
        const std::string prefix =
            "shift seed " + std::to_string(seed) + ", game " + std::to_string(g + 1) + ": ";
        const std::string recordName = "records/game-" + std::to_string(g + 1) + ".rec";
        const int fd = ::open(recordName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            faults.push_back(prefix + "cannot open " + recordName);
            break;
        }
        RecordWriter writer(fd, recordName);
        RecordHeader header;
        header.program = "soak";
        header.started = "2026-12-25 00:00";
        header.seed = gameSeed;
        // The autopilot stands behind the record, as at the keyboard: the record replays
        // without it.
        std::optional<autopilot::AutopilotPlatform> autopilot;
        if (pilot) autopilot.emplace(platform);
        RecordingPlatform recording(autopilot ? static_cast<Platform&>(*autopilot) : platform,
                                    writer, header);
        DiskFiles disk;
        RecordingFiles recordingFiles(disk, writer, recording);
        Steps steps;
        steps.noting = replay;
        NotingPlatform noting(recording, steps);
        NotingFiles files(recordingFiles, steps);
        Random random;
        Game game(noting, random, files);
        steps.railway = &game.railway;
        game.observers = {&noting, &recording};
        DeepStates deep;
        if (autopilot) {
            autopilot->watch(game.railway);
            game.observers.push_back(&deep);
        }
        Monkey monkey(platform, game, monkeySeed, figures, pilot);
        monkey.preferContinue = g > 0;
        ++figures.games;
        bool early = false;
        try {
            startUp(game, gameSeed);
            if (game.railway.timeNow != game.railway.shiftStart) ++figures.continued;
            deep.begin(game.railway);
            runShift(game);
            monkey.checkScore("at the end of the shift");
            early = game.railway.timeNow < game.railway.shiftEnd;
            if (early) ++figures.quitEarly;
            // Whether this game saves: the file it continued (if any) goes first.
            std::filesystem::remove(diskName(game.names.savedGameName));
            // The rating replaces the score by the final one: no check after it.
            endShift(game);
            recording.finish();
            if (autopilot) {
                ++figures.pilotShifts;
                figures.pilotMoves += autopilot->movesTyped();
                deep.addTo(figures.deep);
            }
            for (const std::string& f : monkey.faults)
                faults.push_back(prefix + f);
        } catch (const GameStuck& stuck) {
            faults.push_back(prefix + "stuck: " + stuck.why + "\n" + platform.shown().rowText(24));
            break;
        } catch (const std::exception& e) {
            std::string screen;
            for (int row = 1; row <= Screen::rows; ++row)
                screen += platform.shown().rowText(row) + "\n";
            faults.push_back(prefix + e.what() + "; the screen:\n" + screen);
            break;
        }
        if (!writer.failure().empty()) faults.push_back(prefix + "record: " + writer.failure());
        if (replay) {
            const std::string wrong = replayGame(recordName, steps.steps, figures);
            if (!wrong.empty()) faults.push_back(prefix + wrong);
        }
        if (!early || !std::filesystem::exists(diskName(game.names.savedGameName))) break;
        ++figures.saved;
        // QUILLORY_SOAK_KEEP=DIR keeps a copy of every saved game (seed corpora).
        if (const char* keep = std::getenv("QUILLORY_SOAK_KEEP"))
            std::filesystem::copy_file(
                diskName(game.names.savedGameName),
                std::filesystem::path(keep) /
                    (std::to_string(seed) + "-" + std::to_string(g + 1) + ".SAV"),
                std::filesystem::copy_options::overwrite_existing);
    }
    return faults;
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, RandomShiftsKeepEveryRule) {
    const long shifts = envNumber("QUILLORY_SOAK_SHIFTS", defaultShifts);
    const auto baseSeed = static_cast<uint64_t>(envNumber("QUILLORY_SOAK_SEED", 1));
    const long only = envNumber("QUILLORY_SOAK_ONLY", -1);
    const long replayEvery = envNumber("QUILLORY_SOAK_REPLAY_EVERY", 20);
    const long pilotEvery = envNumber("QUILLORY_SOAK_AUTOPILOT_EVERY", 20);
    Figures figures;
    std::vector<std::string> faults;
    for (long n = GetParam(); n < shifts; n += batches) {
        if (only >= 0 && n != only) continue;
        const uint64_t seed = baseSeed * 1'000'003ULL + static_cast<uint64_t>(n);
        // Round by round of the batches, so that every batch replays its share.
        const long round = n / batches;
        const bool replay = replayEvery > 0 && round % replayEvery == 0;
        const bool pilot = pilotEvery > 0 && round % pilotEvery == 1 % pilotEvery;
        for (std::string& f : soakShift(seed, replay, pilot, figures))
            faults.push_back("shift " + std::to_string(n) + ", " + f);
    }
    std::printf("soak batch %d: %ld shifts, %ld games (%ld quit early, %ld saved, %ld continued), "
                "%ld commands (%ld moves, %ld helpers cut off), %ld keys, %ld clicks, %ld "
                "simulated minutes, %ld score "
                "announcements, %ld checks, %ld unknown prompts; %ld games replayed (%ld answers "
                "and %ld screens compared, records of %ld bytes, the largest %ld); %zu faults\n",
                GetParam(), figures.shifts, figures.games, figures.quitEarly, figures.saved,
                figures.continued, figures.commands, figures.moves, figures.helpersCutOff,
                figures.keys, figures.clicks, figures.minutes, figures.announcements,
                figures.checks, figures.unknownPrompts, figures.replayed, figures.answersCompared,
                figures.screensCompared, figures.recordBytes, figures.largestRecord, faults.size());
    if (figures.pilotShifts > 0) {
        std::printf("soak batch %d: the autopilot dispatched %ld shifts (%ld moves); reached in "
                    "how many, how often:",
                    GetParam(), figures.pilotShifts, figures.pilotMoves);
        for (const auto& [state, reach] : figures.deep)
            std::printf(" %s %ld of %ld (%ld),", state.c_str(), reach.shifts, reach.offered,
                        reach.times);
        std::printf("\n");
        for (const auto& [state, part] : floors) {
            const Reach reach = figures.deep.count(state) ? figures.deep.at(state) : Reach{};
            const auto floor = static_cast<long>(part * static_cast<double>(reach.offered));
            if (reach.shifts < floor)
                faults.push_back(
                    "the autopilot reached \"" + state + "\" in only " +
                    std::to_string(reach.shifts) + " of the " + std::to_string(reach.offered) +
                    " shifts that offered it, fewer than its floor of " + std::to_string(floor));
        }
    }
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Batches, Soak, ::testing::Range(0, batches));

}  // namespace
}  // namespace quillory
