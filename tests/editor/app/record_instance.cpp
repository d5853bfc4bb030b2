// Stands in for the editor in new-instance tests: writes what it was started with into a file
// "instance-<pid>" of the folder $RECORD_INSTANCE_FOLDER: one "arg <text>" line per argument,
// "new-session yes|no", and one "fd <n>" line per open descriptor.
#include <dirent.h>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv)
{
    // The descriptors first, before this program opens any of its own.
    std::vector<int> descriptors;
    if (DIR *folder = opendir("/proc/self/fd"))
    {
        int own = dirfd(folder);
        while (dirent *entry = readdir(folder))
        {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            int descriptor = std::atoi(entry->d_name);
            if (descriptor != own) descriptors.push_back(descriptor);
        }
        closedir(folder);
    }
    const char *where = std::getenv("RECORD_INSTANCE_FOLDER");
    if (where == nullptr) return 2;
    std::string text;
    for (int i = 0; i < argc; ++i) text += std::string("arg ") + argv[i] + "\n";
    text += std::string("new-session ") + (getsid(0) == getpid() ? "yes" : "no") + "\n";
    for (int descriptor : descriptors) text += "fd " + std::to_string(descriptor) + "\n";
    // Written whole under a temporary name, then renamed: a reader never sees half a record.
    std::string name = std::string(where) + "/instance-" + std::to_string(getpid());
    std::string temporary = name + ".part";
    FILE *file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) return 3;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) return 3;
    return std::rename(temporary.c_str(), name.c_str()) == 0 ? 0 : 3;
}
