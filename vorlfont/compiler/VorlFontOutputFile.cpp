#include "vorlfont/compiler/VorlFontOutputFile.h"

#include "base/NewFileName.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oq {

namespace {

constexpr int32_t kMostLinks = 40;
constexpr size_t kLongestName = 4096;
constexpr const char kTemporarySuffix[] = ".vorlfont-XXXXXX";
constexpr int32_t kNameAttempts = 100;
// The target's old bytes while they are overwritten in place, closed by their size and the mark.
constexpr const char kOldBytesSuffix[] = ".vorlfont-old";
constexpr char kOldBytesMark[8] = {'v', 'f', 'a', 's', 'i', 'd', 'e', '1'};
constexpr uint64_t kAbsentTarget = UINT64_MAX;  // the size aside where no target was there

// A copy of the text in a block of the system allocator; null without memory.
char *CopyText(const char *text, size_t length)
{
    auto *copy = static_cast<char *>(std::malloc(length + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// The length of the folder part of the path, its last '/' left out ("/" stays whole); 0 for a
// name without a folder.
size_t GetFolderLength(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    if (slash == nullptr) return 0;
    return slash == path ? 1 : size_t(slash - path);
}

// The name with every link on it followed, in a new block; a name that does not exist stays. Null
// without memory or for a chain of links too long or too deep.
char *FollowLinks(const char *name)
{
    char *path = CopyText(name, std::strlen(name));
    for (int32_t i = 0; path != nullptr; ++i)
    {
        struct stat status;
        if (lstat(path, &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        char link[kLongestName];
        ssize_t length = (i < kMostLinks) ? readlink(path, link, sizeof link) : -1;
        if (length <= 0 || size_t(length) >= sizeof link)
        {
            std::free(path);
            return nullptr;
        }
        // A relative link counts from the folder of the link.
        size_t folder = (link[0] == '/') ? 0 : GetFolderLength(path);
        char *next = static_cast<char *>(std::malloc(folder + 1 + size_t(length) + 1));
        if (next != nullptr)
        {
            size_t at = 0;
            if (folder != 0)
            {
                std::memcpy(next, path, folder);
                at = folder;
                if (next[at - 1] != '/') next[at++] = '/';
            }
            std::memcpy(next + at, link, size_t(length));
            next[at + size_t(length)] = 0;
        }
        std::free(path);
        path = next;
    }
    return nullptr;
}

// A buffer of the system allocator holding the name with the suffix.
char *AppendSuffix(const char *name, const char *suffix)
{
    size_t length = std::strlen(name), suffixLength = std::strlen(suffix);
    auto *joined = static_cast<char *>(std::malloc(length + suffixLength + 1));
    if (joined == nullptr) return nullptr;
    std::memcpy(joined, name, length);
    std::memcpy(joined + length, suffix, suffixLength + 1);
    return joined;
}

char *MakeTemporaryPattern(const char *name) { return AppendSuffix(name, kTemporarySuffix); }

// Copies the bytes from start to end of one file into the other at the same place.
int32_t CopyBytes(File *from, File *to, uint64_t start, uint64_t end)
{
    static char buffer[1 << 16];
    static_cast<void>(from->SetPosition(int64_t(start), 0));
    static_cast<void>(to->SetPosition(int64_t(start), 0));
    int32_t result = kFileOkay;
    for (uint64_t done = start; result == kFileOkay && done < end;)
    {
        uint32_t count = uint32_t(end - done < sizeof buffer ? end - done : sizeof buffer);
        result = from->Read(buffer, count);
        if (result == kFileOkay) result = to->Write(buffer, count);
        done += count;
    }
    return result;
}

// The size the file aside holds (kAbsentTarget: none was there); false for a file that was not
// written whole, whose target was never touched.
bool ReadOldBytesSize(File *oldBytes, uint64_t *size)
{
    char end[sizeof(uint64_t) + sizeof kOldBytesMark];
    uint64_t length = oldBytes->GetSize();
    if (length < sizeof end) return false;
    static_cast<void>(oldBytes->SetPosition(int64_t(length - sizeof end), 0));
    if (oldBytes->Read(end, sizeof end) != kFileOkay) return false;
    if (std::memcmp(end + sizeof(uint64_t), kOldBytesMark, sizeof kOldBytesMark) != 0) return false;
    std::memcpy(size, end, sizeof(uint64_t));
    return *size == kAbsentTarget ? length == sizeof end : *size == length - sizeof end;
}

// Gives the target the bytes aside again: the same size, the same bytes.
int32_t PutBack(File *oldBytes, File *target, uint64_t size)
{
    int32_t result = CopyBytes(oldBytes, target, 0, size);
    if (result == kFileOkay) result = target->SetSize(size);
    if (result == kFileOkay) result = target->Flush();
    return result;
}

// Gives the target what the file aside holds of it; bytes not set aside whole leave it, which was not
// touched yet.
int32_t PutBackOldBytes(File *kept, const char *target)
{
    uint64_t size = 0;
    if (!ReadOldBytesSize(kept, &size)) return kFileOkay;
    if (size == kAbsentTarget)
    {
        static_cast<void>(DeleteFileIfAbandoned(target));
        return kFileOkay;
    }
    File old;
    if (old.Open(target, kFileModeReadWrite) == kFileOkay) return PutBack(kept, &old, size);
    struct stat status;
    return lstat(target, &status) != 0 && errno == ENOENT ? kFileOkay : kFileOpenFailed;  // gone: nothing to mend
}

// Closes the file aside and deletes it while its name still names it.
void DeleteOldBytes(File *oldBytes, const char *name)
{
    FileIdentity identity;
    bool known = oldBytes->GetIdentity(&identity);
    static_cast<void>(oldBytes->Close());  // only read or held; a user-space file system hides a deleted open file
    if (known) static_cast<void>(DeleteFileIfSame(name, identity));
}

// Puts back what a run killed as it wrote the target in place left aside: the old bytes, or no file
// where there was none. Another run's aside (locked), or another user's, stays. Fails only when the
// old bytes could not go back; they then stay aside.
int32_t RestoreOldBytes(const char *target)
{
    char *name = AppendSuffix(target, kOldBytesSuffix);
    if (name == nullptr) return kFileOpenFailed;
    struct stat status;
    File kept;
    FileIdentity identity;
    int32_t result = kFileOkay;
    if (lstat(name, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
        kept.Open(name, kFileModeReadWrite) == kFileOkay && kept.GetIdentity(&identity) &&
        identity.device == uint64_t(status.st_dev) && identity.inode == uint64_t(status.st_ino))
    {
        result = PutBackOldBytes(&kept, target);
        if (result == kFileOkay) DeleteOldBytes(&kept, name);
    }
    std::free(name);
    return result;
}

// Whether the error says the file system has no such call or flag.
bool IsRefusedCall(int error) { return error == EINVAL || error == EOPNOTSUPP || error == ENOSYS; }

// Whether a link or rename is refused by the file system (FAT answers EPERM), not failed.
bool IsRefusedNaming(int error) { return IsRefusedCall(error) || error == EPERM; }

// Whether the entry is a temporary of the output named base: the base, the suffix's fixed part and
// six letters or digits.
bool IsTemporaryOf(const char *entry, const char *base)
{
    size_t baseLength = std::strlen(base), fixed = sizeof kTemporarySuffix - 1 - 6;
    if (std::strncmp(entry, base, baseLength) != 0) return false;
    entry += baseLength;
    if (std::strncmp(entry, kTemporarySuffix, fixed) != 0 || std::strlen(entry) != fixed + 6) return false;
    for (const char *letter = entry + fixed; *letter != 0; ++letter)
    {
        auto c = uint32_t(static_cast<unsigned char>(*letter));
        if (!(c - '0' < 10u || (c | 0x20u) - 'a' < 26u)) return false;
    }
    return true;
}

// Deletes the temporaries of the target that killed runs left in the folder: only the user's own
// regular files that no run holds open.
void DeleteLeftTemporaries(const char *folder, const char *target)
{
    const char *slash = std::strrchr(target, '/');
    const char *base = slash != nullptr ? slash + 1 : target;
    DIR *entries = opendir(folder);
    if (entries == nullptr) return;
    while (const dirent *entry = readdir(entries))
    {
        if (!IsTemporaryOf(entry->d_name, base)) continue;
        size_t folderLength = std::strlen(folder), nameLength = std::strlen(entry->d_name);
        char *path = static_cast<char *>(std::malloc(folderLength + 1 + nameLength + 1));
        if (path == nullptr) break;
        std::memcpy(path, folder, folderLength);
        path[folderLength] = '/';
        std::memcpy(path + folderLength + 1, entry->d_name, nameLength + 1);
        static_cast<void>(DeleteFileIfAbandoned(path));
        std::free(path);
    }
    closedir(entries);
}

// The permissions a new file gets (the process's mask applied).
uint32_t GetNewFilePermissions()
{
    mode_t mask = umask(0);
    umask(mask);
    return uint32_t(0666 & ~mask);
}

}  // namespace

VorlFontOutputFile::~VorlFontOutputFile()
{
    // A run that neither kept nor deleted its output leaves nothing half-written.
    Delete();
    std::free(target);
    std::free(folder);
    std::free(temporary);
    std::free(oldBytesName);
}

int32_t VorlFontOutputFile::Create(const char *name)
{
    if (way != Way::kNone || name == nullptr) return kFileOpenFailed;
    target = FollowLinks(name);
    if (target == nullptr) return kFileOpenFailed;
    size_t folderLength = GetFolderLength(target);
    folder = folderLength != 0 ? CopyText(target, folderLength) : CopyText(".", 1);
    if (folder == nullptr) return kFileOpenFailed;
    if (RestoreOldBytes(target) != kFileOkay) return kFileOpenFailed;
    DeleteLeftTemporaries(folder, target);

    struct stat status;
    if (lstat(target, &status) != 0)
    {
        if (errno != ENOENT) return MapFileError(errno, kFileOpenFailed);
        struct stat folderStatus;
        if (stat(folder, &folderStatus) != 0) return MapFileError(errno, kFileOpenFailed);
        folderIdentity = {uint64_t(folderStatus.st_dev), uint64_t(folderStatus.st_ino)};
        way = Way::kNew;
        int32_t result = CreateAside(GetNewFilePermissions());
        if (result != kFileOkay) way = Way::kNone;
        return result;
    }
    if (!S_ISREG(status.st_mode))
    {
        int32_t result = file.Open(target, kFileModeCreate);
        if (result == kFileOkay) way = Way::kInPlace;
        return result;
    }
    // The lock refuses a file that is written elsewhere or read as the input, as a create would.
    int32_t result = existing.Open(target, kFileModeReadWrite);
    if (result != kFileOkay) return result;
    way = Way::kReplace;
    result = CreateAside(uint32_t(status.st_mode & 07777));
    // A file system that holds modes but refuses to set them (the mask took bits): the output is
    // written into the old file, which keeps its own.
    writeInPlace = result == kFileOkay && file.GetPermissions() != uint32_t(status.st_mode & 07777);
    if (result == kFileAccessDenied || result == kFileWriteProtected)
    {
        // The folder takes no new file: the output waits in memory.
        way = Way::kCopyIn;
        result = file.CreateInMemory();
    }
    if (result != kFileOkay)
    {
        static_cast<void>(existing.Close());  // only read its lock
        way = Way::kNone;
    }
    return result;
}

int32_t VorlFontOutputFile::CreateAside(uint32_t permissions)
{
    int32_t result = file.CreateUnnamed(folder, permissions);
    if (result != kFileOpenFailed) return result;
    // No unnamed files there: a new file of a fresh random name beside the target.
    temporary = MakeTemporaryPattern(target);
    if (temporary == nullptr) return kFileOpenFailed;
    result = file.CreateTemporary(temporary, permissions);
    if (result == kFileOkay && file.GetIdentity(&temporaryIdentity)) return kFileOkay;
    if (result == kFileOkay) Delete();
    std::free(temporary);
    temporary = nullptr;
    return result != kFileOkay ? result : kFileOpenFailed;
}

bool VorlFontOutputFile::SharesTargetWith(const VorlFontOutputFile &other) const
{
    if (way != Way::kNew || other.way != Way::kNew) return false;
    if (folderIdentity.device != other.folderIdentity.device || folderIdentity.inode != other.folderIdentity.inode)
        return false;
    return std::strcmp(target + GetFolderLength(target), other.target + GetFolderLength(other.target)) == 0;
}

bool VorlFontOutputFile::Callback(const void *data, uint32_t count, void *user)
{
    auto *output = static_cast<VorlFontOutputFile *>(user);
    if (output->writeResult != kFileOkay) return false;
    output->writeResult = output->file.Write(data, count);
    return output->writeResult == kFileOkay;
}

int32_t VorlFontOutputFile::Close()
{
    // A device is done with; a file written aside stays open until Keep names it.
    if (way == Way::kInPlace)
    {
        int32_t closed = file.Close();
        if (writeResult == kFileOkay) writeResult = closed;
    }
    return writeResult;
}

int32_t VorlFontOutputFile::NameAs(const char *name)
{
    if (temporary == nullptr) return file.LinkAs(name);
    int32_t result = kFileOkay;
    if (renameat2(AT_FDCWD, temporary, AT_FDCWD, name, RENAME_NOREPLACE) != 0)
    {
        // Network and user-space file systems refuse the flag (or every rename): a link never
        // replaces a name either.
        result = IsRefusedNaming(errno) ? LinkTemporaryAs(name) : MapFileError(errno, kFileTransferFailed);
    }
    if (result != kFileOkay) return result;
    std::free(temporary);
    temporary = nullptr;
    return kFileOkay;
}

int32_t VorlFontOutputFile::LinkTemporaryAs(const char *name)
{
    if (link(temporary, name) == 0)
    {
        // The name holds the output now; the temporary's own name goes once the file is closed
        // (a user-space file system keeps an open file it deletes under yet another name).
        static_cast<void>(file.Close());
        static_cast<void>(DeleteFileIfSame(temporary, temporaryIdentity));
        return kFileOkay;
    }
    if (!IsRefusedNaming(errno)) return MapFileError(errno, kFileTransferFailed);
    // No links either: a rename over the name once it is taken empty, never over a file there.
    const int error = RenameOverNewName(AT_FDCWD, temporary, name);
    if (error == 0) return kFileOkay;
    return IsRefusedNaming(error) ? CopyIntoNew(name) : MapFileError(error, kFileTransferFailed);
}

int32_t VorlFontOutputFile::CopyIntoNew(const char *name)
{
    // Marked aside first: the next run deletes what a run killed as it copies left under the name.
    int32_t result = ReopenWritten();
    if (result == kFileOkay) result = SetOldBytesAside(kAbsentTarget);
    if (result != kFileOkay) return result;
    result = existing.CreateNew(name, GetNewFilePermissions());
    const bool made = result == kFileOkay;
    FileIdentity created;
    if (made && !existing.GetIdentity(&created)) result = kFileTransferFailed;
    if (result == kFileOkay) result = CopyIn();
    if (result == kFileOkay) result = existing.Flush();
    static_cast<void>(existing.Close());
    // A failed copy takes the new file with it (the mark stays where it cannot), the temporary stays
    // for Delete.
    const bool whole = result == kFileOkay || !made || DeleteFileIfSame(name, created) == kFileOkay;
    EndOldBytes(whole ? kFileOkay : result);
    if (result != kFileOkay) return result;
    static_cast<void>(file.Close());
    static_cast<void>(DeleteFileIfSame(temporary, temporaryIdentity));
    return kFileOkay;
}

int32_t VorlFontOutputFile::CopyIn()
{
    uint64_t size = file.GetSize(), oldSize = existing.GetSize();
    int32_t result = existing.Reserve(size);
    // The part past the old end first: where the disk has no room for it (nothing reserved where the
    // file system cannot), the old file is cut back and stays whole.
    if (result == kFileOkay && size > oldSize && (result = CopyBytes(&file, &existing, oldSize, size)) != kFileOkay)
        static_cast<void>(existing.SetSize(oldSize));
    if (result == kFileOkay) result = CopyBytes(&file, &existing, 0, size < oldSize ? size : oldSize);
    if (result == kFileOkay) result = existing.SetSize(size);
    return result;
}

int32_t VorlFontOutputFile::SetOldBytesAside(uint64_t size)
{
    char *name = AppendSuffix(target, kOldBytesSuffix);
    int32_t result = name != nullptr ? oldBytes.CreateNew(name, 0600) : kFileOpenFailed;
    if (result == kFileOkay)
    {
        oldBytesName = name;
        name = nullptr;
        if (size != kAbsentTarget) result = CopyBytes(&existing, &oldBytes, 0, size);
        char end[sizeof(uint64_t) + sizeof kOldBytesMark];
        std::memcpy(end, &size, sizeof(uint64_t));
        std::memcpy(end + sizeof(uint64_t), kOldBytesMark, sizeof kOldBytesMark);
        if (result == kFileOkay) result = oldBytes.Write(end, sizeof end);
        if (result == kFileOkay) result = oldBytes.Flush();
        if (result != kFileOkay) EndOldBytes(kFileOkay);
    }
    std::free(name);
    return result;
}

void VorlFontOutputFile::EndOldBytes(int32_t written)
{
    if (oldBytesName == nullptr) return;
    uint64_t size = 0;
    // The target was not written whole: its old bytes go back first, or stay aside for the next run.
    if (written != kFileOkay && (!ReadOldBytesSize(&oldBytes, &size) || size == kAbsentTarget ||
                                 PutBack(&oldBytes, &existing, size) != kFileOkay))
    {
        static_cast<void>(oldBytes.Close());
    }
    else
    {
        DeleteOldBytes(&oldBytes, oldBytesName);
    }
    std::free(oldBytesName);
    oldBytesName = nullptr;
}

int32_t VorlFontOutputFile::ReopenWritten()
{
    if (temporary == nullptr) return file.Flush();
    // A FUSE FAT reads a file back wrong while the descriptor it was written through is open.
    int32_t result = file.Close();
    if (result == kFileOkay) result = file.Open(temporary, kFileModeReadWrite);
    FileIdentity reopened;
    if (result == kFileOkay && !(file.GetIdentity(&reopened) && reopened.device == temporaryIdentity.device &&
                                 reopened.inode == temporaryIdentity.inode))
        result = kFileTransferFailed;
    return result;
}

int32_t VorlFontOutputFile::CopyInKeepingOld()
{
    int32_t result = ReopenWritten();
    if (result == kFileOkay) result = SetOldBytesAside(existing.GetSize());
    if (result != kFileOkay) return result;
    result = CopyIn();
    if (result == kFileOkay) result = existing.Flush();
    EndOldBytes(result);
    return result;
}

int32_t VorlFontOutputFile::MoveOver(const char *name)
{
    if (!writeInPlace && rename(name, target) == 0) return kFileOkay;
    if (!writeInPlace && !IsRefusedNaming(errno)) return kFileTransferFailed;
    // A file system that renames nothing, or an old file whose mode the output cannot take: the
    // complete output is written into it, its old bytes aside meanwhile; the name aside then goes.
    int32_t result = CopyInKeepingOld();
    static_cast<void>(file.Close());
    static_cast<void>(DeleteFileIfSame(name, temporaryIdentity));
    return result;
}

int32_t VorlFontOutputFile::LinkAndMoveOver()
{
    // Named first beside the target with a fresh name (never one that exists), then moved over it.
    char *beside = MakeTemporaryPattern(target);
    int32_t result = beside != nullptr ? kFileTransferFailed : kFileOpenFailed;
    for (int32_t attempt = 0; beside != nullptr && attempt < kNameAttempts; ++attempt)
    {
        FillRandomName(beside);
        result = file.LinkAs(beside);
        if (result == kFileOkay || errno != EEXIST) break;
    }
    if (result == kFileOkay && !file.GetIdentity(&temporaryIdentity)) result = kFileTransferFailed;
    if (result == kFileOkay && (result = MoveOver(beside)) != kFileOkay)
    {
        static_cast<void>(file.Close());
        static_cast<void>(DeleteFileIfSame(beside, temporaryIdentity));
    }
    std::free(beside);
    return result;
}

int32_t VorlFontOutputFile::Keep()
{
    int32_t result = writeResult;
    if (result == kFileOkay && way == Way::kNew) result = NameAs(target);
    if (result == kFileOkay && way == Way::kCopyIn) result = CopyIn();
    if (result == kFileOkay && way == Way::kReplace)
        result = temporary != nullptr ? MoveOver(temporary) : writeInPlace ? CopyInKeepingOld() : LinkAndMoveOver();
    if (result != kFileOkay)
    {
        Delete();
        return result;
    }
    std::free(temporary);
    temporary = nullptr;
    Forget();
    return kFileOkay;
}

void VorlFontOutputFile::Forget()
{
    static_cast<void>(file.Close());      // its data reached the file; a late failure has nothing left to undo
    static_cast<void>(existing.Close());  // only held its lock
    way = Way::kNone;
}

void VorlFontOutputFile::Delete()
{
    if (way == Way::kNone) return;
    static_cast<void>(file.Close());  // the file goes; what its close reports no longer matters
    // Only the temporary this run created: never a file, device, FIFO or link now in its place.
    if (temporary != nullptr) static_cast<void>(DeleteFileIfSame(temporary, temporaryIdentity));
    static_cast<void>(existing.Close());  // only held its lock
    way = Way::kNone;
}

}  // namespace oq
