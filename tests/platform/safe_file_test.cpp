/*
 * Runs writeFileSafely and readFileSafely against real files, links, pipes and folders, and checks
 * what is left on the disk as well as the result. Each test starts in a TempDir and uses names
 * relative to it, so dir.names() must list exactly what the test made; a leftover temporary file
 * would show up there as an extra name. Settings that belong to the whole process or would hinder
 * the clean-up, such as the umask, a size limit or a directory's mode, are put back before the
 * test ends.
 */
#include "platform/safe_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace quillory {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using Names = std::vector<std::string>;

// A file that cannot be opened also gives "", so a comparison with "" needs a second check where
// it matters that the file exists.
std::string contentsOf(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, closed at the end of its statement, so the text is written before the
// mode changes. Setting the mode with chmod keeps the umask out of it.
void makeFile(const std::string& name, const std::string& text, mode_t mode = 0644) {
    std::ofstream(name, std::ios::binary) << text;
    ::chmod(name.c_str(), mode);
}

mode_t modeOf(const std::string& name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    // Drops the file type bits: a plain file's 0100644 becomes 0644. If stat fails, st is still
    // zero and so is the result.
    return st.st_mode & 07777;
}

TEST(WriteFileSafely, CreatesANewFileWithTheUsualPermissions) {
    TempDir dir;
    // A fixed umask makes the expected 0644 independent of the shell that starts the tests.
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(writeFileSafely("QT41.SAV", "one\r\ntwo\r\n"));
    ::umask(mask);
    EXPECT_EQ(contentsOf("QT41.SAV"), "one\r\ntwo\r\n");
    EXPECT_EQ(modeOf("QT41.SAV"), 0644u);
    EXPECT_EQ(dir.names(), Names{"QT41.SAV"});
}

TEST(WriteFileSafely, ReplacesAnOldFileAndKeepsItsPermissions) {
    TempDir dir;
    // Long old text and a mode other than 0644 make both faults visible: 4995 bytes left behind an
    // untruncated "short", or a new file's default mode.
    makeFile("QT41.SAV", std::string(5000, 'x'), 0640);
    EXPECT_TRUE(writeFileSafely("QT41.SAV", "short"));
    EXPECT_EQ(contentsOf("QT41.SAV"), "short");
    EXPECT_EQ(modeOf("QT41.SAV"), 0640u);
    EXPECT_EQ(dir.names(), Names{"QT41.SAV"});
    EXPECT_TRUE(writeFileSafely("QT41.SAV", ""));
    EXPECT_EQ(contentsOf("QT41.SAV"), "");
}

TEST(WriteFileSafely, RefusesWhatADirectWriteCouldNotReplace) {
    TempDir dir;
    // Renaming over a file needs write permission on its directory only, so a 0444 file is kept
    // only if its own mode is looked at too.
    makeFile("locked", "old", 0444);
    fs::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    // /dev/full can be opened but fails every write with "no space left"; the other link leads
    // into directories that do not exist.
    fs::create_symlink("/dev/full", "full");
    fs::create_symlink("nowhere/at/all", "dangling");
    for (const char* name : {"locked", "folder", "pipe", "full", "dangling"})
        EXPECT_FALSE(writeFileSafely(name, "new")) << name;
    EXPECT_EQ(contentsOf("locked"), "old");
    EXPECT_EQ(modeOf("locked"), 0444u);
    EXPECT_TRUE(fs::is_symlink("full"));
    EXPECT_EQ(fs::read_symlink("full"), "/dev/full");
    EXPECT_EQ(dir.names(), (Names{"dangling", "folder", "full", "locked", "pipe"}));
}

TEST(WriteFileSafely, RefusesAWriteProtectedDirectory) {
    TempDir dir;
    fs::create_directory("shelf");
    makeFile("shelf/QT41.SAV", "old");
    ::chmod("shelf", 0555);
    EXPECT_FALSE(writeFileSafely("shelf/QT41.SAV", "new"));
    // The first name exists and is itself writable, the second is new; both depend on the
    // directory. Its mode is restored below so that it can be emptied again.
    EXPECT_FALSE(writeFileSafely("shelf/QT41.XYZ", "new"));
    ::chmod("shelf", 0755);
    EXPECT_EQ(contentsOf("shelf/QT41.SAV"), "old");
    EXPECT_EQ(dir.names("shelf"), Names{"QT41.SAV"});
}

TEST(WriteFileSafely, AMissingDirectoryIsAFailure) {
    TempDir dir;
    EXPECT_FALSE(writeFileSafely("no/such/QT41.SAV", "new"));
    EXPECT_FALSE(writeFileSafely("", "new"));
    EXPECT_TRUE(dir.names().empty());
}

TEST(WriteFileSafely, FollowsASymbolicLinkAndKeepsIt) {
    TempDir dir;
    fs::create_directory("games");
    makeFile("games/real.sav", "old", 0600);
    fs::create_symlink("games/real.sav", "QT41.SAV");
    EXPECT_TRUE(writeFileSafely("QT41.SAV", "new"));
    EXPECT_TRUE(fs::is_symlink("QT41.SAV"));
    EXPECT_EQ(contentsOf("games/real.sav"), "new");
    EXPECT_EQ(modeOf("games/real.sav"), 0600u);
    // Both listings matter: no temporary file may stay beside the link or beside its target.
    EXPECT_EQ(dir.names(), (Names{"QT41.SAV", "games"}));
    EXPECT_EQ(dir.names("games"), Names{"real.sav"});
}

// A disk that fills up in the middle of the file: the old file survives whole and the
// unfinished new one is gone.
TEST(WriteFileSafely, AFailureAfterTheFirstBytesKeepsTheOldFile) {
    TempDir dir;
    makeFile("QT41.SAV", "the previous game");
    const std::string big(64 * 1024, 'y');
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered, because an unprivileged process cannot raise a hard limit
    // again. Of the 65536 bytes at most 1000 fit into the file.
    small.rlim_cur = 1000;
    // Going over the limit raises SIGXFSZ, which kills the process by default. Ignored, it lets
    // the write fail with an error instead, so this must come before the limit is set.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeFileSafely("QT41.SAV", big);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(contentsOf("QT41.SAV"), "the previous game");
    EXPECT_EQ(dir.names(), Names{"QT41.SAV"});
}

TEST(ReadFileSafely, OnlyPlainFilesWithinTheLimit) {
    TempDir dir;
    makeFile("small", "12345");
    fs::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    std::string text = "left over";
    EXPECT_EQ(readFileSafely("small", 5, text), ReadStatus::Ok);
    EXPECT_EQ(text, "12345");
    // The limit is inclusive: five bytes pass with 5 and fail with 4. A refusal also empties text,
    // so no earlier content can be taken for the file's.
    EXPECT_EQ(readFileSafely("small", 4, text), ReadStatus::TooLarge);
    EXPECT_EQ(text, "");
    EXPECT_EQ(readFileSafely("absent", 100, text), ReadStatus::Missing);
    EXPECT_EQ(readFileSafely("folder", 100, text), ReadStatus::Missing);
    EXPECT_EQ(readFileSafely("pipe", 100, text), ReadStatus::NotRegular);  // no wait for a writer
    EXPECT_EQ(readFileSafely("/dev/zero", 100, text), ReadStatus::NotRegular);
}

// A page of its own (the report): only a plain file is replaced, and every refusal says why.
TEST(WriteFileSafely, RefusingLinksTakesOnlyAPlainFileAndSaysWhy) {
    TempDir dir;
    makeFile("victim", "keep");
    fs::create_symlink("victim", "page.html");
    fs::create_symlink("loop", "loop");
    fs::create_directory("folder");
    fs::create_directory("shelf");
    ::chmod("shelf", 0555);
    struct Case {
        const char* name;
        const char* why;
    };
    for (const Case& c :
         {Case{"page.html", "it is a symbolic link"}, Case{"loop", "it is a symbolic link"},
          Case{"/dev/null", "it is not a regular file"}, Case{"folder", "it is a directory"},
          Case{"shelf/page.html", "the directory shelf is write-protected"},
          Case{"no/such/page.html", "no/such: No such file or directory"}}) {
        // Fresh for each case, so that a reason left by the case before cannot pass the check.
        std::string why;
        EXPECT_FALSE(writeFileSafely(c.name, "<html>", LinkPolicy::Refuse, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    EXPECT_EQ(contentsOf("victim"), "keep");
    std::string why;
    EXPECT_TRUE(writeFileSafely("victim", "new", LinkPolicy::Refuse, why)) << why;
    EXPECT_EQ(contentsOf("victim"), "new");
    // Followed, the link is written through as ever.
    EXPECT_TRUE(writeFileSafely("page.html", "through", LinkPolicy::Follow, why)) << why;
    EXPECT_EQ(contentsOf("victim"), "through");
    EXPECT_TRUE(fs::is_symlink("page.html"));
}

TEST(ReadFileSafely, SaysWhyAFileCannotBeRead) {
    TempDir dir;
    fs::create_directory("folder");
    fs::create_symlink("loop", "loop");
    std::string text;
    std::string why;
    EXPECT_EQ(readFileSafely("folder", 100, text, &why), ReadStatus::Missing);
    EXPECT_EQ(why, "it is a directory");
    EXPECT_EQ(readFileSafely("loop", 100, text, &why), ReadStatus::Missing);
    // One status covers several causes, and only the reason tells them apart. This wording is the
    // C library's own text for the error.
    EXPECT_EQ(why, "Too many levels of symbolic links");
    EXPECT_EQ(readFileSafely("absent", 100, text, &why), ReadStatus::Missing);
    EXPECT_EQ(why, "No such file or directory");
}

}  // namespace
}  // namespace quillory
