// The daily shift around the game: the command line, the player and the ticket before the
// shift, the line of the board after it, and --submit.
#include "board/daily.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "board/day.h"
#include "board/stub_board.h"
#include "platform/headless_platform.h"
#include "platform/safe_file.h"
#include "replay/daily_shift.h"
#include "support/temp_dir.h"

namespace quillory {
namespace {

using testing::StubBoard;
using testing::TempDir;

// Handed to prepareDailyShift as the present time, so the expected day does not depend on when the
// tests run.
constexpr std::time_t christmas = 1798200000;  // 2026-12-25 12:00 UTC

TEST(DailyCommandLine, WhatGoesWithDailyAndSubmit) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;  // empty: taken
    };
    // One text answers every option that does not go with --daily, so --daily together with
    // --submit is reported as a misuse of --daily.
    const std::string dailyTakes = "--daily plays the day's shift, recorded, as you dispatch it: "
                                   "it takes only --server URL, --name NAME and --record FILE";
    const std::string submitTakes =
        "--submit sends a record to the board: it takes only --server URL";
    // Both ways of giving a value are taken, "--server URL" and "--server=URL". An empty value
    // counts as a missing one, and a repeated option is an error, not a case of the last one
    // winning.
    const Case cases[] = {
        {{"--daily"}, ""},
        {{"--daily", "--server", "http://127.0.0.1:8765", "--name", "Ada Lovelace"}, ""},
        {{"--daily", "--server=https://b.org", "--name=Ada", "--record", "a.rec"}, ""},
        {{"--submit", "a.rec", "--server", "https://b.org"}, ""},
        {{"--daily", "--seed", "7"}, dailyTakes},
        {{"--daily", "--no-record"}, dailyTakes},
        {{"--daily", "--autopilot"}, dailyTakes},
        {{"--daily", "--replay", "a.rec"}, dailyTakes},
        {{"--daily", "--submit", "a.rec"}, dailyTakes},
        {{"--submit", "a.rec", "--name", "Ada"}, submitTakes},
        {{"--submit", "a.rec", "--seed", "7"}, submitTakes},
        {{"--name", "Ada"}, "--name goes with --daily"},
        {{"--server", "https://b.org"}, "--server goes with --daily or --submit RECORD"},
        {{"--daily", "--name"}, "--name needs a name"},
        {{"--daily", "--server="}, "--server needs the server's address"},
        {{"--daily", "--name", "A", "--name", "B"}, "--name is given twice"},
        {{"--submit"}, "--submit needs a file name"},
    };
    for (const Case& c : cases) {
        const CommandLine command = parseCommandLine(c.arguments);
        EXPECT_EQ(command.error, c.error) << c.arguments[0] << " " << c.arguments.size();
        // The action and the text must agree: Misuse exactly when there is an error to print.
        EXPECT_EQ(command.action == CommandLine::Action::Misuse, !c.error.empty());
    }
    const CommandLine command =
        parseCommandLine({"--daily", "--server", "http://127.0.0.1:8765", "--name", "Ada"});
    EXPECT_TRUE(command.daily);
    EXPECT_EQ(*command.server, "http://127.0.0.1:8765");
    EXPECT_EQ(*command.name, "Ada");
}

// A home of its own for the player file, and the streams of a run.
struct DailyRun {
    // The order of these members matters: home is made from dir, and playerFile and setting from
    // home. The setting is given home.c_str(), so home must not be changed while the setting is in
    // use.
    TempDir dir;
    std::string home = dir.path().string();
    std::string playerFile = home + "/.local/share/quillory/player";
    DailySetting setting{nullptr, nullptr, home.c_str()};
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    DailyShift daily;

    // Runs the preparation once with fresh streams, so that one DailyRun can stand for several
    // starts of the program by the same player. The home and its player file carry over from call
    // to call; daily is not reset here.
    int prepare(const std::vector<std::string>& arguments, const std::string& typed = "") {
        in.str(typed);
        // Setting a new text does not clear the stream's state: without this, an end of input met
        // in one call would make every read of the next one fail.
        in.clear();
        out.str("");
        err.str("");
        return prepareDailyShift(parseCommandLine(arguments), setting, christmas, in, out, err,
                                 daily);
    }
    std::string stored() {
        std::string text;
        readFileSafely(playerFile, 4096, text);
        return text;
    }
};

