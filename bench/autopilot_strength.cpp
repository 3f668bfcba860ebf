// autopilot-strength: how well the autopilot dispatches, beside nobody at the keyboard
// and the benchmarks' scripted dispatcher, and a player who follows the hints. Plays each
// seed's whole shift headless (the start-up answered as usual, N to the Dispatcher's List),
// one process per seed and several at once, and prints per seed and in summary what each
// of the four reached.
//
//   autopilot-strength [--jobs N] [--first SEED] [--count N] [--horizon MINUTES]
//                      [--candidates N] [--hold MINUTES] [--every MINUTES]
//                      [--key-ms MS] [--read-ms MS] [--reasons MINUTE] [SEED...]
//
// With no seeds given it plays the 200 fixed seeds 1 to 200. --horizon, --candidates,
// --hold and --every set the autopilot's effort (how far it plays each candidate ahead, how
// many it judges, how long a train held back is played as held, how often on the way a
// candidate's railway is judged). --key-ms and --read-ms set the hint follower's pace (the
// time of each key, and of reading a suggestion). --reasons plays no strength: it measures
// the points that the hints' reasons quote, up to that minute of each seed's shift.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "autopilot/autopilot_platform.h"
#include "autopilot/reasons.h"
#include "core/command_step.h"
#include "core/main_loop.h"
#include "core/rating.h"
#include "model/points.h"
#include "movement/move_texts.h"
#include "platform/screen_layout.h"
#include "support/played_hour.h"
#include "support/scripted_dispatcher.h"
#include "support/start_up.h"

namespace quillory::bench {
namespace {

// A message stays on the message line for this pause.
constexpr int messagePauseMs = 2000;

autopilot::Effort effort;

struct Outcome {
    int score = 0;  // the final score, as rated
    int lost = 0;   // points lost for delays
    int wrongRoutes = 0;
    int notClear = 0;
    int gained = 0;
    int trainsLeft = 0;
    int moves = 0;
    int64_t decisionNsTotal = 0;
    int64_t decisionNsWorst = 0;
    int decisions = 0;
    int unclamped() const { return 70 - lost - wrongRoutes - notClear + gained; }
};

struct SeedResult {
    uint64_t seed = 0;
    Outcome autopilot;
    Outcome nobody;
    Outcome scripted;
    Outcome follower;
    bool ok = false;
};

int leadingNumber(std::string_view text) {
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Counts the points as the message line announces them, once per message pause.
void countPoints(HeadlessPlatform& platform, Outcome& out) {
    platform.onWait = [&out](const Screen& screen, int ms, bool input) {
        if (input || ms != messagePauseMs) return;
        const std::string line = screen.rowText(messageRow);
        constexpr std::string_view lose = "You lose ";
        constexpr std::string_view gain = "You gain ";
        if (line.rfind(lose, 0) == 0) {
            const int n = leadingNumber(std::string_view(line).substr(lose.size()));
            if (line.find(wrongRouteReason) != std::string::npos)
                out.wrongRoutes += n;
            else
                out.lost += n;
        } else if (line.rfind(gain, 0) == 0) {
            out.gained += leadingNumber(std::string_view(line).substr(gain.size()));
        } else if (line.rfind(routeNotClearText, 0) == 0) {
            out.notClear += 1;
        }
    };
}

int trainsOnTheLine(const Railway& railway) {
    int left = 0;
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& block = railway.block(b);
        if (block.train != 0 &&
            (block.state == BlockState::Standing || block.state == BlockState::Destination))
            ++left;
    }
    return left;
}

// The autopilot, with every decision timed.
class TimedAutopilot : public autopilot::AutopilotPlatform {
  public:
    using AutopilotPlatform::AutopilotPlatform;
    int64_t totalNs = 0;
    int64_t worstNs = 0;

