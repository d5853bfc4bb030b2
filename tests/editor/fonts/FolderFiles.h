#pragma once

// Whole files and folder listings for tests that check what a folder holds.
#include "support/ProcessFiles.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace oq::test {

inline bool WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << bytes;
    return bool(stream);
}

// Empty when the file cannot be read whole (a read error too: no exception).
inline std::string ReadFile(const std::string &path) { return ReadWholeFile(path); }

// The names in a folder other than "." and "..", sorted; none when it cannot be read.
inline std::vector<std::string> ListFolder(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *directory = opendir(folder.c_str()))
    {
        while (dirent *entry = readdir(directory))
        {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(directory);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace oq::test
