#include "editor/fonts/AtomicFile.h"

#include "base/File.h"
#include "kettric/KettricLiterals.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oq {

namespace {

AtomicFileCalls realCalls;
AtomicFileCalls *currentCalls = &realCalls;

// Writes larger than this are split (Linux moves at most about 2 GiB per call).
constexpr uint64_t kMaxWriteSize = 0x40000000;

// The process's umask from /proc (umask() itself would change it while other threads create
// files); 022 when it cannot be read.
mode_t ReadUmask()
{
    mode_t mask = 022;
    if (FILE *status = std::fopen("/proc/self/status", "re"))
    {
        char line[256];
        while (std::fgets(line, sizeof(line), status) != nullptr)
        {
            unsigned int value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1)
            {
                mask = mode_t(value & 0777);
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

// A save's temporary file: ".oqsave-<pid>-XXXXXX" beside its target. Only such names are ever
// removed: a name without the pid may be the user's own file.
constexpr char kTemporaryPrefix[] = ".oqsave-";
constexpr size_t kTemporaryPrefixLength = sizeof(kTemporaryPrefix) - 1;
constexpr size_t kTemporaryTailLength = 6;  // the "XXXXXX" mkostemp fills
// A dead writer's temporary untouched for this long is left over.
constexpr time_t kStaleSeconds = 60;

bool IsTemporaryTailCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The writer's pid of a name this program makes, else 0.
pid_t ReadTemporaryWriter(const char *name)
{
    if (std::strncmp(name, kTemporaryPrefix, kTemporaryPrefixLength) != 0) return 0;
    const char *rest = name + kTemporaryPrefixLength;
    if (rest[0] < '1' || rest[0] > '9') return 0;
    int64_t pid = 0;
    while (*rest >= '0' && *rest <= '9')
    {
        pid = pid * 10 + (*rest++ - '0');
        if (pid > INT32_MAX) return 0;
    }
    if (*rest++ != '-') return 0;
    for (size_t i = 0; i < kTemporaryTailLength; ++i)
        if (!IsTemporaryTailCharacter(rest[i])) return 0;
    return (rest[kTemporaryTailLength] == 0) ? pid_t(pid) : 0;
}

// Whether the file of the name is a temporary that a save which can no longer finish left behind:
// a name this program makes whose writer (by the pid in the name) is gone.
bool IsLeftOverTemporary(const char *name, const struct stat &status, time_t now)
{
    const pid_t pid = ReadTemporaryWriter(name);
    if (pid == 0 || pid == getpid()) return false;
    // A process of the pid lives (ours or another user's): it may be that save.
    if (kill(pid, 0) == 0 || errno != ESRCH) return false;
    return now - status.st_mtime >= kStaleSeconds;
}

// Removes the folder's left-over temporaries (regular files of this user only).
void RemoveLeftOverTemporaries(const TextString &folder)
{
    DIR *directory = opendir(folder.IsEmpty() ? "." : folder.GetText());
    if (directory == nullptr) return;
    const time_t now = time(nullptr);
    while (const dirent *entry = readdir(directory))
    {
        if (std::strncmp(entry->d_name, kTemporaryPrefix, kTemporaryPrefixLength) != 0) continue;
        TextString path(folder, entry->d_name);
        struct stat status;
        if (lstat(path, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid()) continue;
        if (!IsLeftOverTemporary(entry->d_name, status, now)) continue;
        static_cast<void>(GetAtomicFileCalls()->Unlink(path));  // only litter if it stays
    }
    closedir(directory);
}

}  // namespace

int AtomicFileCalls::CreateTemporary(char *pathTemplate) { return mkostemp(pathTemplate, O_CLOEXEC); }

ssize_t AtomicFileCalls::Write(int descriptor, const void *data, size_t size) { return write(descriptor, data, size); }

int AtomicFileCalls::Sync(int descriptor) { return fsync(descriptor); }

int AtomicFileCalls::Close(int descriptor) { return close(descriptor); }

int AtomicFileCalls::Rename(const char *from, const char *to) { return std::rename(from, to); }

int AtomicFileCalls::Unlink(const char *path) { return unlink(path); }

int AtomicFileCalls::SyncFolder(const char *folder)
{
    int handle = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return -1;
    int result = fsync(handle);
    int error = errno;
    close(handle);
    errno = error;
    return result;
}

int AtomicFileCalls::LinkStatus(const char *path, struct stat *status) { return lstat(path, status); }

int AtomicFileCalls::Status(const char *path, struct stat *status) { return stat(path, status); }

char *AtomicFileCalls::ResolvePath(const char *path) { return realpath(path, nullptr); }

int AtomicFileCalls::ChangeMode(int descriptor, mode_t mode) { return fchmod(descriptor, mode); }

void SetAtomicFileCalls(AtomicFileCalls *calls) { currentCalls = (calls != nullptr) ? calls : &realCalls; }

AtomicFileCalls *GetAtomicFileCalls() { return currentCalls; }

AtomicFile::~AtomicFile() { Abandon(); }

int32_t AtomicFile::Open(const char *path, bool userDocument)
{
    if (descriptor >= 0 || path == nullptr || path[0] == 0) return kFileOpenFailed;
    if (path[GetFileNamePosition(path)] == 0) return kFileOpenFailed;  // a folder, not a file
    targetPath = path;
    // A symbolic link stays a link: the file it leads to is replaced (a dangling link is replaced).
    AtomicFileCalls *calls = GetAtomicFileCalls();
    struct stat status;
    if (calls->LinkStatus(path, &status) == 0 && S_ISLNK(status.st_mode))
    {
        if (char *resolved = calls->ResolvePath(path))
        {
            targetPath = resolved;
            std::free(resolved);
        }
    }
    path = targetPath;
    int32_t nameStart = GetFileNamePosition(path);
    // A short hidden name beside the target, so a long target name still leaves room for it; the
    // pid tells later saves whether its writer still lives.
    temporaryPath.SetTextMax(path, nameStart);
    temporaryPath.AppendText(kTemporaryPrefix);
    temporaryPath.AppendInt32(int32_t(getpid()));
    temporaryPath.AppendText("-XXXXXX");
    error = 0;
    descriptor = calls->CreateTemporary(temporaryPath.GetBuffer());
    if (descriptor < 0)
    {
        temporaryPath.Purge();
        return MapFileError(errno, kFileOpenFailed);
    }
    // Saves that were killed left their temporaries here: they go now.
    RemoveLeftOverTemporaries(TextString(path, nameStart));
    if (calls->Status(path, &status) == 0 && S_ISREG(status.st_mode))
    {
        // The replacement keeps the old file's permissions; failing that it stays private.
        static_cast<void>(calls->ChangeMode(descriptor, status.st_mode & 07777));
    }
    else if (userDocument)
    {
        static_cast<void>(calls->ChangeMode(descriptor, 0666 & ~ReadUmask()));  // as above
    }
    return kFileOkay;
}

int32_t AtomicFile::Write(const void *data, uint64_t size)
{
    if (error != 0) return error;
    if (descriptor < 0) return kFileNotOpen;
    const char *bytes = static_cast<const char *>(data);
    while (size > 0)
    {
        size_t count = size_t(size < kMaxWriteSize ? size : kMaxWriteSize);
        ssize_t written = GetAtomicFileCalls()->Write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
        {
            error = (written < 0) ? MapWriteError(errno) : kFileTransferFailed;
            return error;
        }
        bytes += written;
        size -= uint64_t(written);
    }
    return kFileOkay;
}

int32_t AtomicFile::FinishWriting()
{
    if (descriptor < 0) return (error != 0) ? error : kFileNotOpen;
    AtomicFileCalls *calls = GetAtomicFileCalls();
    if (error == 0 && calls->Sync(descriptor) != 0) error = MapWriteError(errno);
    // The descriptor is gone after close whatever it reports.
    int closed = calls->Close(descriptor);
    int closeError = errno;
    descriptor = -1;
    if (error == 0 && closed != 0) error = MapWriteError(closeError);
    return error;
}

int32_t AtomicFile::FailCommit(int32_t result)
{
    Abandon();
    error = result;
    return result;
}

void AtomicFile::SyncTargetFolder()
{
    // The new name is in place; syncing the folder makes it last through a crash. A folder that
    // cannot be synced (some file systems refuse) does not undo the save.
    TextString folder(targetPath, GetFileNamePosition(targetPath));
    if (folder.IsEmpty()) folder = "./";
    static_cast<void>(GetAtomicFileCalls()->SyncFolder(folder));  // see above
}

int32_t AtomicFile::Commit()
{
    if (descriptor < 0) return (error != 0) ? error : kFileNotOpen;
    if (FinishWriting() == 0 && GetAtomicFileCalls()->Rename(temporaryPath, targetPath) != 0)
        error = MapFileError(errno, kFileTransferFailed);
    if (error != 0) return FailCommit(error);
    temporaryPath.Purge();
    SyncTargetFolder();
    return kFileOkay;
}

int32_t AtomicFile::CommitAsNew(NewFileNamer &namer)
{
    if (descriptor < 0) return (error != 0) ? error : kFileNotOpen;
    if (FinishWriting() != 0) return FailCommit(error);
    const int32_t nameStart = GetFileNamePosition(temporaryPath);
    TextString folderPath(temporaryPath, nameStart);
    const int folder = open(folderPath.IsEmpty() ? "." : folderPath.GetText(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return FailCommit(MapFileError(errno, kFileTransferFailed));
    const int named = namer.Name(folder, temporaryPath.GetText() + nameStart);
    close(folder);
    if (named != 0) return FailCommit(named == EEXIST ? kFileNamesTaken : MapFileError(named, kFileTransferFailed));
    temporaryPath.Purge();
    SyncTargetFolder();
    return kFileOkay;
}

void AtomicFile::Abandon()
{
    AtomicFileCalls *calls = GetAtomicFileCalls();
    if (descriptor >= 0)
    {
        static_cast<void>(calls->Close(descriptor));  // the file is removed anyway
        descriptor = -1;
    }
    if (!temporaryPath.IsEmpty())
    {
        static_cast<void>(calls->Unlink(temporaryPath));  // ours; a name left behind is only litter
        temporaryPath.Purge();
    }
    error = 0;
}

int32_t SaveFileAtomically(const char *path, const void *data, uint64_t size)
{
    AtomicFile file;
    int32_t result = file.Open(path);
    if (result == kFileOkay) result = file.Write(data, size);
    if (result == kFileOkay) result = file.Commit();
    return result;
}

}  // namespace oq
