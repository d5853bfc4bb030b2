#pragma once

#include "base/File.h"
#include "vorl/text/OutputSink.h"

#include <cstdint>

namespace oq {

// An output file of one run. A new name is created (locked) and written in place; a regular file
// already there is locked unchanged and the run writes a temporary file beside it, which Close
// renames over it, so that a run that fails leaves the file as it was. A failure deletes what the
// run wrote: the temporary, or the file it created while the name still names it.
class VorlFontOutputFile
{
public:
    ~VorlFontOutputFile();

    // Fails when the file is open for writing elsewhere or is the input (which the run holds open).
    [[nodiscard]] int32_t Create(const char *name);
    // The first failure of the writes or of the close; 0 when everything reached the file.
    [[nodiscard]] int32_t Close();
    // Makes the closed, complete output the file of its name (renames the temporary over it); the
    // file is then the run's result, which Delete no longer touches.
    [[nodiscard]] int32_t Keep();
    // Closes the file and deletes what the run wrote (never a device, FIFO or link that took the
    // name); a file that was there before stays as it was. Only system calls: the out-of-memory
    // end runs it too.
    void Delete();

    bool IsCreated() const { return name != nullptr; }

    // The sink's callback and user value.
    static constexpr StreamWriteCallback kCallback = FileSink::Callback;
    FileSink *GetSink() { return &sink; }

private:
    // Writes to a temporary beside the regular file locked in existing, with the file's mode;
    // false, nothing left behind, when no temporary can be made there.
    bool CreateBeside(const char *fileName, uint32_t mode);

    FileSink sink;
    const char *name = nullptr;
    FileIdentity identity;
    bool regular = false;
    File existing;              // the file of the name, locked while the run writes beside it
    char *temporary = nullptr;  // the temporary's name when the run writes beside the file
};

}  // namespace oq
