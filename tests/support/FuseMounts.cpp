/*
 * Sets up file systems for tests by running outside programs. FuseMount runs a mount program and
 * records whether it exited with 0, so its destructor unmounts only what was mounted. FatDisk
 * makes an image file, formats it, puts exFAT images on a loop device when run as root, and hands
 * the result to a FuseMount. FillDisk writes zeros until the disk refuses more.
 */
#include "support/FuseMounts.h"

#include "support/ChildProcess.h"

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace oq::test {

// Both read and write access are needed, so a /dev/fuse this user may not open counts as no FUSE.
bool HasFuse() { return access("/dev/fuse", R_OK | W_OK) == 0; }

std::string MakeFolder(const std::string &path)
{
    std::filesystem::create_directories(path);
    return path;
}

FuseMount::FuseMount(const std::string &program, const std::vector<std::string> &arguments, const std::string &point)
    : point(point)
{
    std::filesystem::create_directories(point);
    // Only the mount program's exit status counts as mounted; the file system itself is not
    // checked.
    mounted = RunProgram(program.c_str(), point, arguments, {}).exitCode == 0;
}

FuseMount::~FuseMount()
{
    // -z detaches lazily, so files a failed test left open do not keep the unmount from happening.
    if (mounted) static_cast<void>(RunProgram("/usr/bin/fusermount3", point, {"-u", "-z", point}, {}));
}

FatDisk::FatDisk(bool exfat, const std::string &image, const std::string &point, uint64_t size)
{
    std::ofstream(image).close();
    // The image is exactly `size` bytes: 32 << 20 = 33554432 by default.
    std::filesystem::resize_file(image, size);
    std::string folder = std::filesystem::path(image).parent_path();
    // A failed format returns with no mount, so IsMounted() stays false.
    if (RunProgram(exfat ? "/usr/sbin/mkfs.exfat" : "/usr/sbin/mkfs.fat", folder, {image}).exitCode != 0) return;
    std::string device = image;
    if (exfat && geteuid() == 0)
    {
        ProgramOutcome loop = RunProgram("/usr/sbin/losetup", folder, {"--find", "--show", image});
        if (loop.exitCode != 0 || loop.output.size() < 2) return;
        // losetup --show prints the device name and a line feed; the line feed is dropped.
        device = loopDevice = loop.output.substr(0, loop.output.size() - 1);
    }
    std::vector<std::string> arguments = {device, point};
    if (!exfat) arguments = {"-o", "rw+", image, point};
    const char *driver = exfat ? "/usr/sbin/mount.exfat-fuse" : "/usr/bin/fusefat";
    mount = std::make_unique<FuseMount>(driver, arguments, point);
}

FatDisk::~FatDisk()
{
    // The mount goes first, because a loop device still in use by a mount cannot be detached.
    mount.reset();
    if (!loopDevice.empty()) static_cast<void>(RunProgram("/usr/sbin/losetup", "/", {"-d", loopDevice}));
}

bool FillDisk(const std::string &file)
{
    int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) return false;
    static const char kBlock[4096] = {};
    uint64_t written = 0;
    for (ssize_t count; (count = write(descriptor, kBlock, sizeof kBlock)) > 0;) written += uint64_t(count);
    // The last bytes of a cluster: the disk is full to the byte.
    for (ssize_t count; (count = write(descriptor, kBlock, 1)) > 0;) written += uint64_t(count);
    close(descriptor);
    // False only when not one byte could be written.
    return written != 0;
}

}  // namespace oq::test
