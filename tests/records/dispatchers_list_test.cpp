/*
 * Checks the Dispatcher's List from the drawing of its times to the file on the disk. The fixture
 * fills a small railway by hand and scripts the random numbers, so that each listed time can be
 * worked out: scheduled time plus lateness plus draw minus 30, cut to whole tens of minutes. The
 * first tests call the text, time and name functions directly. The later ones queue keys or clicks
 * with their times, run offerDispatchersList, and then compare the last screen shown, the game's
 * own screen, the simulated clock and the directory.
 */
#include "records/dispatchers_list.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/game.h"
#include "platform/headless_platform.h"
#include "ui/options.h"

namespace quillory {
namespace {

namespace fs = std::filesystem;

// Hands out the numbers it is given and records every bound asked for.
struct ScriptedRandom : Random {
    // Used from the front, one for each draw, and not checked against the bound. Once they run out
    // every draw is 0, so a test that does not care about times can leave this empty.
    std::deque<int> values;
    std::vector<int> bounds;
    int operator()(int n) override {
        bounds.push_back(n);
        if (values.empty()) return 0;
        const int v = values.front();
        values.pop_front();
        return v;
    }
};

// Runs each test in a fresh directory of its own and removes it afterwards.
class InTempDir : public ::testing::Test {
  protected:
    // The current directory belongs to the whole process, so the old one is remembered here and
    // tests of this class cannot share a process at the same time.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quillory-list-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the real name can be taken from
        // pattern only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Leaves the directory before removing it. The calls below report through ec, so a failed
        // clean-up does not throw out of the test.
        fs::current_path(previous_);
        std::error_code ec;
        // Entries can be removed only from a directory its owner may write to, so the owner's
        // rights are added back first.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    static std::string readFile(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The names in the directory, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename());
        // A directory iterator gives names in no particular order; sorting makes the comparison
        // with a fixed list possible.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_, previous_;
};

// A small shift set up by hand: a few terminals, the entry points that are listed and
// one that is not, and trains in their groups.
class DispatchersList : public InTempDir {
  protected:
    // The order of these members matters: they are initialised from top to bottom, game is built
    // from platform and random, and s refers into game.
    HeadlessPlatform platform;
    ScriptedRandom random;
    Game game{platform, random};
    Railway& s = game.railway;

    void SetUp() override {
        // Only this override is called by the test framework, so the directory has to be made from
        // here. TearDown is inherited unchanged.
        InTempDir::SetUp();
        // The numbers are indexes into s.terminals and the values that train() takes as origin and
        // destination: 1 to 40 prints as "Portland to Los Angeles (SP)".
        const std::pair<int, const char*> terminals[] = {
            {1, "Portland"},  {3, "Oakland"},           {7, "Bakersfield (SP)"},
            {11, "Richmond"}, {12, "Bakersfield (SF)"}, {21, "Woodford"},
            {25, "Mojave"},   {27, "Summit"},           {29, "Chicago"},
            {30, "Barstow"},  {38, "El Paso"},          {40, "Los Angeles (SP)"},
            {43, "Trona"},
        };
        for (auto [n, name] : terminals)
            s.terminals[static_cast<size_t>(n)].name = name;
        // Number, heading, first and last train, both inclusive. Train 61 lies in 59 to 71 and so
        // is listed under Ravenna. Trains 28 and 29 lie in Woodford's range but are printed under
        // "Other workings".
        const std::tuple<int, const char*, int, int> entryPoints[] = {
            {1, "Bakersfield (SP)", 1, 14},
            {2, "Bakersfield (SF)", 15, 21},
            {6, "Woodford", 28, 30},
            {8, "Mojave (SP to Lone Pine)", 44, 46},
            {9, "Sanborn (SF from Barstow)", 47, 56},
            {10, "Wash (SP from West Colton)", 57, 58},
            {11, "Ravenna (SP from Los Angeles)", 59, 71},
            {12, "Chaffee (Lone Pine branch)", 72, 74},
        };
        for (auto [e, name, first, last] : entryPoints) {
            EntryPoint& ep = s.entryPoints[static_cast<size_t>(e)];
            ep.longName = name;
            ep.firstTrain = static_cast<int16_t>(first);
            ep.lastTrain = static_cast<int16_t>(last);
        }
    }

