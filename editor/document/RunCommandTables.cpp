#include "editor/document/RunCommandTables.h"

#include <cstddef>
#include <cstring>

namespace oq {

namespace {

template <size_t N>
const char *FindMarkName(const MarkCommand (&table)[N], uint32_t codePoint)
{
    for (const MarkCommand &command : table)
    {
        if (command.codePoint == codePoint) return command.name;
    }
    return nullptr;
}

}  // namespace

const char *FindMarkCommand(uint32_t codePoint) { return FindMarkName(kMarkCommands, codePoint); }

const char *FindUnderMarkSign(uint32_t codePoint) { return FindMarkName(kUnderMarkSigns, codePoint); }

const StandardFunctionName *FindStandardFunctionName(const char *text, int32_t length)
{
    if (text == nullptr || length <= 0) return nullptr;
    for (const StandardFunctionName &entry : kStandardFunctionNames)
    {
        if (std::strlen(entry.name) == size_t(length) && std::memcmp(entry.name, text, size_t(length)) == 0)
            return &entry;
    }
    return nullptr;
}

bool IsStandardFunctionName(const char *text, int32_t length)
{
    return FindStandardFunctionName(text, length) != nullptr;
}

}  // namespace oq
