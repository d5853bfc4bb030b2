#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Where the machine cannot give a test what it needs: a skip for a developer, a failure in CI, which
// must run it (a gtest file's macro: this header's code links no test framework).
#define REQUIRE_MACHINE(condition, why)                                        \
    do                                                                         \
    {                                                                          \
        if (condition) break;                                                  \
        const char *ci = std::getenv("CI");                                    \
        if (ci != nullptr && std::string(ci) == "true") FAIL() << why;         \
        GTEST_SKIP() << why;                                                   \
    } while (false)
#define REQUIRE_FUSE() REQUIRE_MACHINE(oq::test::HasFuse(), "no FUSE here: cannot mount")

namespace oq::test {

// Whether this process may mount FUSE file systems.
bool HasFuse();

// The path, with the folder it names made.
std::string MakeFolder(const std::string &path);

// A user-space (FUSE) file system that a program mounts at a folder of the test; unmounted at the end.
class FuseMount
{
public:
    FuseMount(const std::string &program, const std::vector<std::string> &arguments, const std::string &point);
    ~FuseMount();
    FuseMount(const FuseMount &) = delete;
    FuseMount &operator=(const FuseMount &) = delete;

    std::string point;
    bool mounted = false;
};

// A disk image of the size formatted FAT or exFAT in the test's folder, mounted as a USB stick is
// through FUSE: FAT by fusefat, exFAT by exfat-fuse (on a loop device for root, whom it serves block
// devices only).
class FatDisk
{
public:
    FatDisk(bool exfat, const std::string &image, const std::string &point, uint64_t size = 32 << 20);
    ~FatDisk();
    FatDisk(const FatDisk &) = delete;
    FatDisk &operator=(const FatDisk &) = delete;

    bool IsMounted() const { return mount != nullptr && mount->mounted; }

private:
    std::unique_ptr<FuseMount> mount;
    std::string loopDevice;
};

// Fills the folder's disk with one file of the name to its last byte; false when nothing could be written.
bool FillDisk(const std::string &file);

}  // namespace oq::test