    // Times are minutes from 0000, negative for the evening before. In the Helpers? column a
    // helpersFrom of 0 prints "No", 1 prints "Yes" and -1 prints "Sometimes".
    void train(int t, const char* symbol, int schedTime, int lateness, TrainClass cls, int origin,
               int destination, int helpersFrom = 0) {
        Train& tr = s.train(t);
        tr.symbol = symbol;
        tr.schedTime = static_cast<int16_t>(schedTime);
        tr.lateness = static_cast<int16_t>(lateness);
        tr.trainClass = cls;
        tr.origin = static_cast<int16_t>(origin);
        tr.destination = static_cast<int16_t>(destination);
        tr.helpersFrom = static_cast<int16_t>(helpersFrom);
    }

    // Every line gets its CR LF, the last one included, and an empty string stands for a blank
    // line.
    static std::string lines(const std::vector<std::string>& ls) {
        std::string out;
        for (const std::string& l : ls)
            out += l + "\r\n";
        return out;
    }
};

TEST_F(DispatchersList, FileFormatLineForLine) {
    using C = TrainClass;
    // Group 1: the evening train 1 and the cancelled train 6 are not listed.
    train(1, "1-808", -295, 400, C::Manifest, 1, 40, 1);
    // Expected at 25 + 10 = 35; with the draw 40 that makes 45, cut to 40 and printed as 0040.
    train(4, "X4417", 25, 10, C::Priority, 1, 40);
    train(5, "1-802", 57, 170, C::Manifest, 3, 25, 1);
    // Its lateness would give a time of 30, and train 1 would come to 105, yet neither is listed:
    // a scheduled time of 0 or below keeps a train out, whatever the lateness.
    train(6, "2-802", 0, 30, C::Manifest, 1, 38, 1);
    train(7, "58   ", 320, 5, C::Passenger, 1, 40);
    train(8, "1-804", 300, 0, C::Manifest, 1, 40, 1);
    // Group 2.
    train(17, "8    ", 106, 3, C::Passenger, 3, 29);
    train(18, "X2201", 250, 0, C::Coal, 11, 30, -1);
    // Group 8 is never listed, although its train runs.
    train(44, "X0044", 450, 0, C::Manifest, 25, 43);
    // Group 9: expected at 0005, drawn 0: listed at 2340 of the evening before.
    train(49, "1    ", 5, 0, C::Passenger, 29, 3);
    // Group 10 has nothing running; group 11 only light helpers.
    train(61, "HSPHe", 200, 0, C::LightHelpers, 27, 7);
    // Group 12.
    train(72, "X7201", 640, 15, C::Coal, 43, 7);
    // The work train of Rowen and Cliff runs.
    train(28, "W3311", 420, 30, C::WorkTrain, 21, 7);

    // Draws in the order the trains are looked at: 4, 5, 7, 8, 17, 18, 49, 61, 72, 28.
    random.values = {40, 23, 0, 59, 10, 44, 0, 30, 5, 12};
    // The name passed here appears in the second line of the text.
    const std::string text = dispatchersListText(game, "QT41PRT.SAV");
    const std::string expected = lines({
        "Dispatcher's List for Tehachapi route, 1965",
        "Saved as file QT41PRT.SAV",
        "",
        "Arrivals from Bakersfield (SP)",
        "Time   Train  Helpers?   Description  ",
        "0040   X4417  No         Priority   Portland to Los Angeles (SP)",
        "0340   1-802  Yes        Manifest   Oakland to Mojave",
        "0450   58     No         Passenger  Portland to Los Angeles (SP)",
        "0520   1-804  Yes        Manifest   Portland to Los Angeles (SP)",
        "",
        "Arrivals from Bakersfield (SF)",
        "Time   Train  Helpers?   Description  ",
        "0120   8      No         Passenger  Oakland to Chicago",
        "0420   X2201  Sometimes  Coal       Richmond to Barstow",
        "",
        "Arrivals from Sanborn (SF from Barstow)",
        "Time   Train  Helpers?   Description  ",
        "2340   1      No         Passenger  Chicago to Oakland",
        "",
        "Arrivals from Wash (SP from West Colton)",
        "Time   Train  Helpers?   Description  ",
        "None",
        "",
        "Arrivals from Ravenna (SP from Los Angeles)",
        "Time   Train  Helpers?   Description  ",
        "0320   HSPHe  No         Helpers    Summit to Bakersfield (SP)",
        "",
        "Arrivals from Chaffee (Lone Pine branch)",
        "Time   Train  Helpers?   Description  ",
        "1030   X7201  No         Coal       Trona to Bakersfield (SP)",
        "",
        "",
        "",
        "Other workings",
        "Time   Train  Description  ",
        "0710   W3311  Work train Woodford to Bakersfield.",
        "              This train does track work at Rowen and Cliff.",
        "",
    });
    EXPECT_EQ(text, expected);
    // Ten elements of 60, one for each listed train. Trains 1, 6 and 44 take no draw; if one did,
    // each later train would get its neighbour's number and a different time.
    EXPECT_EQ(random.bounds, std::vector<int>(10, 60));
}

TEST_F(DispatchersList, EqualTimesKeepRosterOrderAndTheOtherWorkTrain) {
    using C = TrainClass;
    // Trains 9 and 10 come out at the same listed time; 11 is listed before both.
    train(9, "2-804", 416, 0, C::Manifest, 1, 38, 1);
    train(10, "3-804", 400, 20, C::Manifest, 1, 40, 1);
    // Has the highest number of the three but the earliest time, so the list must be sorted by
    // time and not left in train order.
    train(11, "1-806", 300, 0, C::Manifest, 7, 38, 1);
    train(29, "W0800", 480, 7, C::WorkTrain, 21, 25);
    // Train 9: 416 + 20 - 30 = 406, cut to 400. Train 10: 420 + 15 - 30 = 405, also 400, hence
    // 0640 for both. Train 11: 300 + 13 - 30 = 283, cut to 280 or 0440. Train 29: 487 + 50 - 30 =
    // 507, cut to 500 or 0820.
    random.values = {20, 15, 13, 50};
    const std::string text = dispatchersListText(game, "QT41PRT.SAV");
    EXPECT_NE(text.find(lines({
                  "Arrivals from Bakersfield (SP)",
                  "Time   Train  Helpers?   Description  ",
                  "0440   1-806  Yes        Manifest   Bakersfield (SP) to El Paso",
                  "0640   2-804  Yes        Manifest   Portland to El Paso",
                  "0640   3-804  Yes        Manifest   Portland to Los Angeles (SP)",
                  "",
                  "Arrivals from Bakersfield (SF)",
                  "Time   Train  Helpers?   Description  ",
                  "None",
                  "",
              })),
              std::string::npos);
    EXPECT_NE(text.find("\r\n\r\n\r\n" + lines({
                                             "Other workings",
                                             "Time   Train  Description  ",
                                             "0820   W0800  Work train Woodford to Mojave.",
                                             "              This train does track work at Marcel.",
                                             "",
                                         })),
              std::string::npos);
    // One draw for each train: a time is drawn once and then kept, not drawn again while sorting.
    EXPECT_EQ(random.bounds.size(), 4u);
}

TEST_F(DispatchersList, NoWorkTrainRunning) {
    const std::string text = dispatchersListText(game, "QT41PRT.SAV");
    EXPECT_TRUE(
        text.ends_with(lines({"Other workings", "Time   Train  Description  ", "None", ""})));
    // With no train running nothing is drawn, so making the list leaves the random sequence where
    // it was.
    EXPECT_TRUE(random.bounds.empty());
}

TEST_F(DispatchersList, ListedTimeIsTheExpectedTimeMovedAndCut) {
    struct Case {
        int schedTime, lateness, draw, listed;
    };
    // The comments give the time after the draw and before the cut. The cut goes towards zero, so
    // a negative time moves up to a ten and a positive one down.
    const Case cases[] = {
        {57, 170, 23, 220},  // 227 - 7 = 220
        {5, 0, 0, -20},      // -25 is cut towards zero
        {5, 0, 59, 30},      // 34
        {100, 0, 0, 70},     // 70
        {100, 0, 59, 120},   // 129
        {100, 9, 30, 100},   // 109
        {700, 80, 45, 790},  // 795: beyond the end of the shift is fine
    };
    for (const Case& c : cases) {
        train(4, "X4417", c.schedTime, c.lateness, TrainClass::Priority, 1, 40);
        // Each call uses up one number, so the queue holds just this case's draw.
        random.values = {c.draw};
        EXPECT_EQ(listedTime(game, 4), c.listed) << c.schedTime << "+" << c.lateness;
    }
}

TEST_F(DispatchersList, ListedTimesLieNearTheExpectedTimes) {
    // A fixed seed gives the same 500 draws on every run, so a failure can be repeated.
    Random real(12345);
    Game g{platform, real};
    // A copy of the whole railway, so the changes to train 4 below leave the fixture's own game
    // alone.
    g.railway = s;
    for (int k = 0; k < 500; ++k) {
        const int expected = 1 + k % 720;
        Train& t = g.railway.train(4);
        // k % 7 is never more than k, so the scheduled time stays at 1 or above. Scheduled time
        // and lateness always add up to expected, whatever the split.
        t.schedTime = static_cast<int16_t>(expected - k % 7);
        t.lateness = static_cast<int16_t>(k % 7);
        const int listed = listedTime(g, 4);
        // Holds for negative times too: -20 % 10 is 0.
        EXPECT_EQ(listed % 10, 0);
        // Moved by -30 to +29, then cut to the ten below (above, for a time before 0000).
        EXPECT_GE(listed, expected - 39);
        // The largest draw, 59, adds 29 and the cut does not raise a positive time: 101 becomes
        // 130. At the other end 109 with a draw of 0 becomes 79, then 70, which is 39 below.
        EXPECT_LE(listed, expected + 29);
    }
}

TEST_F(DispatchersList, NameFollowsTheSuffix) {
    EXPECT_EQ(dispatchersListName(game.names), "QT41PRT.SAV");
    game.names.fileSuffix = "ABC";
    EXPECT_EQ(dispatchersListName(game.names), "QT41PRT.ABC");
    game.names.fileStem = "LONGER";
    // The full name would have 13 characters; it comes out cut to 11, the length of QT41PRT.SAV,
    // and loses the end of the suffix.
    EXPECT_EQ(dispatchersListName(game.names), "LONGERPRT.A");
}

TEST_F(DispatchersList, AnswerYWritesTheFileAndSaysSo) {
    train(4, "X4417", 25, 10, TrainClass::Priority, 1, 40);
    random.values = {40};
    platform.keys("y", 100);
    offerDispatchersList(game);
    // The last screen put on display, which still holds the message. The game's own screen has
    // already cleared the line, as the check of row 24 below shows.
    const Screen& shown = platform.shown();
    const std::string message = "Print file QT41PRT.SAV created in current directory";
    EXPECT_EQ(shown.text(1, 24, static_cast<int>(message.size()) + 1), message + " ");
    EXPECT_EQ(shown.at(1, 24).fg, 0);
    EXPECT_EQ(shown.at(1, 24).bg, 2);
    // The blank after the message is back on background 0, so the coloured bar ends with the text.
    EXPECT_EQ(shown.at(message.size() + 1, 24).bg, 0);
    EXPECT_EQ(shown.text(1, 1, 50), "Quillory - Traffic Control - Tehachapi route, 1965");
    // The answer at 100 plus a pause of 3000 ms for the message.
    EXPECT_EQ(platform.nowMs(), 3100);
    EXPECT_EQ(game.screen.rowText(24), std::string(80, ' '));
    EXPECT_EQ(entries(), std::vector<std::string>{"QT41PRT.SAV"});
    const std::string file = readFile("QT41PRT.SAV");
    EXPECT_TRUE(file.starts_with("Dispatcher's List for Tehachapi route, 1965\r\n"
                                 "Saved as file QT41PRT.SAV\r\n\r\n"));
    EXPECT_NE(file.find("\r\n0040   X4417  No         Priority   Portland to Los Angeles (SP)\r\n"),
              std::string::npos);
    EXPECT_EQ(random.bounds.size(), 1u);
}

TEST_F(DispatchersList, QuestionIsAskedUntilYOrN) {
    const std::string q = "Do you want to create a Dispatcher's List file (";
    platform.keys("x", 100);
    platform.key(keys::Enter, 200);
    platform.keys("N", 300);
    // Something to be wiped: row 10 must be blank by the time the question is shown.
    game.screen.gotoXY(1, 10);
    game.screen.write("old screen");
    offerDispatchersList(game);
    // Neither "x" nor Enter counts as an answer. The capital N at 300 does, and no pause follows
    // it.
    EXPECT_EQ(platform.nowMs(), 300);
    EXPECT_EQ(platform.keysLeft(), 0u);
    const Screen& shown = platform.shown();
    EXPECT_EQ(shown.text(1, 24, static_cast<int>(q.size()) + 7), q + "Y/N) ? ");
    // The question has 48 characters before the Y, which puts Y in column 49, the slash in 50 and
    // N in 51. The two letters are brighter than the slash between them.
    EXPECT_EQ(shown.at(49, 24).fg, 15);
    EXPECT_EQ(shown.at(50, 24).fg, 7);
    EXPECT_EQ(shown.at(51, 24).fg, 15);
    EXPECT_EQ(shown.text(1, 10, 10), std::string(10, ' '));
    EXPECT_EQ(game.screen.rowText(24), std::string(80, ' '));
    EXPECT_EQ(game.screen.cursorColumn(), 2);  // one blank written after the answer
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(random.bounds.empty());
}

TEST_F(DispatchersList, ClicksOnTheHotLetters) {
    game.mouse.mousePresent = true;
    // All three clicks are queued before the question is asked. The clock at 300 shows that the
    // first two were taken and passed over.
    platform.click(50, 24, 100);  // the "/": asked again
    platform.click(48, 24, 200);  // beside the letters: asked again
    platform.click(51, 24, 300);  // N
    offerDispatchersList(game);
    EXPECT_EQ(platform.nowMs(), 300);
    EXPECT_TRUE(entries().empty());

    platform.click(49, 24, 400);  // Y
    offerDispatchersList(game);
    EXPECT_EQ(entries(), std::vector<std::string>{"QT41PRT.SAV"});
}

TEST_F(DispatchersList, EscAtTheQuestionSetsTheSuffix) {
    setOptionDefaults(game, "QT41");
    platform.key(keys::Esc, 100);
    // Input for what Esc opens: "n", then the new suffix ended by Enter. The "y" at 400 answers
    // the question when it is asked again.
    platform.keys("n", 200);
    platform.keys("abc\r", 300);
    platform.keys("y", 400);
    offerDispatchersList(game);
    // Typed in small letters, kept in capitals. The file name and the line inside the file both
    // carry it, so the name is made up after the question and not before.
    EXPECT_EQ(game.names.fileSuffix, "ABC");
    EXPECT_EQ(entries(), std::vector<std::string>{"QT41PRT.ABC"});
    EXPECT_NE(readFile("QT41PRT.ABC").find("\r\nSaved as file QT41PRT.ABC\r\n"), std::string::npos);
}

TEST_F(DispatchersList, ShortSuffixNamesTheFileWithoutBlanks) {
    // A suffix shorter than three letters is filled up with a blank, which must not reach the file
    // name.
    game.names.fileSuffix = "AB ";
    platform.keys("y");
    offerDispatchersList(game);
    EXPECT_EQ(entries(), std::vector<std::string>{"QT41PRT.AB"});
}

TEST_F(DispatchersList, WriteFailureIsShownInRedAndTheShiftGoesOn) {
    // A directory in the way stops the write for every user, while permission bits would not stop
    // root.
    fs::create_directory("QT41PRT.SAV");  // a name that cannot be written as a file
    platform.keys("y", 100);
    platform.keys("k", 500);
    offerDispatchersList(game);
    const Screen& shown = platform.shown();
    const std::string message = "Unable to write file - disk may be full or write-protected";
    EXPECT_EQ(shown.text(1, 23, static_cast<int>(message.size())), message);
    EXPECT_EQ(shown.at(1, 23).fg, 15);
    EXPECT_EQ(shown.at(1, 23).bg, 4);
    EXPECT_EQ(shown.text(1, 24, 25), "Press any key to continue");
    // Unlike the message of success, this notice has no fixed pause: it stays until the key at
    // 500.
    EXPECT_EQ(platform.nowMs(), 500);
    EXPECT_EQ(platform.keysLeft(), 0u);
    EXPECT_EQ(game.screen.text(1, 23, 60), std::string(60, ' '));
    // The row is blanked on background 0 again, so no red bar stays behind on the game's screen.
    EXPECT_EQ(game.screen.at(1, 23).bg, 0);
    // Only the directory itself is left, with no temporary file of the failed attempt beside it.
    EXPECT_EQ(entries(), std::vector<std::string>{"QT41PRT.SAV"});
    EXPECT_TRUE(fs::is_directory("QT41PRT.SAV"));
}

}  // namespace
}  // namespace quillory
