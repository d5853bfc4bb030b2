#pragma once

#include "base/File.h"
#include "vorl/text/OutputSink.h"

#include <cstdint>

namespace oq {

// An output file of one run. The name is followed through links to the file it stands for, the
// target; nothing of the run bears the target's name until the output is complete. The run writes a
// file without a name in the target's folder (a new file of a fresh random name where the file
// system has no such files), and Keep names it: a new target is created, a regular file already
// there (locked meanwhile) is replaced whole. Where the folder takes no new file, the output waits
// in memory and Keep copies it into the existing file. Where the file system names nothing (no
// renames, no links), or the old file's mode cannot be given to a new one, the output is copied into
// the target's name with the old bytes aside meanwhile: the next run puts back what a killed run
// left. Devices are written in place. A run that fails or is killed thus leaves every file as it was.
class VorlFontOutputFile
{
public:
    ~VorlFontOutputFile();

    // Fails when the file is open for writing elsewhere or is the input (which the run holds open),
    // or when nothing can be written for it.
    [[nodiscard]] int32_t Create(const char *name);
    // Whether both outputs would create the same new file.
    bool SharesTargetWith(const VorlFontOutputFile &other) const;
    // The first failure of the writes (a device's close included); 0 when everything was written.
    [[nodiscard]] int32_t Close();
    // Makes the complete output the target; the file is then the run's result, which Delete no
    // longer touches. On failure the target stays as it was.
    [[nodiscard]] int32_t Keep();
    // Drops what the run wrote; a file that was there before stays as it was. Only system calls:
    // the out-of-memory end runs it too.
    void Delete();

    bool IsCreated() const { return way != Way::kNone; }

    // The sink's callback; its user value is GetSink().
    static bool Callback(const void *data, uint32_t count, void *user);
    static constexpr StreamWriteCallback kCallback = Callback;
    void *GetSink() { return this; }

private:
    enum class Way : uint8_t
    {
        kNone,
        kInPlace,  // a device, written directly
        kNew,      // a new target, created by Keep
        kReplace,  // a regular file, replaced by Keep
        kCopyIn,   // a regular file in a folder that takes no new file: copied in by Keep
    };

    // Opens the file the run writes for a target of the way, beside it or in memory.
    [[nodiscard]] int32_t CreateAside(uint32_t permissions);
    // Gives the unnamed or temporary file the name, never replacing a file there.
    [[nodiscard]] int32_t NameAs(const char *name);
    // The same where renaming without replacing is refused: a link and the temporary's name
    // deleted, else a rename over the name taken empty (RenameOverNewName), else a copy.
    [[nodiscard]] int32_t LinkTemporaryAs(const char *name);
    // Where the file system neither links nor renames: the complete output copied into a new file
    // of the name, marked aside meanwhile, and the temporary's name deleted.
    [[nodiscard]] int32_t CopyIntoNew(const char *name);
    // Makes the written output readable from its start: the temporary closed and opened again by its
    // name (still the same file), else flushed.
    [[nodiscard]] int32_t ReopenWritten();
    // Replaces the locked file's contents with the output's.
    [[nodiscard]] int32_t CopyIn();
    // The same with the old bytes aside meanwhile; a failure puts them back.
    [[nodiscard]] int32_t CopyInKeepingOld();
    // Writes the locked file's first size bytes (none for kAbsentTarget: no target yet) aside,
    // closed by their size and a mark, before the target is written in place.
    [[nodiscard]] int32_t SetOldBytesAside(uint64_t size);
    // Deletes the bytes aside once the target is whole: the output written, or on failure the old
    // bytes put back; where they cannot be, they stay for the next run.
    void EndOldBytes(int32_t written);
    // Moves the named output over the target; where the file system renames nothing, copies it in
    // and deletes the name.
    [[nodiscard]] int32_t MoveOver(const char *name);
    // Names the unnamed output beside the target, then moves it over.
    [[nodiscard]] int32_t LinkAndMoveOver();
    void Forget();

    File file;  // what the run writes
    int32_t writeResult = kFileOkay;
    File existing;                // the target, locked while the run writes aside
    File oldBytes;                // the target's old bytes while it is written in place
    char *oldBytesName = nullptr;
    char *target = nullptr;       // the name with its links followed
    char *folder = nullptr;       // the target's folder
    char *temporary = nullptr;    // the named temporary, where the file system has no unnamed files
    FileIdentity temporaryIdentity;
    FileIdentity folderIdentity;  // a new target's folder
    Way way = Way::kNone;
    bool writeInPlace = false;  // a replaced target whose mode the output written aside did not get
};

}  // namespace oq