TEST(DailyShift, WithoutAServerTheLocalShiftOfTheDayUnranked) {
    DailyRun run;
    ASSERT_EQ(run.prepare({"--daily"}), 0) << run.err.str();
    EXPECT_EQ(run.daily.day, "2026-12-25");
    // The local seed follows from the date alone, so the same day gives the same shift without a
    // server.
    EXPECT_EQ(run.daily.seed, board::localDaySeed("2026-12-25"));
    EXPECT_FALSE(run.daily.ranked());
    EXPECT_FALSE(std::filesystem::exists(run.playerFile)) << "no player is made for it";
    EXPECT_EQ(run.out.str(), "");
}

TEST(DailyShift, TheFirstRankedUseAsksForANameAndKeepsThePlayer) {
    DailyRun run;
    StubBoard stub;
    // Three lines are typed for three prompts: " Ada" fails on its leading space, "Ada!" on the
    // exclamation mark, and "Ada" is taken. Each refusal is followed by a new question, not by the
    // end of the run.
    ASSERT_EQ(run.prepare({"--daily", "--server", stub.address()}, " Ada\nAda!\nAda\n"), 0)
        << run.err.str();
    EXPECT_EQ(run.out.str(), "Your name on the board: "
                             "a name on the board does not begin or end with a space\n"
                             "Your name on the board: "
                             "a name on the board has only letters, digits, spaces, '-', '_' "
                             "and '.'\n"
                             "Your name on the board: ");
    EXPECT_EQ(run.daily.seed, 18446744073709551615ULL);
    EXPECT_EQ(run.daily.ticket, "t0");
    EXPECT_TRUE(run.daily.ranked());
    // The player file: three lines, the owner's alone, with a key of 64 hex digits.
    board::Player player;
    std::string why;
    ASSERT_EQ(board::readPlayerFile(run.playerFile, player, why), board::PlayerFileStatus::Ok)
        << why;
    EXPECT_EQ(player.name, "Ada");
    EXPECT_EQ(player.server, stub.address());
    // The key in the file is the one the shift carries on, so the ticket and the later record go
    // out under the same player.
    EXPECT_EQ(player.key, run.daily.key);
    struct stat st {};
    ::stat(run.playerFile.c_str(), &st);
    // The mask 07777 keeps the set-id and sticky bits as well, so the mode must be exactly 0600
    // with nothing added.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(stub.sent().size(), 1u);
    EXPECT_EQ(stub.sent()[0].authorization, "Bearer " + player.key);
    EXPECT_EQ(stub.sent()[0].body, R"({"name":"Ada"})");

    // The next time the stored player and server are used, with no question.
    const std::string before = run.stored();
    // No --server and no server in the setting: the address can come only from the player file.
    // The input is empty, so a question asked here would end in the "no name given" refusal.
    ASSERT_EQ(run.prepare({"--daily"}, ""), 0) << run.err.str();
    EXPECT_EQ(run.out.str(), "");
    EXPECT_EQ(run.stored(), before);
    // The stub keeps every request it has received; the last one belongs to this second run.
    EXPECT_EQ(stub.sent().back().authorization, "Bearer " + player.key);

    // --name renames the player, under the same key.
    ASSERT_EQ(run.prepare({"--daily", "--name", "Ada L"}), 0) << run.err.str();
    ASSERT_EQ(board::readPlayerFile(run.playerFile, player, why), board::PlayerFileStatus::Ok);
    EXPECT_EQ(player.name, "Ada L");
    EXPECT_EQ(player.key, run.daily.key);
}

