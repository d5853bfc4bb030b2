// Function names: a standard name typed in italic letters becomes an upright run of role 'func'.
#include "editor/editing/BackslashCommands.h"
#include "editor/editing/EditBatch.h"
#include "editor/editing/Editor.h"

#include "base/TextUtils.h"
#include "editor/document/SymbolRunNode.h"

#include <cstring>

namespace oq {

namespace {

bool IsCharacterStart(const char *text, int32_t index)
{
    // UTF-8 continuation bytes have the form 10xxxxxx; every other byte begins a character. For
    // example, 0xC3 is a start and 0xA9 is not.
    return (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80;
}

}  // namespace

// Only italic math runs qualify. The name must end exactly at index. The name is split into its
// own run, marked upright, and the caret is left at the name's end.
bool Editor::RecognizeFunctionName(SymbolRunNode *run, int32_t index)
{
    if (run == nullptr || run->role != 'math' || run->style != 'ital') return false;
    // Letters of a backslash command stay letters until the command runs.
    if (IsBackslashRun(run->GetPreviousMathNode())) return false;
    const int32_t runLength = run->text.GetLength();
    if (index < 0 || index > runLength) return false;
    const char *text = run->text.GetText();
    int32_t nameLength = 0;
    // List k holds names of k + 2 bytes. Searching from the longest list down means that when a
    // longer name and a shorter one both end at index, the longer one is taken.
    for (int32_t k = kFunctionNameListCount - 1; k >= 0 && nameLength == 0; --k)
    {
        const int32_t length = k + 2;
        // A name starts only where a character starts.
        if (index < length || !IsCharacterStart(text, index - length)) continue;
        for (const TextString &name : settings.functionNameLists[k])
        {
            if (name.GetLength() == length && std::memcmp(text + index - length, name.GetText(), size_t(length)) == 0)
            {
                nameLength = length;
                break;
            }
        }
    }
    if (nameLength == 0) return false;

    EditBatch batch(*this);
    if (!batch.Begin()) return false;
    typingPosition = CaretPosition();
    // The split at index comes first, so any text after the name leaves the run. The second split
    // then cuts the name off the front. For "xsiny" with index 4, "y" is split off, then "sin" is
    // split off from "x".
    if (index < runLength) run->SplitAt(index);
    SymbolRunNode *nameRun = index > nameLength ? run->SplitAt(index - nameLength) : run;
    nameRun->role = 'func';
    nameRun->style = 'uprt';
    Selection &selection = document.selection;
    selection.start = {nameRun, nameLength};
    selection.end = selection.start;
    movingEnd = 0;
    batch.End();
    return true;
}

bool Editor::ContinuesFunctionName(const SymbolRunNode *run, int32_t index, uint32_t codePoint) const
{
    if (run == nullptr || run->role != 'func') return false;
    char bytes[4];
    // A code point that cannot be encoded gives a count of 0 or less, and the check below turns
    // that into false.
    const int32_t byteCount = EncodeUtf8(bytes, codePoint);
    const int32_t runLength = run->text.GetLength();
    const int32_t length = runLength + byteCount;
    // These bounds keep the joined text within the stored buffer. They also pick list length − 2,
    // which is the only list that can hold a name of that length.
    if (byteCount <= 0 || index < 0 || index > runLength || length < 2 || length > kFunctionNameListCount + 1)
        return false;
    // The text as it will be stored: the character goes in at the caret.
    char stored[kFunctionNameListCount + 1];
    std::memcpy(stored, run->text.GetText(), size_t(index));
    std::memcpy(stored + index, bytes, size_t(byteCount));
    std::memcpy(stored + index + byteCount, run->text.GetText() + index, size_t(runLength - index));
    // Only the list for the new length is searched, so the check is true only when the whole run
    // plus the typed character spells a listed name.
    for (const TextString &name : settings.functionNameLists[length - 2])
    {
        if (name.GetLength() == length && std::memcmp(stored, name.GetText(), size_t(length)) == 0) return true;
    }
    return false;
}

}  // namespace oq
