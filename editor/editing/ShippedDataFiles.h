#pragma once

#include "base/Array.h"
#include "base/TextString.h"

namespace oq {

// The names (with extension) of every file the program ships in its Data folder: the numbered
// fonts, the icon files, the hue and saturation picture and the shaders.
Array<TextString> ListShippedDataFiles();

// The path of the folder's first shipped file that is missing, not a regular file, empty or cannot
// be opened for reading; empty when every one is there.
TextString FindMissingDataFile(const char *dataFolder);

}  // namespace oq