  protected:
    void decisionStarted() override { start_ = std::chrono::steady_clock::now(); }
    void decisionEnded() override {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now() - start_)
                            .count();
        totalNs += ns;
        worstNs = std::max<int64_t>(worstNs, ns);
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

Outcome playAutopilot(uint64_t seed) {
    Outcome out;
    HeadlessPlatform headless;
    headless.setKeepScreens(false);
    countPoints(headless, out);
    testing::answerStartUp(headless);
    headless.key('q', int64_t{1} << 40);
    TimedAutopilot pilot(headless, effort);
    Random random;
    auto game = std::make_unique<Game>(pilot, random);
    pilot.watch(game->railway);
    runGame(*game, seed);
    out.score = game->railway.score;
    out.trainsLeft = trainsOnTheLine(game->railway);
    out.moves = pilot.movesTyped();
    out.decisions = pilot.decisions();
    out.decisionNsTotal = pilot.totalNs;
    out.decisionNsWorst = pilot.worstNs;
    return out;
}

Outcome playHeadless(HeadlessPlatform& platform, uint64_t seed) {
    Outcome out;
    platform.setKeepScreens(false);
    countPoints(platform, out);
    const ShiftResult r = runHeadlessShift(platform, seed);
    out.score = r.score;
    out.trainsLeft = r.trainsLeft;
    return out;
}

// A person's pace at the keyboard, on the game's own clock (the headless platform's
// milliseconds, which the game's waits run on). At the fastest pace the command prompt
// waits 600 ms for a key before the minute ends; a key that comes later waits (as in the
// terminal's buffer) for the next prompt, and the minute has gone by.
struct Pace {
    int keyMs = 1000;   // each key comes this long after the screen it answers (or the key before)
    int readMs = 1000;  // reading a suggestion, before its first key
};
Pace pace;

// A player who presses ? at every command prompt and types exactly the move it suggests,
// and nothing else, at a person's pace: ? a key's time after the prompt shows; at
// "Suggestion: move X from A to B" the space after reading it and a key's time, then A,
// Enter, B, Enter a key's time apart, each as the game asks for it. At "Suggestion: wait"
// (or a suggestion already typed in this minute, which the game refused) it types nothing
// until the next prompt. The clock runs where the game runs it: at the command prompt,
// and through the messages and the minute's end; it stands in the move's dialogue and
// while a message holds it, as it does for a person.
class HintFollower : public HeadlessPlatform {
  public:
    void watch(const Railway& railway) { railway_ = &railway; }
    int movesTyped() const { return moves_; }

    bool waitForInput(const Screen& screen, int ms) override {
        next(screen);
        return HeadlessPlatform::waitForInput(screen, ms);
    }
    int readKey(const Screen& screen) override {
        next(screen);
        return HeadlessPlatform::readKey(screen);
    }

  private:
    // One key of its own at a time: the next one is planned when the game asks for it.
    bool pending() const { return started_ && keysLeft() > others_; }
    void plan(int key, int64_t atMs) { HeadlessPlatform::key(key, atMs); }

    void next(const Screen& screen) {
        const std::string line = screen.rowText(messageRow);
        const bool atPrompt = line.rfind(commandPrompt, 0) == 0;
        if (!started_) {
            if (!atPrompt) return;
            started_ = true;
            others_ = keysLeft();  // the key that ends the rating, far in the future
        }
        if (railway_->timeNow != minute_) {
            minute_ = railway_->timeNow;
            typed_.clear();
        }
        if (pending()) return;
        constexpr std::string_view suggestion = "Suggestion: ";
        if (line.rfind(suggestion, 0) == 0) {
            if (move_.empty()) read(line.substr(suggestion.size()));
            return;
        }
        if (atPrompt) {
            // A move that did not get as far as its end was refused on the way.
            move_.clear();
            typing_ = false;
            plan('?', nowMs() + pace.keyMs);
            return;
        }
        // In the move's dialogue: its next key.
        if (typing_ && index_ < move_.size()) {
            plan(static_cast<unsigned char>(move_[index_++]), nowMs() + pace.keyMs);
            if (index_ == move_.size()) {
                move_.clear();
                typing_ = false;
            }
        }
    }

