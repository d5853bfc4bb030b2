#include "base/NewFileName.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oq {

namespace {

// Whether the file system has no links (FAT answers EPERM).
bool IsLinkRefused(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// Whether the file system has no rename that keeps the name (FUSE answers EINVAL).
bool IsNoReplaceRefused(int error) { return error == EINVAL || error == EOPNOTSUPP || error == ENOSYS; }

}  // namespace

int RenameOverNewName(int folder, const char *from, const char *to)
{
    const int reserved = openat(folder, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (reserved < 0) return errno;
    struct stat taken;
    const bool known = fstat(reserved, &taken) == 0;
    close(reserved);
    if (renameat(folder, from, folder, to) == 0) return 0;
    const int error = errno;
    // The empty file goes while the name is still the one this call made.
    struct stat now;
    if (known && fstatat(folder, to, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == taken.st_dev &&
        now.st_ino == taken.st_ino && now.st_size == 0)
        static_cast<void>(unlinkat(folder, to, 0));  // else an empty file stays: litter, never a loss
    return error;
}

int NameNewFile(int folder, const char *from, const char *to)
{
    if (linkat(folder, from, folder, to, 0) == 0)
    {
        static_cast<void>(unlinkat(folder, from, 0));  // a second name left behind is litter only
        return 0;
    }
    if (!IsLinkRefused(errno)) return errno;
    if (renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return 0;
    if (!IsNoReplaceRefused(errno)) return errno;
    return RenameOverNewName(folder, from, to);
}

}  // namespace oq
