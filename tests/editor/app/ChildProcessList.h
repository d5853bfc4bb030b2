#pragma once

// The running children of a process, read from /proc.
#include "support/ProcessFiles.h"

#include <string>
#include <vector>

namespace oq::test {

// The children of the process whose command line holds the text (an unreaped one too). A process that
// ends while it is read is left out.
inline std::vector<pid_t> ChildProcesses(pid_t parentProcess, const std::string &text)
{
    std::vector<pid_t> found;
    for (pid_t pid : ListProcesses())
    {
        const std::vector<std::string> fields = ReadStatFields("/proc/" + std::to_string(pid) + "/stat");
        if (fields.size() < 2 || pid_t(std::atoi(fields[1].c_str())) != parentProcess) continue;
        std::string arguments;
        if (!WholeFile("/proc/" + std::to_string(pid) + "/cmdline").ReadWhole(&arguments)) continue;
        if (arguments.find(text) != std::string::npos) found.push_back(pid);
    }
    return found;
}

// The command line of the process, its arguments joined by NUL bytes; empty once it is gone.
inline std::string ProcessCommandLine(pid_t pid) { return ReadProcessFile(pid, "cmdline"); }

}  // namespace oq::test
