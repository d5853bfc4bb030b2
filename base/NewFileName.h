#pragma once

namespace oq {

// Gives the file named `from` in the folder (a descriptor, or AT_FDCWD) the name `to` there without
// ever replacing a file that bears it: a link, after which `from` is deleted; where the file system
// links nothing (FAT), a rename that does not replace; where that is refused too (fusefat), the name
// is taken by an exclusive create and the file renamed over that empty file (deleted again when the
// rename fails). System calls only: a signal handler calls it. 0, or the error (EEXIST: the name is
// taken).
[[nodiscard]] int NameNewFile(int folder, const char *from, const char *to);

// The last of those ways alone, for a caller that tried the others its own way: the name taken by an
// exclusive create, then the file renamed over that empty file. 0, or the error.
[[nodiscard]] int RenameOverNewName(int folder, const char *from, const char *to);

}  // namespace oq
