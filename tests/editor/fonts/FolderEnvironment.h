#pragma once

// Points HOME, the XDG folders and TMPDIR into a temporary folder for one test and restores them (and
// FONTCONFIG_FILE) after.

#include "support/TempDirectory.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace oq::test {

class FolderEnvironment
{
public:
    FolderEnvironment()
    {
        for (int i = 0; i < kCount; ++i)
        {
            const char *value = std::getenv(kNames[i]);
            if (value != nullptr) saved[i] = value;
        }
        Set("HOME", Path("home"));
        Set("TMPDIR", temporary.Path());
        Unset("XDG_CONFIG_HOME");
        Unset("XDG_DATA_HOME");
        Unset("XDG_STATE_HOME");
    }

    ~FolderEnvironment()
    {
        for (int i = 0; i < kCount; ++i)
        {
            if (saved[i]) setenv(kNames[i], saved[i]->c_str(), 1);
            else unsetenv(kNames[i]);
        }
    }

    FolderEnvironment(const FolderEnvironment &) = delete;
    FolderEnvironment &operator=(const FolderEnvironment &) = delete;

    // A path inside the temporary folder.
    std::string Path(const char *relative) const { return folder.File(relative); }
    static void Set(const char *name, const std::string &value) { setenv(name, value.c_str(), 1); }
    static void Unset(const char *name) { unsetenv(name); }
    // Points XDG_CONFIG_HOME at a folder whose "OrlendoQuist" is a regular file, so that writing the
    // settings fails with ENOTDIR, for root too; false when that cannot be set up.
    bool BlockSettingsFolder() const
    {
        Set("XDG_CONFIG_HOME", Path("config"));
        if (mkdir(Path("config").c_str(), 0700) != 0) return false;
        std::ofstream file(Path("config/OrlendoQuist"));
        file << "not a folder";
        return bool(file);
    }

    TempDirectory folder;
    TempDirectory temporary;  // TMPDIR, apart from the folder the tests list

private:
    static constexpr int kCount = 6;
    static constexpr const char *kNames[kCount] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                   "XDG_STATE_HOME", "FONTCONFIG_FILE", "TMPDIR"};
    std::optional<std::string> saved[kCount];
};

}  // namespace oq::test