    void read(std::string text) {
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        const size_t from = text.rfind(" from ");
        const size_t to = text.rfind(" to ");
        if (text.rfind("move ", 0) != 0 || from == std::string::npos || to == std::string::npos ||
            to < from)
            return;
        const std::string keys =
            text.substr(from + 6, to - from - 6) + "\r" + text.substr(to + 4) + "\r";
        if (std::find(typed_.begin(), typed_.end(), keys) != typed_.end()) return;
        typed_.push_back(keys);
        move_ = keys;
        index_ = 0;
        typing_ = true;
        ++moves_;
        plan(' ', nowMs() + pace.readMs + pace.keyMs);
    }

    const Railway* railway_ = nullptr;
    bool started_ = false;
    size_t others_ = 0;
    int minute_ = -100000;
    std::string move_;  // the keys of the move being typed, after its space
    size_t index_ = 0;
    bool typing_ = false;
    std::vector<std::string> typed_;  // the moves typed in this minute
    int moves_ = 0;
};

Outcome playFollower(uint64_t seed) {
    Outcome out;
    HintFollower follower;
    follower.setKeepScreens(false);
    countPoints(follower, out);
    testing::answerStartUp(follower);
    follower.key('q', int64_t{1} << 40);
    Random random;
    auto game = std::make_unique<Game>(follower, random);
    follower.watch(game->railway);
    // The pace at its fastest from the first minute, as after + pressed at the start.
    GameStages stages;
    stages.startedUp = [](Game& g) { g.minuteWait = fastestMinuteWait; };
    runGame(*game, seed, stages);
    out.score = game->railway.score;
    out.trainsLeft = trainsOnTheLine(game->railway);
    out.moves = follower.movesTyped();
    return out;
}

SeedResult playSeed(uint64_t seed) {
    SeedResult r;
    r.seed = seed;
    r.autopilot = playAutopilot(seed);
    HeadlessPlatform nobody;
    r.nobody = playHeadless(nobody, seed);
    DispatcherPlatform scripted;
    r.scripted = playHeadless(scripted, seed);
    r.scripted.moves = scripted.movesTyped();
    r.follower = playFollower(seed);
    r.ok = true;
    return r;
}

// Plays the seeds in child processes, at most `jobs` at a time, in the order given.
std::vector<SeedResult> playAll(const std::vector<uint64_t>& seeds, int jobs) {
    std::vector<SeedResult> results(seeds.size());
    struct Running {
        pid_t pid;
        int fd;
        size_t index;
    };
    std::vector<Running> running;
    size_t next = 0;
    auto collect = [&](Running r) {
        SeedResult got;
        size_t read = 0;
        auto* bytes = reinterpret_cast<char*>(&got);
        while (read < sizeof got) {
            const ssize_t n = ::read(r.fd, bytes + read, sizeof got - read);
            if (n <= 0) break;
            read += static_cast<size_t>(n);
        }
        ::close(r.fd);
        int status = 0;
        ::waitpid(r.pid, &status, 0);
        if (read == sizeof got && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            results[r.index] = got;
        else
            results[r.index].seed = seeds[r.index];
    };
    while (next < seeds.size() || !running.empty()) {
        while (next < seeds.size() && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (::pipe(fds) != 0) {
                std::perror("pipe");
                std::exit(2);
            }
            std::fflush(stdout);
            const pid_t pid = ::fork();
            if (pid < 0) {
                std::perror("fork");
                std::exit(2);
            }
            if (pid == 0) {
                ::close(fds[0]);
                const SeedResult r = playSeed(seeds[next]);
                const auto* bytes = reinterpret_cast<const char*>(&r);
                size_t written = 0;
                while (written < sizeof r) {
                    const ssize_t n = ::write(fds[1], bytes + written, sizeof r - written);
                    if (n <= 0) ::_exit(3);
                    written += static_cast<size_t>(n);
                }
                ::_exit(0);
            }
            ::close(fds[1]);
            running.push_back({pid, fds[0], next});
            ++next;
        }
        // The oldest first, so that results come in order.
        collect(running.front());
        running.erase(running.begin());
    }
    return results;
}

// How well the points a reason quotes match what the move does: the autopilot's shift of
// each seed played through the model, and at every minute up to `lastMinute` whose hint
// says the move saves points (or a move held back would cost them), the next hour played on
// twice from the whole railway with the autopilot deciding every minute: with the move, and
// with its train held back for the look ahead's hold. Prints each case and the summary.
int measureReasons(const std::vector<uint64_t>& seeds, int lastMinute) {
    struct Case {
        int lookahead;  // the look ahead's figure, as the first reason had it
        int said;       // the figure ? ? shows
        int played;
    };
    std::vector<Case> cases;
    struct Timing {
        double totalMs = 0;
        double worstMs = 0;
        int count = 0;
        void add(std::chrono::steady_clock::duration d) {
            const double ms = std::chrono::duration<double, std::milli>(d).count();
            totalMs += ms;
            worstMs = std::max(worstMs, ms);
            ++count;
        }
    } hintTime, explainTime;
    for (uint64_t seed : seeds) {
        HeadlessPlatform headless;
        headless.setKeepScreens(false);
        testing::answerStartUp(headless);
        Random random;
        auto game = std::make_unique<Game>(headless, random);
        startUp(*game, seed);
        Railway& railway = game->railway;
        Random moves{seed};
        autopilot::Planner planner{effort};
        while (railway.timeNow <= lastMinute && railway.timeNow <= railway.shiftEnd) {
            const auto t0 = std::chrono::steady_clock::now();
            const autopilot::Hint first = autopilot::hintWithReason(railway);
            const auto t1 = std::chrono::steady_clock::now();
            const autopilot::Hint hint = autopilot::explainHint(railway, first);
            const auto t2 = std::chrono::steady_clock::now();
            hintTime.add(t1 - t0);
            explainTime.add(t2 - t1);
            const autopilot::Reason& why = hint.reason;
            const bool moveSaves = why.kind == autopilot::ReasonKind::MoveSavesPoints;
            const bool quoted = moveSaves || why.kind == autopilot::ReasonKind::HeldBackCosts ||
                                first.reason.kind == autopilot::ReasonKind::MoveSavesPoints ||
                                first.reason.kind == autopilot::ReasonKind::HeldBackCosts;
            if (quoted) {
                const autopilot::Move move{railway.block(why.block).train, why.block, why.to};
                const int with = testing::playedOn(railway, &move, 0, 0, effort.horizon);
                const int without = testing::playedOn(railway, nullptr, why.block,
                                                      effort.holdMinutes, effort.horizon);
                const bool moving = !hint.decision.wait;
                const int played = moving ? with - without : without - with;
                cases.push_back({first.reason.points, why.points, played});
                std::printf("%6llu %02d%02d %-52.52s look ahead %3d said %3d played %4d\n",
                            static_cast<unsigned long long>(seed), railway.timeNow / 60,
                            railway.timeNow % 60, hint.judgement.c_str(), first.reason.points,
                            why.points, played);
            }
            testing::autopilotMinute(railway, moves, planner, {});
        }
    }
    auto summary = [&](const char* name, int Case::*figure) {
        int exact = 0;
        int within2 = 0;
        double said = 0;
        double played = 0;
        double off = 0;
        for (const Case& c : cases) {
            const int f = c.*figure;
            exact += f == c.played;
            within2 += std::abs(f - c.played) <= 2;
            said += f;
            played += c.played;
            off += std::abs(f - c.played);
        }
        const double n = std::max<double>(1, static_cast<double>(cases.size()));
        std::printf("%s: %zu reasons with points: %d exact, %d within 2 points; mean said %.1f, "
                    "played %.1f, mean difference %.1f\n",
                    name, cases.size(), exact, within2, said / n, played / n, off / n);
    };
    summary("look ahead", &Case::lookahead);
    summary("shown", &Case::said);
    for (const auto& [name, t] : {std::pair{"hint (?)", hintTime}, {"reason (? ?)", explainTime}})
        std::printf("%s: %d, mean %.1f ms, worst %.1f ms\n", name, t.count,
                    t.count ? t.totalMs / t.count : 0.0, t.worstMs);
    return 0;
}

std::string ratingWord(int score) {
    std::string text(ratingText(score));
    return text.substr(0, text.find_first_of(" !."));
}

void printOutcome(const Outcome& o) {
    std::printf(" %3d %-10s %5d %3d %4d %3d %3d %3d %4d", o.score, ratingWord(o.score).c_str(),
                o.unclamped(), o.trainsLeft, o.lost, o.wrongRoutes, o.notClear, o.gained, o.moves);
}

int median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Column {
    std::vector<int> score, unclamped, left, lost, wrong, notClear, gained, moves;
    void add(const Outcome& o) {
        score.push_back(o.score);
        unclamped.push_back(o.unclamped());
        left.push_back(o.trainsLeft);
        lost.push_back(o.lost);
        wrong.push_back(o.wrongRoutes);
        notClear.push_back(o.notClear);
        gained.push_back(o.gained);
        moves.push_back(o.moves);
    }
};

double mean(const std::vector<int>& v) {
    if (v.empty()) return 0;
    double sum = 0;
    for (int x : v)
        sum += x;
    return sum / static_cast<double>(v.size());
}

void printSummary(const char* name, const Column& c) {
    const int below = static_cast<int>(
        std::count_if(c.score.begin(), c.score.end(), [](int s) { return s < 40; }));
    std::printf("%-10s median score %3d (%s), lowest %3d, below fair %3d; means: unclamped %7.1f"
                " left %5.1f delays %6.1f wrong %4.1f not clear %4.1f gained %5.1f moves %6.1f\n",
                name, median(c.score), ratingWord(median(c.score)).c_str(),
                c.score.empty() ? 0 : *std::min_element(c.score.begin(), c.score.end()), below,
                mean(c.unclamped), mean(c.left), mean(c.lost), mean(c.wrong), mean(c.notClear),
                mean(c.gained), mean(c.moves));
}

int run(int argc, char** argv) {
    int jobs = 8;
    uint64_t first = 1;
    int count = 200;
    std::vector<uint64_t> seeds;
    int reasonsUpTo = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&]() -> long long {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a number\n", argv[i]);
                std::exit(2);
            }
            char* end = nullptr;
            const long long v = std::strtoll(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || v < 0) {
                std::fprintf(stderr, "not a number: %s\n", argv[i]);
                std::exit(2);
            }
            return v;
        };
        if (a == "--jobs") {
            jobs = static_cast<int>(std::clamp<long long>(value(), 1, 64));
        } else if (a == "--first") {
            first = static_cast<uint64_t>(value());
        } else if (a == "--horizon") {
            effort.horizon = static_cast<int>(std::clamp<long long>(value(), 1, 720));
        } else if (a == "--hold") {
            effort.holdMinutes = static_cast<int>(std::clamp<long long>(value(), 0, 720));
        } else if (a == "--every") {
            effort.judgeEvery = static_cast<int>(std::clamp<long long>(value(), 1, 720));
        } else if (a == "--candidates") {
            effort.maxCandidates = static_cast<int>(std::clamp<long long>(value(), 1, 64));
        } else if (a == "--key-ms") {
            pace.keyMs = static_cast<int>(std::clamp<long long>(value(), 0, 60000));
        } else if (a == "--read-ms") {
            pace.readMs = static_cast<int>(std::clamp<long long>(value(), 0, 60000));
        } else if (a == "--reasons") {
            reasonsUpTo = static_cast<int>(std::clamp<long long>(value(), 0, 100000));
        } else if (a == "--count") {
            count = static_cast<int>(std::clamp<long long>(value(), 0, 100000));
        } else {
            char* end = nullptr;
            const unsigned long long v = std::strtoull(argv[i], &end, 10);
            if (a.empty() || end == nullptr || *end != '\0') {
                std::fprintf(
                    stderr,
                    "usage: autopilot-strength [--jobs N] [--first SEED] [--count N] "
                    "[--horizon MINUTES] [--candidates N] [--hold MINUTES] [--every MINUTES] "
                    "[--key-ms MS] [--read-ms MS] [--reasons MINUTE] [SEED...]\n");
                return 2;
            }
            seeds.push_back(v);
        }
    }
    if (seeds.empty())
        for (int k = 0; k < count; ++k)
            seeds.push_back(first + static_cast<uint64_t>(k));

