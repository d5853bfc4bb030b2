// Character entry of the LaTeX reader: delimiters become brackets, "/" a fraction of what precedes
// it, everything else is typed with the state's role, style and pending marks.
#include "editor/app/LatexCaret.h"
#include "editor/app/LatexParser.h"

#include "editor/document/BracketNode.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/Editor.h"
#include "editor/structures/FractionNode.h"

#include <algorithm>

namespace oq {

namespace {

constexpr uint8_t kOpeningPrefix = 1;
constexpr uint8_t kClosingPrefix = 2;
constexpr uint8_t kMiddlePrefix = 3;

BracketNode *GetCaretBracket(const Editor &editor)
{
    return static_cast<BracketNode *>(GetLatexCaretStructure(editor, kBracketKind));
}

// Whether typing a character of the class in math decorates the character before the caret
// (enclosures, negations, marks above and below).
bool IsDecorationClass(uint8_t characterClass)
{
    return characterClass == 'C' || characterClass == 'K' || characterClass == 'Y' || characterClass == 'Z';
}

// Types the character, then puts the marks carried into \text{} on it as math typing would, then
// types the state's pending marks, each with the state's role and style.
bool TypeWithMarks(Editor &editor, uint32_t codePoint, LatexParseState &state)
{
    editor.pendingRole = state.role;
    editor.SetStyleKey(state.style);
    bool typed = editor.TypeCharacter(codePoint, kTypeLiteral);
    for (uint32_t mark : state.runMarks)
    {
        uint8_t characterClass = GetCharacterClass(mark);
        if (IsDecorationClass(characterClass)) (void)editor.RunDecorationCharacter(characterClass, mark);
    }
    state.runMarks.SetElementCount(0);
    for (uint32_t mark : state.pendingMarks)
    {
        editor.pendingRole = state.role;
        editor.SetStyleKey(state.style);
        (void)editor.TypeCharacter(mark, kTypeLiteral);
    }
    state.pendingMarks.SetElementCount(0);
    return typed;
}

// A bracket with only its left delimiter (0: none) and one body, the caret inside.
bool OpenBracket(Editor &editor, uint32_t left) { return editor.InsertFence(left, 0, 0, 1); }

// Closes the bracket the caret is in (after spending the pending leaves) with the right delimiter
// (0: none) and leaves it; false when no bracket is reached.
bool CloseBracket(Editor &editor, uint32_t right, LatexParseState &state)
{
    for (;;)
    {
        if (BracketNode *bracket = GetCaretBracket(editor))
        {
            bracket->right = right;
            LeaveLatexStructure(editor);
            return true;
        }
        if (state.pendingLeaves == 0) return false;
        int32_t count = state.pendingLeaves;
        state.pendingLeaves = 0;
        LeaveLatexStructures(editor, count);
    }
}

// "/": what precedes the caret in its group since the state's group start becomes the numerator
// of a horizontal fraction and the caret goes to the denominator.
void EnterSlashFraction(Editor &editor, LatexParseState &state)
{
    const CaretPosition end = editor.document.selection.end;
    if (!SelectLatexGroupContent(editor, state.groupStart)) return;
    if (!editor.InsertFraction(kFractionHorizontal, false, false))
    {
        // Refused (nesting): the caret stays where it was, nothing selected.
        editor.SetSelection(end, end);
        return;
    }
    // Added to what the group holds, so that an infix fraction pending before it still ends.
    state.pendingLeaves = uint8_t(std::min(255, state.pendingLeaves + 1));
    SelectNextLatexSlotGroup(editor);
}

// After a delimiter prefix "." stands for no delimiter on that side.
void EnterNullDelimiter(Editor &editor, uint8_t prefix, LatexParseState &state)
{
    if (prefix == kOpeningPrefix)
        (void)OpenBracket(editor, 0);
    else if (prefix == kClosingPrefix)
        (void)CloseBracket(editor, 0, state);
}

}  // namespace

bool EnterLatexCharacter(Editor &editor, uint32_t codePoint, LatexParseState &state, bool *typed)
{
    *typed = false;
    uint8_t prefix = state.delimiterPrefix;
    state.delimiterPrefix = 0;
    if (prefix != 0 && codePoint == '.')
    {
        EnterNullDelimiter(editor, prefix, state);
        return true;
    }
    uint8_t characterClass = GetCharacterClass(codePoint);
    if (characterClass == '(' || characterClass == ')' || characterClass == '|')
    {
        bool open = false;
        if (prefix == kOpeningPrefix)
        {
            open = true;
        }
        else if (prefix == kClosingPrefix || characterClass == ')')
        {
            if (CloseBracket(editor, codePoint, state)) return true;
        }
        else if (characterClass == '(')
        {
            open = true;
        }
        else if (prefix == kMiddlePrefix)
        {
            if (BracketNode *bracket = GetCaretBracket(editor))
            {
                bracket->middle = codePoint;
                (void)bracket->AddBodyGroup();
                SelectNextLatexSlotGroup(editor);
                return true;
            }
        }
        else if (BracketNode *bracket = GetCaretBracket(editor); bracket != nullptr && bracket->left == codePoint)
        {
            bracket->right = codePoint;
            LeaveLatexStructure(editor);
            return true;
        }
        else
        {
            open = true;
        }
        // A bracket the nesting guard refuses leaves the delimiter typed as a character.
        if (open && OpenBracket(editor, codePoint)) return true;
    }
    if (codePoint == '/')
    {
        EnterSlashFraction(editor, state);
        return true;
    }
    *typed = TypeWithMarks(editor, codePoint, state);
    return false;
}

bool TypeLatexCharacter(Editor &editor, uint32_t codePoint, LatexParseState &state)
{
    bool typed = false;
    return EnterLatexCharacter(editor, codePoint, state, &typed);
}

}  // namespace oq
