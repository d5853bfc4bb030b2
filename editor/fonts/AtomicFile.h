#pragma once

#include "base/TextString.h"

#include <cstddef>
#include <cstdint>
#include <sys/stat.h>
#include <sys/types.h>

namespace oq {

// The system calls an atomic save makes. The base makes the real calls; tests derive from it to
// fail chosen calls. Each returns what the system call returns and leaves the error in errno.
class AtomicFileCalls
{
public:
    virtual ~AtomicFileCalls() = default;

    // mkostemp with O_CLOEXEC: replaces the trailing "XXXXXX" of the template; a descriptor or -1.
    virtual int CreateTemporary(char *pathTemplate);
    virtual ssize_t Write(int descriptor, const void *data, size_t size);
    // fsync of the written file.
    virtual int Sync(int descriptor);
    virtual int Close(int descriptor);
    virtual int Rename(const char *from, const char *to);
    virtual int Unlink(const char *path);
    // fsync of the folder that holds a renamed file (the path ends in '/').
    virtual int SyncFolder(const char *folder);
    // lstat and stat of the target.
    virtual int LinkStatus(const char *path, struct stat *status);
    virtual int Status(const char *path, struct stat *status);
    // realpath: the file a symbolic link leads to, freed with free; null when it cannot be found.
    virtual char *ResolvePath(const char *path);
    // fchmod of the temporary file.
    virtual int ChangeMode(int descriptor, mode_t mode);
};

// The calls every AtomicFile makes from now on; null restores the real calls.
void SetAtomicFileCalls(AtomicFileCalls *calls);
AtomicFileCalls *GetAtomicFileCalls();

// Gives a written file a name of its own.
class NewFileNamer
{
public:
    virtual ~NewFileNamer() = default;
    // Names the file `temporary` of the open folder with a name no file bears, never replacing one
    // (NameNewFile); 0, or the error (errno's; EEXIST: every name it may take is taken).
    virtual int Name(int folder, const char *temporary) = 0;
};

// A file replaced whole or not at all: written into a temporary file in the target's folder,
// synced, renamed over the target, then the folder synced. On any failure the temporary file is
// removed, the old file stays as it was and the error is returned (File result codes; errno
// through MapFileError, a write's through MapWriteError). Of two saves at once the last rename
// wins; neither file is torn. The temporary's name (".oqsave-<pid>-XXXXXX") names its writer: a
// save removes the temporaries of the folder whose writer is gone (a killed save), untouched for a
// minute; no other name.
class AtomicFile
{
public:
    AtomicFile() = default;
    // Abandons a save that was not committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Creates the temporary file for the target path. A target that exists lends its permission
    // bits; a new one gets 0600, or with userDocument the bits 0666 less the umask, as other
    // programs create the user's files. A symbolic link is followed, so the link stays.
    [[nodiscard]] int32_t Open(const char *path, bool userDocument = false);
    // Appends the bytes; after a failure every later call returns the first error.
    [[nodiscard]] int32_t Write(const void *data, uint64_t size);
    // Syncs and closes the temporary file and renames it over the target; abandons it on failure.
    [[nodiscard]] int32_t Commit();
    // The same for a new file beside the target: the namer gives it a name of its own, so that of
    // two writers at once neither replaces the other's file (the target's own name is not used);
    // kFileNamesTaken when every name it may take is taken.
    [[nodiscard]] int32_t CommitAsNew(NewFileNamer &namer);
    // Closes and removes the temporary file; the target is untouched.
    void Abandon();

private:
    // Syncs and closes the temporary file; the first error.
    [[nodiscard]] int32_t FinishWriting();
    // Gives up a commit that failed: the temporary file goes; the error out.
    int32_t FailCommit(int32_t result);
    // Syncs the target's folder once the new name is in place.
    void SyncTargetFolder();

    TextString targetPath;
    TextString temporaryPath;
    int descriptor = -1;
    int32_t error = 0;
};

// Replaces the file at path with the bytes, through an AtomicFile.
[[nodiscard]] int32_t SaveFileAtomically(const char *path, const void *data, uint64_t size);

}  // namespace oq
