// The command dispatch of the LaTeX reader: the name table first (its names shadow every later
// one), then the commands by name.
#include "editor/app/LatexParser.h"

#include "editor/editing/BackslashCommands.h"
#include "editor/editing/Editor.h"

namespace oq {

namespace {

// The delimiter prefix a command sets: 1 opening, 2 closing, 3 middle; 0 for other names.
uint8_t GetDelimiterPrefix(const LatexName &name)
{
    static constexpr const char *kPrefixes[3][5] = {
        {"left", "bigl", "Bigl", "biggl", "Biggl"},
        {"right", "bigr", "Bigr", "biggr", "Biggr"},
        {"middle", "bigm", "Bigm", "biggm", "Biggm"},
    };
    for (int32_t prefix = 0; prefix < 3; ++prefix)
    {
        for (const char *word : kPrefixes[prefix])
        {
            if (IsLatexName(name, word)) return uint8_t(prefix + 1);
        }
    }
    return 0;
}

}  // namespace

LatexCommandResult DispatchLatexCommand(Editor &editor, const LatexName &name, LatexCursor &cursor,
                                        LatexParseState &state)
{
    if (name.length == 0) return LatexCommandResult::kItem;
    if (IsLatexName(name, "\\") && state.rowBreaks)
    {
        (void)editor.InsertRowBreak();
        return LatexCommandResult::kItem;
    }
    if (const BackslashCommand *command = FindBackslashCommand(name.text, name.length))
    {
        TypeLatexSymbol(editor, command->codePoint, cursor, state);
        return LatexCommandResult::kItem;
    }
    if (IsLatexName(name, "displaystyle") || IsLatexName(name, "textstyle"))
    {
        state.textStyle = name.text[0] == 't';
        return LatexCommandResult::kItem;
    }
    if (uint8_t prefix = GetDelimiterPrefix(name))
    {
        state.delimiterPrefix = prefix;
        return LatexCommandResult::kItem;
    }
    return LatexCommandResult::kUnknown;
}

}  // namespace oq
