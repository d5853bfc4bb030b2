/*
 * Lookups into the header's tables: mark commands, signs set under a character, operator-name
 * spaces and standard function names. Each walks its table in order and returns the first match,
 * or null. MatchOperatorNameSpace reads LaTeX text, trying each space's form and then its alias
 * through MatchSpaceForm, which keeps a control word from matching the start of a longer one.
 */
#include "editor/document/RunCommandTables.h"

#include <cstddef>
#include <cstring>

namespace oq {

namespace {

bool IsAsciiLetter(char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }

// The bytes of the form the text starts with; 0 when it does not.
int32_t MatchSpaceForm(const char *text, const char *form)
{
    if (form == nullptr) return 0;
    const size_t length = std::strlen(form);
    // A control space is the backslash and any blank.
    if (std::strcmp(form, "\\ ") == 0 && text[0] == '\\' && std::strchr(" \t\r\n", text[1]) != nullptr && text[1] != 0)
        return 2;
    if (std::strncmp(text, form, length) != 0) return 0;
    // A form ending in a letter fails when a letter follows, so "\quad" does not match "\quadx"; a
    // form ending in a symbol, such as "\,", matches whatever follows.
    return IsAsciiLetter(form[length - 1]) && IsAsciiLetter(text[length]) ? 0 : int32_t(length);
}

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

const OperatorNameSpace *FindOperatorNameSpace(uint32_t codePoint)
{
    for (const OperatorNameSpace &entry : kOperatorNameSpaces)
    {
        if (entry.codePoint == codePoint) return &entry;
    }
    return nullptr;
}

const OperatorNameSpace *FindOperatorNameSpaceOfWidth(float width)
{
    for (const OperatorNameSpace &entry : kOperatorNameSpaces)
    {
        // Exact float equality, so only the table's own widths are found.
        if (entry.width == width) return &entry;
    }
    return nullptr;
}

const OperatorNameSpace *MatchOperatorNameSpace(const char *text, int32_t *length)
{
    for (const OperatorNameSpace &entry : kOperatorNameSpaces)
    {
        *length = MatchSpaceForm(text, entry.latex);
        // *length is left at 0 when no entry matches.
        if (*length == 0) *length = MatchSpaceForm(text, entry.alias);
        if (*length > 0) return &entry;
    }
    return nullptr;
}

const StandardFunctionName *FindStandardFunctionName(const char *text, int32_t length)
{
    // Null text or a non-positive length finds nothing.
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
