#include "editor/app/PrivateFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oq {

namespace {

// Why a status other than this user's closed folder is passed over; null when it is one.
const char *CheckStatus(const struct stat &status, uid_t owner)
{
    if (S_ISLNK(status.st_mode)) return "it is a symbolic link";
    if (!S_ISDIR(status.st_mode)) return "it is not a folder";
    if (status.st_uid != owner) return "it belongs to another user";
    if ((status.st_mode & 077) != 0) return "other users may enter it";
    return nullptr;
}

PrivateFolder Refuse(const char *why) { return {-1, why}; }

// Why the open of the name failed; O_NOFOLLOW with O_DIRECTORY answers a link put there with ENOTDIR.
const char *DescribeOpenFailure(const char *path, int error)
{
    struct stat status;
    if (error == ELOOP || (error == ENOTDIR && lstat(path, &status) == 0 && S_ISLNK(status.st_mode)))
        return "it is a symbolic link";
    return error == ENOTDIR ? "it is not a folder" : "it could not be opened";
}

}  // namespace

PrivateFolder OpenPrivateFolder(const char *path, bool make, uid_t owner)
{
    if (path[0] == 0) return Refuse("it has no name");
    if (make && mkdir(path, 0700) != 0 && errno != EEXIST) return Refuse("it could not be made");
    struct stat status;
    if (lstat(path, &status) != 0) return Refuse(errno == ENOENT ? "it does not exist" : "it could not be looked at");
    if (const char *why = CheckStatus(status, owner)) return Refuse(why);
    const int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return Refuse(DescribeOpenFailure(path, errno));
    // What was opened may have been put in place of what was looked at.
    const char *why = fstat(descriptor, &status) != 0 ? "it could not be looked at" : CheckStatus(status, owner);
    if (why == nullptr) return {descriptor, nullptr};
    close(descriptor);
    return Refuse(why);
}

}  // namespace oq
