#pragma once

// Files of /proc read whole without exceptions: a process that ends before or while its files are
// read is an answer (no text), and every descriptor and folder opened is closed on every path.
#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace oq::test {

// A file opened at construction, read whole by ReadWhole, closed with the object.
class WholeFile
{
public:
    explicit WholeFile(const std::string &path) : descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~WholeFile()
    {
        if (descriptor >= 0) close(descriptor);
    }
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // False, with no bytes, when the file could not be opened or a read failed (ESRCH: the process
    // of a /proc file ended).
    [[nodiscard]] bool ReadWhole(std::string *bytes)
    {
        bytes->clear();
        if (descriptor < 0) return false;
        char buffer[4096];
        for (;;)
        {
            ssize_t got = read(descriptor, buffer, sizeof buffer);
            if (got == 0) return true;
            if (got < 0 && errno == EINTR) continue;
            if (got < 0)
            {
                bytes->clear();
                return false;
            }
            bytes->append(buffer, size_t(got));
        }
    }

private:
    int descriptor;
};

// The file's bytes; empty when it cannot be read whole.
inline std::string ReadWholeFile(const std::string &path)
{
    std::string bytes;
    return WholeFile(path).ReadWhole(&bytes) ? bytes : std::string();
}

// /proc/<pid>/<name> (a name may hold folders: "task/<tid>/stat"); empty once the process is gone.
inline std::string ReadProcessFile(pid_t pid, const std::string &name)
{
    return ReadWholeFile("/proc/" + std::to_string(pid) + "/" + name);
}

// The fields of a stat file of /proc after the command's closing parenthesis (the state is the
// first), split at blanks; none when it cannot be read.
inline std::vector<std::string> ReadStatFields(const std::string &path)
{
    const std::string stat = ReadWholeFile(path);
    const size_t close = stat.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos || close + 2 > stat.size()) return fields;
    std::istringstream words(stat.substr(close + 2));
    for (std::string word; words >> word;) fields.push_back(word);
    return fields;
}

// The process ids of /proc now (a process listed may have ended by the time it is read).
inline std::vector<pid_t> ListProcesses()
{
    std::vector<pid_t> pids;
    DIR *folder = opendir("/proc");
    if (folder == nullptr) return pids;
    while (const dirent *entry = readdir(folder))
    {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid > 0) pids.push_back(pid);
    }
    closedir(folder);
    return pids;
}

}  // namespace oq::test
