// quillory --learn: the guide's texts against the keys the game takes, the quiet shift it
// plays, and the guide through the real game loop, headless: every step reached by doing
// what its line asks, Esc, and the record of a guided shift replayed without the guide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/learn.h"
#include "app/learn_steps.h"
#include "app/session.h"
#include "core/command_step.h"
#include "core/main_loop.h"
#include "display/primitives.h"
#include "model/daily_variations.h"
#include "model/railway_model.h"
#include "movement/move_texts.h"
#include "platform/files.h"
#include "platform/headless_platform.h"
#include "platform/screen_layout.h"
#include "replay/record_writer.h"
#include "replay/recording.h"
#include "replay/replay.h"
#include "support/start_up.h"
#include "support/temp_dir.h"

namespace quillory {
namespace {

using learn::Guide;
using learn::Step;

// Gathers the step texts and the three notices, so that the key check and the width check below
// cover both. A notice added to the guide has to be pushed here as well, or neither check sees it.
std::vector<std::string_view> allTexts() {
    std::vector<std::string_view> texts;
    for (const learn::GuideText& t : learn::guideTexts)
        texts.push_back(t.text);
    texts.push_back(learn::guideNotice);
    texts.push_back(learn::moveFromNotice);
    texts.push_back(learn::moveToNotice);
    return texts;
}

// Fills every name with as many W's as its placeholder's declared width. The lines built from it
// are the longest the guide can show, as long as real values keep to those widths.
learn::Fill widest() {
    learn::Fill f;
    auto width = [](std::string_view name) {
        for (const learn::Placeholder& p : learn::placeholders)
            if (p.name == name) return std::string(static_cast<size_t>(p.width), 'W');
        // Reached for a name that the placeholders do not list; it then fills with nothing and
        // adds no width.
        return std::string();
    };
    f.train = width("train");
    f.from = width("from");
    f.to = width("to");
    f.east = width("east");
    f.west = width("west");
    f.free = width("free");
    f.time = width("time");
    f.minutes = width("minutes");
    f.step = width("step");
    f.steps = width("steps");
    return f;
}

// Takes each text apart into runs and looks at those marked as keys. Apart from the three keys
// written as words, a key must be a single character that the command prompt accepts in both
// cases.
TEST(LearnTexts, EveryKeyNamedIsOneTheGameTakes) {
    for (std::string_view text : allTexts()) {
        for (const learn::Run& run : learn::runsOf(text)) {
            if (!run.key) continue;
            if (run.text == "Enter") continue;  // ends a place typed at "Move from: "
            if (run.text == "Esc") continue;    // the guide's, then the options menu's
            if (run.text == "space") {
                EXPECT_TRUE(isCommandKey(' ')) << text;
                continue;
            }
            // Fatal, because the next line reads the first character: an empty key has none, and a
            // longer word would be judged by its first letter alone.
            ASSERT_EQ(run.text.size(), 1u) << "not a key: [" << run.text << "] in " << text;
            const char k = run.text[0];
            EXPECT_TRUE(isCommandKey(k)) << "[" << k << "] does nothing: " << text;
            // Turns 'd' into 'D' and 'D' into 'd'. A sign such as '+' has no other case and is
            // simply checked twice.
            const char other = static_cast<char>(
                std::islower(static_cast<unsigned char>(k)) ? std::toupper(k) : std::tolower(k));
            EXPECT_TRUE(isCommandKey(other)) << "[" << k << "] in the other case: " << text;
        }
    }
    // The check itself: keys the command prompt does not take are not commands.
    for (int k : {int{'T'}, int{'t'}, int{'x'}, int{'!'}, keys::Esc, keys::Enter})
        EXPECT_FALSE(isCommandKey(k)) << k;
}

TEST(LearnTexts, EachFitsTheMessageLineAtItsWidest) {
    for (std::string_view text : allTexts()) {
        // The names are filled in first and the brackets taken off afterwards, since only what the
        // player sees counts: "[space]" takes five columns, not seven.
        const std::string shown = learn::shownText(learn::filledText(text, widest()));
        EXPECT_EQ(shown.find('{'), std::string::npos) << "a name the guide does not fill: " << text;
        EXPECT_EQ(shown.find('['), std::string::npos) << text;
        EXPECT_LE(shown.size(), static_cast<size_t>(Screen::columns)) << shown;
    }
}

// Holds the table to its rules: no step has two texts for the same situation, and the end stated
// in a text agrees with endsOf(). The pairs collected on the way then show whether each step has a
// text for the situation Now.
TEST(LearnTexts, EveryStepHasItsTextNowAndOneEnd) {
    std::set<std::pair<int, int>> seen;
    for (const learn::GuideText& t : learn::guideTexts) {
        EXPECT_TRUE(seen.insert({static_cast<int>(t.step), static_cast<int>(t.situation)}).second)
            << "two texts for one situation: " << t.text;
        EXPECT_EQ(t.ends, learn::endsOf(t.step)) << t.text;
        // Reads as "holding the clock implies ready". While the clock is held no minute passes, so
        // waiting could not make the step possible.
        EXPECT_TRUE(t.ready || !t.holdsClock)
            << "holds the clock for what cannot be done: " << t.text;
    }
    // Counts through the steps by number, so their values must run from 0 to stepCount - 1 without
    // a gap.
    for (int s = 0; s < learn::stepCount; ++s)
        EXPECT_TRUE(seen.count({s, static_cast<int>(learn::Situation::Now)})) << "step " << s;
}

TEST(LearnTexts, KeysAndNamesAreTakenApart) {
    const std::string filled = learn::filledText("{train} waits: [space], {from} [Enter]", [] {
        learn::Fill f;
        f.train = "1-57";
        f.from = "SU1";
        return f;
    }());
    // Filling replaces the names in braces but leaves the brackets, which runsOf() still needs to
    // find the keys.
    EXPECT_EQ(filled, "1-57 waits: [space], SU1 [Enter]");
    const std::vector<learn::Run> runs = learn::runsOf(filled);
    // Text and keys alternate, and the blanks and commas between keys stay with the text. No empty
    // run follows the last key, hence four. The check is fatal because the lines below index the
    // runs.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "1-57 waits: ");
    EXPECT_TRUE(runs[1].key && runs[1].text == "space");
    EXPECT_EQ(runs[2].text, ", SU1 ");
    EXPECT_TRUE(runs[3].key && runs[3].text == "Enter");
    EXPECT_EQ(learn::shownText(filled), "1-57 waits: space, SU1 Enter");
    // Brackets with nothing inside, or never closed, are plain text and stay as they are.
    EXPECT_EQ(learn::shownText("[] and [+"), "[] and [+");
}

// The guide allows a choice about the record, on either side of --learn, but refuses options that
// set the shift, play it by machine or do another job.
TEST(LearnCommandLine, TakesARecordChoiceAndNothingThatChangesTheShift) {
    struct Case {
        std::vector<std::string> args;
        bool plays;
    };
    const Case cases[] = {
        {{"--learn"}, true},
        {{"--learn", "--no-record"}, true},
        {{"--record", "first.rec", "--learn"}, true},
        {{"--learn", "--seed", "3"}, false},
        {{"--learn", "--daily"}, false},
        {{"--learn", "--autopilot"}, false},
        {{"--learn", "--autopilot", "--check"}, false},
        {{"--learn", "--replay", "a.rec"}, false},
        {{"--learn", "--report", "a.rec"}, false},
        {{"--learn", "--submit", "a.rec"}, false},
    };
    for (const Case& c : cases) {
        const CommandLine command = parseCommandLine(c.args);
        // Any action other than Play counts as a refusal here.
        EXPECT_EQ(command.action == CommandLine::Action::Play, c.plays) << c.args.back();
        if (c.plays) {
            EXPECT_TRUE(command.learn);
        }
    }
    EXPECT_FALSE(parseCommandLine({}).learn);
    EXPECT_NE(usageText().find("--learn"), std::string::npos);
}

// Builds the railway of a seed without running a game. Both building steps take the same
// generator, so swapping them, or drawing a number in between, could give another railway for the
// same seed.
learn::FirstHour firstHourOfSeed(uint64_t seed) {
    Railway railway;
    Random random(seed);
    random.reseed(seed);
    buildRailwayModel(railway, random);
    applyDailyVariations(railway, random);
    return learn::firstHourOf(railway);
}

TEST(LearnSeed, ItsFirstHourIsQuietAndHasWhatTheGuideShows) {
    const learn::FirstHour hour = firstHourOfSeed(learn::learnSeed);
    // Exact figures pin the seed down: a change in how the railway is built or in the order of the
    // random draws shows here.
    EXPECT_EQ(hour.onLine, 3);
    EXPECT_EQ(hour.entering, 0);
    EXPECT_GE(hour.eastbound, 1);  // trains both ways, to meet
    EXPECT_GE(hour.westbound, 1);
    EXPECT_TRUE(hour.helpersNearSummit);
    // Times are minutes since midnight, so this is 557, or 0917 on the clock.
    EXPECT_EQ(hour.workTrainDue, 9 * 60 + 17);
    std::vector<int> trains;
    for (uint64_t seed = 1; seed <= 200; ++seed)
        trains.push_back(firstHourOfSeed(seed).trains());
    // Once sorted, the 200 counts have their middle pair at 99 and 100, and the upper one is taken
    // as the median. The first is the quietest hour of all the seeds tried, which the guide's seed
    // may equal but not exceed.
    std::sort(trains.begin(), trains.end());
    EXPECT_EQ(trains[100], 7);  // the median seed
    EXPECT_LE(hour.trains(), trains.front());
}

// A newcomer at the keyboard who does what the guide's line asks: the keys it names, the
// places it names, and where it says "[?] helps", what the suggestion says. When the guide
// is done it quits at the next command prompt.
class Learner {
  public:
    // Holds a reference to the caller's pointer, not a copy, because the learner is made before
    // the game. Until the caller sets that pointer, react() does nothing.
    Learner(HeadlessPlatform& keys, const Guide& guide, const Game*& game)
        : keys_(keys), guide_(guide), game_(game) {
        keys_.onWait = [this](const Screen& screen, int ms, bool input) {
            if (input) react(screen, ms);
        };
    }
    // The callback captures this, so it must not outlive the learner.
    ~Learner() { keys_.onWait = nullptr; }
    // Not copyable: the end of a copy would clear the callback that still serves the original.
    Learner(const Learner&) = delete;
    Learner& operator=(const Learner&) = delete;

