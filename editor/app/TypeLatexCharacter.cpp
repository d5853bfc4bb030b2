// Character entry of the LaTeX reader: delimiters become brackets, "/" a fraction of what precedes
// it, everything else is typed with the state's role, style and pending marks.
#include "editor/app/LatexAliases.h"
#include "editor/app/LatexCaret.h"
#include "editor/app/LatexClassifiers.h"
#include "editor/app/LatexParser.h"
#include "editor/app/LatexTerms.h"
#include "editor/app/LatexTextFontLetters.h"

#include "base/TextUtils.h"
#include "editor/document/BracketNode.h"
#include "editor/document/CodePointText.h"
#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/Editor.h"
#include "editor/structures/FractionNode.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/IterationNode.h"

namespace oq {

namespace {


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

// Whether a bold command (\boldsymbol, \bm, \mathbf, \bf) makes the character bold Greek: typing
// gives a Greek letter (classes 'G' and 'H') its own style whatever the key, so the reader restyles it.
bool IsLatexBoldGreek(uint32_t style, uint32_t codePoint)
{
    if (style != 'bold' && style != 'bitl') return false;
    const uint8_t characterClass = GetCharacterClass(codePoint);
    return characterClass == 'G' || characterClass == 'H';
}

// Selects the character just typed before the caret, as the run holds it (typing may have put
// another character than the key's, such as the minus sign for '-'); false when the caret is not
// after one in a symbol run.
bool SelectTypedCharacter(Editor &editor)
{
    const CaretPosition end = editor.document.selection.end;
    if (end.node == nullptr || end.node->GetKind() != kSymbolRunKind || end.index <= 0) return false;
    const SymbolRunNode *run = static_cast<const SymbolRunNode *>(end.node);
    if (end.index > run->text.GetLength()) return false;
    const int32_t size = GetPreviousUtf8CharSize(run->text.GetText() + end.index, end.index);
    editor.SetSelection({end.node, end.index - size}, end);
    return true;
}

// Whether a text font command's style (\textbf, \textit, \texttt) goes on a character that typing in text
// left in another style: typing styles only ASCII letters and digits, LaTeX sets the whole text so.
bool IsLatexTextStyleLeftPlain(const Editor &editor, uint32_t style)
{
    if (editor.GetEditMode() != kEditModeText) return false;
    if (style != 'bold' && style != 'ital' && style != 'bitl' && style != 'mono') return false;
    const MathNode *node = editor.document.selection.end.node;
    return node != nullptr && node->GetKind() == kSymbolRunKind && static_cast<const SymbolRunNode *>(node)->style != style;
}

// Whether a math style command's style goes on a letter beyond ASCII that typing left in another
// style: one the writer sets in a text font of the style (\mathbf{ñ} is bold, as MathJax sets it and
// as the writer's \mathbf{\textbf{ñ}} reads), or under an accent in it (\mathbf{ế}).
bool IsLatexMathLetterLeftPlain(const Editor &editor, uint32_t style, uint32_t codePoint)
{
    if (editor.GetEditMode() == kEditModeText || style == 0) return false;
    if (!IsLatexTextFontCodePoint(codePoint) && FindLatexMathAccentedLetter(codePoint) == nullptr) return false;
    const MathNode *node = editor.document.selection.end.node;
    return node != nullptr && node->GetKind() == kSymbolRunKind && static_cast<const SymbolRunNode *>(node)->style != style;
}

// Whether a bold style left a delimiter typed as a character (\mathbf{(}, {\bf (a+b)}) in typing's own style:
// it is bold, as MathJax sets it.
bool IsLatexBoldDelimiterLeftPlain(const Editor &editor, uint32_t style, uint32_t codePoint)
{
    if (style != 'bold' || editor.GetEditMode() == kEditModeText) return false;
    const uint8_t characterClass = GetCharacterClass(codePoint);
    if (characterClass != '(' && characterClass != ')') return false;
    const MathNode *node = editor.document.selection.end.node;
    return node != nullptr && node->GetKind() == kSymbolRunKind && static_cast<const SymbolRunNode *>(node)->style != style;
}

// The style key typing takes for the state's style: \mathit's word italic is typed as italic, which typing
// knows (digits and letters of every mode), and the math letters are then given the word's style.
uint32_t GetLatexTypingKey(uint32_t style) { return style == kLatexWordItalicStyle ? 'ital' : style; }

// Whether \mathit left the character just typed in math italic, the math role's own style: the word's letters
// are the text font's italic, kept apart from plain math letters.
bool IsLatexWordItalicLeftPlain(const Editor &editor, uint32_t style)
{
    if (style != kLatexWordItalicStyle || editor.GetEditMode() == kEditModeText) return false;
    const MathNode *node = editor.document.selection.end.node;
    if (node == nullptr || node->GetKind() != kSymbolRunKind) return false;
    const auto *run = static_cast<const SymbolRunNode *>(node);
    return run->role == 'math' && run->style == GetDefaultRunStyle('math');
}

// Gives the character just typed before the caret the style.
void RestyleTypedCharacter(Editor &editor, uint32_t style)
{
    if (!SelectTypedCharacter(editor)) return;
    (void)editor.SetSelectionStyle(style);
    const CaretPosition after = editor.document.selection.end;
    editor.SetSelection(after, after);
}

// Gives the character just typed before the caret the bold Greek style (bold italic for the small
// letters, bold upright for the capitals, as the Style menu's bold Greek does).
void MakeTypedCharacterBoldGreek(Editor &editor)
{
    if (!SelectTypedCharacter(editor)) return;
    (void)editor.SetSelectionStyle('bdgk');
    const CaretPosition after = editor.document.selection.end;
    editor.SetSelection(after, after);
}

// Whether \boldsymbol (\bm) left the character just typed without its bold: a symbol that typing
// gives a style of its own (\nabla, \partial, +), which LaTeX draws bold and the model keeps in bold
// upright Greek's style, written back as \boldsymbol.
bool IsLatexBoldSymbolLeftPlain(const Editor &editor, uint32_t style, uint32_t codePoint)
{
    if (style != 'bitl' || editor.GetEditMode() == kEditModeText) return false;
    const uint8_t characterClass = GetCharacterClass(codePoint);
    if (characterClass == 'L' || characterClass == 'M' || characterClass == 'N' || characterClass == ' ' ||
        characterClass == 'G' || characterClass == 'H')
        return false;
    const MathNode *node = editor.document.selection.end.node;
    return node != nullptr && node->GetKind() == kSymbolRunKind &&
           static_cast<const SymbolRunNode *>(node)->style != style;
}

// Gives the symbol just typed before the caret bold upright Greek's style.
void MakeTypedSymbolBold(Editor &editor)
{
    if (!SelectTypedCharacter(editor)) return;
    (void)editor.SetSelectionStyle('bdgk');
    // The Style menu's bold Greek toggles between bold italic and bold upright.
    const MathNode *node = editor.document.selection.end.node;
    if (node != nullptr && node->GetKind() == kSymbolRunKind && static_cast<const SymbolRunNode *>(node)->style != 'bdgk')
        (void)editor.SetSelectionStyle('bdgk');
    const CaretPosition after = editor.document.selection.end;
    editor.SetSelection(after, after);
}

// Types the character (with the typing flags), then puts the marks carried into \text{} on it as math
// typing would, then types the state's pending marks, each with the state's role and style.
bool TypeWithMarks(Editor &editor, uint32_t codePoint, LatexParseState &state, uint32_t flags = kTypeLiteral)
{
    // A letter beyond ASCII under the accent that composes it (ê under a tilde) is the composed letter, as
    // the copy of that letter (\tilde{\mathsf{\textsf{ê}}}) reads back.
    if (codePoint >= 0x80) codePoint = ComposeLatexPendingAccent(codePoint, state);
    const uint32_t key = GetLatexTypingKey(state.style);
    editor.pendingRole = state.role;
    editor.SetStyleKey(key);
    bool typed = editor.TypeCharacter(codePoint, flags);
    if (typed && IsLatexBoldGreek(state.style, codePoint))
        MakeTypedCharacterBoldGreek(editor);
    else if (typed && IsLatexWordItalicLeftPlain(editor, state.style))
        RestyleTypedCharacter(editor, state.style);
    else if (typed && (IsLatexTextStyleLeftPlain(editor, key) || IsLatexMathLetterLeftPlain(editor, key, codePoint) ||
                       IsLatexBoldDelimiterLeftPlain(editor, state.style, codePoint)))
        RestyleTypedCharacter(editor, key);
    else if (typed && IsLatexBoldSymbolLeftPlain(editor, state.style, codePoint))
        MakeTypedSymbolBold(editor);
    for (uint32_t mark : state.runMarks)
    {
        uint8_t characterClass = GetCharacterClass(mark);
        if (IsDecorationClass(characterClass)) (void)editor.RunDecorationCharacter(characterClass, mark);
    }
    state.runMarks.SetElementCount(0);
    for (uint32_t mark : state.pendingMarks)
    {
        editor.pendingRole = state.role;
        editor.SetStyleKey(key);
        (void)editor.TypeCharacter(mark, kTypeLiteral);
    }
    state.pendingMarks.SetElementCount(0);
    return typed;
}

// The tree depth of the caret's structure; -1 without one.
int32_t GetCaretStructureDepth(const Editor &editor)
{
    const MathNode *structure = GetLatexCaretStructure(editor);
    return structure != nullptr ? structure->GetNodeDepth() : -1;
}

// Forgets the prefixed brackets at the depth and deeper: they are no longer open where the caret is.
void ForgetPrefixedBrackets(LatexParseState &state, int32_t depth)
{
    int32_t count = state.prefixedBrackets.GetElementCount();
    while (count > 0 && state.prefixedBrackets[count - 1] >= depth) --count;
    state.prefixedBrackets.SetElementCount(count);
    state.prefixedTextStyles.SetElementCount(count);
}

// A bracket with only its left delimiter (0: none) and one body, the caret inside; one opened by a
// delimiter prefix is remembered as such.
bool OpenBracket(Editor &editor, uint32_t left, LatexParseState &state, bool prefixed)
{
    if (!editor.InsertFence(left, 0, 0, 1)) return false;
    int32_t depth = GetCaretStructureDepth(editor);
    ForgetPrefixedBrackets(state, depth);
    if (prefixed)
    {
        state.prefixedBrackets.AddElement(depth);
        state.prefixedTextStyles.AddElement(PackLatexStyle(state));
    }
    return true;
}

// Whether the open bracket was opened by a delimiter prefix of this state (\left|).
bool IsPrefixedBracket(const LatexParseState &state, const BracketNode *bracket)
{
    int32_t depth = bracket->GetNodeDepth();
    for (int32_t opened : state.prefixedBrackets)
    {
        if (opened == depth) return true;
    }
    return false;
}

// The structure the caret stands in once it has left the structure; null at the top level.
MathNode *GetStructureAbove(const MathNode *structure)
{
    if (structure->GetFamily() != kEquationNodeFamily) return nullptr;
    MathNode *holder = structure->GetSuperMathNode();
    if (holder == nullptr || holder->GetKind() != kGroupKind) return holder;
    return holder->GetSuperMathNode();
}

// The bracket a closer closes: the caret's own, or the innermost open one (no right delimiter
// yet) that the caret reaches by leaving only fractions and the brackets of \choose that the
// state's pending leaves opened; never one the text was pasted into. Steps: how many structures
// the caret leaves first.
BracketNode *FindClosableBracket(const Editor &editor, const LatexParseState &state, int32_t *steps)
{
    MathNode *structure = GetLatexCaretStructure(editor);
    for (int32_t step = 0; structure != nullptr; ++step)
    {
        // The document's own structures stand above where the text began.
        if (structure->GetNodeDepth() < state.textDepth) return nullptr;
        if (structure->GetKind() == kBracketKind)
        {
            auto *bracket = static_cast<BracketNode *>(structure);
            if (step == 0 || bracket->right == 0)
            {
                *steps = step;
                return bracket;
            }
        }
        else if (structure->GetKind() != kFractionKind)
        {
            return nullptr;
        }
        if (step + 1 > state.pendingLeaves) return nullptr;
        structure = GetStructureAbove(structure);
    }
    return nullptr;
}

// Leaves the steps (spending as many pending leaves), then gives the bracket its right delimiter
// (0: none) and leaves it.
void CloseFoundBracket(Editor &editor, BracketNode *bracket, int32_t steps, uint32_t right, LatexParseState &state)
{
    state.pendingLeaves = uint8_t(state.pendingLeaves - steps);
    LeaveLatexStructures(editor, steps);
    if (GetCaretBracket(editor) != bracket) return;
    // A style switch inside \left..\right ends with it, as in TeX.
    const int32_t depth = bracket->GetNodeDepth();
    for (int32_t i = 0; i < state.prefixedBrackets.GetElementCount(); ++i)
    {
        if (state.prefixedBrackets[i] != depth) continue;
        state.textStyle = (state.prefixedTextStyles[i] & 1) != 0;
        state.scriptStyle = uint8_t(state.prefixedTextStyles[i] >> 1);
    }
    ForgetPrefixedBrackets(state, depth);
    bracket->right = right;
    LeaveLatexStructure(editor);
}

// Closes the innermost open bracket with the right delimiter (0: none); false when there is none
// to close, and then nothing is left.
bool CloseBracket(Editor &editor, uint32_t right, LatexParseState &state)
{
    int32_t steps = 0;
    BracketNode *bracket = FindClosableBracket(editor, state, &steps);
    if (bracket == nullptr) return false;
    CloseFoundBracket(editor, bracket, steps, right, state);
    return true;
}

// Whether a closing delimiter is the partner of an opening one.
bool IsDelimiterPair(uint32_t left, uint32_t right)
{
    if (left == '(' || left == '[' || left == '{') return right == left + (left == '(' ? 1u : 2u);
    return right == left + 1;
}

// A bar without a prefix. After a term it closes the innermost open bracket it opened (never one
// that \left opened); elsewhere it closes that bracket only when no partner follows (|| x || and
// | |a| - |b| | nest). Else it opens a bracket when its partner follows at the same level, or a
// ket's angle closes what it begins (|\psi\rangle); a bra's bar closes the angle bracket that no
// angle closes later (\langle n|). Any other bar is no delimiter (false) and is typed.
bool EnterLatexBar(Editor &editor, uint32_t bar, const char *next, LatexParseState &state)
{
    const bool afterTerm = IsLatexCaretAfterTerm(editor);
    int32_t steps = 0;
    BracketNode *bracket = FindClosableBracket(editor, state, &steps);
    // A bracket that "\left|" opened is closed by its "\right", not by a plain bar.
    const bool closable = bracket != nullptr && bracket->left == bar && !IsPrefixedBracket(state, bracket);
    if (closable && afterTerm)
    {
        CloseFoundBracket(editor, bracket, steps, bar, state);
        return true;
    }
    uint32_t closer = 0;
    LatexBarFollower follower =
        next != nullptr ? FindLatexBarFollower(next, bar, afterTerm, &closer) : LatexBarFollower::kNone;
    if (closable && follower != LatexBarFollower::kPartner)
    {
        CloseFoundBracket(editor, bracket, steps, bar, state);
        return true;
    }
    constexpr uint32_t kLeftAngle = 0x27E8;
    if (follower == LatexBarFollower::kPartner ||
        (follower == LatexBarFollower::kCloser && closer == kLeftAngle + 1 &&
         (bracket == nullptr || !IsDelimiterPair(bracket->left, closer))))
        return OpenBracket(editor, bar, state, false);
    if (follower == LatexBarFollower::kNone && next != nullptr && bracket != nullptr && bracket->left == kLeftAngle)
    {
        CloseFoundBracket(editor, bracket, steps, bar, state);
        return true;
    }
    return false;
}

// Whether an item may be the first of a term.
bool StartsLatexTerm(LatexTermItem item)
{
    return item == LatexTermItem::kPart || item == LatexTermItem::kSign || item == LatexTermItem::kPrefix ||
           item == LatexTermItem::kFunction;
}

// The term after a "/", read into the denominator with a child state: the first item unless the
// group, row or cell ends or a closer or breaking item comes (a sign is read: "1/-2"), then the
// items that juxtaposition binds to it. A braced first item is the whole denominator, as the
// writer sets it. An item that opens a bracket runs to its closing delimiter, a delimiter prefix
// or accent waits for its character.
void ReadSlashDenominator(Editor &editor, LatexCursor &cursor, const LatexParseState &state)
{
    const MathNode *denominator = GetLatexCaretGroup(editor);
    LatexTermItem item = PeekLatexTermItem(cursor.at);
    if (!StartsLatexTerm(item)) return;
    const char *start = cursor.at;
    SkipLatexBlanks(start, kLatexMathBlank);
    const bool braced = *start == '{';
    LatexParseState child;
    InheritLatexState(state, &child);
    while (ParseLatexItem(editor, cursor, child) && !braced && !IsLatexBodyEnd(cursor.at, false))
    {
        if (IsLatexCaretBelow(editor, denominator) || child.delimiterPrefix != 0 ||
            child.pendingMarks.GetElementCount() != 0)
            continue;
        // After a sign or a function name the term starts anew: "\log\log n".
        bool again = item == LatexTermItem::kSign || item == LatexTermItem::kFunction;
        item = PeekLatexTermItem(cursor.at);
        if (item != LatexTermItem::kPart && !(again && StartsLatexTerm(item))) return;
    }
}

// When the caret stands right after a large operator or integral whose body holds something, puts
// the caret at the body's end and gives the operator; else null.
MathNode *EnterLargeOperatorBody(Editor &editor)
{
    const CaretPosition end = editor.document.selection.end;
    MathNode *node = end.node;
    if (node == nullptr || end.index != node->GetEndIndex()) return nullptr;
    GroupNode *body = nullptr;
    if (node->GetKind() == kIterationKind) body = static_cast<IterationNode *>(node)->GetBody();
    else if (node->GetKind() == kIntegralKind) body = static_cast<IntegralNode *>(node)->GetBody();
    MathNode *last = body != nullptr ? body->GetLastMathSubnode() : nullptr;
    if (last == nullptr || last->GetKind() == kRowBeginKind) return nullptr;
    editor.SetSelection({last, last->GetEndIndex()}, {last, last->GetEndIndex()});
    editor.movingEnd = 0;
    return node;
}

// Whether the node's subtree reaches more than the levels below it; looks no deeper than that.
bool ReachesDeeper(const TreeBase *node, int32_t levels)
{
    if (levels < 0) return true;
    for (const TreeBase *subnode = node->GetFirstSubnode(); subnode != nullptr; subnode = subnode->GetNextNode())
    {
        if (ReachesDeeper(subnode, levels - 1)) return true;
    }
    return false;
}

// Whether a numerator from the start to the caret, put two levels down (fraction and group), stays
// within the reader's nesting limit below where the text began: "a/a/a/.." nests its numerators
// without the caret going deeper.
bool NumeratorFits(const Editor &editor, const CaretPosition &start, const LatexCursor &cursor)
{
    const CaretPosition end = editor.document.selection.end;
    int32_t levels = kMaxLatexNesting - (end.node->GetNodeDepth() - cursor.startDepth) - 2;
    if (start.node == end.node) return levels >= 0;
    for (const MathNode *node = start.node->GetNextMathNode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (ReachesDeeper(node, levels)) return false;
        if (node == end.node) break;
    }
    return true;
}

// "/": the term before the caret becomes the numerator of a horizontal fraction, the term after
// it (read from the cursor) the denominator, and the caret stands after the fraction. False when
// a side has no term, in text and without a cursor: the slash is then typed.
bool EnterSlashFraction(Editor &editor, LatexCursor *cursor, LatexParseState &state)
{
    // A slash given by its code (\unicode, \char), as the writer sets it, and a slash in text are
    // characters.
    if (cursor == nullptr || editor.GetEditMode() == kEditModeText) return false;
    const CaretPosition end = editor.document.selection.end;
    const bool braced = IsLatexPositionAt(state.bracedEnd, end);
    LatexPosition start = FindLatexTermStart(editor, state);
    // Right after a large operator the "/" divides in its body (\sum_n 1/n^2).
    MathNode *largeOperator = braced ? nullptr : EnterLargeOperatorBody(editor);
    if (largeOperator != nullptr) start = FindLatexTermStart(editor, LatexParseState());
    // With no term on one side (a\,/\,b) the slash is a character; a braced side is a term.
    const bool noNumerator = !braced && IsLatexPositionAt(start, editor.document.selection.end);
    if (noNumerator || !StartsLatexTerm(PeekLatexTermItem(cursor->at)))
    {
        editor.SetSelection(end, end);
        return false;
    }
    if (!SelectLatexGroupContent(editor, start) || !NumeratorFits(editor, editor.document.selection.start, *cursor) ||
        !editor.InsertFraction(kFractionHorizontal, false, false))
    {
        // Refused (nesting): the caret stays where it was, nothing selected.
        editor.SetSelection(end, end);
        return true;
    }
    MathNode *fraction = GetLatexCaretStructure(editor, kFractionKind);
    SelectNextLatexSlotGroup(editor);
    ReadSlashDenominator(editor, *cursor, state);
    LeaveLatexStructuresThrough(editor, fraction);
    if (largeOperator != nullptr) LeaveLatexStructuresThrough(editor, largeOperator);
    return true;
}

// After a delimiter prefix "." stands for no delimiter on that side.
void EnterNullDelimiter(Editor &editor, uint8_t prefix, LatexParseState &state)
{
    if (prefix == kLatexOpeningPrefix)
        (void)OpenBracket(editor, 0, state, true);
    else if (prefix == kLatexClosingPrefix)
        (void)CloseBracket(editor, 0, state);
}

}  // namespace

bool EnterLatexCharacter(Editor &editor, uint32_t codePoint, LatexParseState &state, bool *typed, LatexCursor *cursor)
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
    // In a style command's argument a delimiter without a prefix is a glyph of that style, as TeX
    // sets it (\mathrm{(}, the writer's typed parenthesis), not a bracket.
    const bool glyph = state.style != 0 && prefix == 0;
    if (!glyph && (characterClass == '(' || characterClass == ')' || characterClass == '|'))
    {
        bool open = false;
        if (prefix == kLatexOpeningPrefix)
        {
            open = true;
        }
        else if (prefix == kLatexClosingPrefix || characterClass == ')')
        {
            if (CloseBracket(editor, codePoint, state)) return true;
        }
        else if (characterClass == '(')
        {
            open = true;
        }
        else if (prefix == kLatexMiddlePrefix)
        {
            if (BracketNode *bracket = GetCaretBracket(editor))
            {
                bracket->middle = codePoint;
                (void)bracket->AddBodyGroup();
                SelectNextLatexSlotGroup(editor);
                return true;
            }
        }
        else if (EnterLatexBar(editor, codePoint, cursor != nullptr ? cursor->at : nullptr, state))
        {
            return true;
        }
        // A bracket the nesting guard refuses leaves the delimiter typed as a character.
        if (open && OpenBracket(editor, codePoint, state, prefix == kLatexOpeningPrefix)) return true;
    }
    if (codePoint == '/')
    {
        if (EnterSlashFraction(editor, cursor, state)) return true;
    }
    *typed = TypeWithMarks(editor, codePoint, state);
    return false;
}

bool TypeLatexGlyph(Editor &editor, uint32_t codePoint, LatexParseState &state)
{
    state.delimiterPrefix = 0;
    return TypeWithMarks(editor, codePoint, state, kTypeLiteral | kTypeGlyph);
}

bool TypeLatexCharacter(Editor &editor, uint32_t codePoint, LatexParseState &state)
{
    bool typed = false;
    return EnterLatexCharacter(editor, codePoint, state, &typed, nullptr);
}

}  // namespace oq
