#include "vorlfont/compiler/VorlFontOutputFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace oq {

VorlFontOutputFile::~VorlFontOutputFile()
{
    // A run that neither kept nor deleted its output leaves nothing half-written.
    if (temporary != nullptr) Delete();
    std::free(temporary);
}

int32_t VorlFontOutputFile::Create(const char *fileName)
{
    struct stat status;
    if (lstat(fileName, &status) == 0 && S_ISREG(status.st_mode))
    {
        // The lock refuses a file that is written elsewhere or read as the input, as a create would.
        int32_t result = existing.Open(fileName, kFileModeReadWrite);
        if (result != kFileOkay) return result;
        if (CreateBeside(fileName, uint32_t(status.st_mode & 07777))) return kFileOkay;
        // No room for a temporary there (a folder that is not writable): the file is written in place.
        static_cast<void>(existing.Close());  // only read its lock
    }
    int32_t result = sink.Create(fileName);
    if (result != kFileOkay) return result;
    name = fileName;
    regular = sink.GetIdentity(&identity);
    return kFileOkay;
}

bool VorlFontOutputFile::CreateBeside(const char *fileName, uint32_t mode)
{
    size_t length = std::strlen(fileName) + 32;
    temporary = static_cast<char *>(std::malloc(length));
    if (temporary == nullptr) return false;
    std::snprintf(temporary, length, "%s.vorlfont-%ld", fileName, long(getpid()));
    if (sink.Create(temporary) == kFileOkay && sink.GetIdentity(&identity))
    {
        static_cast<void>(chmod(temporary, mode));  // a mode that cannot be set leaves the default
        name = fileName;
        regular = true;
        return true;
    }
    static_cast<void>(sink.Close());
    std::free(temporary);
    temporary = nullptr;
    return false;
}

int32_t VorlFontOutputFile::Close()
{
    return sink.Close();
}

int32_t VorlFontOutputFile::Keep()
{
    if (temporary != nullptr)
    {
        if (rename(temporary, name) != 0)
        {
            Delete();
            return kFileTransferFailed;
        }
        std::free(temporary);
        temporary = nullptr;
        static_cast<void>(existing.Close());  // only held its lock
    }
    name = nullptr;
    return kFileOkay;
}

void VorlFontOutputFile::Delete()
{
    if (name == nullptr) return;
    static_cast<void>(sink.Close());  // the file is deleted; what its close reports no longer matters
    // Only the regular file this run created: never a device, FIFO or link now in its place.
    const char *written = temporary != nullptr ? temporary : name;
    if (regular) static_cast<void>(DeleteFileIfSame(written, identity));  // a file that cannot be deleted stays
    static_cast<void>(existing.Close());  // only held its lock
    name = nullptr;
}

}  // namespace oq