TEST(DailyShift, RefusalsBeforeTheShift) {
    DailyRun run;
    StubBoard stub;
    // No name typed at all.
    EXPECT_EQ(run.prepare({"--daily", "--server", stub.address()}, ""), 1);
    // Status 1 stands for a run that could not get its ranked shift, status 2 for arguments that
    // are wrong in themselves.
    EXPECT_EQ(run.err.str(),
              "quillory: no name given; a ranked daily shift needs one (--name NAME)\n");
    // The name is settled before the server is asked for anything.
    EXPECT_TRUE(stub.sent().empty());
    // A name that breaks the rules, and a plain-HTTP server elsewhere: misuse.
    EXPECT_EQ(run.prepare({"--daily", "--server", stub.address(), "--name", "A/B"}), 2);
    // Plain HTTP is taken for the stub on the loopback but not for another host, since the key
    // would travel in the clear.
    EXPECT_EQ(run.prepare({"--daily", "--server", "http://board.example.org", "--name", "Ada"}), 2);
    EXPECT_NE(run.err.str().find("is refused (use https://)"), std::string::npos) << run.err.str();
    // None of the three refusals so far has left a player file behind.
    EXPECT_FALSE(std::filesystem::exists(run.playerFile));
    // QUILLORY_SERVER when there is no --server.
    const std::string address = stub.address();
    // The setting takes a plain C string, so address has to be a named variable that lives on
    // through the calls below.
    run.setting.server = address.c_str();
    stub.ticket = {409, R"({"error": "the name Ada belongs to another player"})"};
    EXPECT_EQ(run.prepare({"--daily", "--name", "Ada"}), 1);
    EXPECT_EQ(run.err.str(), "quillory: no ticket from " + stub.address() +
                                 " (the name Ada belongs to another player); choose another "
                                 "name with --name NAME\n");
    // The key was kept before it was sent; a new name is kept only once the server took it.
    EXPECT_TRUE(std::filesystem::exists(run.playerFile));
    // Ada was refused, then Bea is granted and stored, then Cy is refused: the file must still say
    // Bea.
    stub.ticket = {200, R"({"day": "2026-12-25", "seed": "5", "ticket": "t1"})"};
    ASSERT_EQ(run.prepare({"--daily", "--name", "Bea"}), 0) << run.err.str();
    stub.ticket = {409, R"({"error": "the name Cy belongs to another player"})"};
    EXPECT_EQ(run.prepare({"--daily", "--name", "Cy"}), 1);
    EXPECT_NE(run.stored().find("name Bea\n"), std::string::npos) << run.stored();
    // A player file that others may read is not used, and is left as it is.
    ::chmod(run.playerFile.c_str(), 0644);
    const std::string before = run.stored();
    EXPECT_EQ(run.prepare({"--daily"}), 1);
    // The stub would still answer 409 here, which also gives status 1; only the mode in the
    // message shows that the run stopped at the file.
    EXPECT_NE(run.err.str().find("mode 0644"), std::string::npos) << run.err.str();
    EXPECT_EQ(run.stored(), before);
}

// Fills in by hand what a ranked preparation leaves behind, without a player file or a request for
// a ticket. The seed stays unset, as the board line does not need it.
DailyShift rankedAt(const StubBoard& stub) {
    DailyShift daily;
    std::string why;
    board::parseServerAddress(stub.address(), daily.server, why);
    daily.day = "2026-12-25";
    daily.ticket = "t0";
    daily.key = std::string(64, 'c');
    return daily;
}

TEST(DailyShift, TheBoardLineOfARecordSent) {
    StubBoard stub;
    const DailyShift daily = rankedAt(stub);
    // The address shown is put together from the server and the shift's day; it is not the one
    // carried in the server's answer.
    EXPECT_EQ(boardLine(daily, "shifts/a.rec", "quillory record 2\n"),
              "Board: rank 12 of 340 (" + stub.address() + "/day/2026-12-25)");
    // A refusal is final, so its line offers no command to send the record later; the busy server
    // below gets one.
    stub.record = {422, R"({"error": "the record does not replay: minute 312 differs"})"};
    EXPECT_EQ(boardLine(daily, "shifts/a.rec", "x"),
              "Board: refused (the record does not replay: minute 312 differs)");
    stub.record = {503, R"({"error": "busy"})"};
    // The file name is quoted because of its space, so that the command can be pasted into a shell
    // as it stands; a plain name such as a.rec is left bare.
    EXPECT_EQ(boardLine(daily, "shifts/my a.rec", "x"),
              "Board: not sent (busy); send it later with quillory --submit 'shifts/my a.rec'");
}

