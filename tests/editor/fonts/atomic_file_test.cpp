/*
 * Tests SaveFileAtomically and the AtomicFile class behind it: a save writes a temporary file
 * beside the target and renames it over the target only on Commit, so the old file stays whole
 * when any step fails. A test::FaultyFileCalls object, live for the scope it is made in, injects
 * errors or short writes into the file calls and counts them. Each test then checks the returned
 * code, the target's bytes, and that the folder holds no leftover temporary. Forked children cover
 * a save killed mid-write, whose temporary the next save removes, and a real file size limit that
 * makes the disk look full.
 */
#include <gtest/gtest.h>

#include "base/File.h"
#include "editor/fonts/AtomicFile.h"
#include "editor/fonts/FaultyFileCalls.h"
#include "support/ChildProcess.h"
#include "support/TempDirectory.h"

#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace oq {
namespace {

// Binary read of the whole file; a file that cannot be opened gives an empty string, since the
// stream fails at once.
std::string ReadWhole(const std::string &path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Creates or truncates the file; write errors are not reported.
void WriteWhole(const std::string &path, const std::string &bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << bytes;
}

// A set, so folder comparisons ignore the order readdir returns; an unreadable folder gives an
// empty set.
std::set<std::string> ListFolder(const std::string &folder)
{
    std::set<std::string> names;
    DIR *directory = opendir(folder.c_str());
    if (directory == nullptr) return names;
    while (dirent *entry = readdir(directory))
    {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    closedir(directory);
    return names;
}

// Byte i is seed + 7i + i/256, cut to a char: with seed 'a' (97), bytes 0 and 1 are 97 and 104.
// The i >> 8 term shifts each 256-byte block, so the pattern does not repeat every 256 bytes, and
// different seeds keep old and new contents apart.
std::string MakeBytes(size_t size, char seed)
{
    std::string bytes(size, 0);
    for (size_t i = 0; i < size; ++i) bytes[i] = char(seed + i * 7 + (i >> 8));
    return bytes;
}

uint32_t ModeOf(const std::string &path)
{
    struct stat status;
    // Permission bits with setuid, setgid and sticky (07777); 0xFFFFFFFF when stat fails, so a
    // missing file never matches an expected mode.
    return stat(path.c_str(), &status) == 0 ? uint32_t(status.st_mode & 07777) : 0xFFFFFFFF;
}

// A folder with config.quist holding the old bytes.
struct AtomicFileTest : testing::Test
{
    // Declared first because members are initialised in declaration order, and target below
    // already needs the folder.
    test::TempDirectory folder;
    std::string target = folder.File("config.quist");
    std::string oldBytes = MakeBytes(3000, 'a');
    // The new bytes are far longer than the old, so chunked writes take many calls and the write
    // limits of 4097 and 19999 below fall inside them.
    std::string newBytes = MakeBytes(20000, 'k');

    // Each test starts from the target holding the old bytes.
    void SetUp() override { WriteWhole(target, oldBytes); }

    int32_t Save(const std::string &bytes) { return SaveFileAtomically(target.c_str(), bytes.data(), bytes.size()); }

    // The old file is untouched and nothing else is left in the folder.
    void ExpectOldFileAlone()
    {
        EXPECT_EQ(ReadWhole(target), oldBytes);
        EXPECT_EQ(ListFolder(folder.Path()), std::set<std::string>{"config.quist"});
    }
};

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndSyncsTheFolder)
{
    // 0640 differs from the 0600 a fresh file gets below, so the mode check shows the mode was
    // taken from the old file.
    chmod(target.c_str(), 0640);
    test::FaultyFileCalls calls;
    calls.writeChunk = 777;  // short writes are continued
    ASSERT_EQ(Save(newBytes), kFileOkay);
    EXPECT_EQ(ReadWhole(target), newBytes);
    EXPECT_EQ(ListFolder(folder.Path()), std::set<std::string>{"config.quist"});
    EXPECT_EQ(ModeOf(target), 0640U);  // the old file's permissions carry over
    // With 777-byte chunks, 20000 bytes need 26 write calls (25 × 777 = 19425 is short), so more
    // than 20 shows short writes were continued.
    EXPECT_GT(calls.writeCalls, 20);
    // Exactly one fsync of the file, one rename and one sync of the folder per save.
    EXPECT_EQ(calls.syncCalls, 1);
    EXPECT_EQ(calls.renameCalls, 1);
    EXPECT_EQ(calls.folderSyncCalls, 1);

    // A new file is private, an empty file is a file, and a relative path works too.
    std::string fresh = folder.File("fonts.quist");
    // Zero bytes still produce a file.
    ASSERT_EQ(SaveFileAtomically(fresh.c_str(), "", 0), kFileOkay);
    EXPECT_EQ(ModeOf(fresh), 0600U);
    EXPECT_EQ(ReadWhole(fresh), "");
}

TEST_F(AtomicFileTest, EveryFailingCallLeavesTheOldFileAndReachesTheCaller)
{
    // Label for the trace, the fault to inject, and the code the save must return.
    struct Case
    {
        const char *name;
        std::function<void(test::FaultyFileCalls &)> arrange;
        int32_t expected;
    };
    // Only a write limit reports disk full, as do EDQUOT and ENOSPC; a write limit with writeError
    // 0 is a write that merely stops short and reports transfer failed, and other errors report
    // open failed at create and transfer failed afterwards.
    const Case cases[] = {
        {"create denied", [](auto &c) { c.createError = EACCES; }, kFileAccessDenied},
        {"create fails", [](auto &c) { c.createError = EMFILE; }, kFileOpenFailed},
        {"read-only folder", [](auto &c) { c.createError = EROFS; }, kFileWriteProtected},
        {"disk full at byte 0", [](auto &c) { c.writeLimit = 0; }, kFileDiskFull},
        {"disk full at byte 4097", [](auto &c) { c.writeLimit = 4097; }, kFileDiskFull},
        {"quota at byte 19999", [](auto &c) { c.writeLimit = 19999, c.writeError = EDQUOT; }, kFileDiskFull},
        {"write stops short at byte 10", [](auto &c) { c.writeLimit = 10, c.writeError = 0; }, kFileTransferFailed},
        {"write fails", [](auto &c) { c.writeLimit = 500, c.writeError = EIO; }, kFileTransferFailed},
        {"fsync fails", [](auto &c) { c.syncError = EIO; }, kFileTransferFailed},
        {"fsync finds the disk full", [](auto &c) { c.syncError = ENOSPC; }, kFileDiskFull},
        {"close fails", [](auto &c) { c.closeError = EIO; }, kFileTransferFailed},
        {"rename denied", [](auto &c) { c.renameError = EACCES; }, kFileAccessDenied},
        {"rename fails", [](auto &c) { c.renameError = EXDEV; }, kFileTransferFailed},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Made inside the loop so each fault touches only this case's save.
        test::FaultyFileCalls calls;
        entry.arrange(calls);
        EXPECT_EQ(Save(newBytes), entry.expected);
        // The folder holding only the target shows every failure path removed its temporary.
        ExpectOldFileAlone();
    }
}

TEST_F(AtomicFileTest, AWriteErrorStaysUntilTheCommit)
{
    test::FaultyFileCalls calls;
    // The second write, of bytes 50 to 550, crosses the limit at byte 100.
    calls.writeLimit = 100;
    AtomicFile file;
    ASSERT_EQ(file.Open(target.c_str()), kFileOkay);
    EXPECT_EQ(file.Write(newBytes.data(), 50), kFileOkay);
    EXPECT_EQ(file.Write(newBytes.data() + 50, 500), kFileDiskFull);
    // The failure is kept: the next Write returns it without calling write again.
    int callsAfterFailure = calls.writeCalls;
    EXPECT_EQ(file.Write(newBytes.data(), 10), kFileDiskFull);  // not tried again
    EXPECT_EQ(calls.writeCalls, callsAfterFailure);
    // Commit returns the kept error and never renames.
    EXPECT_EQ(file.Commit(), kFileDiskFull);
    EXPECT_EQ(calls.renameCalls, 0);
    ExpectOldFileAlone();
}

TEST_F(AtomicFileTest, AnUncommittedSaveLeavesNothing)
{
    {
        AtomicFile file;
        ASSERT_EQ(file.Open(target.c_str()), kFileOkay);
        ASSERT_EQ(file.Write(newBytes.data(), newBytes.size()), kFileOkay);
        // Two names: the target and the temporary.
        EXPECT_EQ(ListFolder(folder.Path()).size(), 2U);  // the temporary file beside the target
    }
    ExpectOldFileAlone();

    AtomicFile file;
    ASSERT_EQ(file.Open(target.c_str()), kFileOkay);
    // After Abandon the file counts as not open, so Commit reports kFileNotOpen and changes
    // nothing.
    file.Abandon();
    EXPECT_EQ(file.Commit(), kFileNotOpen);
    ExpectOldFileAlone();
}

// Sets the file's modification time the seconds back.
void AgeFile(const std::string &path, time_t seconds)
{
    // Access and modification times are both set back; flag 0 follows links and AT_FDCWD resolves
    // relative paths from the current folder.
    const timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A save killed while it writes leaves its temporary; the next save into the folder removes it,
// and the temporaries of other saves whose writer is gone and which are untouched for a minute.
// Saves whose writer lives (this process, another one, another user's), names without a writer
// (a user's ".oqsave-backup") and other files stay, however old.
TEST_F(AtomicFileTest, ASaveRemovesTheTemporaryAKilledSaveLeft)
{
    // The child writes 7 bytes and kills itself with SIGKILL, so no destructor runs and the
    // temporary stays; _exit(1) runs only if Open or Write failed, which the WIFSIGNALED check
    // catches.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        AtomicFile file;
        if (file.Open(target.c_str()) == kFileOkay && file.Write("partial", 7) == kFileOkay) raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::set<std::string> names = ListFolder(folder.Path());
    ASSERT_EQ(names.size(), 2u);
    // '.' sorts before 'c', so the temporary is the first name in the set; its name must start
    // with ".oqsave-", the child's pid and "-".
    const std::string killed = *names.begin();
    ASSERT_EQ(killed.rfind(".oqsave-" + std::to_string(child) + "-", 0), 0u) << killed;
    // 120 seconds is past the one minute a dead writer's temporary must stay untouched.
    AgeFile(folder.File(killed.c_str()), 120);

    // Another process that lives on while the save runs.
    int gate[2];
    // The second child blocks reading the pipe, so its pid stays alive through the save.
    ASSERT_EQ(pipe(gate), 0);
    pid_t living = fork();
    ASSERT_GE(living, 0);
    if (living == 0)
    {
        // The child drops its copy of the write end, so its read ends once the test closes its
        // own.
        close(gate[1]);
        char byte;
        static_cast<void>(read(gate[0], &byte, 1));  // until the test closes its end
        _exit(0);
    }
    close(gate[0]);

    const std::string dead = ".oqsave-" + std::to_string(child) + "-";
    struct Leftover
    {
        std::string name;
        time_t age;
        bool removed;
    };
    // Only the first entry goes: a dead writer, old enough, and six letters and digits after the
    // dash. The others keep recent files, live pids (this process, the blocked child, pid 1),
    // names with no pid, a suffix that is too short, has an extension or a dash, and pids with a
    // leading zero, a plus sign or too many digits.
    const Leftover leftovers[] = {
        {dead + "Ab9xyZ", 2 * 24 * 3600, true},
        {dead + "bbbbbb", 10, false},  // perhaps still being written
        {".oqsave-" + std::to_string(getpid()) + "-aaaaaa", 3 * 24 * 3600, false},
        {".oqsave-" + std::to_string(living) + "-eeeeee", 3 * 24 * 3600, false},
        {".oqsave-1-ffffff", 3 * 24 * 3600, false},  // init lives, whoever owns it
        {".oqsave-backup", 3 * 24 * 3600, false},
        {".oqsave-dddddd", 2 * 24 * 3600, false},
        {".oqsave-notes", 2 * 24 * 3600, false},
        {dead + "abc", 2 * 24 * 3600, false},
        {dead + "abcdef.bak", 2 * 24 * 3600, false},
        {dead + "abc-ef", 2 * 24 * 3600, false},
        {".oqsave-0" + std::to_string(child) + "-gggggg", 2 * 24 * 3600, false},
        {".oqsave-+" + std::to_string(child) + "-hhhhhh", 2 * 24 * 3600, false},
        {".oqsave-99999999999-iiiiii", 2 * 24 * 3600, false},
    };
    // The names that must remain: the target and every leftover not marked removed.
    std::set<std::string> kept{"config.quist"};
    for (const Leftover &leftover : leftovers)
    {
        WriteWhole(folder.File(leftover.name.c_str()), "x");
        AgeFile(folder.File(leftover.name.c_str()), leftover.age);
        if (!leftover.removed) kept.insert(leftover.name);
    }

    EXPECT_EQ(Save(newBytes), kFileOkay);
    // The blocked child is released and reaped only after the save has run.
    close(gate[1]);
    ASSERT_EQ(waitpid(living, &status, 0), living);
    EXPECT_EQ(ReadWhole(target), newBytes);
    EXPECT_EQ(ListFolder(folder.Path()), kept);
}

TEST_F(AtomicFileTest, TheLastOfTwoSavesWins)
{
    std::string otherBytes = MakeBytes(5000, 'z');
    AtomicFile first;
    AtomicFile second;
    // Each open file has its own temporary, so both writes go through side by side.
    ASSERT_EQ(first.Open(target.c_str()), kFileOkay);
    ASSERT_EQ(second.Open(target.c_str()), kFileOkay);
    ASSERT_EQ(first.Write(newBytes.data(), newBytes.size()), kFileOkay);
    ASSERT_EQ(second.Write(otherBytes.data(), otherBytes.size()), kFileOkay);
    ASSERT_EQ(second.Commit(), kFileOkay);
    EXPECT_EQ(ReadWhole(target), otherBytes);
    // The first file, opened earlier but committed later, wins; afterwards no temporary remains.
    ASSERT_EQ(first.Commit(), kFileOkay);
    EXPECT_EQ(ReadWhole(target), newBytes);
    EXPECT_EQ(ListFolder(folder.Path()), std::set<std::string>{"config.quist"});
}

TEST_F(AtomicFileTest, PathsThatNameNoWritableFile)
{
    // A missing parent folder, a path ending in a slash and an empty path all fail at open,
    // leaving the target alone.
    EXPECT_EQ(SaveFileAtomically(folder.File("missing/config.quist").c_str(), "x", 1), kFileOpenFailed);
    EXPECT_EQ(SaveFileAtomically((folder.Path() + "/").c_str(), "x", 1), kFileOpenFailed);
    EXPECT_EQ(SaveFileAtomically("", "x", 1), kFileOpenFailed);
    ExpectOldFileAlone();

    // A name of 255 bytes, the longest Linux allows, still has room for the temporary name.
    std::string longName = folder.File(std::string(255, 'n').c_str());
    ASSERT_EQ(SaveFileAtomically(longName.c_str(), "long", 4), kFileOkay);
    EXPECT_EQ(ReadWhole(longName), "long");
    // The target and the long file; no temporary is left.
    EXPECT_EQ(ListFolder(folder.Path()).size(), 2U);
}

TEST_F(AtomicFileTest, ALinkStaysALink)
{
    // config.quist kept elsewhere and linked in: the file it leads to is replaced, beside itself.
    ASSERT_EQ(mkdir(folder.File("kept").c_str(), 0700), 0);
    std::string kept = folder.File("kept/config.quist");
    std::string link = folder.File("link.quist");
    WriteWhole(kept, oldBytes);
    // A relative link target resolves from the link's own folder.
    ASSERT_EQ(symlink("kept/config.quist", link.c_str()), 0);
    ASSERT_EQ(SaveFileAtomically(link.c_str(), newBytes.data(), newBytes.size()), kFileOkay);
    struct stat status;
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(ReadWhole(kept), newBytes);
    // The temporary went beside the kept file, and neither folder keeps one.
    EXPECT_EQ(ListFolder(folder.File("kept")), std::set<std::string>{"config.quist"});
    EXPECT_EQ(ListFolder(folder.Path()), (std::set<std::string>{"config.quist", "kept", "link.quist"}));

    // A dangling link is replaced by the file.
    std::string dangling = folder.File("dangling.quist");
    // The link leads to a folder that does not exist.
    ASSERT_EQ(symlink("missing/config.quist", dangling.c_str()), 0);
    ASSERT_EQ(SaveFileAtomically(dangling.c_str(), "new", 3), kFileOkay);
    ASSERT_EQ(lstat(dangling.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(ReadWhole(dangling), "new");
}

TEST_F(AtomicFileTest, ARealFullDiskReportsDiskFull)
{
    // Files of the child cannot grow past 4096 bytes: the temporary file fills up as on a full disk.
    int result = test::RunWithFileSizeLimit(4096, [&] { return Save(newBytes); });
    EXPECT_EQ(result, kFileDiskFull);
    ExpectOldFileAlone();
    // The same save without the limit goes through.
    EXPECT_EQ(test::RunWithFileSizeLimit(UINT64_MAX, [&] { return Save(newBytes); }), kFileOkay);
    EXPECT_EQ(ReadWhole(target), newBytes);
}

}  // namespace
}  // namespace oq
