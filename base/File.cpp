#include "base/File.h"

#include <cerrno>
#include <cstdint>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oq {

namespace {

constexpr int kNoHandle = -1;
constexpr uint64_t kMaxOffset = uint64_t(INT64_MAX);
constexpr int32_t kNameAttempts = 100;

int OpenFlags(int32_t mode)
{
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (mode == kFileModeRead) return flags | O_RDONLY;
    if (mode == kFileModeCreate) return flags | O_RDWR | O_CREAT;
    return flags | O_RDWR;
}

// Readers share the file; a writer excludes everyone else. The lock belongs to the open file
// description, so two File objects of the same process exclude each other too.
bool LockFile(int handle, int32_t mode)
{
    struct flock lock = {};
    lock.l_type = (mode == kFileModeRead) ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    while (fcntl(handle, F_OFD_SETLK, &lock) != 0)
    {
        if (errno == EINTR) continue;
        // Only a conflicting lock refuses the open; file systems without locks are used as they are.
        return (errno != EAGAIN && errno != EACCES);
    }
    return true;
}

// Whether a refused fchmod says the file system holds no such modes (FAT through FUSE: ENOSYS; kernel
// vfat: EPERM for modes its mount options cannot hold): the file keeps the modes it was given.
bool IsModeRefused(int error) { return error == ENOSYS || error == EPERM || error == EOPNOTSUPP; }

// Sets the permissions exactly (the mask not applied); true where the file system refuses modes.
bool SetPermissions(int handle, uint32_t permissions)
{
    return fchmod(handle, mode_t(permissions)) == 0 || IsModeRefused(errno);
}

// Whether the name still names the file open as handle (nothing put in its place meanwhile).
bool NamesFile(const char *name, int handle)
{
    struct stat named, opened;
    return lstat(name, &named) == 0 && fstat(handle, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// Closes a handle that failed to open completely and returns code, keeping errno out of it.
int32_t Abandon(int handle, int32_t code)
{
    close(handle);
    return code;
}

// Moves count bytes at offset with pread or pwrite, looping over partial transfers and EINTR.
// A transfer that stops short (end of file, no progress) is a failure.
template <typename Byte, typename Transfer>
int32_t TransferAll(int handle, Byte *bytes, uint32_t count, uint64_t offset, Transfer transfer, bool writing)
{
    if (offset > kMaxOffset - count) return kFileTransferFailed;

    uint32_t done = 0;
    while (done < count)
    {
        ssize_t result = transfer(handle, bytes + done, count - done, off_t(offset + done));
        if (result < 0)
        {
            if (errno == EINTR) continue;
            return writing ? MapWriteError(errno) : MapFileError(errno, kFileTransferFailed);
        }
        if (result == 0) return kFileTransferFailed;
        done += uint32_t(result);
    }
    return kFileOkay;
}

}  // namespace

int32_t MapFileError(int error, int32_t defaultCode)
{
    switch (error)
    {
    case EACCES:
    case EPERM: return kFileAccessDenied;
    case EROFS: return kFileWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kFileDiskFull;  // the file cannot grow: the same for whoever writes it
    default: return defaultCode;
    }
}

int32_t MapWriteError(int error)
{
    if (error == EPERM || error == EACCES) return kFileWriteRefused;
    return MapFileError(error, kFileTransferFailed);
}

void FillRandomName(char *pattern)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
    {
        // Still unpredictable enough to differ from a planted name: the name never replaces one.
        uint64_t mixed = uint64_t(getpid()) * 0x9E3779B97F4A7C15ull ^ uint64_t(reinterpret_cast<uintptr_t>(&bytes));
        std::memcpy(bytes, &mixed, sizeof bytes);
    }
    char *end = pattern + std::strlen(pattern);
    for (size_t i = 0; i < sizeof bytes; ++i) end[-6 + int(i)] = kLetters[bytes[i] % (sizeof kLetters - 1)];
}

File::File() : handle(kNoHandle), open(false), position(0) {}

File::~File()
{
    // A destructor has nobody to report to; writers call Close themselves and check it.
    static_cast<void>(Close());
}

int32_t File::Open(const char *name, int32_t mode)
{
    if (open || name == nullptr) return kFileOpenFailed;

    int fd;
    do fd = ::open(name, OpenFlags(mode), 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return MapFileError(errno, kFileOpenFailed);

    // Opened without blocking so that a FIFO cannot hang here; directories and FIFOs are refused.
    struct stat status;
    if (fstat(fd, &status) != 0) return Abandon(fd, MapFileError(errno, kFileOpenFailed));
    if (S_ISDIR(status.st_mode) || S_ISFIFO(status.st_mode)) return Abandon(fd, kFileOpenFailed);

    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return Abandon(fd, kFileOpenFailed);

    if (!LockFile(fd, mode)) return Abandon(fd, kFileOpenFailed);

    // Truncated only once the lock shows that nobody else has the file open. The size seen before
    // the lock may be stale (a writer may have filled the file and closed it since), so it is not consulted.
    if (mode == kFileModeCreate && S_ISREG(status.st_mode))
    {
        int result;
        do result = ftruncate(fd, 0);
        while (result != 0 && errno == EINTR);
        if (result != 0) return Abandon(fd, MapFileError(errno, kFileOpenFailed));
    }

    handle = fd;
    open = true;
    position = 0;
    return kFileOkay;
}

int32_t File::Adopt(int fd)
{
    if (fd < 0) return MapFileError(errno, kFileOpenFailed);
    handle = fd;
    open = true;
    position = 0;
    return kFileOkay;
}

int32_t File::CreateUnnamed(const char *folder, uint32_t permissions)
{
    if (open || folder == nullptr) return kFileOpenFailed;
    int fd;
    do fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, mode_t(permissions));
    while (fd < 0 && errno == EINTR);
    // A file system without unnamed files (or a kernel before them) says so in one of three ways.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) return kFileOpenFailed;
    // The mask took bits from the mode: a file that replaces another keeps its bits exactly.
    if (fd >= 0 && !SetPermissions(fd, permissions)) return Abandon(fd, MapFileError(errno, kFileOpenFailed));
    return Adopt(fd);
}

int32_t File::CreateInMemory()
{
    if (open) return kFileOpenFailed;
    return Adopt(memfd_create("oq-file", MFD_CLOEXEC));
}

int32_t File::CreateTemporary(char *pattern, uint32_t permissions)
{
    if (open || pattern == nullptr || std::strlen(pattern) < 6) return kFileOpenFailed;
    // Made with the permissions (less the mask), not mkostemp's 0600: a file system that holds modes
    // but refuses to change them keeps those.
    int fd = -1;
    for (int32_t attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt)
    {
        FillRandomName(pattern);
        do fd = ::open(pattern, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode_t(permissions));
        while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return MapFileError(errno, kFileOpenFailed);
    // Locked while open, so that a cleaner of files left by killed runs passes it over; one that took
    // it first deletes the name, which then no longer names this file.
    bool locked = LockFile(fd, kFileModeReadWrite);
    bool named = NamesFile(pattern, fd);
    if (!locked || !named || !SetPermissions(fd, permissions))
    {
        // Not left behind with permissions nobody asked for; closed first, as a user-space file
        // system keeps the open file it deletes under another name.
        int32_t result = Abandon(fd, kFileOpenFailed);
        if (named) static_cast<void>(unlink(pattern));
        return result;
    }
    return Adopt(fd);
}

int32_t File::CreateNew(const char *name, uint32_t permissions)
{
    if (open || name == nullptr) return kFileOpenFailed;
    int fd;
    do fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode_t(permissions));
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return MapFileError(errno, kFileOpenFailed);
    if (!SetPermissions(fd, permissions) || !LockFile(fd, kFileModeReadWrite))
    {
        int32_t result = Abandon(fd, kFileOpenFailed);
        static_cast<void>(unlink(name));
        return result;
    }
    return Adopt(fd);
}

int32_t File::LinkAs(const char *name) const
{
    if (!open || name == nullptr) return kFileOpenFailed;
    if (linkat(handle, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return kFileOkay;
    // Without the privilege for that, through the descriptor's entry in /proc.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", handle);
    if (linkat(AT_FDCWD, path, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0) return kFileOkay;
    return MapFileError(errno, kFileOpenFailed);
}

int32_t File::Close()
{
    // Closing a closed file has nothing to do and nothing to report.
    if (!open) return kFileOkay;

    int fd = handle;
    handle = kNoHandle;
    open = false;
    position = 0;

    // The descriptor is released even when close reports an error; it is never closed twice.
    if (close(fd) != 0 && errno != EINTR) return MapFileError(errno, kFileTransferFailed);
    return kFileOkay;
}

int32_t File::Read(void *buffer, uint32_t count)
{
    if (!open) return kFileNotOpen;
    int32_t result = TransferAll(handle, static_cast<uint8_t *>(buffer), count, position, ::pread, false);
    if (result == kFileOkay) position += count;
    return result;
}

int32_t File::Write(const void *buffer, uint32_t count)
{
    if (!open) return kFileNotOpen;
    int32_t result = TransferAll(handle, static_cast<const uint8_t *>(buffer), count, position, ::pwrite, true);
    if (result == kFileOkay) position += count;
    return result;
}

uint64_t File::GetSize() const
{
    if (!open) return 0;
    struct stat status;
    if (fstat(handle, &status) != 0) return 0;
    return uint64_t(status.st_size);
}

int32_t File::SetSize(uint64_t size)
{
    if (!open) return kFileNotOpen;
    if (size > kMaxOffset) return kFileTransferFailed;
    struct stat status;
    if (fstat(handle, &status) == 0 && uint64_t(status.st_size) == size) return kFileOkay;

    int result;
    do result = ftruncate(handle, off_t(size));
    while (result != 0 && errno == EINTR);
    if (result != 0) return MapFileError(errno, kFileTransferFailed);
    return kFileOkay;
}

int32_t File::Flush()
{
    if (!open) return kFileNotOpen;
    if (fsync(handle) == 0 || errno == EINVAL || errno == EROFS) return kFileOkay;
    return MapWriteError(errno);
}

uint64_t File::SetPosition(int64_t offset, int32_t origin)
{
    if (!open) return 0;
    if (origin == 0) position = uint64_t(offset);
    else if (origin == 1) position += uint64_t(offset);
    else if (origin == 2) position = GetSize() - uint64_t(offset);
    return position;
}

int32_t File::WritePadding(uint32_t alignment)
{
    static const uint8_t kZeros[64] = {};

    if (!open) return kFileNotOpen;
    uint32_t low = uint32_t(position);
    uint32_t count = (((low + alignment - 1) & ~(alignment - 1)) - low) & 63;
    if (count == 0) return kFileOkay;
    return Write(kZeros, count);
}

int32_t File::Reserve(uint64_t size)
{
    if (!open) return kFileNotOpen;
    if (size == 0) return kFileOkay;
    if (size > kMaxOffset) return kFileDiskFull;
    int result;
    do result = fallocate(handle, FALLOC_FL_KEEP_SIZE, 0, off_t(size));
    while (result != 0 && errno == EINTR);
    if (result == 0 || errno == EOPNOTSUPP) return kFileOkay;
    return MapFileError(errno, kFileTransferFailed);
}

uint32_t File::GetPermissions() const
{
    struct stat status;
    if (!open || fstat(handle, &status) != 0) return 0;
    return uint32_t(status.st_mode & 07777);
}

bool File::GetIdentity(FileIdentity *identity) const
{
    struct stat status;
    if (!open || fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    identity->device = uint64_t(status.st_dev);
    identity->inode = uint64_t(status.st_ino);
    return true;
}

int32_t DeleteFileIfSame(const char *name, const FileIdentity &identity)
{
    struct stat status;
    if (name == nullptr || lstat(name, &status) != 0 || !S_ISREG(status.st_mode)) return kFileDeleteFailed;
    if (uint64_t(status.st_dev) != identity.device || uint64_t(status.st_ino) != identity.inode) return kFileDeleteFailed;
    return DeleteFileByName(name);
}

int32_t DeleteFileIfAbandoned(const char *name)
{
    struct stat named;
    if (name == nullptr || lstat(name, &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != geteuid())
        return kFileDeleteFailed;
    int fd;
    do fd = ::open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return kFileDeleteFailed;
    // A writer's lock shows a file in use; a file system without locks tells nothing, so keeps it.
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    bool abandoned = fcntl(fd, F_OFD_SETLK, &lock) == 0 && NamesFile(name, fd);
    struct stat opened;
    abandoned = abandoned && fstat(fd, &opened) == 0 && opened.st_uid == geteuid();
    // Closed before the name goes: a user-space file system keeps a deleted open file under another name.
    close(fd);
    return abandoned ? DeleteFileByName(name) : kFileDeleteFailed;
}

int32_t DeleteFileByName(const char *name)
{
    if (name == nullptr || unlink(name) != 0) return kFileDeleteFailed;
    return kFileOkay;
}

}  // namespace oq