TEST(DailyShift, WhatTheEndOfTheShiftSendsAndKeeps) {
    TempDir dir;
    StubBoard stub;
    HeadlessPlatform headless;
    Random random;
    Game game(headless, random);
    makeDailyShift(game, "2026-12-25");
    ShiftOutcome outcome;
    auto writer = openNamedRecord("a.rec");
    // A default header and an end make the smallest finished record; nothing needs to be played to
    // test the sending.
    writer->header(RecordHeader{});
    writer->finish(0);
    const DailyShift ranked = rankedAt(stub);

    // Saved to be continued: not sent.
    game.positionSaved = true;
    // A saved position comes before everything else: the shift is ranked and its record is
    // finished, yet nothing goes to the server.
    EXPECT_EQ(finishDailyShift(ranked, game, outcome, writer.get()),
              "Board: not sent (the shift is saved; quillory --daily continues it today); send "
              "it later with quillory --submit a.rec");
    EXPECT_TRUE(stub.sent().empty());
    // Ended: sent; and a continued shift that was not saved again ends its saved game.
    ASSERT_TRUE(writeFileSafely(game.dailySave, "saved\n"));
    game.positionSaved = false;
    // The shift was continued from this very file and positionSaved is now false, so the saved
    // game is used up and the call removes it.
    outcome.continuedFrom = game.dailySave;
    EXPECT_EQ(finishDailyShift(ranked, game, outcome, writer.get()),
              "Board: rank 12 of 340 (" + stub.address() + "/day/2026-12-25)");
    ASSERT_EQ(stub.sent().size(), 1u);
    // An unmarked header begins "quillory record 1"; the record marked as daily in the Submit test
    // begins with 2.
    EXPECT_EQ(stub.sent()[0].body.substr(0, 17), "quillory record 1");
    EXPECT_FALSE(std::filesystem::exists(game.dailySave));
    // No record to send, and a local shift.
    EXPECT_EQ(finishDailyShift(ranked, game, outcome, nullptr),
              "Board: not sent (there is no record of the shift)");
    // A default DailyShift is a local one: it is reported as unranked even though there is a
    // record to send.
    EXPECT_EQ(finishDailyShift(DailyShift{}, game, outcome, writer.get()),
              "Board: unranked (a local shift of the day, played without a server)");
    // Still the one request from the ended shift: neither of the last two calls sent anything.
    EXPECT_EQ(stub.sent().size(), 1u);
}

// A record of a ranked daily shift, as far as --submit reads it: the header and the end.
void writeDailyRecord(const std::string& name, const std::string& ticket) {
    RecordHeader header;
    header.program = "test";
    header.started = "2026-12-25 12:00";
    header.seed = 7;
    markDaily(header, "2026-12-25", ticket);
    ASSERT_TRUE(writeFileSafely(name, headerText(header) + "end\n"));
}

TEST(Submit, SendsARankedDailyRecordWithThePlayersKey) {
    DailyRun run;
    StubBoard stub;
    const board::Player ada{"Ada", std::string(64, 'd'), stub.address()};
    std::string why;
    // Both streams are emptied before each run, so every check sees the output of its own run
    // alone.
    const auto submit = [&](const std::vector<std::string>& arguments) {
        run.out.str("");
        run.err.str("");
        return submitRecordFile(parseCommandLine(arguments), run.setting, run.out, run.err);
    };
    writeDailyRecord("a.rec", "t0");
    // No player file: nothing to send it with.
    EXPECT_EQ(submit({"--submit", "a.rec"}), 2);
    // The stub's address is stored with the player, which is why the next run needs no --server.
    ASSERT_TRUE(board::writePlayerFile(run.playerFile, ada, why)) << why;
    EXPECT_EQ(submit({"--submit", "a.rec"}), 0) << run.err.str();
    EXPECT_EQ(run.out.str(), "Board: rank 12 of 340 (" + stub.address() + "/day/2026-12-25)\n");
    ASSERT_EQ(stub.sent().size(), 1u);
    EXPECT_EQ(stub.sent()[0].authorization, "Bearer " + ada.key);
    EXPECT_EQ(stub.sent()[0].body.substr(0, 18), "quillory record 2\n");

    stub.record = {409, R"({"error": "this ticket was used already"})"};
    // A refusal by the server gives status 1 and goes to the error stream; the runs that stop
    // before sending give 2.
    EXPECT_EQ(submit({"--submit", "a.rec", "--server", stub.address()}), 1);
    EXPECT_EQ(run.err.str(), "quillory: refused (this ticket was used already)\n");

    // Not a ranked daily record, no record at all, an address the key may not go to.
    writeDailyRecord("local.rec", "");
    EXPECT_EQ(submit({"--submit", "local.rec"}), 2);
    EXPECT_NE(run.err.str().find("not the record of a ranked daily shift"), std::string::npos);
    EXPECT_EQ(submit({"--submit", "missing.rec"}), 2);
    EXPECT_EQ(submit({"--submit", "a.rec", "--server", "http://b.example.org"}), 2);
    // Two requests in all, the record taken and the one refused with 409: the three runs since
    // then stopped before anything was sent.
    EXPECT_EQ(stub.sent().size(), 2u);
}

}  // namespace
}  // namespace quillory
