/*
 * Checks the saved-game text from several sides: the exact lines written, reading them back,
 * refusing damaged files, and the on-screen offers to continue or save. Model supplies a full-size
 * fresh game and the same game as changed by a shift. The reading tests write the played one,
 * alter the text by line number where needed and read it into a copy of the fresh one, which a
 * refusal must leave untouched. OfferGame goes the same way through keys, clicks and real files in
 * a temporary directory.
 */
#include "records/saved_game.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>

#include "core/main_loop.h"
#include "model/blocks.h"
#include "support/temp_dir.h"
#include "support/test_game.h"
#include "ui/file_names.h"

namespace quillory {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TestGame;
using Lines = std::vector<std::string>;

// The reader compares this text exactly, inner blanks included. It has 23 characters, so after the
// five-column score and one blank the header takes 29, or 31 with its line end.
constexpr const char* version = "Revised     27 Nov 1997";

// A model of the size the saved game is laid over: 12 entry points, 74 trains,
// 166 blocks, 44 terminals and 35 locomotive numbers.
void buildFullSizeModel(Railway& railway) {
    buildBlocks(railway);
    railway.terminalCount = 44;
    railway.entryPointCount = 12;
    // Entry point e owns the trains after lastOfGroup[e - 1] up to lastOfGroup[e]. The leading 0
    // makes that work for the first: entry 1 gets trains 1 to 14, entry 2 gets 15 to 21, and the
    // twelfth ends at 74, so no train is left without an entry point.
    const int lastOfGroup[13] = {0, 14, 21, 23, 25, 27, 30, 43, 46, 56, 58, 71, 74};
    for (size_t e = 1; e <= 12; ++e) {
        railway.entryPoints[e].firstTrain = static_cast<int16_t>(lastOfGroup[e - 1] + 1);
        railway.entryPoints[e].lastTrain = static_cast<int16_t>(lastOfGroup[e]);
    }
    for (int t = 1; t <= 74; ++t) {
        railway.train(t).symbol = "spare";
        railway.train(t).origin = 1;
        railway.train(t).destination = 1;
        railway.train(t).allowance = 90;
        if (t >= 31 && t <= 41) railway.train(t).trainClass = TrainClass::LightHelpers;
    }
    railway.locoNumberCount = 35;
    for (int k = 1; k <= 35; ++k) {
        char label[8];
        // Makes four characters, two for 50 plus k modulo 7 and two for k itself: k = 1 gives 5101
        // and k = 35 gives 5035. No two labels are alike, so one read into the wrong place shows
        // up.
        std::snprintf(label, sizeof label, "%2d%02d", 50 + k % 7, k);
        railway.locoNumbers[static_cast<size_t>(k)].label = label;
    }
}

// Sets the three fields of a block that the file stores. The kind, code, station and run time stay
// as the model built them.
void place(Railway& railway, int block, int train, BlockState state, int timer) {
    railway.block(block).train = static_cast<int16_t>(train);
    railway.block(block).state = state;
    railway.block(block).timer = static_cast<int16_t>(timer);
}

// The fresh state changed in every kind of field that a shift changes.
SavedGame playedFrom(SavedGame s) {
    s.score = 55;
    s.timeNow = 300;
    s.minuteWait = 15;
    s.logWrites = 12;
    s.scoreLogging = true;
    s.entryPoints[1].disruption = 2;
    s.entryPoints[1].disruptionDelay = 25;
    s.entryPoints[11].disruption = 1;
    s.entryPoints[11].disruptionDelay = 187;
    // The formulas spread the values over both signs while keeping them inside the ranges the
    // reader accepts. Train 1 gets a time of 17 - 400 = -383 and train 74 gets 858; the allowance
    // falls from 88 to -58; destinations wrap at 44 terminals, so train 44 goes to 1 and train 74
    // to 31.
    for (int t = 1; t <= 74; ++t) {
        Train& train = s.train(t);
        train.schedTime = static_cast<int16_t>(t * 17 - 400);
        train.lateness = static_cast<int16_t>(t * 3);
        train.destination = static_cast<int16_t>(1 + t % 44);
        train.helpersFrom = t % 3 == 0 ? 1 : 0;
        train.helpersOffAt = t % 3 == 0 ? 85 : 0;
        train.allowance = static_cast<int16_t>(90 - t * 2);
        train.speedClass = static_cast<int16_t>(t % 4);
    }
    // Helper sets as a shift holds them: train 8 pushed by set 3, light helpers 31 of set
    // 4, set 1 reserved for train 2 waiting to come in.
    s.train(8).helperSet = 3;
    // Each link is stored twice and both sides have to agree: the train names its set here, and
    // the set names the train as a negative holder below.
    s.train(31).lightHelperSet = 4;
    s.train(2).helperSet = 1;
    s.helperSets[3].holder = -8;
    // Trains on the line run at a speed class.
    s.train(8).speedClass = 3;
    // 8 and 28 are multiples of 4, so the loop above left both at class 0, which is refused for a
    // train on the line.
    s.train(28).speedClass = 2;
    s.train(1).symbol = "1-808";
    s.train(7).symbol = "58   ";
    s.train(31).symbol = "H5403";
    place(s, 40, 8, BlockState::Passing, 3);
    place(s, 41, 8, BlockState::Destination, 7);
    place(s, 63, 28, BlockState::Standing, 120);
    place(s, 85, 31, BlockState::Standing, 0);
    place(s, 151, 2, BlockState::Destination, -3);
    s.helperSets[1].holder = -2;
    s.helperSets[4].holder = -31;
    s.locoNumbers[12].label = " 912";
    return s;
}

// Splits at CR LF alone, so a lone CR or LF stays inside its line and shows in a comparison. Empty
// text gives no lines, and text that ends in a line end gives no extra empty one.
Lines splitLines(const std::string& text) {
    Lines lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// Puts a line end after every line, the last included, so it undoes splitLines for a complete file
// and lets a test swap single lines.
std::string joinLines(const Lines& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

struct Model {
    SavedGame fresh;
    SavedGame played;
    Model() {
        buildFullSizeModel(fresh);
        played = playedFrom(fresh);
    }
};

// Line numbers of the file, from 1.
constexpr size_t clockLine = 2;
constexpr size_t entryLine(int e) { return 2 + static_cast<size_t>(e); }
constexpr size_t trainLine(int t) { return 14 + static_cast<size_t>(t); }
constexpr size_t blockLine(int b) { return 88 + static_cast<size_t>(b); }
constexpr size_t locoLine(int k) { return 254 + static_cast<size_t>(k); }

// ---- The file as written ----

TEST(WriteSavedGame, LinesLaidOutAsTheFormatSays) {
    Model m;
    SavedGame s = m.played;
    s.block(40).timer = -12345;  // wider than its field: written in full
    const Lines lines = splitLines(writeSavedGame(s));
    ASSERT_EQ(lines.size(), 289u);
    EXPECT_EQ(lines[0], std::string("   55 ") + version);
    EXPECT_EQ(lines[clockLine - 1], "  300    0  720   15   12  1");
    EXPECT_EQ(lines[entryLine(1) - 1], "   25 2");
    EXPECT_EQ(lines[entryLine(2) - 1], "    0 0");
    EXPECT_EQ(lines[entryLine(11) - 1], "  187 1");
    // Train 1: -383, 3, destination 2, no helpers from, no sets, 88, class 1.
    EXPECT_EQ(lines[trainLine(1) - 1], " -383    3   2   0   0   0   0   88  1 1-808");
    // Train 7: 7 * 17 - 400 = -281, 7 * 3 = 21, destination 1 + 7 = 8, allowance 90 - 14 = 76 and
    // class 7 % 4 = 3. The blanks that fill the symbol to five characters are written too.
    EXPECT_EQ(lines[trainLine(7) - 1], " -281   21   8   0   0   0   0   76  3 58   ");
    EXPECT_EQ(lines[trainLine(8) - 1], " -264   24   9   0   0   0   3   74  3 spare");
    EXPECT_EQ(lines[trainLine(31) - 1], "  127   93  32   0   0   4   0   28  3 H5403");
    EXPECT_EQ(lines[trainLine(74) - 1], "  858  222  31   0   0   0   0  -58  2 spare");
    EXPECT_EQ(lines[blockLine(1) - 1], "   0    0  0");
    // The minus sign keeps the long timer apart from the train number; the rest of the line moves
    // one place to the right.
    EXPECT_EQ(lines[blockLine(40) - 1], "   8-12345  4");
    EXPECT_EQ(lines[blockLine(41) - 1], "   8    7  1");
    EXPECT_EQ(lines[blockLine(151) - 1], "   2   -3  1");
    EXPECT_EQ(lines[blockLine(166) - 1], "   0    0  0");
    // Helper set k shares a line with locomotive number k, its holder in front of the label. There
    // are 20 sets, so numbers 21 to 35 have 0 there.
    EXPECT_EQ(lines[locoLine(1) - 1], "   -2 5101");
    EXPECT_EQ(lines[locoLine(4) - 1], "  -31 5404");
    EXPECT_EQ(lines[locoLine(12) - 1], "    0  912");
    EXPECT_EQ(lines[locoLine(35) - 1], "    0 5035");
}

TEST(WriteSavedGame, NewGameHeaderAndLineEnds) {
    Model m;
    const std::string text = writeSavedGame(m.fresh);
    EXPECT_EQ(text.substr(0, 31), std::string("   70 ") + version + "\r\n");
    EXPECT_EQ(savedGameLines(m.fresh), 289);
    size_t crlf = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(text[i - 1], '\r');
            ++crlf;
        }
    }
    EXPECT_EQ(crlf, 289u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// A reader of its own, by fixed columns, finds every value where the format puts it.
TEST(WriteSavedGame, AColumnReaderFindsEveryValue) {
    Model m;
    const SavedGame& s = m.played;
    const Lines lines = splitLines(writeSavedGame(s));
    ASSERT_EQ(lines.size(), 289u);
    auto at = [](const std::string& line, size_t from, size_t width) {
        return std::stoi(line.substr(from, width));
    };
    EXPECT_EQ(at(lines[0], 0, 5), s.score);
    EXPECT_EQ(lines[0].substr(5), std::string(" ") + version);
    const std::string& c = lines[1];
    EXPECT_EQ(c.size(), 28u);
    EXPECT_EQ(at(c, 0, 5), s.timeNow);
    EXPECT_EQ(at(c, 5, 5), s.shiftStart);
    EXPECT_EQ(at(c, 10, 5), s.shiftEnd);
    EXPECT_EQ(at(c, 15, 5), s.minuteWait);
    EXPECT_EQ(at(c, 20, 5), s.logWrites);
    EXPECT_EQ(at(c, 25, 3), 1);
    for (int e = 1; e <= 12; ++e) {
        const std::string& l = lines[entryLine(e) - 1];
        EXPECT_EQ(l.size(), 7u);
        EXPECT_EQ(at(l, 0, 5), s.entryPoints[static_cast<size_t>(e)].disruptionDelay);
        EXPECT_EQ(at(l, 5, 2), s.entryPoints[static_cast<size_t>(e)].disruption);
    }
    for (int t = 1; t <= 74; ++t) {
        const std::string& l = lines[trainLine(t) - 1];
        const Train& train = s.train(t);
        // 5 + 5, five columns of 4, then 5 + 3 for the numbers, and a blank with the
        // five-character symbol: 44. This is asserted because cutting columns out of a shorter
        // line could throw.
        ASSERT_EQ(l.size(), 44u) << t;
        EXPECT_EQ(at(l, 0, 5), train.schedTime);
        EXPECT_EQ(at(l, 5, 5), train.lateness);
        EXPECT_EQ(at(l, 10, 4), train.destination);
        EXPECT_EQ(at(l, 14, 4), train.helpersFrom);
        EXPECT_EQ(at(l, 18, 4), train.helpersOffAt);
        EXPECT_EQ(at(l, 22, 4), train.lightHelperSet);
        EXPECT_EQ(at(l, 26, 4), train.helperSet);
        EXPECT_EQ(at(l, 30, 5), train.allowance);
        EXPECT_EQ(at(l, 35, 3), train.speedClass);
        EXPECT_EQ(l.substr(38), " " + train.symbol);
    }
    for (int b = 1; b <= 166; ++b) {
        const std::string& l = lines[blockLine(b) - 1];
        ASSERT_EQ(l.size(), 12u) << b;
        EXPECT_EQ(at(l, 0, 4), s.block(b).train);
        EXPECT_EQ(at(l, 4, 5), s.block(b).timer);
        EXPECT_EQ(at(l, 9, 3), static_cast<int>(s.block(b).state));
    }
    for (int k = 1; k <= 35; ++k) {
        const std::string& l = lines[locoLine(k) - 1];
        ASSERT_EQ(l.size(), 10u) << k;
        EXPECT_EQ(at(l, 0, 5), k <= 20 ? s.helperSets[static_cast<size_t>(k)].holder : 0);
        EXPECT_EQ(l.substr(5), " " + s.locoNumbers[static_cast<size_t>(k)].label);
    }
}

// ---- Reading ----

// A writer of its own, with printf, makes a file that the game continues from.
std::string independentlyWritten(const SavedGame& s) {
    std::string out;
    char line[128];
    // snprintf returns the length the whole text needs, which is a valid count here only while it
    // fits the buffer. The longest line, a train's 44 characters and its line end, is far below
    // 128.
    auto add = [&](int n) { out.append(line, static_cast<size_t>(n)); };
    add(std::snprintf(line, sizeof line, "%5d %s\r\n", s.score, version));
    add(std::snprintf(line, sizeof line, "%5d%5d%5d%5d%5d%3d\r\n", s.timeNow, s.shiftStart,
                      s.shiftEnd, s.minuteWait, s.logWrites, s.scoreLogging ? 1 : 0));
    for (size_t e = 1; e <= 12; ++e)
        add(std::snprintf(line, sizeof line, "%5d%2d\r\n", s.entryPoints[e].disruptionDelay,
                          s.entryPoints[e].disruption));
    for (int t = 1; t <= 74; ++t) {
        const Train& r = s.train(t);
        add(std::snprintf(line, sizeof line, "%5d%5d%4d%4d%4d%4d%4d%5d%3d %s\r\n", r.schedTime,
                          r.lateness, r.destination, r.helpersFrom, r.helpersOffAt,
                          r.lightHelperSet, r.helperSet, r.allowance, r.speedClass,
                          r.symbol.c_str()));
    }
    for (int b = 1; b <= 166; ++b)
        add(std::snprintf(line, sizeof line, "%4d%5d%3d\r\n", s.block(b).train, s.block(b).timer,
                          static_cast<int>(s.block(b).state)));
    for (size_t k = 1; k <= 35; ++k)
        add(std::snprintf(line, sizeof line, "%5d %s\r\n", k <= 20 ? s.helperSets[k].holder : 0,
                          s.locoNumbers[k].label.c_str()));
    return out;
}

// Comparing the texts first means that a mistake shared by the game's own writer and reader cannot
// hide. Reading then starts from fresh, so each value that differs in played has to come out of
// the file.
TEST(ReadSavedGame, ContinuesFromAnIndependentlyWrittenFile) {
    Model m;
    const std::string text = independentlyWritten(m.played);
    EXPECT_EQ(text, writeSavedGame(m.played));  // byte for byte the same file
    SavedGame s = m.fresh;
    ASSERT_EQ(readSavedGame(text, s, false), SavedGameStatus::Ok);
    EXPECT_EQ(s, m.played);
}

// The origin and class of train 5 and the starting score are not in the file. The written game has
// origin 1 for that train, so finding 3 afterwards shows that the target's own value was left
// alone.
TEST(ReadSavedGame, TakesOnlyWhatTheFileHolds) {
    Model m;
    SavedGame fresh = m.fresh;
    fresh.startScore = 70;
    fresh.train(5).origin = 3;
    fresh.train(5).trainClass = TrainClass::Manifest;
    SavedGame before = m.played;
    SavedGame s = fresh;
    ASSERT_EQ(readSavedGame(writeSavedGame(before), s, false), SavedGameStatus::Ok);
    EXPECT_EQ(s.train(5).origin, 3);
    EXPECT_EQ(s.score, 55);
    EXPECT_EQ(s.startScore, 70);
    EXPECT_EQ(s.timeNow, 300);
    EXPECT_EQ(s.minuteWait, 15);
    EXPECT_TRUE(s.scoreLogging);
    EXPECT_EQ(s.logWrites, 12);
    EXPECT_EQ(s.entryPoints[11].disruptionDelay, 187);
    EXPECT_EQ(s.block(40).train, 8);
    EXPECT_EQ(s.block(40).state, BlockState::Passing);
    EXPECT_EQ(s.helperSets[4].holder, -31);
    EXPECT_EQ(s.locoNumbers[12].label, " 912");
    EXPECT_EQ(s.train(31).symbol, "H5403");
}

TEST(ReadSavedGame, AcceptsWhatASoundWriterMayVary) {
    Model m;
    const std::string good = writeSavedGame(m.played);
    struct Case {
        const char* what;
        std::string text;
    };
    std::string lfOnly;
    for (char c : good)
        if (c != '\r') lfOnly += c;
    Lines trimmed = splitLines(good);
    trimmed[trainLine(7) - 1] = " -281   21   8   0   0   0   0   76  3 58";
    Lines wide = splitLines(good);
    // -32768 needs six characters in a field of five. The reader can still split the line because
    // the minus sign marks where the number begins, the same as between 32767 and -32768 below.
    wide[blockLine(40) - 1] = "   8-32768  4";
    wide[trainLine(3) - 1] = "32767-32768   4   1  85   0   0   84  3 spare";
    const Case cases[] = {
        {"LF line ends", lfOnly},
        {"no line end after the last line", good.substr(0, good.size() - 2)},
        {"trailing blanks of a symbol left out", joinLines(trimmed)},
        {"numbers at the ends of 16 bits", joinLines(wide)},
    };
    for (const Case& c : cases) {
        SavedGame s = m.fresh;
        EXPECT_EQ(readSavedGame(c.text, s, false), SavedGameStatus::Ok) << c.what;
    }
    SavedGame s = m.fresh;
    ASSERT_EQ(readSavedGame(joinLines(trimmed), s, false), SavedGameStatus::Ok);
    EXPECT_EQ(s.train(7).symbol, "58   ");
    ASSERT_EQ(readSavedGame(joinLines(wide), s, false), SavedGameStatus::Ok);
    EXPECT_EQ(s.block(40).timer, -32768);
    EXPECT_EQ(s.train(3).schedTime, 32767);
    EXPECT_EQ(s.train(3).lateness, -32768);
}

// The third argument of readSavedGame stands for the player's "~". Without it, a different,
// shortened or absent version text gives VersionDiffers and nothing is taken; with it, the same
// file is read in full.
TEST(ReadSavedGame, VersionTextAndTilde) {
    Model m;
    const std::string good = writeSavedGame(m.played);
    Lines other = splitLines(good);
    other[0] = "   55 Revised     02 Jan 1996";
    Lines shorter = splitLines(good);
    shorter[0] = "   55 Revised     27 Nov 199";
    Lines bare = splitLines(good);
    bare[0] = "   55";
    Lines longer = splitLines(good);
    longer[0] = std::string("   55 ") + version + " and more";  // the rest is skipped
    for (const Lines& lines : {other, shorter, bare}) {
        SavedGame s = m.fresh;
        EXPECT_EQ(readSavedGame(joinLines(lines), s, false), SavedGameStatus::VersionDiffers)
            << lines[0];
        EXPECT_EQ(s, m.fresh);
        EXPECT_EQ(readSavedGame(joinLines(lines), s, true), SavedGameStatus::Ok) << lines[0];
        EXPECT_EQ(s, m.played);
    }
    SavedGame s = m.fresh;
    EXPECT_EQ(readSavedGame(joinLines(longer), s, false), SavedGameStatus::Ok);

    // "~" takes any version text, but nothing else that is wrong.
    Lines damaged = other;
    damaged[blockLine(10) - 1] = "   0    0  7";
    Lines noScore = splitLines(good);
    noScore[0] = std::string("  abc ") + version;
    for (const Lines& lines : {damaged, noScore}) {
        SavedGame t = m.fresh;
        EXPECT_EQ(readSavedGame(joinLines(lines), t, true), SavedGameStatus::Damaged);
        EXPECT_EQ(t, m.fresh);
    }
    SavedGame t = m.fresh;
    EXPECT_EQ(readSavedGame(joinLines(noScore), t, false), SavedGameStatus::Damaged);
}

// Every kind of fault, each in an otherwise sound file: refused, and nothing taken.
TEST(ReadSavedGame, RefusesADamagedFileAndTakesNothingOfIt) {
    Model m;
    const std::string good = writeSavedGame(m.played);
    const Lines goodLines = splitLines(good);
    struct Change {
        size_t line;
        const char* text;
    };
    // Each row replaces one line of a sound file, so a refusal can come from that line alone.
    // Several go just one past a limit: time 721 with the shift ending at 720, destination 45 of
    // 44, set 21 of 20, train 75 of 74, class 4 where 3 is accepted. The symbol with the control
    // character is split into two literals because the hex escape would otherwise take in the
    // digits 08.
    const Change changes[] = {
        {1, "32768 Revised     27 Nov 1997"},  // score beyond 16 bits
        {1, "-32769 Revised     27 Nov 1997"},
        {clockLine, "  300    0  720   15   12"},        // a number missing
        {clockLine, "  300    0  720   15   12  1  5"},  // one too many
        {clockLine, "  300    0  720   15   12  1x"},
        {clockLine, "  300  720  720   15   12  1"},  // shift of no length
        {clockLine, "  300  800  720   15   12  1"},
        {clockLine, "  -10    0  720   15   12  1"},  // before the shift
        {clockLine, "  721    0  720   15   12  1"},  // after it
        {clockLine, "    0-1441  720   15   12  1"},
        {clockLine, "    0    0 2881   15   12  1"},
        {clockLine, "  300    0  720 9996   12  1"},
        {clockLine, "  300    0  720   -1   12  1"},
        {clockLine, "  300    0  720   15 10000  1"},
        {clockLine, "  300    0  720   15   -1  1"},
        {clockLine, "  300    0  720   15   12  2"},
        {clockLine, "  300    0  720   15   12 -1"},
        {entryLine(1), "   25 4"},
        {entryLine(1), "   25-1"},
        {entryLine(1), "   -1 2"},
        {entryLine(1), "   25"},
        {trainLine(1), " -383    3   0   0   0   0   0   88  1 1-808"},  // destination
        {trainLine(1), " -383    3  45   0   0   0   0   88  1 1-808"},
        {trainLine(1), " -383    3   2   0   0  21   0   88  1 1-808"},  // light helper set
        {trainLine(1), " -383    3   2   0   0  -1   0   88  1 1-808"},
        {trainLine(1), " -383    3   2   0   0   0  21   88  1 1-808"},  // helper set
        {trainLine(1), " -383    3   2   0   0   0  -1   88  1 1-808"},
        {trainLine(1), " -383    3   2   0   0   0   0   88  4 1-808"},  // speed class
        {trainLine(1), " -383    3   2   0   0   0   0   88 -1 1-808"},
        {trainLine(1), " -383    3   2   0   0   0   0   88  1 1-8080"},  // symbol too long
        {trainLine(1), " -383    3   2   0   0   0   0   88  1 1-\x01"
                       "08"},
        {trainLine(1), " -383    3   2   0   0   0   0   88  1 1-\xc3\xa9"},
        {trainLine(1), " -383    3   2   0   0   0   0   88  1x1-808"},
        {trainLine(1), " -383    3   2   0   0   0   0   88"},
        {trainLine(1), " -383    3   2   0   0   0   0 40000  1 1-808"},
        // A positive number as wide as its field, which could not be written back apart
        // from the number before it.
        {trainLine(1), " -383 10000   2   0   0   0   0   88  1 1-808"},
        {trainLine(1), " -383    3   2 1000   0   0   0   88  1 1-808"},
        {blockLine(5), "   8 10000  3"},
        {blockLine(5), "  75    0  3"},  // no such train
        {blockLine(5), "  -1    0  3"},
        {blockLine(5), "   8    0  5"},  // no such state
        {blockLine(5), "   8    0 -1"},
        {blockLine(5), "   8    0  0"},  // Free, yet holding a train
        {blockLine(5), "   0    0  3"},  // Standing, with no train
        {blockLine(5), "   0    0"},
        {blockLine(5), "   0    0  0  0"},
        {blockLine(5), "   0  0x0  0"},
        {blockLine(5), ""},
        {locoLine(3), "    1 5203"},  // a holder that is no train
        {locoLine(3), "  -75 5203"},
        {locoLine(3), "    0 520"},    // label too short
        {locoLine(3), "    0 52033"},  // too long
        {locoLine(3), "    0 52\t3"},
        {locoLine(3), "    0"},
        {locoLine(3), "    0-5203"},
    };
    for (const Change& c : changes) {
        Lines lines = goodLines;
        lines[c.line - 1] = c.text;
        SavedGame s = m.fresh;
        EXPECT_EQ(readSavedGame(joinLines(lines), s, false), SavedGameStatus::Damaged)
            << "line " << c.line << ": " << c.text;
        // Faults near the end of the file, as in the line for locomotive number 3, come after good
        // clock, train and block lines. Equality with fresh shows that nothing from those lines
        // was kept either.
        EXPECT_EQ(s, m.fresh) << "line " << c.line << ": " << c.text;
    }
}

TEST(ReadSavedGame, RefusesTruncatedOversizedAndForeignFiles) {
    Model m;
    const std::string good = writeSavedGame(m.played);
    Lines longLine = splitLines(good);
    longLine[blockLine(9) - 1] += std::string(300, ' ');
    std::string binary;
    for (int i = 0; i < 20000; ++i)
        binary += static_cast<char>((i * 7919) % 256);
    // The last line is 12 characters with its end, so cutting 12 removes it whole and cutting 5
    // leaves one character of its label. Offset 4000 falls among the block lines, which run from
    // 3573 to 5896. The stray CR lands in an entry point's line and the NUL in the line of train
    // 1, where it replaces a character, so the length stays the same.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 31)},
        {"one line short", good.substr(0, good.size() - 12)},
        {"cut inside the last line", good.substr(0, good.size() - 5)},
        {"cut inside a block line", good.substr(0, good.find("\r\n", 4000) - 4)},
        {"one line more", good + "    0 5035\r\n"},
        {"an empty line more", good + "\r\n"},
        {"a line far too long", joinLines(longLine)},
        {"a stray CR", good.substr(0, 100) + "\r" + good.substr(100)},
        {"a NUL", good.substr(0, 200) + std::string(1, '\0') + good.substr(201)},
        {"the file twice", good + good},
        {"binary", binary},
        {"blanks", std::string(100000, ' ')},
        {"line ends only", std::string(5000, '\n')},
    };
    for (const auto& [what, text] : cases) {
        SavedGame s = m.fresh;
        // Passing true rules out the version check as the reason for a refusal, so the text has to
        // fail on its own shape.
        EXPECT_EQ(readSavedGame(text, s, true), SavedGameStatus::Damaged) << what;
        EXPECT_EQ(s, m.fresh) << what;
    }
}

// Cutting after each length in turn covers every column and line boundary. The longest text tried
// is three characters shorter than the file; two fewer is the accepted case without a last line
// end.
TEST(ReadSavedGame, EveryShorterPrefixIsRefused) {
    Model m;
    const std::string good = writeSavedGame(m.played);
    // Only the line end of the last line may be missing.
    for (size_t length = 0; length + 2 < good.size(); ++length) {
        SavedGame s = m.fresh;
        ASSERT_EQ(readSavedGame(std::string_view(good).substr(0, length), s, true),
                  SavedGameStatus::Damaged)
            << "cut after " << length << " of " << good.size();
        ASSERT_EQ(s, m.fresh);
    }
}

// A stream that never ends; counts what was taken from it.
class EndlessBuffer : public std::streambuf {
  public:
    explicit EndlessBuffer(char fill) { buffer_.fill(fill); }
    // Counts characters in whole buffers as they are handed out, so it is an upper bound on what
    // the reader has looked at.
    size_t served = 0;

  protected:
    // The stream calls this when its buffer is used up. Setting the read position back to the
    // start of the same array supplies another 4096 characters, and end of file is never returned.
    // to_int_type keeps a character value from being mistaken for that end.
    int_type underflow() override {
        served += buffer_.size();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
        return traits_type::to_int_type(buffer_[0]);
    }

  private:
    std::array<char, 4096> buffer_{};
};

TEST(ReadSavedGame, AnEndlessStreamIsRefusedWithoutReadingItWhole) {
    Model m;
    // Blanks, digits and NULs never bring a line end, while line feeds bring nothing else, so in
    // either case the reader has to stop by a limit of its own.
    for (char fill : {' ', '7', '\n', '\0'}) {
        EndlessBuffer endless(fill);
        std::istream in(&endless);
        SavedGame s = m.fresh;
        EXPECT_EQ(readSavedGame(in, s, true), SavedGameStatus::Damaged);
        EXPECT_EQ(s, m.fresh);
        // Up to 48 buffers, 196608 characters, pass; a 49th would make 200704.
        EXPECT_LT(endless.served, 200000u);
    }
    std::istringstream sound(writeSavedGame(m.played));
    SavedGame s = m.fresh;
    EXPECT_EQ(readSavedGame(sound, s, false), SavedGameStatus::Ok);
    EXPECT_EQ(s, m.played);
}

// ---- The offers on screen, with files in a directory of their own ----

struct OfferGame {
    // Declared before the game, so the directory exists first and goes last. The tests name their
    // files without a path and find them here.
    TempDir dir;
    TestGame g{false};
    OfferGame() { buildFullSizeModel(g.state); }
    std::string line(int row) {
        std::string text = g.screen.rowText(row);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
};

void writeFile(const std::string& name, const std::string& text) {
    // Binary mode keeps the CR LF pairs as they are. The unnamed stream closes at the end of the
    // statement, so the file is complete before the game opens it.
    std::ofstream(name, std::ios::binary) << text;
}

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(OfferContinue, NoLeavesTheFreshGame) {
    OfferGame o;
    writeFile("QT41.SAV", writeSavedGame(playedFrom(savedGameOf(o.g.game))));
    const SavedGame fresh = savedGameOf(o.g.game);
    o.g.platform.keys("n", 10);
    offerContinue(o.g.game);
    EXPECT_EQ(savedGameOf(o.g.game), fresh);
    const Screen& asked = o.g.platform.shown();
    EXPECT_EQ(asked.text(1, 1, 44), "Quillory - Tehachapi route, California, 1965");
    EXPECT_EQ(asked.text(1, 24, 45), "Do you want to continue a saved game (Y/N) ? ");
    // Column 39 is the Y: the question starts in column 1 and has 38 characters before that
    // letter.
    EXPECT_EQ(asked.at(39, 24).fg, o.g.game.scheme.highlightColour);
    EXPECT_EQ(o.line(24), "");
    EXPECT_EQ(o.g.platform.nowMs(), 10);
}

TEST(OfferContinue, YesTakesTheSavedGame) {
    OfferGame o;
    const SavedGame played = playedFrom(savedGameOf(o.g.game));
    writeFile("QT41.SAV", writeSavedGame(played));
    o.g.platform.keys("xy");  // another key asks again
    offerContinue(o.g.game);
    EXPECT_EQ(savedGameOf(o.g.game), played);
    EXPECT_EQ(o.g.platform.nowMs(), 0);
    EXPECT_TRUE(fs::exists("QT41.SAV"));  // continuing leaves the file for another time
}

TEST(OfferContinue, AClickOnTheLettersAnswers) {
    OfferGame o;
    const SavedGame played = playedFrom(savedGameOf(o.g.game));
    writeFile("QT41.SAV", writeSavedGame(played));
    o.g.game.mouse.mousePresent = true;
    o.g.platform.click(40, 24);      // the "/" asks again
    o.g.platform.click(39, 24, 10);  // the "Y"
    offerContinue(o.g.game);
    EXPECT_EQ(o.g.state.timeNow, 300);
    EXPECT_EQ(o.g.platform.nowMs(), 10);
}

TEST(OfferContinue, RefusalsShowForThreeSecondsAndKeepTheFreshGame) {
    struct Case {
        const char* keys;
        std::function<void()> makeFile;
        const char* message;
    };
    const std::string otherVersion = "   55 Revised     02 Jan 1996\r\n";
    // The header of another version is reported as such although no further line follows, so the
    // version is judged before the length. The last two are not ordinary files: /dev/zero never
    // ends, and opening a FIFO that has no writer would normally wait for ever, so the game must
    // neither read without limit nor block.
    const Case cases[] = {
        {"y", [] {}, " Saved file not found"},
        {"y", [] { fs::create_directory("QT41.SAV"); }, " Saved file not found"},
        {"y", [&] { writeFile("QT41.SAV", otherVersion); },
         " Can't continue - version of program has changed"},
        {"y", [] { writeFile("QT41.SAV", "   70 Revised     27 Nov 1997\r\n  300\r\n"); },
         " Saved file is damaged - starting a new game"},
        {"~", [] { writeFile("QT41.SAV", std::string(300000, 'x')); },
         " Saved file is damaged - starting a new game"},
        {"y", [] { fs::create_symlink("/dev/zero", "QT41.SAV"); },
         " Saved file is damaged - starting a new game"},
        {"y", [] { ::mkfifo("QT41.SAV", 0644); }, " Saved file is damaged - starting a new game"},
    };
    for (const Case& c : cases) {
        OfferGame o;
        c.makeFile();
        const SavedGame fresh = savedGameOf(o.g.game);
        o.g.platform.keys(c.keys);
        offerContinue(o.g.game);
        EXPECT_EQ(savedGameOf(o.g.game), fresh) << c.message;
        // Padding to 60 columns makes the check cover the rest of the row: the 45-character
        // question must not show behind a shorter message, such as the 21 characters of the first
        // case.
        EXPECT_EQ(o.g.platform.shown().text(1, 24, 60),
                  (c.message + std::string(60, ' ')).substr(0, 60));
        EXPECT_EQ(o.g.platform.nowMs(), 3000) << c.message;
        EXPECT_EQ(o.line(24), "") << c.message;
    }
}

TEST(OfferContinue, TildeTakesAFileOfAnotherVersion) {
    OfferGame o;
    const SavedGame played = playedFrom(savedGameOf(o.g.game));
    std::string text = writeSavedGame(played);
    // Offset 6 is just past the score and its blank, and the new text also has 23 characters, so
    // every later line stays where it was.
    text.replace(6, 23, "Revised     02 Jan 1996");
    writeFile("QT41.SAV", text);
    o.g.platform.keys("~");
    offerContinue(o.g.game);
    EXPECT_EQ(savedGameOf(o.g.game), played);
}

TEST(OfferContinue, TheSuffixNamesTheFile) {
    OfferGame o;
    SavedGame played = playedFrom(savedGameOf(o.g.game));
    writeFile("QT41.AB", writeSavedGame(played));
    o.g.game.names.fileSuffix = "AB ";
    // The name has to be rebuilt after the suffix changes. The blank that fills the suffix to
    // three characters is no part of QT41.AB.
    rebuildSavedGameName(o.g.game.names);
    o.g.platform.keys("y");
    offerContinue(o.g.game);
    EXPECT_EQ(savedGameOf(o.g.game), played);
}

TEST(OfferSave, YesWritesTheFileNoLeavesItAlone) {
    OfferGame o;
    restoreSavedGame(o.g.game, playedFrom(savedGameOf(o.g.game)));
    o.g.platform.keys("xn", 10);
    offerSave(o.g.game);
    EXPECT_TRUE(o.dir.names().empty());
    EXPECT_EQ(o.g.platform.shown().text(1, 24, 50),
              "Do you want to save your present position (Y/N) ? ");
    EXPECT_EQ(o.g.platform.shown().at(44, 24).fg, o.g.game.scheme.highlightColour);

    o.g.platform.keys("y");
    offerSave(o.g.game);
    EXPECT_EQ(o.dir.names(), std::vector<std::string>{"QT41.SAV"});
    EXPECT_EQ(readFile("QT41.SAV"), writeSavedGame(savedGameOf(o.g.game)));
    EXPECT_EQ(o.line(24), "");
}

TEST(OfferSave, TheSuffixWithoutItsFillerBlanks) {
    OfferGame o;
    o.g.game.names.fileSuffix = "AB ";
    rebuildSavedGameName(o.g.game.names);
    o.g.platform.keys("y");
    offerSave(o.g.game);
    EXPECT_EQ(o.dir.names(), std::vector<std::string>{"QT41.AB"});
}

TEST(OfferSave, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept) {
    const std::string old = "the previous saved game";
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    // /dev/full can be opened but refuses every write, so that case fails after a successful open.
    // In the protected directory the old file itself is still writable; the expected refusal there
    // means that the game must not simply overwrite it in place.
    const Case cases[] = {
        {"full disk", [] { fs::create_symlink("/dev/full", "QT41.SAV"); }},
        {"write-protected file",
         [&] {
             writeFile("QT41.SAV", old);
             ::chmod("QT41.SAV", 0444);
         }},
        {"write-protected directory",
         [&] {
             writeFile("QT41.SAV", old);
             ::chmod(".", 0555);
         }},
        {"a directory of that name", [] { fs::create_directory("QT41.SAV"); }},
    };
    for (const Case& c : cases) {
        OfferGame o;
        restoreSavedGame(o.g.game, playedFrom(savedGameOf(o.g.game)));
        c.prepare();
        o.g.platform.keys("y");
        // This key arrives at 5000 ms, so a clock of 5000 at the end shows that the message waited
        // for it and not for a set time.
        o.g.platform.keys("k", 5000);
        // The directory is made writable again directly after this call, ahead of the checks, so
        // that its files can be removed when the game goes.
        offerSave(o.g.game);
        ::chmod(".", 0755);
        const Screen& shown = o.g.platform.shown();  // while waiting for the key
        EXPECT_EQ(shown.text(1, 23, 58),
                  "Unable to write file - disk may be full or write-protected")
            << c.what;
        EXPECT_EQ(shown.at(1, 23).fg, 15);
        EXPECT_EQ(shown.at(1, 23).bg, 4);
        EXPECT_EQ(shown.text(1, 24, 25), "Press any key to continue");
        EXPECT_EQ(o.g.platform.nowMs(), 5000) << c.what;
        EXPECT_EQ(o.line(23), "") << c.what;
        EXPECT_EQ(o.g.screen.at(1, 23).bg, 0);
        // The link leads to /dev/full, which is a device, and a directory is no regular file
        // either. That leaves the two write-protected cases, where the old text must still be
        // whole.
        if (fs::is_regular_file("QT41.SAV")) {
            EXPECT_EQ(readFile("QT41.SAV"), old) << c.what;
        }
        // A single name in the listing also means that no half-written file is left beside it.
        EXPECT_EQ(o.dir.names(), std::vector<std::string>{"QT41.SAV"}) << c.what;
    }
}

// Saving part-way through a shift and continuing in a new run gives the same game.
TEST(SavedGame, SaveAndContinueInANewRun) {
    TempDir dir;
    TestGame first(false);
    buildFullSizeModel(first.state);
    const SavedGame fresh = savedGameOf(first.game);
    restoreSavedGame(first.game, playedFrom(savedGameOf(first.game)));
    first.game.diagram = Diagram::West;
    first.platform.keys("y");
    offerSave(first.game);

    TestGame second(false);
    restoreSavedGame(second.game, fresh);
    second.platform.keys("y");
    offerContinue(second.game);
    SavedGame expected = savedGameOf(first.game);
    EXPECT_EQ(savedGameOf(second.game), expected);
    EXPECT_EQ(second.game.diagram,
              Diagram::East);  // the east screen comes first whatever was shown
}

// The end of a run offers to save only a shift that was quit before its end.
TEST(SavedGame, EndOfRunOffersToSaveOnlyAnUnfinishedShift) {
    {
        // One short of the shift end at 720, so the question still comes: y answers it and q is
        // left for the prompt that follows.
        OfferGame o;
        o.g.state.timeNow = 719;
        o.g.platform.keys("yq");
        endShift(o.g.game);
        EXPECT_EQ(readFile("QT41.SAV"), writeSavedGame(savedGameOf(o.g.game)));
        EXPECT_EQ(o.g.platform.keysLeft(), 0u);
    }
    {
        // A separate scope gives this half an empty directory, free of the file saved above.
        OfferGame o;
        o.g.state.timeNow = 720;
        o.g.platform.keys("yq");  // the Y finds no question and is not Q
        endShift(o.g.game);
        EXPECT_TRUE(o.dir.names().empty());
        EXPECT_EQ(o.g.platform.keysLeft(), 0u);
    }
}

}  // namespace
}  // namespace quillory