    struct Seen {
        Step step;
        int minute;
        std::string line;
    };
    std::vector<Seen> steps;      // each step as it was first shown
    std::optional<Step> escAt;    // Esc when this step is first shown
    std::string finishKey = "?";  // what is typed at the last step
    int menus = 0;                // options menus seen
    // In minutes since midnight, so 720 is noon. A guide that gets stuck then ends in failed
    // expectations instead of running on.
    int lastMinute = 720;         // the learner gives up past this

  private:
    void type(const std::string& keys) { keys_.keys(keys, keys_.nowMs()); }

    // Gives one group of the first match, or an empty string when the pattern is not found;
    // callers take empty to mean that the line asks for something else.
    static std::string match(const std::string& line, const char* pattern, int group = 1) {
        std::smatch m;
        if (!std::regex_search(line, m, std::regex(pattern))) return {};
        return m[group].str();
    }

    // For "Suggestion: move 1-57 from SU1 to AB1" it types a space, SU1, Enter, AB1, Enter. A
    // suggestion of any other form types nothing, and the shift goes on by itself.
    void followSuggestion(const std::string& row) {
        const std::string from = match(row, R"(^Suggestion: move \S+ from (\S+) to (\S+))");
        const std::string to = match(row, R"(^Suggestion: move \S+ from (\S+) to (\S+))", 2);
        if (!from.empty()) type(" " + from + "\r" + to + "\r");
    }

