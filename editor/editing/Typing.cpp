// Typing characters: interpretation by mode, key and class, and the run they go into.
#include "editor/editing/Editor.h"
#include "editor/editing/EditBatch.h"

#include "base/Memory.h"
#include "base/TextUtils.h"
#include "editor/platform/WindowSystem.h"
#include "editor/document/GlyphLayout.h"
#include "editor/document/GroupNode.h"
#include "editor/document/RunCommandTables.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/CaretRules.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/structures/ScriptNode.h"
#include "vorl/text/MathStyleTable.h"
#include "vorl/text/TextMeasure.h"
#include "vorl/text/UnicodeTables.h"
#include "editor/document/CharacterStyleMapping.h"

namespace oq {

namespace {

// Where the digits 0-9 stand in the math-style table.
constexpr int32_t kFirstDigitIndex = 102;

// True for the code points 1 to 0x10FFFF outside the surrogate range 0xD800-0xDFFF, which are the
// values EncodeUtf8 can encode. 0 is excluded so that the 0 InterpretTypedCharacter returns for a
// command that ran is never typed. For example, 0xD83D gives false and 0x1F600 gives true.
bool IsScalarValue(uint32_t codePoint)
{
    return codePoint != 0 && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

// The width in math units of a space character, or -100 for one without a width; the spaces an operator
// name holds (kOperatorNameSpaces) are as wide as there.
float GetSpaceWidth(uint32_t codePoint)
{
    struct SpaceWidth
    {
        uint32_t codePoint;
        float width;
    };
    // Widths are in math units, 18 to the em: 0x2003 (em space) is 18 and 0x2002 (en space) is 9.
    // The search is linear and the first match wins. Code points not listed fall through to the
    // operator-name spaces.
    static constexpr SpaceWidth kWidths[] = {
        {0x2000, 9},    {0x2002, 9},   {0x2003, 18},   {0x2004, 6},    {0x2005, 4.5F}, {0x2009, 3},
        {0x200A, 1.5F}, {0x200B, 0},   {0xF380, -1},   {0xF383, -4},   {0xF384, -5},
    };
    for (const SpaceWidth &entry : kWidths)
    {
        if (entry.codePoint == codePoint) return entry.width;
    }
    const OperatorNameSpace *nameSpace = FindOperatorNameSpace(codePoint);
    // -100 is the "no width" result; TypeSpaceCharacter only inserts when the width is above it.
    return nameSpace != nullptr ? nameSpace->width : -100.0F;
}

// The advance of the one-character text in math units (18 to the em), laid out upright at the
// design's base font size and scale 1; negative when the design's fonts are not loaded.
float MeasureCharacterWidth(const Design &design, const char *text)
{
    float size = design.GetBaseFontSize();
    // The character is laid out in the upright style at the base size with scale 1, so the
    // measured advance is in the base size's points.
    GlyphLayoutRequest request = {'uprt', size, 1.0F, kSymbolRunOptionFlags, 0, 0};
    TextRun *run = LayoutGlyphText(&design, request, 0xFF000000, text, 1);
    // The test is written as !(size > 0) so that a zero, negative or NaN size also returns -100,
    // before the division below can run.
    if (run == nullptr || !(size > 0.0F)) return -100.0F;
    float width = MeasureRunWidth(run, nullptr, DocumentFontSet::kSlotCount, design.fonts.textFonts, 0, nullptr, nullptr);
    // Converts points to math units. For example, a 6-point advance at base size 12 gives 6 / 12 *
    // 18 = 9.
    return width / size * 18.0F;
}

}  // namespace

// An ASCII space is returned unchanged so that the caller handles it. Every other space is
// inserted as a sized space by InsertSpace and 0 is returned, marking the character as used up.
// typedCommandChanged then records whether anything changed; it stays false when the width is
// unknown.
uint32_t Editor::TypeSpaceCharacter(uint32_t codePoint)
{
    if (codePoint == 0x20) return codePoint;
    // The figure and punctuation spaces are as wide as "0" and "."; without fonts nothing is inserted.
    float width = codePoint == 0x2007   ? MeasureCharacterWidth(document.design, "0")
                  : codePoint == 0x2008 ? MeasureCharacterWidth(document.design, ".")
                                        : GetSpaceWidth(codePoint);
    if (width > -100.0F) typedCommandChanged = InsertSpace(width);
    return 0;
}

// Maps a key's code point to the character to type and fills in its role, its style, and whether
// it must join the run before it. When commands is true, space, decoration and structure classes
// run a command instead and 0 is returned. styleKey is the pending style key; it overrides the
// default style for digits and dotless letters.
uint32_t Editor::InterpretTypedCharacter(uint32_t codePoint, uint32_t *role, uint32_t *style, bool *join,
                                         bool commands, bool convert)
{
    uint32_t mode = GetEditMode();
    uint32_t c = codePoint;
    *join = false;
    // Digits under the key, in every mode.
    auto styleDigit = [&](uint32_t digit) {
        // bold, italic and mono keep the digit and only set the style. The double-struck and sans
        // keys replace the digit with its form in the math-style table. The Greek key replaces it
        // with the user's shortcut for that digit, or keeps the digit when no shortcut is set, and
        // leaves the style as the caller set it.
        switch (styleKey)
        {
        case 'bitl':
        case 'bold':
        case 'ital':
        case 'mono':
            *style = styleKey;
            return digit;
        case 'doub':
        case 'sans':
        case 'dbsn':
            *style = styleKey;
            // The index is the digit's offset from the first digit; '7' reads entry 102 + 7 = 109
            // of the key's column.
            return kMathStyleForms[GetMathAlphanumericColumn(styleKey)][kFirstDigitIndex + int32_t(digit - '0')];
        case 'grek':
        {
            uint32_t shortcut = settings.preferences.shortcuts[digit - '0'];
            return shortcut != 0 ? shortcut : digit;
        }
        default:
            *style = 'uprt';
            return digit;
        }
    };
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    // In text mode every character gets the text role. A character's class is used only to decide
    // joining: classes 'Y' and 'Z' force TypeCharacterInScope to add the character to the run
    // before it.
    if (mode == kEditModeText)
    {
        *role = 'text';
        *style = 'uprt';
        if (letter) return c <= 'Z' ? MapUppercaseLetter(c, style) : MapLowercaseLetter(c, style);
        if (digit) return styleDigit(c);
        if (styleKey == 'grek') return MapGreekKeyPunctuation(c);
        uint8_t cls = GetCharacterClass(c);
        *join = cls == 'Y' || cls == 'Z';
        return c;
    }
    *role = 'math';
    *style = mode == kEditModeChem ? 'uprt' : 'ital';
    // Digits are numbers in both math and chem mode. This branch runs before the letter branch, so
    // the mode's italic default never reaches a digit.
    if (digit)
    {
        *role = 'nmbr';
        *style = 'uprt';
        return styleDigit(c);
    }
    if (letter)
    {
        c = c <= 'Z' ? MapUppercaseLetter(c, style) : MapLowercaseLetter(c, style);
        // In chem mode a letter whose mapped style is upright becomes a chemistry character; an
        // italic result keeps the math role.
        if (mode == kEditModeChem && *style == 'uprt') *role = 'chem';
        return c;
    }
    // Dotless i (U+0131) and dotless j (U+0237) keep the mode's style unless a style key is
    // pending.
    if (c == 0x0131 || c == 0x0237)
    {
        if (styleKey != 0) *style = styleKey;
        return c;
    }
    // Under the Greek key, punctuation is mapped first, so the class of the mapped character
    // decides the role and style.
    if (styleKey == 'grek') c = MapGreekKeyPunctuation(c);
    uint8_t cls = GetCharacterClass(c);
    switch (cls)
    {
    case ' ':
        *style = 'uprt';
        return commands ? TypeSpaceCharacter(c) : c;
    case '-':
        *role = 'bond';
        *style = 'sym1';
        return c;
    case '.':
        *role = 'pnct';
        *style = 'uprt';
        return c;
    case 'A':
        *role = 'arrw';
        *style = 'sym1';
        return c;
    case 'E':
        *role = 'elps';
        *style = 'uprt';
        return c;
    case 'G':
        *style = 'grek';
        return c;
    case 'H':
        *style = 'itgk';
        return c;
    case 'N':
        *role = 'nmbr';
        *style = 'uprt';
        return c;
    case 'O':
        *role = 'oper';
        *style = 'sym1';
        // An ASCII hyphen becomes U+2212 (minus sign) and a tilde becomes U+223C (tilde operator);
        // other operators are typed as they are.
        return c == '-' ? 0x2212 : c == '~' ? 0x223C : c;
    case 'R':
        *role = 'rltn';
        *style = 'sym1';
        return c;
    case 'U':
        *role = 'unry';
        *style = 'sym1';
        return c;
    case '\\':
        *role = 'unry';
        *style = 'uprt';
        return c;
    case '|':
        *style = 'sym1';
        // Only the ASCII bar becomes the divides relation U+2223. For literal input with no
        // pending role, TypeCharacterInScope turns it back into a plain bar.
        if (c == 0x7C)
        {
            *role = 'rltn';
            return 0x2223;
        }
        return c;
    case 'C':
    case 'K':
    case 'P':
    case 'Y':
    case 'Z':
        // With commands on, these classes run as decorations and 0 tells the caller that nothing
        // is to be typed. With commands off, for glyph input, they are typed as plain upright
        // characters.
        if (commands)
        {
            typedCommandChanged = RunDecorationCharacter(cls, c);
            return 0;
        }
        *style = 'uprt';
        return c;
    case '/':
    case 'D':
    case 'I':
    case 'Q':
    case 'S':
    case 'T':
    case 'W':
        if (commands)
        {
            typedCommandChanged = InsertStructureCommand(cls, c, convert);
            return 0;
        }
        *style = cls == 'I' ? 'gral' : cls == 'T' ? 'nary' : 'uprt';
        return c;
    default:
        *style = 'uprt';
        return GetMathLetterStyle(c, role, style);
    }
}

namespace {

// A typed character whose batch was refused or taken back for lack of memory: nothing changed.
bool Refuse(bool *refused)
{
    *refused = true;
    return false;
}

}  // namespace

// Runs the typing inside a memory-failure scope. Only the outermost scope reports to the user. A
// nested one, inside a paste or a command, marks that work as taken back and leaves the message to
// it. The result is true only when a character or command took effect and nothing was refused.
bool Editor::TypeCharacter(uint32_t codePoint, uint32_t flags)
{
    bool refused = false;
    bool typed = false;
    {
        MemoryFailureScope scope;
        // Cleared at the start so that the undo-lost message reports only losses caused by this
        // character.
        if (scope.IsOutermost()) undoLostUntold = false;
        typed = TypeCharacterInScope(codePoint, flags, &refused);
        // Work around this (a paste, a command) tells the user itself.
        if (!scope.IsOutermost())
        {
            if (refused) commandTakenBack = true;
        }
        else
        {
            if (!scope.Interrupted() && refused)
                TellMemoryShort("There is not enough memory to type into this equation; nothing was changed.");
            else if (!scope.Interrupted() && undoLostUntold)
                TellMemoryShort(kUndoLostMessage);
            // Both flags are cleared once reported, so the next outermost call starts fresh.
            commandTakenBack = false;
            undoLostUntold = false;
        }
    }
    return typed && !refused;
}

// Steps in order: an object selection blocks typing unless the character comes from the palette.
// Control characters are taken only from a paste. Then the character is interpreted and encoded as
// UTF-8. After that, it is either inserted into the caret's run or placed in a new run after a
// chosen caret node. pendingRole is cleared on every path, so a role given for one character never
// carries over to the next.
bool Editor::TypeCharacterInScope(uint32_t codePoint, uint32_t flags, bool *refused)
{
    EquationDocument &doc = document;
    Selection &selection = doc.selection;
    if (doc.objectSelection.GetElementCount() != 0 && (flags & kTypePalette) == 0)
    {
        pendingRole = 0;
        return false;
    }
    if (codePoint < kUnicodePropertyLimit && (GetUnicodeProperties(codePoint) & kUnicodeControl) != 0)
    {
        pendingRole = 0;
        SetStyleKey(0);
        if ((flags & kTypePasted) == 0) return false;
        // Of the pasted control characters, only newline (row break) and tab (tab space) insert
        // anything.
        if (codePoint == 0x0A) return InsertRowBreak();
        if (codePoint == 0x09) return InsertTabSpace(0.0F);
        return false;
    }
    uint32_t role = 0;
    uint32_t style = 0;
    bool join = false;
    typedCommandChanged = false;
    // Glyph input turns commands off; literal input turns off structure conversion.
    uint32_t c = InterpretTypedCharacter(codePoint, &role, &style, &join, (flags & kTypeGlyph) == 0,
                                         (flags & kTypeLiteral) == 0);
    // A literal bar with no role given is the ordinary symbol LaTeX makes of it; the keyboard's is
    // the divides relation.
    if ((flags & kTypeLiteral) != 0 && pendingRole == 0 && codePoint == 0x7C && c == 0x2223)
    {
        c = codePoint;
        role = 'math';
    }
    // A code point that is not a Unicode scalar value has no UTF-8 form: nothing is typed. 0 is
    // a command that ran.
    if (!IsScalarValue(c) || selection.start.node == nullptr)
    {
        pendingRole = 0;
        SetStyleKey(0);
        // A command that ran reports true only when it changed something; an unencodable character
        // or the lack of a caret node reports false.
        return c == 0 && typedCommandChanged;
    }
    if (pendingRole != 0)
    {
        role = pendingRole;
        pendingRole = 0;
    }
    char bytes[4];
    // EncodeUtf8 gives 1 to 4 bytes; for example, U+2212 takes 3.
    int32_t byteCount = EncodeUtf8(bytes, c);

    bool replacing = !IsCollapsed(selection);
    // Automatic handling (subscripts, backslash commands, function names) applies only to keyboard
    // input at a collapsed caret.
    bool automatic = !replacing && (flags & kTypeLiteral) == 0;

    uint32_t mode = GetEditMode();
    bool startSubscript = false;
    bool leaveSubscript = false;
    if (SymbolRunNode *run = AsRun(selection.end.node);
        run != nullptr && automatic && settings.preferences.options[kOptionAutoSubscripts] && mode == kEditModeChem)
    {
        // In chem mode, typing "H2" puts the 2 in a subscript: the digit follows a run with the
        // chem role. leaveSubscript is the reverse case: a non-digit typed at the end of a number
        // run inside a script node's subscript group goes after the script node.
        startSubscript = role == 'nmbr' && run->role == 'chem';
        // The run may stand in a phantom: only a group is looked at as a subscript.
        MathNode *parent = run->GetSuperMathNode();
        auto *group = parent != nullptr && parent->GetKind() == kGroupKind ? static_cast<GroupNode *>(parent) : nullptr;
        MathNode *owner = group != nullptr ? group->GetSuperMathNode() : nullptr;
        leaveSubscript = role != 'nmbr' && run->role == 'nmbr' && selection.end.index == run->text.GetLength() &&
                         group != nullptr && group->role == kSubscriptRole && owner != nullptr &&
                         owner->GetKind() == kScriptKind;
    }

    // The batch is begun on each path only when a change is certain; a return before Begin leaves
    // the document untouched. A failed Begin counts as refused.
    EditBatch batch(*this);
    bool merge = true;
    MathNode *caret = selection.start.node;
    // The loop repeats only after a backslash command ran, because the command may have moved the
    // caret to another run.
    for (;;)
    {
        SymbolRunNode *run = AsRun(selection.start.node);
        if (run == nullptr)
        {
            if (mode != kEditModeText && c == 0x20) return false;
            if (!batch.Begin()) return Refuse(refused);
            if (replacing)
            {
                (void)SplitRunsAtSelection();
                (void)DeleteSelectionRange();
            }
            else
            {
                doc.objectSelection.SetElementCount(0);
            }
            caret = selection.start.node;
            break;
        }
        if (mode != kEditModeText && c == 0x20)
        {
            // In math and chem mode a space is never typed into a run. It can only run the
            // backslash command before the caret.
            return automatic && RunBackslashCommand(run, selection.start.index);
        }
        if (mode != kEditModeText && c == '\\' && automatic)
        {
            (void)RunBackslashCommand(run, selection.start.index);
            // Turning automatic off makes the second pass type the backslash itself instead of
            // running the command again.
            automatic = false;
            continue;
        }
        if (replacing)
        {
            if (!batch.Begin()) return Refuse(refused);
            (void)SplitRunsAtSelection();
            (void)DeleteSelectionRange();
        }
        // The deletion can move the caret to another node, so the run is read again.
        run = AsRun(selection.start.node);
        caret = selection.start.node;
        if (run == nullptr) break;
        int32_t index = selection.start.index;
        bool continues = join;
        if (!continues)
        {
            bool textRole = role == 'math' || role == 'chem' || role == 'text' || role == 'nmbr';
            const EditorColor &color = settings.state.toolPanel.equationColor;
            // Runs with a palette colour are compared by palette index, and the others by colour
            // value.
            bool sameColor = run->paletteIndex >= 0 ? color.paletteIndex == run->paletteIndex
                                                    : color.color == run->colorValue;
            // A run with subnodes, a non-text role, a different format, or a pending subscript
            // change never takes the character.
            continues = run->GetFirstSubnode() == nullptr && textRole && role == run->role && style == run->style &&
                        sameColor && !startSubscript && !leaveSubscript;
        }
        if (!continues && (flags & kTypeLiteral) == 0 && run->role == 'func' &&
            ContinuesFunctionName(run, index, c))
            continues = true;
        if (continues)
        {
            if (!replacing)
            {
                // Only a plain insertion uses the typing batch variant; a replacement has already
                // begun its batch.
                if (!batch.Begin(EditBatchVariant::kTyping)) return Refuse(refused);
                doc.objectSelection.SetElementCount(0);
            }
            run->text.Insert(index, bytes, byteCount);
            selection.start = {run, index + byteCount};
            selection.end = selection.start;
            MergeAfterTyping();
            batch.End();
            // editRefused is checked after End, since the batch can take the change back as it
            // closes.
            if (editRefused) return Refuse(refused);
            typingPosition = selection.end;
            if (mode == kEditModeMath && (flags & kTypeLiteral) == 0)
                (void)RecognizeFunctionName(AsRun(selection.end.node), selection.end.index);
            return true;
        }
        if (!replacing)
        {
            if (!batch.Begin()) return Refuse(refused);
            doc.objectSelection.SetElementCount(0);
        }
        if (index == 0 && run->GetPreviousMathNode() != nullptr)
        {
            // At the run's start the new run goes before it: a cut there would leave an empty run.
            caret = run->GetPreviousMathNode();
        }
        else if (index < run->text.GetLength())
        {
            // A cut in the middle leaves two halves. merge is turned off so that MergeAfterTyping
            // cannot join them back around the new run.
            run->SplitAt(index);
            merge = false;
        }
        if (startSubscript)
        {
            // The new run becomes the first content of a new subscript after the run.
            auto *scripts = new ScriptNode(false);
            static_cast<TreeNode *>(run->GetSuperNode())->InsertSubnodeAfter(scripts, run);
            caret = scripts->GetOrCreateSubscripts()->GetFirstMathSubnode();
        }
        else if (leaveSubscript)
        {
            // The caret moves from the number run up through its subscript group to the script
            // node, so the new run follows the script node.
            caret = run->GetSuperMathNode()->GetSuperMathNode();
        }
        break;
    }

    // A new run after the caret node.
    auto *newRun = new SymbolRunNode(role, style != 0 ? style : GetDefaultRunStyle(role));
    newRun->paletteIndex = settings.state.toolPanel.equationColor.paletteIndex;
    newRun->colorValue = settings.state.toolPanel.equationColor.color;
    const bool *options = settings.preferences.options;
    newRun->strictFixedWidth = options[kOptionStrictFixedWidth];
    newRun->proportionalFigures = options[kOptionProportionalWidth];
    newRun->noDotless = !options[kOptionDotlessBase];
    newRun->noSlantCorrection = !options[kOptionAccentItalicShift];
    newRun->noBoldMarks = !options[kOptionBoldAccents];
    newRun->text.SetTextMax(bytes, byteCount);
    static_cast<TreeNode *>(caret->GetSuperNode())->InsertSubnodeAfter(newRun, caret);
    selection.start = {newRun, byteCount};
    selection.end = selection.start;
    movingEnd = 0;
    if (merge) MergeAfterTyping();
    batch.End();
    if (editRefused) return Refuse(refused);
    typingPosition = selection.end;
    return true;
}

bool Editor::MergeRunPair(MathNode *firstNode, MathNode *secondNode)
{
    SymbolRunNode *first = AsRun(firstNode);
    SymbolRunNode *second = AsRun(secondNode);
    // Only a run with no incoming links and no subnodes is merged away, and only into a run of the
    // same format.
    if (first == nullptr || second == nullptr || second->HasIncomingLinks() || second->GetFirstSubnode() != nullptr ||
        !first->HasSameFormat(second->role, second->style, second->paletteIndex, second->colorValue,
                              second->GetFlagBits()))
        return false;
    Selection &selection = document.selection;
    int32_t offset = first->text.GetLength();
    first->text.AppendTextMax(second->text.GetText(), second->text.GetLength());
    for (CaretPosition *position : {&selection.start, &selection.end, &typingPosition})
    {
        // Positions in the absorbed run move by the first run's old length: with first "ab", index
        // 1 in second becomes index 3 in first.
        if (position->node == second) *position = {first, position->index + offset};
    }
    // Watchers are moved before the delete, so none are left on the freed node.
    NodeWatch::Move(second, 0, first, offset);
    delete second;
    return true;
}

void Editor::MergeAfterTyping()
{
    MathNode *node = document.selection.start.node;
    const MathNode *group = node != nullptr ? node->GetSuperMathNode() : nullptr;
    // A paste merges each group whole once, the first time the caret types in it.
    if (!pastingText || group == nullptr || mergedGroups.insert(group).second)
    {
        MergeAdjacentRuns(nullptr, false);
        return;
    }
    // Only the caret node can have changed: it may join the node before it, then the one after.
    if (MathNode *previous = node->GetPreviousMathNode(); previous != nullptr && MergeRunPair(previous, node))
        node = previous;
    if (MathNode *next = node->GetNextMathNode(); next != nullptr) MergeRunPair(node, next);
}

void Editor::MergeAfterStyling(MathNode *first, MathNode *last)
{
    const MathNode *group = first->GetSuperMathNode();
    if (!pastingText || group == nullptr || mergedGroups.insert(group).second)
    {
        MergeAdjacentRuns(nullptr, false);
        return;
    }
    // Only the restyled runs can join, with each other and with the nodes on either side.
    const MathNode *stop = last->GetNextMathNode();
    MathNode *node = first;
    for (MathNode *next = node->GetNextMathNode(); next != nullptr; next = node->GetNextMathNode())
    {
        // end is taken before the merge, since stop itself may be deleted by it. After a merge,
        // node stays put so it can absorb the following node too.
        const bool end = next == stop;
        if (!MergeRunPair(node, next)) node = next;
        if (end) break;
    }
}

// A null group means the caret's parent group. recursive also descends into groups held by non-run
// nodes. Each sibling pair is tried once, left to right, so a chain of same-format runs collapses
// into the first of them.
void Editor::MergeAdjacentRuns(GroupNode *group, bool recursive)
{
    Selection &selection = document.selection;
    MathNode *parent = group;
    if (parent == nullptr)
    {
        if (selection.start.node == nullptr) return;
        parent = selection.start.node->GetSuperMathNode();
        if (parent == nullptr) return;
    }
    MathNode *p = parent->GetFirstMathSubnode();
    if (p == nullptr) return;
    auto mergeInside = [&](MathNode *node) {
        for (MathNode *sub = node->GetFirstMathSubnode(); sub != nullptr; sub = sub->GetNextMathNode())
        {
            if (sub->GetKind() == kGroupKind) MergeAdjacentRuns(static_cast<GroupNode *>(sub), true);
        }
    };
    if (recursive && AsRun(p) == nullptr) mergeInside(p);
    MathNode *q = p->GetNextMathNode();
    while (q != nullptr)
    {
        // next is saved first because MergeRunPair deletes q on success.
        MathNode *next = q->GetNextMathNode();
        if (!MergeRunPair(p, q))
        {
            if (recursive && AsRun(q) == nullptr) mergeInside(q);
            p = q;
        }
        q = next;
    }
}

}  // namespace oq
