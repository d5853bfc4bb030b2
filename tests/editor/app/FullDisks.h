#pragma once

// Full disks for a program without root: small tmpfs mounts over folders of the test, each filled to its
// last byte, in a user and mount namespace of their own that a child process holds while the object lives.
// Programs started through Launcher() (nsenter into the namespace) see them; the test's own process sees
// the folders beneath. Where the system refuses such a namespace, Error() says why.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace oq::test {

class FullDisks
{
public:
    static constexpr const char *kNsenter = "/usr/bin/nsenter";

    explicit FullDisks(const std::vector<std::string> &points)
    {
        for (const std::string &point : points) std::filesystem::create_directories(point);
        if (access(kNsenter, X_OK) != 0)
        {
            error = std::string(kNsenter) + " is missing";
            return;
        }
        // Everything the child writes is made before the fork: after it only system calls run.
        const std::string uidMap = std::to_string(geteuid()) + " " + std::to_string(geteuid()) + " 1";
        const std::string gidMap = std::to_string(getegid()) + " " + std::to_string(getegid()) + " 1";
        std::vector<std::string> fillers;
        for (const std::string &point : points) fillers.push_back(point + "/filler");
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0)
        {
            error = "no pipe";
            return;
        }
        holder = fork();
        if (holder == 0)
        {
            close(ready[0]);
            close(hold[1]);
            const char *failed = Enter(uidMap, gidMap, points, fillers);
            if (write(ready[1], failed != nullptr ? failed : "", failed != nullptr ? std::strlen(failed) + 1 : 1) < 0)
                _exit(1);
            close(ready[1]);
            char byte;
            while (read(hold[0], &byte, 1) > 0) continue;
            _exit(0);
        }
        close(ready[1]);
        close(hold[0]);
        hold[0] = -1;
        char answer[256] = {};
        size_t got = 0;
        ssize_t n = 0;
        while (got < sizeof answer - 1 && (n = read(ready[0], answer + got, sizeof answer - 1 - got)) > 0)
            got += size_t(n);
        close(ready[0]);
        if (holder < 0) error = "no child process";
        else if (got == 0) error = "the namespace's child ended at once";
        else if (answer[0] != 0) error = std::string(answer);
    }
    ~FullDisks()
    {
        if (hold[1] >= 0) close(hold[1]);
        if (holder > 0) waitpid(holder, nullptr, 0);
    }
    FullDisks(const FullDisks &) = delete;
    FullDisks &operator=(const FullDisks &) = delete;

    // Empty when the disks are mounted and full; else why not.
    const std::string &Error() const { return error; }

    // The command that starts a program inside the namespace, before the program's own path.
    std::vector<std::string> Launcher() const
    {
        return {kNsenter, "--target=" + std::to_string(holder), "--user", "--mount", "--preserve-credentials",
                "--"};
    }

private:
    // In the child: the namespace, the mounts, the fillers; null, or what failed with its error.
    static const char *Enter(const std::string &uidMap, const std::string &gidMap, const std::vector<std::string> &points,
                             const std::vector<std::string> &fillers)
    {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return Failed("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
        if (!WriteSmall("/proc/self/setgroups", "deny") || !WriteSmall("/proc/self/uid_map", uidMap.c_str()) ||
            !WriteSmall("/proc/self/gid_map", gidMap.c_str()))
            return Failed("mapping the user into the namespace");
        // Nothing mounted here reaches the namespace the test runs in.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Failed("making the mounts private");
        for (size_t i = 0; i < points.size(); ++i)
        {
            if (mount("tmpfs", points[i].c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
                return Failed("mounting a tmpfs");
            int descriptor = open(fillers[i].c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (descriptor < 0) return Failed("filling the tmpfs");
            static const char kBlock[4096] = {};
            while (write(descriptor, kBlock, sizeof kBlock) > 0) continue;
            // The last bytes of a page: the disk is full to the byte.
            while (write(descriptor, kBlock, 1) > 0) continue;
            close(descriptor);
        }
        return nullptr;
    }

    static bool WriteSmall(const char *path, const char *text)
    {
        int descriptor = open(path, O_WRONLY | O_CLOEXEC);
        if (descriptor < 0) return false;
        bool written = write(descriptor, text, std::strlen(text)) == ssize_t(std::strlen(text));
        return close(descriptor) == 0 && written;
    }

    // The step with its error's text, kept where the parent reads it.
    static const char *Failed(const char *step)
    {
        static char text[200];
        text[0] = 0;
        std::strncat(text, step, 100);
        std::strncat(text, " failed: ", 20);
        std::strncat(text, strerrordesc_np(errno) != nullptr ? strerrordesc_np(errno) : "unknown error", 70);
        return text;
    }

    pid_t holder = -1;
    int hold[2] = {-1, -1};
    std::string error;
};

}  // namespace oq::test
