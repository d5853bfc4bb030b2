#pragma once

// The running children of a process, read from /proc.
#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace oq::test {

// The children of the process whose command line holds the text (an unreaped one too).
inline std::vector<pid_t> ChildProcesses(pid_t parentProcess, const std::string &text)
{
    std::vector<pid_t> found;
    DIR *folder = opendir("/proc");
    if (folder == nullptr) return found;
    while (dirent *entry = readdir(folder))
    {
        pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent != parentProcess) continue;
        std::ifstream command("/proc/" + std::to_string(pid) + "/cmdline");
        std::string arguments((std::istreambuf_iterator<char>(command)), std::istreambuf_iterator<char>());
        if (arguments.find(text) != std::string::npos) found.push_back(pid);
    }
    closedir(folder);
    return found;
}

}  // namespace oq::test
