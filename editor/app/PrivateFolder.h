#pragma once

#include <sys/types.h>

namespace oq {

// The user's private folder under the temporary directory, opened for a recovery copy: the one check
// every path makes before it writes there (the session end, the fault path, the offer at start).

// The open folder, or why it was passed over.
struct PrivateFolder
{
    int descriptor = -1;            // the folder, open (O_DIRECTORY, O_CLOEXEC); -1 when passed over
    const char *refusal = nullptr;  // why it was passed over ("it is a symbolic link"); null when open
};

// Opens the folder at the path (no trailing '/') when it is a folder, not a symbolic link, of the owner
// and closed to everyone else: the name itself is looked at (lstat), then opened without following a
// link, then the open folder's owner and mode are checked (fstat); later writes go through the
// descriptor, so a folder put in its place meanwhile is never written into. make: the folder is made
// (mode 0700) when missing. System calls only, no allocation: a fatal signal's handler calls it.
[[nodiscard]] PrivateFolder OpenPrivateFolder(const char *path, bool make, uid_t owner);

}  // namespace oq