    // ? once a minute; a "wait" lets the minute pass.
    void askForHelp(int minute) {
        // Without this, a suggestion to wait would be asked for again at each prompt of the same
        // minute. The start value -1 is no minute, so minute 0 gets its question too.
        if (askedAt_ == minute) return;
        askedAt_ = minute;
        type("?");
    }

    // Called when the game waits for input, and types at most one answer to what the screen shows.
    // The order matters: prompts with a text of their own and the options box are recognised
    // first, and what is left is either the guide's line or the plain command prompt.
    void react(const Screen& screen, int ms) {
        // Keys typed earlier must be used up first, or one prompt would be answered twice.
        if (keys_.keysLeft() > 0 || game_ == nullptr) return;
        const std::string row = screen.rowText(messageRow);
        const int minute = game_->railway.timeNow;
        if (row.rfind("Suggestion: ", 0) == 0) return followSuggestion(row);
        // Comes up after a step that names just one place: that place was typed with Enter, and
        // the prompt for the second gets a bare Enter.
        if (messageLineStartsWith(screen, moveToPrompt)) return type("\r");  // only looked
        if (row.rfind("Press any key", 0) == 0) return type(" ");
        if (row.rfind("Do you want to save", 0) == 0) return type("n");
        if (row.rfind("Press Q", 0) == 0) return type("q");
        // The top left corner of the options box, which stands at column 17, row 4. The x typed in
        // answer is none of the letters the box offers, so the box closes.
        if (screen.text(17, 4, 1) == "\u250c") {
            ++menus;
            return type("x");
        }
        // The command prompt: the game's, or the guide's line in its place (with no time
        // limit while the step holds the clock).
        const bool guided = guide_.guiding() && !guide_.line().empty() &&
                            row.rfind(learn::shownText(guide_.line()), 0) == 0;
        // With the guide done or left, the learner quits the shift, but only at the command prompt
        // and only when the wait has a time limit.
        if (!guided) {
            if (ms >= 0 && messageLineStartsWith(screen, commandPrompt)) type("q");
            return;
        }
        if (minute > lastMinute) return type("q");
        // On failure this returns from react(), which is possible because it returns void, so the
        // empty step is not read below.
        ASSERT_TRUE(guide_.step().has_value());
        const Step step = *guide_.step();
        // Notes a step when it changes, not at every wait. A step that comes back after another is
        // noted again.
        if (steps.empty() || steps.back().step != step) {
            steps.push_back({step, minute, learn::shownText(guide_.line())});
        }
        // An empty escAt equals no step. The step is noted before Esc is typed, so it is in the
        // list even when the guide ends there.
        if (escAt == step) return type("\x1b");
        const std::string line = learn::shownText(guide_.line());
        // What the line asks: "[space], AB1 [Enter], CD2 [Enter]" or "[space], AB1, [Enter]".
        const std::string from = match(line, R"(space, ([A-Z]{2}[0-9A-Z]),? Enter)");
        // "space, AB1 Enter, CD2 Enter" gives AB1 and CD2. "space, AB1, Enter" gives AB1 alone and
        // leaves this one empty, which the steps below use to type a single place.
        const std::string to = match(line, R"(Enter, ([A-Z]{2}[0-9A-Z]) Enter)");
        if (!from.empty() && !to.empty()) return type(" " + from + "\r" + to + "\r");
        switch (step) {
        case Step::EastHalf:
        case Step::WestHalf:
            return type("d");
        case Step::Refusal:
        case Step::Points:
        case Step::WorkTrain:
            if (!from.empty()) return type(" " + from + "\r");
            return;
        case Step::Arrivals:
            return type("a");
        case Step::Pace:
            return type("+");
        case Step::Finish:
            return type(finishKey);
        default:
            // "[?] helps": the suggestions show how; otherwise the minute passes.
            if (line.find('?') != std::string::npos) askForHelp(minute);
            return;
        }
    }

