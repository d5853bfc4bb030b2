/*
 * Walks the font root folders depth first, in sorted name order, and hands each entry that is not
 * a folder to a visitor as its path and its name. The visitor can stop the walk by returning
 * false. That false travels back through every nested WalkFolder and through WalkFontRoots, so no
 * later entry or root is visited. FindInstalledFontFile uses this walk to find the first regular
 * file whose name matches the one asked for. It searches the system roots before the user roots.
 */
#include "editor/fonts/InstalledFontFiles.h"

#include "base/TextUtils.h"
#include "editor/fonts/Folders.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace oq {

namespace {

// Limits how deep the walk goes: the root is depth 0, and a folder at depth 64 still has its files
// visited, but its subfolders are skipped without notice.
constexpr int32_t kMaxFolderDepth = 64;

// The folder's entry names without those beginning with '.', in byte order.
std::vector<std::string> ReadFolderNames(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *directory = opendir(folder.c_str());
    if (directory == nullptr) return names;
    while (dirent *entry = readdir(directory))
    {
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

bool WalkFolder(const std::string &folder, int32_t depth, const FontFileVisitor &visitor)
{
    for (const std::string &name : ReadFolderNames(folder))
    {
        std::string path = folder + name;
        struct stat status;
        // lstat looks at the link itself, so a symbolic link to a folder is never walked into. An
        // entry that vanished or cannot be examined is skipped.
        if (lstat(path.c_str(), &status) != 0) continue;
        if (S_ISDIR(status.st_mode))
        {
            if (depth < kMaxFolderDepth && !WalkFolder(path + "/", depth + 1, visitor)) return false;
            continue;
        }
        // A link to a folder is skipped, while a link to a file, or a link whose target is
        // missing, still reaches the visitor.
        if (S_ISLNK(status.st_mode) && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
        if (!visitor(path, name.c_str())) return false;
    }
    return true;
}

bool EqualFontFileNames(const char *a, const char *b)
{
    return !CompareTextNaturalNoCase(a, b) && !CompareTextNaturalNoCase(b, a);
}

}  // namespace

bool WalkFontRoots(const Array<TextString> &roots, const FontFileVisitor &visitor)
{
    for (int32_t i = 0; i < roots.GetElementCount(); ++i)
    {
        std::string root = roots[i].GetText();
        if (root.empty()) continue;
        if (root.back() != '/') root.push_back('/');
        if (!WalkFolder(root, 0, visitor)) return false;
    }
    return true;
}

bool IsRegularFile(const char *path)
{
    // O_NONBLOCK keeps the open of a FIFO or device from hanging. fstat on the open descriptor
    // checks the very file that was opened.
    int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return false;
    struct stat status;
    bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    close(descriptor);
    return regular;
}

std::string FindInstalledFontFile(const char *fileName)
{
    std::string found;
    if (fileName == nullptr || fileName[0] == 0) return found;
    auto match = [&found, fileName](const std::string &path, const char *name) {
        // Returning true lets the walk go on. Storing the path and returning false stops it at the
        // first match.
        if (!EqualFontFileNames(name, fileName) || !IsRegularFile(path.c_str())) return true;
        found = path;
        return false;
    };
    // The user roots are searched only when the system walk ended without a match.
    if (WalkFontRoots(GetSystemFontsFolder(), match)) WalkFontRoots(GetUserFontsFolder(), match);
    return found;
}

}  // namespace oq
