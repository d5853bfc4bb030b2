// The one check of the private folder for recovery copies: a folder of the owner closed to others is opened
// (made when asked), anything else is passed over with why.
#include "editor/app/PrivateFolder.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// What runs once the next look (lstat) at the path has been answered: something put in place of the
// folder between the look and the open, as another program racing the check would.
std::string swapPath;
std::function<void()> swapAfterLook;

}  // namespace

// The system's lstat, with the swap above after it.
extern "C" int lstat(const char *path, struct stat *status) noexcept
{
    using Look = int (*)(const char *, struct stat *);
    static const Look system = reinterpret_cast<Look>(dlsym(RTLD_NEXT, "lstat"));
    const int result = system(path, status);
    if (swapAfterLook && swapPath == path)
    {
        const std::function<void()> swap = std::move(swapAfterLook);
        swapAfterLook = nullptr;
        swap();
    }
    return result;
}

namespace oq {
namespace {

enum FolderSetup
{
    kMissing,
    kFolder,
    kLinkToFolder,
    kDanglingLink,
    kFile,
};

void Make(FolderSetup setup, mode_t mode, const std::string &path, const std::string &elsewhere)
{
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    switch (setup)
    {
    case kMissing: break;
    case kFolder: ASSERT_EQ(mkdir(path.c_str(), mode), 0); break;
    case kLinkToFolder: ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0); break;
    case kDanglingLink: ASSERT_EQ(symlink((elsewhere + "/none").c_str(), path.c_str()), 0); break;
    case kFile:
        ASSERT_EQ(close(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)), 0);
        break;
    }
    // mkdir's mode passes through the umask.
    if (setup == kFolder)
    {
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }
}

TEST(PrivateFolder, OnlyTheOwnersClosedFolderOpensElseWhyItWasPassedOver)
{
    const struct
    {
        const char *name;
        FolderSetup setup;
        mode_t mode;
        bool make;
        bool otherOwner;      // the folder must belong to another user than its owner
        const char *refusal;  // null: opened
    } cases[] = {
        {"the owner's folder", kFolder, 0700, false, false, nullptr},
        {"made when missing", kMissing, 0, true, false, nullptr},
        {"missing, not made", kMissing, 0, false, false, "it does not exist"},
        {"another user's", kFolder, 0700, true, true, "it belongs to another user"},
        {"the group may enter", kFolder, 0750, true, false, "other users may enter it"},
        {"others may read", kFolder, 0704, true, false, "other users may enter it"},
        {"a link to the owner's closed folder", kLinkToFolder, 0, true, false, "it is a symbolic link"},
        {"a link to nowhere", kDanglingLink, 0, true, false, "it is a symbolic link"},
        {"a file", kFile, 0, true, false, "it is not a folder"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempDirectory folder;
        const std::string path = folder.File("OrlendoQuist-1");
        const std::string elsewhere = folder.File("elsewhere");
        ASSERT_NO_FATAL_FAILURE(Make(c.setup, c.mode, path, elsewhere));
        const PrivateFolder opened = OpenPrivateFolder(path.c_str(), c.make, c.otherOwner ? getuid() + 1 : getuid());
        if (c.refusal != nullptr)
        {
            EXPECT_EQ(opened.descriptor, -1);
            EXPECT_STREQ(opened.refusal, c.refusal);
            // Nothing was made through a link.
            struct stat status;
            EXPECT_NE(lstat((elsewhere + "/none").c_str(), &status), 0);
            continue;
        }
        ASSERT_GE(opened.descriptor, 0);
        EXPECT_EQ(opened.refusal, nullptr);
        struct stat held;
        struct stat named;
        ASSERT_EQ(fstat(opened.descriptor, &held), 0);
        ASSERT_EQ(lstat(path.c_str(), &named), 0);
        EXPECT_TRUE(S_ISDIR(named.st_mode));
        EXPECT_EQ(named.st_mode & 0777, 0700u);
        EXPECT_EQ(held.st_ino, named.st_ino);
        EXPECT_EQ(held.st_dev, named.st_dev);
        close(opened.descriptor);
    }
}

// The owner's closed folder, looked at, then replaced before the open: by a link to another closed
// folder of the owner (the open follows no link) or by a folder others may enter (the opened folder is
// checked again); nothing is written into either.
TEST(PrivateFolder, AFolderPutInPlaceAfterTheLookIsPassedOver)
{
    const struct
    {
        const char *name;
        bool link;
        const char *refusal;
    } cases[] = {
        {"a link to the owner's closed folder", true, "it is a symbolic link"},
        {"a folder others may enter", false, "other users may enter it"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempDirectory folder;
        const std::string path = folder.File("OrlendoQuist-1");
        const std::string elsewhere = folder.File("elsewhere");
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
        bool swapped = false;
        swapPath = path;
        swapAfterLook = [&] {
            swapped = std::rename(path.c_str(), folder.File("looked").c_str()) == 0 &&
                      (c.link ? symlink(elsewhere.c_str(), path.c_str()) == 0
                              : mkdir(path.c_str(), 0700) == 0 && chmod(path.c_str(), 0755) == 0);
        };
        const PrivateFolder opened = OpenPrivateFolder(path.c_str(), true, getuid());
        swapAfterLook = nullptr;
        ASSERT_TRUE(swapped);
        EXPECT_EQ(opened.descriptor, -1);
        EXPECT_STREQ(opened.refusal, c.refusal);
        if (opened.descriptor >= 0) close(opened.descriptor);
    }
}

}  // namespace
}  // namespace oq
