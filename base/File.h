#pragma once

#include <cstdint>

namespace oq {

// Result codes of the file operations.
constexpr int32_t kFileOkay = 0;
constexpr int32_t kFileOpenFailed = 1;
constexpr int32_t kFileNotOpen = 2;
constexpr int32_t kFileTransferFailed = 3;
constexpr int32_t kFileAccessDenied = 5;
constexpr int32_t kFileWriteProtected = 6;
constexpr int32_t kFileDiskFull = 7;
constexpr int32_t kFileWriteRefused = 8;  // a write to a file open for writing refused: FAT's full disk
constexpr int32_t kFileDeleteFailed = 9;
constexpr int32_t kFileNamesTaken = 10;  // every name a new file may take is taken

// Open modes of File::Open; any other value acts like kFileModeReadWrite.
constexpr int32_t kFileModeRead = 0;
constexpr int32_t kFileModeReadWrite = 1;
constexpr int32_t kFileModeCreate = 2;

// Which file an open descriptor or a name stands for: a regular file's device and inode.
struct FileIdentity
{
    uint64_t device = 0;
    uint64_t inode = 0;
};

// A file with its own 64-bit position; every transfer is all-or-nothing and returns a result code.
// While open, other opens of the same file may read it but not write it.
class File
{
public:
    File();
    ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // Mode 0 reads an existing file, mode 1 reads and writes it, mode 2 creates or truncates it.
    [[nodiscard]] int32_t Open(const char *name, int32_t mode);
    // Creates a file without a name in the folder (LinkAs names it) with exactly the permissions
    // (the mask not applied; where the file system holds no modes, those it gives); kFileOpenFailed
    // where the file system has no such files.
    [[nodiscard]] int32_t CreateUnnamed(const char *folder, uint32_t permissions);
    // Creates a file without a name in memory, for data that has no room beside its target yet.
    [[nodiscard]] int32_t CreateInMemory();
    // Creates a new file named by the pattern, whose last six characters "XXXXXX" are replaced by a
    // fresh random name; never opens a name that exists already (nor follows a link there). The
    // permissions as CreateUnnamed's (where the file system refuses to change them, those it created the
    // file with: the permissions less the mask); the file is locked as a writer's while open.
    [[nodiscard]] int32_t CreateTemporary(char *pattern, uint32_t permissions);
    // Creates a file of the name, which must not exist yet (a link there is not followed), with the
    // permissions as CreateUnnamed's, locked as a writer's.
    [[nodiscard]] int32_t CreateNew(const char *name, uint32_t permissions);
    // Gives the open file (made by CreateUnnamed) the name; a name that exists is never replaced.
    [[nodiscard]] int32_t LinkAs(const char *name) const;

    // Returns the error the system reports on closing (for example a deferred write error);
    // 0 when the file was not open.
    [[nodiscard]] int32_t Close();

    [[nodiscard]] int32_t Read(void *buffer, uint32_t count);
    [[nodiscard]] int32_t Write(const void *buffer, uint32_t count);

    uint64_t GetSize() const;

    // Ends the file at size; the position is kept. A file of that size already is left alone (FAT
    // through FUSE refuses any ftruncate that does not shrink).
    [[nodiscard]] int32_t SetSize(uint64_t size);

    // Writes what the file system holds of the file to the disk; a file system without it says yes.
    [[nodiscard]] int32_t Flush();

    // Origin 0: from the start; 1: from the position; 2: offset counts back from the end;
    // any other origin keeps the position. Returns the new position (0 when not open).
    uint64_t SetPosition(int64_t offset, int32_t origin);

    // Writes zero bytes up to the next multiple of alignment (a power of two, at most 64).
    [[nodiscard]] int32_t WritePadding(uint32_t alignment);

    // Sets aside room for size bytes without changing the file's size; file systems that cannot do
    // it say yes.
    [[nodiscard]] int32_t Reserve(uint64_t size);

    // The permission bits of the open file; 0 when it is not open.
    uint32_t GetPermissions() const;

    // The identity of the open file; false when it is not open or not a regular file.
    [[nodiscard]] bool GetIdentity(FileIdentity *identity) const;

private:
    // Takes the descriptor a create returned (a negative one: the failure in errno).
    int32_t Adopt(int fd);

    int handle;
    bool open;
    uint64_t position;
};

// 0 when the file was deleted, 9 otherwise.
[[nodiscard]] int32_t DeleteFileByName(const char *name);

// Deletes the name only while it still names the regular file of the identity (never a link,
// device or FIFO put there since); 0 when deleted, 9 otherwise.
[[nodiscard]] int32_t DeleteFileIfSame(const char *name, const FileIdentity &identity);

// Deletes the name when it is a regular file of this user (never a link) that no File holds open
// for writing: a temporary file whose writer was killed. 0 when deleted, 9 otherwise.
[[nodiscard]] int32_t DeleteFileIfAbandoned(const char *name);

// Maps a system error (errno) to a result code: access denied 5, write protected 6, disk full 7
// (also when the file may not grow), anything else defaultCode.
int32_t MapFileError(int error, int32_t defaultCode);

// The same for a write (or its sync or close) to a file open for writing: a refusal there is no
// permission of the name but the file system's own, which FAT gives for a full disk (8).
int32_t MapWriteError(int error);

// Replaces the pattern's last six characters with a fresh random name of letters and digits.
void FillRandomName(char *pattern);

}  // namespace oq
