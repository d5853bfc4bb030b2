// Fuzzes the fontconfig configuration scan: any bytes give elements whose texts lie within the
// input's length and hold no NUL.
#include <cstddef>
#include <cstdint>

#include "editor/fonts/FontconfigFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    for (const oq::FontconfigElement &element : oq::ParseFontconfigText(text, size))
    {
        if (element.path.size() > size || element.prefix.size() > size) __builtin_trap();
        if (element.path.find('\0') != std::string::npos) __builtin_trap();
    }
    return 0;
}
