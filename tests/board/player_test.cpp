/*
 * Checks the rules for a player's name, key and server address, the file that keeps the three, and
 * the seeds made from a date. The text rules come first, since the file's parser reports the same
 * name and address refusals with a line number in front. The disk tests then write and read one
 * file through its whole life: missing, written, opened to others, damaged, blocked and replaced
 * by a link. Functions that can refuse put their reason in why, so the tests look at both result
 * and reason.
 */
#include "board/player.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "board/day.h"
#include "platform/safe_file.h"
#include "support/temp_dir.h"

namespace quillory::board {
namespace {

// Sixty-four lower-case hexadecimal digits make a well-formed key, so a test breaks just one rule
// by dropping a digit or using 'A'.
const std::string aKey(64, 'a');

TEST(BoardName, TheRulesOfANameOnTheBoard) {
    struct Case {
        std::string name;
        bool taken;
    };
    // The limit is 16 characters. "seventeen charsss" has 17 and holds only permitted characters,
    // so length alone refuses it. Spaces may stand inside a name, even two together, but not at
    // either end.
    const Case cases[] = {
        {"Ada", true},
        {"a", true},
        {"J. Smith-Jones_2", true},
        {"sixteen chars ok", true},
        {"seventeen chars !", false},
        {"seventeen charsss", false},
        {"", false},
        {" Ada", false},
        {"Ada ", false},
        {"A  da", true},
        {"Ada!", false},
        {"Ad\ta", false},
        {"Ad\x1b[2Ja", false},
        {"Zoë", false},
        {"ada/..", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(acceptableName(c.name, why), c.taken) << "'" << c.name << "'";
        // The reason has to be empty exactly when the name is taken, so a caller may show why
        // without asking first.
        EXPECT_EQ(why.empty(), c.taken) << "'" << c.name << "': " << why;
    }
}

TEST(ServerAddress, TheKeyGoesOnlyOverHttpsOrToThisMachine) {
    struct Case {
        std::string text;
        bool taken;
        std::string shown;  // as the player file keeps it
    };
    // Accepted addresses are normalised: a final slash and HTTPS's own port 443 are dropped, while
    // 8443 and the host's letter case stay. Plain HTTP is taken for localhost, [::1] and all of
    // 127.x.x.x, but the host must be a whole address: 127.0.0.1.example.org merely begins like
    // one. Ports run from 1 to 65535, hence the refusals of 0 and 65536.
    const Case cases[] = {
        {"https://board.example.org", true, "https://board.example.org"},
        {"https://board.example.org/", true, "https://board.example.org"},
        {"https://board.example.org:443", true, "https://board.example.org"},
        {"https://board.example.org:8443", true, "https://board.example.org:8443"},
        {"http://127.0.0.1:8765", true, "http://127.0.0.1:8765"},
        {"http://127.1.2.3:8765", true, "http://127.1.2.3:8765"},
        {"http://localhost:8765", true, "http://localhost:8765"},
        {"http://LocalHost", true, "http://LocalHost"},
        {"http://[::1]:8765", true, "http://[::1]:8765"},
        {"http://board.example.org", false, ""},
        {"http://10.0.0.1:8765", false, ""},
        {"http://127.0.0.1.example.org", false, ""},
        {"http://128.0.0.1", false, ""},
        {"http://127.0.0.256", false, ""},
        {"http://[::2]", false, ""},
        {"ftp://127.0.0.1", false, ""},
        {"127.0.0.1:8765", false, ""},
        {"https://", false, ""},
        {"https://:80", false, ""},
        {"https://board.example.org:0", false, ""},
        {"https://board.example.org:65536", false, ""},
        {"https://board.example.org/api", false, ""},
        {"https://user@board.example.org", false, ""},
        {"https://board.example.org?x", false, ""},
        {"https://bo ard.example.org", false, ""},
    };
    for (const Case& c : cases) {
        ServerAddress address;
        std::string why;
        EXPECT_EQ(parseServerAddress(c.text, address, why), c.taken) << c.text << ": " << why;
        if (c.taken) {
            EXPECT_EQ(address.text(), c.shown);
        }
    }
    ServerAddress address;
    std::string why;
    // The result is ignored because the table already covers this refusal; what matters here is
    // the exact wording, which the player file's parser repeats after its line number.
    parseServerAddress("http://board.example.org", address, why);
    EXPECT_EQ(why, "the key is sent only over HTTPS, or over plain HTTP to this machine: the "
                   "board's server 'http://board.example.org' is refused (use https://)");
}

TEST(PlayerFile, ItsPlaceFollowsXdgDataHomeElseHome) {
    EXPECT_EQ(playerFilePath("/data", "/home/ada"), "/data/quillory/player");
    EXPECT_EQ(playerFilePath("", "/home/ada"), "/home/ada/.local/share/quillory/player");
    // A relative data folder counts as unset, so the file's place does not depend on the working
    // directory. With no usable home either, the path is empty.
    EXPECT_EQ(playerFilePath("relative", "/home/ada"), "/home/ada/.local/share/quillory/player");
    EXPECT_EQ(playerFilePath(nullptr, "/home/ada"), "/home/ada/.local/share/quillory/player");
    EXPECT_EQ(playerFilePath(nullptr, nullptr), "");
    EXPECT_EQ(playerFilePath(nullptr, ""), "");
}

TEST(PlayerFile, OnlyASoundFileIsRead) {
    const std::string good = "name Ada\nkey " + aKey + "\nserver http://127.0.0.1:8765\n";
    Player player;
    std::string why;
    ASSERT_TRUE(parsePlayerFile(good, player, why)) << why;
    EXPECT_EQ(player, (Player{"Ada", aKey, "http://127.0.0.1:8765"}));
    // Writing back what was parsed must give the same bytes, so parser and writer agree on the
    // order, the single spaces and the last line end.
    EXPECT_EQ(playerFileText(player), good);

    struct Case {
        std::string text;
        std::string why;
    };
    // The three lines have a fixed order and each needs its line end, the last one too. One space
    // ends the word "name", so in "name  Ada" the second belongs to the value and the name's own
    // rule refuses it.
    const Case cases[] = {
        {"", "line 1: expected 'name ...' and its line end"},
        {"name Ada\nkey " + aKey + "\nserver http://127.0.0.1:8765", "line 3: expected 'server "
                                                                     "...' and its line end"},
        {"name  Ada\nkey " + aKey + "\nserver https://b.org\n",
         "line 1: a name on the board does not begin or end with a space"},
        {"name Ada\nkey " + aKey.substr(1) + "\nserver https://b.org\n",
         "line 2: the key is not 64 lower-case hexadecimal digits"},
        {"name Ada\nkey " + std::string(64, 'A') + "\nserver https://b.org\n",
         "line 2: the key is not 64 lower-case hexadecimal digits"},
        {"key " + aKey + "\nname Ada\nserver https://b.org\n", "line 1: expected 'name ...'"},
        {"name Ada\nkey " + aKey + "\nserver http://b.org\n",
         "line 3: the key is sent only over HTTPS, or over plain HTTP to this machine: the "
         "board's server 'http://b.org' is refused (use https://)"},
        {"name Ada\nkey " + aKey + "\nserver https://b.org\nmore\n",
         "line 4: the file has more than its three lines"},
    };
    for (const Case& c : cases) {
        Player untouched = player;
        EXPECT_FALSE(parsePlayerFile(c.text, untouched, why));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(untouched, player) << "a refused file leaves the player as it was";
    }
}

TEST(PlayerFile, WrittenByTheSafeWriterForItsOwnerAlone) {
    testing::TempDir dir;
    const std::string path = (dir.path() / "data/quillory/player").string();
    const Player ada{"Ada", aKey, "https://board.example.org"};
    std::string why;
    Player read;
    EXPECT_EQ(readPlayerFile(path, read, why), PlayerFileStatus::Missing);

    ASSERT_TRUE(writePlayerFile(path, ada, why)) << why;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask 07777 takes in the set-id and sticky bits, so the mode must be 0600 and nothing
    // more. The folder's check below looks only at the bits for group and others.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat((dir.path() / "data/quillory").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "the player's folder is theirs alone";
    ASSERT_EQ(readPlayerFile(path, read, why), PlayerFileStatus::Ok) << why;
    EXPECT_EQ(read, ada);

    // A file that others may read is refused, and written again it is the owner's alone.
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(readPlayerFile(path, read, why), PlayerFileStatus::Refused);
    EXPECT_NE(why.find("mode 0644"), std::string::npos) << why;
    const Player bea{"Bea", aKey, "https://board.example.org"};
    ASSERT_TRUE(writePlayerFile(path, bea, why));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The new file does not inherit the 0644 of the one it replaces.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(readPlayerFile(path, read, why), PlayerFileStatus::Ok) << why;
    EXPECT_EQ(read, bea);

    // A damaged file is refused with its line, and a write that cannot be made leaves the
    // file as it was.
    ASSERT_TRUE(writePrivateFileSafely(path, "name Bea\n"));
    EXPECT_EQ(readPlayerFile(path, read, why), PlayerFileStatus::Refused);
    EXPECT_EQ(why, path + ": line 2: expected 'key ...' and its line end");
    ASSERT_TRUE(writePlayerFile(path, bea, why));
    ::chmod((dir.path() / "data/quillory").c_str(), 0500);
    // The file itself is still writable by its owner, so it is the folder's 0500 that stops the
    // write. This needs an ordinary user, as root is not held back by a folder's mode. The 0700
    // that follows lets the later steps change the folder again.
    EXPECT_FALSE(writePlayerFile(path, ada, why));
    ::chmod((dir.path() / "data/quillory").c_str(), 0700);
    ASSERT_EQ(readPlayerFile(path, read, why), PlayerFileStatus::Ok);
    EXPECT_EQ(read, bea);

    // Not a plain file.
    std::filesystem::remove(path);
    // The old file has to go first, because a link cannot be made over an existing name.
    std::filesystem::create_symlink("/etc/passwd", path);
    EXPECT_EQ(readPlayerFile(path, read, why), PlayerFileStatus::Refused);
}

TEST(PlayerKey, TwoHundredFiftySixBitsAsHexDigits) {
    std::set<std::string> keys;
    for (int k = 0; k < 8; ++k) {
        const std::string key = newKey();
        EXPECT_EQ(key.size(), 64u);
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
        keys.insert(key);
    }
    // Eight draws must give eight different keys; a generator that restarted from the same state
    // would leave fewer in the set.
    EXPECT_EQ(keys.size(), 8u);
}

TEST(LocalDay, TheSeedComesFromTheDateAlone) {
    EXPECT_EQ(utcDay(0), "1970-01-01");
    // Day 20813 after 1970-01-01 starts at 20813 * 86400 = 1798243200, so these two times lie on
    // either side of midnight UTC.
    EXPECT_EQ(utcDay(1798243199), "2026-12-25");  // 23:59:59 UTC
    EXPECT_EQ(utcDay(1798243200), "2026-12-26");
    // The seed of a day is the same on every machine and in every version: pinned.
    EXPECT_EQ(localDaySeed("2026-12-25"), localDaySeed(std::string("2026-12-") + "25"));
    EXPECT_EQ(localDaySeed("2026-12-25"), 18162468756232097722ULL);
    std::set<uint64_t> seeds;
    for (int day = 1; day <= 31; ++day) {
        char text[16];
        // The zero padding matters: the seed is made from the text, which must have the form
        // utcDay gives, such as 2027-01-05.
        std::snprintf(text, sizeof text, "2027-01-%02d", day);
        seeds.insert(localDaySeed(text));
    }
    EXPECT_EQ(seeds.size(), 31u);
}

}  // namespace
}  // namespace quillory::board
