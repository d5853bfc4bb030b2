// Backslash commands: a backslash, a command name and a space become the named character.
#include "editor/editing/BackslashCommands.h"

#include "editor/document/SymbolRunNode.h"
#include "editor/editing/EditBatch.h"
#include "editor/editing/Editor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace oq {

namespace {

// The table's rows ordered by name, the earlier row first among equal names: a lookup bisects it.
struct BackslashNameIndex
{
    // Looks up a typed command name in BackslashCommandTable and replaces a backslash run, plus
    // the name run after it, with the command's character. The sorted index is built once, on the
    // first lookup, and searched by bisection. IsBackslashRun recognises the backslash node.
    // Editor::RunBackslashCommand combines these steps inside one edit batch. rows holds table row
    // numbers, not names.
    std::array<int16_t, kBackslashCommandCount> rows;

    BackslashNameIndex()
    {
        for (int32_t i = 0; i < kBackslashCommandCount; ++i) rows[size_t(i)] = int16_t(i);
        // The stable sort keeps rows with equal names in table order, so a lookup finds the
        // earliest of them.
        std::stable_sort(rows.begin(), rows.end(), [](int16_t a, int16_t b) { return NameOf(a) < NameOf(b); });
    }

    static std::string_view NameOf(int32_t row)
    {
        const char *name = BackslashCommandTable[row].name;
        // strnlen stops at the array's end, so a name that fills the whole array needs no
        // terminator.
        return std::string_view(name, strnlen(name, sizeof BackslashCommandTable[row].name));
    }
};

}  // namespace

const BackslashCommand *FindBackslashCommand(const char *text, int32_t length)
{
    // Only names of 1 to sizeof(name) - 1 characters are looked up; anything else returns null.
    if (text == nullptr || length <= 0 || length >= int32_t(sizeof(BackslashCommand::name))) return nullptr;
    static const BackslashNameIndex index;
    const std::string_view wanted(text, size_t(length));
    auto before = [](int16_t row, std::string_view name) { return BackslashNameIndex::NameOf(row) < name; };
    // lower_bound gives the first row whose name is not less than the wanted one; if that row's
    // name differs, nothing matches.
    auto found = std::lower_bound(index.rows.begin(), index.rows.end(), wanted, before);
    if (found == index.rows.end() || BackslashNameIndex::NameOf(*found) != wanted) return nullptr;
    return &BackslashCommandTable[*found];
}

bool IsBackslashRun(const MathNode *node)
{
    if (node == nullptr || node->GetKind() != kSymbolRunKind) return false;
    const auto *run = static_cast<const SymbolRunNode *>(node);
    return run->role == 'unry' && run->text.GetLength() > 0 && run->text.GetText()[0] == '\\';
}

bool Editor::RunBackslashCommand(SymbolRunNode *run, int32_t index)
{
    if (run == nullptr) return false;
    MathNode *backslash = run->GetPreviousMathNode();
    if (!IsBackslashRun(backslash)) return false;
    // The caret ends up after the node before the backslash, so a backslash with no node before it
    // is refused.
    MathNode *before = backslash->GetPreviousMathNode();
    if (before == nullptr) return false;
    int32_t length = run->text.GetLength();
    // An out-of-range index takes the whole run as the name. With text "alpha", index 3 looks up
    // only "alp".
    if (index < 0 || index > length) index = length;
    const BackslashCommand *command = FindBackslashCommand(run->text.GetText(), index);
    if (command == nullptr) return false;

    EditBatch batch(*this);
    if (!batch.Begin()) return false;
    typingPosition = CaretPosition();
    Selection &selection = document.selection;
    selection.start = {before, before->GetEndIndex()};
    selection.end = selection.start;
    movingEnd = 0;
    // When the name ends inside the run, the run is split at index before it and the backslash are
    // deleted. The remaining runs are merged, and the character is typed at the caret.
    if (index < length) run->SplitAt(index);
    delete run;
    delete backslash;
    MergeAdjacentRuns(nullptr, false);
    (void)TypeCharacter(command->codePoint, 0);
    batch.End();
    return true;
}

}  // namespace oq