    if (reasonsUpTo >= 0) return measureReasons(seeds, reasonsUpTo);

    std::printf("Columns per dispatcher: score rating unclamped left delays wrong notclear gained"
                " moves; autopilot decision mean/worst in microseconds\n");
    std::printf("%6s | %-49s | %-49s | %-49s | %-49s | %s\n", "seed", "autopilot", "nobody",
                "scripted", "hint follower", "decision");
    const std::vector<SeedResult> results = playAll(seeds, jobs);
    Column pilot, nobody, scripted, follower;
    int ahead = 0;
    int followerBehind = 0;
    int failed = 0;
    int64_t totalNs = 0;
    int64_t worstNs = 0;
    int64_t decisions = 0;
    for (const SeedResult& r : results) {
        if (!r.ok) {
            std::printf("%6llu | failed\n", static_cast<unsigned long long>(r.seed));
            ++failed;
            continue;
        }
        std::printf("%6llu |", static_cast<unsigned long long>(r.seed));
        printOutcome(r.autopilot);
        std::printf(" |");
        printOutcome(r.nobody);
        std::printf(" |");
        printOutcome(r.scripted);
        std::printf(" |");
        printOutcome(r.follower);
        const Outcome& a = r.autopilot;
        std::printf(
            " | %5lld %6lld\n",
            static_cast<long long>(a.decisions ? a.decisionNsTotal / a.decisions / 1000 : 0),
            static_cast<long long>(a.decisionNsWorst / 1000));
        pilot.add(r.autopilot);
        nobody.add(r.nobody);
        scripted.add(r.scripted);
        follower.add(r.follower);
        if (r.follower.score < r.autopilot.score - 5) ++followerBehind;
        if (a.unclamped() > r.nobody.unclamped() && a.unclamped() > r.scripted.unclamped()) ++ahead;
        totalNs += a.decisionNsTotal;
        worstNs = std::max(worstNs, a.decisionNsWorst);
        decisions += a.decisions;
    }
    std::printf("\n%zu seeds, %d failed\n", results.size(), failed);
    printSummary("autopilot", pilot);
    printSummary("nobody", nobody);
    printSummary("scripted", scripted);
    printSummary("follower", follower);
    std::printf("autopilot ahead of both in unclamped points on %d of %zu seeds\n", ahead,
                pilot.score.size());
    std::printf("hint follower more than 5 points below the autopilot on %d of %zu seeds\n",
                followerBehind, pilot.score.size());
    std::printf("decisions: %lld, mean %.3f ms, worst %.3f ms\n", static_cast<long long>(decisions),
                decisions ? static_cast<double>(totalNs) / static_cast<double>(decisions) / 1e6
                          : 0.0,
                static_cast<double>(worstNs) / 1e6);
    return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace quillory::bench

int main(int argc, char** argv) { return quillory::bench::run(argc, argv); }