    HeadlessPlatform& keys_;
    const Guide& guide_;
    const Game*& game_;
    int askedAt_ = -1;
};

// Plays a whole guided shift. The game has the guide as its platform and the guide has the
// headless one, so the learner sees the screens as the guide passes them on and its keys reach the
// game through the guide.
TEST(LearnGuide, EveryStepIsReachedByDoingWhatItsLineAsks) {
    testing::TempDir dir;
    HeadlessPlatform keys;
    testing::answerStartUp(keys);
    Guide guide(keys);
    const Game* watched = nullptr;
    Learner learner(keys, guide, watched);
    Random random;
    auto game = std::make_unique<Game>(guide, random);
    // The guide is an observer as well as the platform, and watch() gives it the game to look at;
    // both must be in place before runGame(), which plays the shift to its end.
    game->observers.push_back(&guide);
    guide.watch(*game);
    // From here on the learner answers.
    watched = game.get();
    runGame(*game, learn::learnSeed);

    EXPECT_TRUE(guide.finished());
    EXPECT_EQ(guide.stepsDone(), learn::stepCount);
    // A set, since the learner's list can hold the same step more than once.
    std::set<Step> shown;
    for (const Learner::Seen& s : learner.steps)
        shown.insert(s.step);
    EXPECT_EQ(shown.size(), static_cast<size_t>(learn::stepCount));
    // The steps that explain hold the clock: all of them at 0000 on this shift, up to the
    // meet, which needs the trains to run.
    ASSERT_GE(learner.steps.size(), 8u);
    for (size_t k = 0; k < learner.steps.size() && learner.steps[k].step != Step::Meet; ++k)
        EXPECT_EQ(learner.steps[k].minute, 0) << learner.steps[k].line;
    // The list cannot be empty here: fewer than eight steps have already ended the test.
    const auto last = learner.steps.back();
    EXPECT_EQ(last.step, Step::Finish);
    EXPECT_LT(last.minute, 120) << "the whole guide fits the first two hours";
}

// Presses Esc at the guide's first step, presses it again in minute 5 of the plain shift and quits
// at minute 8. The callback only types and takes notes; the notes are checked after the run.
TEST(LearnGuide, EscLeavesTheGuideAndTheShiftGoesOnAsANormalOne) {
    testing::TempDir dir;
    HeadlessPlatform keys;
    testing::answerStartUp(keys);
    Guide guide(keys);
    Random random;
    auto game = std::make_unique<Game>(guide, random);
    game->observers.push_back(&guide);
    guide.watch(*game);

    std::string firstLine;
    int64_t escAt = 0;
    // -1 stands for "not seen yet", as 0 is a real time and a real minute.
    int64_t firstPlainPromptAt = -1;
    int firstPlainPromptMinute = -1;
    int menuMinute = -1;
    int menus = 0;
    bool overlaidAfterEsc = false;
    keys.onWait = [&](const Screen& screen, int ms, bool input) {
        if (!input || keys.keysLeft() > 0) return;
        const std::string row = screen.rowText(messageRow);
        auto type = [&](const std::string& k) { keys.keys(k, keys.nowMs()); };
        if (row.rfind("Do you want to save", 0) == 0) return type("n");
        if (row.rfind("Press Q", 0) == 0) return type("q");
        if (row.rfind("Press any key", 0) == 0) return type(" ");
        if (screen.text(17, 4, 1) == "\u250c") {
            ++menus;
            menuMinute = game->railway.timeNow;
            return type("x");
        }
        if (guide.guiding() && row.rfind("This is the east half", 0) == 0) {
            // The first step; Esc comes a whole minute of waiting later.
            firstLine = row;
            // Dated 60000 ms ahead, so the game has to sit through a full minute with the clock
            // held. While the key is pending, the check at the top of the callback leaves the
            // waits in between alone.
            escAt = keys.nowMs() + 60000;
            keys.key(keys::Esc, escAt);
            return;
        }
        // A wait without a limit is not the plain command prompt, so it is left out of the checks
        // below.
        if (ms < 0) return;
        if (!messageLineStartsWith(screen, commandPrompt) ||
            screen.rowText(noticeRow) != std::string(Screen::columns, ' '))
            overlaidAfterEsc = true;
        // Only the first plain prompt is noted; its time and minute show that the clock stood
        // still until Esc.
        if (firstPlainPromptAt < 0) {
            firstPlainPromptAt = keys.nowMs();
            firstPlainPromptMinute = game->railway.timeNow;
        }
        // The minute is still 5 when the box closes, so without the count of menus Esc would open
        // it over and over.
        if (game->railway.timeNow == 5 && menus == 0) return type("\x1b");
        if (game->railway.timeNow >= 8) type("q");
    };
    runGame(*game, learn::learnSeed);
    // The callback refers to the guide and the game, which are destroyed before the platform, so
    // it is taken off first.
    keys.onWait = nullptr;

    EXPECT_EQ(firstLine.rfind("This is the east half", 0), 0u) << firstLine;
    EXPECT_TRUE(guide.left());
    EXPECT_FALSE(guide.guiding());
    // The step held the clock until Esc; then the minute ran as any minute does.
    EXPECT_GE(firstPlainPromptAt, escAt);
    EXPECT_EQ(firstPlainPromptMinute, 0);
    EXPECT_FALSE(overlaidAfterEsc) << "the guide's lines stayed after Esc";
    // The guide's Esc opened no options menu; the next Esc, in the normal shift, did.
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(menuMinute, 5);
    EXPECT_EQ(game->railway.timeNow, 8);
}

// Here Esc is what the step asks for, so the guide counts as finished and not as left, and the key
// still opens the options box once.
TEST(LearnGuide, AtTheLastStepEscOpensTheOptionsMenuAsItsLineSays) {
    testing::TempDir dir;
    HeadlessPlatform keys;
    testing::answerStartUp(keys);
    Guide guide(keys);
    const Game* watched = nullptr;
    Learner learner(keys, guide, watched);
    learner.finishKey = "\x1b";
    Random random;
    auto game = std::make_unique<Game>(guide, random);
    game->observers.push_back(&guide);
    guide.watch(*game);
    watched = game.get();
    runGame(*game, learn::learnSeed);
    EXPECT_TRUE(guide.finished());
    EXPECT_FALSE(guide.left());
    EXPECT_EQ(learner.menus, 1);
}

// The railway at the end of every minute.
struct Minutes : ShiftObserver {
    // Full copies, so that two shifts can be compared minute by minute after both have ended.
    std::vector<Railway> seen;
    void endOfMinute(const Railway& railway) override { seen.push_back(railway); }
};

TEST(LearnGuide, ARecordOfAGuidedShiftReplaysWithoutTheGuide) {
    testing::TempDir dir;
    // Guided up to the meet, which lets the clock run, then Esc in the middle of it.
    HeadlessPlatform keys;
    testing::answerStartUp(keys);
    Guide guide(keys);
    const Game* watched = nullptr;
    Learner learner(keys, guide, watched);
    learner.escAt = Step::HelpersOff;
    // A constant start time, used for the file and for the header alike, keeps the test
    // independent of the clock.
    auto writer = openShiftRecord(1798249320);
    RecordHeader header;
    header.program = "test";
    header.started = startedText(1798249320);
    header.seed = learn::learnSeed;
    // The recorder sits between the game and the guide, so the record gets what the guide passes
    // on and not the keys as they were pressed.
    RecordingPlatform recording(guide, *writer, header);
    DiskFiles disk;
    RecordingFiles files(disk, *writer, recording);
    Minutes played;
    Random random;
    auto game = std::make_unique<Game>(recording, random, files);
    game->observers = {&recording, &guide, &played};
    guide.watch(*game);
    watched = game.get();
    runGame(*game, learn::learnSeed);
    // Comes before the failure check and before the record is read back, so that both see the
    // finished recording.
    recording.finish();
    ASSERT_EQ(writer->failure(), "");
    EXPECT_TRUE(guide.left());
    // Makes sure there is something to compare; two empty lists would agree as well.
    ASSERT_GE(played.seen.size(), 10u);  // the guided minutes, then the quit

    Record record;
    std::string error;
    ASSERT_TRUE(loadRecord(writer->name(), record, error)) << error;
    // The replay's platform and its files read from this one cursor, so keys and file contents are
    // used up from the same place in the record.
    RecordCursor cursor(record, writer->name());
    ReplayPlatform replaying(cursor);
    ReplayFiles replayFiles(cursor);
    Minutes replayed;
    Random again;
    auto replay = std::make_unique<Game>(replaying, again, replayFiles);
    replay->observers = {&replaying, &replayed};
    // The seed is taken from the record's header, not from learnSeed, so the replay rests on the
    // record alone.
    runGame(*replay, record.header.seed);
    cursor.expectEnd();
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(played.seen.size(), replayed.seen.size());
    for (size_t k = 0; k < played.seen.size(); ++k)
        ASSERT_TRUE(played.seen[k] == replayed.seen[k]) << "minute " << k;
    // Covers what happened after the last full minute, up to the quit, which the observers' copies
    // do not hold.
    EXPECT_TRUE(game->railway == replay->railway);
}

}  // namespace
}  // namespace quillory
