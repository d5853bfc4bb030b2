// The command dispatch of the LaTeX reader: the name table first (its names shadow every later
// one), then the commands by name, each building its structure at the caret.
#include "editor/app/LatexAccents.h"
#include "editor/app/LatexAliases.h"
#include "editor/app/LatexCaret.h"
#include "editor/app/LatexClassifiers.h"
#include "editor/app/LatexGeneralFractions.h"
#include "editor/app/LatexLayoutCommands.h"
#include "editor/app/LatexOperators.h"
#include "editor/app/LatexParser.h"
#include "editor/app/LatexReaders.h"
#include "editor/app/LatexTextFontLetters.h"
#include "editor/app/LatexTextJoints.h"
#include "editor/app/LatexTextStyles.h"

#include "base/TextString.h"
#include "base/TextUtils.h"
#include "editor/document/BracketNode.h"
#include "editor/document/CodePointText.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MarkNode.h"
#include "editor/document/PhantomNode.h"
#include "editor/document/RunCommandTables.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/BackslashCommands.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/Editor.h"
#include "editor/editing/ArrowPartLists.h"
#include "editor/structures/ArrowNode.h"
#include "editor/structures/BoxNode.h"
#include "editor/structures/FractionNode.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/RadicalNode.h"
#include "editor/structures/StackNode.h"
#include "editor/structures/StrikeNode.h"
#include "editor/structures/WideMarkOutlines.h"

#include <algorithm>
#include <cstring>

namespace oq {

namespace {

// A name and the value it stands for.
struct NamedCommand
{
    const char *name;
    uint32_t value;
};

template <std::size_t N>
uint32_t FindNamedCommand(const NamedCommand (&table)[N], const LatexName &name)
{
    for (const NamedCommand &entry : table)
    {
        if (IsLatexName(name, entry.name)) return entry.value;
    }
    return 0;
}

constexpr NamedCommand kClassCommands[] = {
    {"mathbin", 'oper'}, {"mathrel", 'rltn'}, {"mathord", 'math'}, {"mathpunct", 'pnct'}};
constexpr NamedCommand kStrikeCommands[] = {
    {"cancel", kStrikeUp}, {"bcancel", kStrikeDown}, {"xcancel", kStrikeCross}};
// Spaces by name beside the table's (\, \> \; \!), as the space characters typing makes them from (3,
// 4, 5, 9, -3, -4, -5 mu), in math and in text alike.
constexpr NamedCommand kNamedSpaces[] = {
    {"thinspace", 0x2006},    {"medspace", 0x205F},    {"thickspace", 0xEE51},    {"enspace", 0x2002},
    {"enskip", 0x2002},       {"negthinspace", 0xF382}, {"negmedspace", 0xF383}, {"negthickspace", 0xF384},
};
constexpr NamedCommand kPhantomCommands[] = {
    {"phantom", kPhantomFull}, {"vphantom", kPhantomVertical}, {"hphantom", kPhantomHorizontal}};
// The overlaps of math arguments (\rlap and \llap have readers of their own).
constexpr NamedCommand kOverlapCommands[] = {{"mathllap", kPhantomLeftOverlap}, {"mathrlap", kPhantomRightOverlap}};

bool IsAsciiLetterByte(char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }

// The marks wait in the order they are added, the innermost first: a mark read later stands in the argument
// of those before it (\dot{\hat{x}}). Negations and enclosures, which do not stack, wait after them.
void AddPendingMark(LatexCursor &cursor, LatexParseState &state, uint32_t mark)
{
    const uint8_t characterClass = GetCharacterClass(mark);
    if (state.pendingMarks.GetElementCount() >= kMaxLatexPendingMarks)
        cursor.layoutLeftOut |= kLatexLeftOutStackedAccents;
    else if (characterClass == 'Y' || characterClass == 'Z')
        AddMarkInsidePending(&state.pendingMarks, mark, kMaxLatexPendingMarks);
    else
        state.pendingMarks.AddElement(mark);
}

// A math accent's mark, which an argument of one glyph takes at once (\hat(F), \hat\sum).
void AddAccentMark(Editor &editor, LatexCursor &cursor, LatexParseState &state, uint32_t mark)
{
    AddPendingMark(cursor, state, mark);
    (void)ReadLatexAccentArgument(editor, cursor, state);
}

// Appends the marks to the list and empties them.
void MoveMarks(Array<uint32_t, 1> *marks, Array<uint32_t, 1> *list)
{
    for (uint32_t mark : *marks) list->AddElement(mark);
    marks->SetElementCount(0);
}

// One item read with a child state of the state.
bool ReadChildItem(Editor &editor, LatexCursor &cursor, const LatexParseState &state)
{
    LatexParseState child;
    InheritLatexState(state, &child);
    return ParseLatexItem(editor, cursor, child);
}

// The item a style or class command wraps, with a child state of that style or role. When it ends
// the group, the group's own pending structures are left as well.
bool ReadWrappedItem(Editor &editor, LatexCursor &cursor, LatexParseState &state, uint32_t style, uint32_t role)
{
    LatexParseState child;
    InheritLatexState(state, &child);
    bool boldLost = false;
    if (style != 0) child.style = CombineLatexStyles(state.style, state.boldMath, style, &boldLost);
    child.boldMath = state.boldMath || style == kLatexBoldMathStyle;
    if (boldLost) cursor.layoutLeftOut |= kLatexLeftOutBold;
    if (role != 0) child.role = role;
    // Marks pending before the command (\hat{\mathbf{x}}) decorate the first character it types.
    MoveMarks(&state.pendingMarks, &child.pendingMarks);
    const bool item = ParseLatexItem(editor, cursor, child);
    MoveMarks(&child.pendingMarks, &state.pendingMarks);
    if (item) return true;
    int32_t count = state.pendingLeaves;
    state.pendingLeaves = 0;
    LeaveLatexStructures(editor, count);
    return false;
}

// A structure with one argument: the argument read with a child state, then the structure left.
// A structure the nesting guard refused leaves its argument read in place.
void ReadSingleArgument(Editor &editor, bool inserted, LatexCursor &cursor, const LatexParseState &state)
{
    (void)ReadChildItem(editor, cursor, state);
    if (inserted) LeaveLatexStructure(editor);
}

// The function entry: an upright 'func' run of the name; with limits and outside text and script
// styles, or after \limits, "_" and "^" after it make a stack with the run as its base.
void EnterLatexFunction(Editor &editor, const char *text, int32_t length, bool limits, LatexCursor &cursor,
                        const LatexParseState &state)
{
    if (!TypeLatexFunctionName(editor, text, length, GetLatexNameStyle(state.boldMath))) return;
    MathNode *run = editor.document.selection.end.node;
    const bool named = run != nullptr && run->GetKind() == kSymbolRunKind;
    ReadLatexOperatorLimits(editor, named ? CaretPosition{run, 0} : CaretPosition{}, limits, cursor, state);
}

// \operatorname: the braced name, typed as a function without limits; amsmath's \operatorname* (and the older
// \operatornamewithlimits) takes them as the limit functions do.
void EnterOperatorName(Editor &editor, LatexCursor &cursor, const LatexParseState &state, bool limits)
{
    if (*cursor.at == '*')
    {
        limits = true;
        ++cursor.at;
    }
    if (EnterStyledOperatorName(editor, limits, cursor, state)) return;
    TextString name;
    ReadLatexNameText(cursor.at, &name, GetLatexTextMathClosing(state));
    if (!limits) SkipOperatorNameLimits(cursor.at);
    if (name.GetLength() > 0)
        EnterLatexFunction(editor, name.GetText(), name.GetLength(), limits, cursor, state);
    else if (limits)
        // An empty name with limits (\operatorname*{}_x): the limits of an empty base.
        ReadLatexOperatorLimits(editor, editor.document.selection.end, true, cursor, state);
}

// \binom, \dbinom, \tbinom: parentheses around a fraction without a line.
void EnterBinomial(Editor &editor, char kind, LatexCursor &cursor, const LatexParseState &state)
{
    const bool small = IsLatexFractionSmall(state, kind);
    bool fence = editor.InsertFence('(', ')', 0, 1);
    bool fraction = editor.InsertFraction(kFractionVertical, small, true);
    ReadLatexFractionParts(editor, fraction, kind, small, cursor, state);
    if (fence) LeaveLatexStructure(editor);
}

// The writer's doubled delimiters of the white brackets after \left or \right ("\left[\!\left["): one
// delimiter of one bracket. A doubled closing only closes a bracket a white or null delimiter opened.
bool ReadLatexDoubledDelimiter(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    constexpr struct
    {
        const char *text;
        uint32_t codePoint;
        uint8_t prefix;
    } kDoubled[] = {
        {"[\\!\\left[", 0x27E6, kLatexOpeningPrefix},       {"\\langle\\!\\left\\langle", 0x27EA, kLatexOpeningPrefix},
        {".\\left.", '.', kLatexOpeningPrefix},              {"]\\!\\right]", 0x27E7, kLatexClosingPrefix},
        {"\\rangle\\!\\right\\rangle", 0x27EB, kLatexClosingPrefix}, {".\\right.", '.', kLatexClosingPrefix},
    };
    if (state.delimiterPrefix == kLatexClosingPrefix)
    {
        const auto *bracket = static_cast<const BracketNode *>(GetLatexCaretStructure(editor, kBracketKind));
        if (bracket == nullptr || (bracket->left != 0 && bracket->left != 0x27E6 && bracket->left != 0x27EA))
            return false;
    }
    const char *at = cursor.at;
    SkipLatexArgumentBlanks(at);
    for (const auto &doubled : kDoubled)
    {
        const size_t length = std::strlen(doubled.text);
        if (doubled.prefix != state.delimiterPrefix || std::strncmp(at, doubled.text, length) != 0) continue;
        if (IsAsciiLetterByte(doubled.text[length - 1]) && IsAsciiLetterByte(at[length])) continue;
        cursor.at = at + length;
        (void)TypeLatexCharacter(editor, doubled.codePoint, state);
        return true;
    }
    return false;
}

// \overset whose label is an accent over nothing that has a wide mark (the writer's \overset{\check{}}{x}):
// that wide mark over the base.
bool ReadLatexOverWideMark(Editor &editor, LatexCursor &cursor, const LatexParseState &state)
{
    constexpr struct
    {
        const char *label;
        uint32_t type;
    } kAccentLabels[] = {{"{\\check{}}", kWideMarkCheck}, {"{\\breve{}}", kWideMarkSmile}};
    const char *at = cursor.at;
    SkipLatexArgumentBlanks(at);
    for (const auto &accent : kAccentLabels)
    {
        const size_t length = std::strlen(accent.label);
        if (std::strncmp(at, accent.label, length) != 0) continue;
        cursor.at = at + length;
        ReadSingleArgument(editor, editor.InsertWideMark(accent.type, false, false), cursor, state);
        return true;
    }
    return false;
}

// \overset and \underset: the label first, then the base.
// \underset whose label is the sign of a mark below (the writer's \underset{.}{x}): the mark, pending
// for the first character of the argument after it.
bool ReadLatexUnderMarkSign(LatexCursor &cursor, LatexParseState &state)
{
    const char *at = cursor.at;
    SkipLatexArgumentBlanks(at);
    if (*at != '{') return false;
    for (const MarkCommand &mark : kUnderMarkSigns)
    {
        const size_t length = std::strlen(mark.name);
        if (std::strncmp(at + 1, mark.name, length) != 0 || at[1 + length] != '}') continue;
        cursor.at = at + 2 + length;
        AddPendingMark(cursor, state, mark.codePoint);
        return true;
    }
    return false;
}

void EnterLabelledStack(Editor &editor, bool under, LatexCursor &cursor, const LatexParseState &state)
{
    bool inserted = editor.InsertStack(under, !under);
    LatexParseState child;
    InheritLatexState(state, &child);
    LatexParseState label;
    InheritLatexState(child, &label);
    EnterLatexScriptSlot(&label);
    if (inserted) (void)editor.MoveToNextField(false);
    (void)ParseLatexItem(editor, cursor, label);
    if (inserted) (void)editor.MoveToNextField(true);
    (void)ParseLatexItem(editor, cursor, child);
    if (inserted) JoinLatexOperatorNameGroup(editor);
    if (inserted) LeaveLatexStructure(editor);
}

// amsmath's arrows set with a thick space (\;) on each side, and the arrow each sets.
struct ThickSpacedArrow
{
    const char *name;
    const char *arrow;
};
constexpr ThickSpacedArrow kThickSpacedArrows[] = {
    {"implies", "Longrightarrow"}, {"impliedby", "Longleftarrow"}, {"iff", "Longleftrightarrow"}};

const char *FindThickSpacedArrow(const LatexName &name)
{
    for (const ThickSpacedArrow &entry : kThickSpacedArrows)
    {
        if (IsLatexName(name, entry.name)) return entry.arrow;
    }
    return nullptr;
}

// The character of TeX's thick space \; in the name table.
constexpr uint32_t kLatexThickSpace = 0xEE51;

// amsmath's and mathtools' extensible arrows. Those of one line are the arrow structure, which
// stretches under its labels: \xrightarrow[below]{above} has the label above and the one below; the
// double ones are read as \underset{below}{\overset{above}{\Longrightarrow}} is, the label above in
// the inner stack.
constexpr NamedCommand kExtensibleArrows[] = {
    {"xrightarrow", 0x27F6},     {"xleftarrow", 0x27F5},     {"xleftrightarrow", 0x27F7}, {"xmapsto", 0x27FC},
    {"xRightarrow", 0x27F9},     {"xLeftarrow", 0x27F8},     {"xLeftrightarrow", 0x27FA},
};

// The charms at the ends of the one-line arrow that draws the long arrow; false for the others.
bool GetExtensibleArrowCharms(uint32_t arrow, uint32_t *left, uint32_t *right)
{
    *left = *right = 0;
    switch (arrow)
    {
    case 0x27F6: *right = 'rarw'; return true;
    case 0x27F5: *left = 'larw'; return true;
    case 0x27F7: *left = 'larw'; *right = 'rarw'; return true;
    case 0x27FC: *left = 'barr'; *right = 'rarw'; return true;
    default: return false;
    }
}

// The labels of a one-line arrow just inserted: "[below]" then "{above}".
void ReadExtensibleArrowLabels(Editor &editor, ArrowNode *arrow, LatexCursor &cursor, LatexParseState &state)
{
    if (GroupNode *lower = arrow->GetLowerLabel())
    {
        ReadLatexOptionalArgument(editor, lower, cursor, state);
        SkipLatexArgumentBlanks(cursor.at);
    }
    // The label item may have left the arrow: its groups are then not touched again.
    if (FindLatexCaretAncestor(editor, arrow, kArrowKind) == nullptr && GetLatexCaretStructure(editor) != arrow) return;
    PutLatexCaretAtStart(editor, arrow->GetUpperLabel());
    LatexParseState label;
    InheritLatexState(state, &label);
    EnterLatexScriptSlot(&label);
    (void)ReadChildItem(editor, cursor, label);
    LeaveLatexStructuresThrough(editor, arrow);
}

void EnterExtensibleArrow(Editor &editor, uint32_t arrow, LatexCursor &cursor, LatexParseState &state)
{
    uint32_t left = 0;
    uint32_t right = 0;
    if (GetExtensibleArrowCharms(arrow, &left, &right))
    {
        const uint32_t kind = kArrowPartLong;
        const uint8_t leftCount = left != 0 ? 1 : 0;
        const uint8_t rightCount = right != 0 ? 1 : 0;
        ArrowPartLists lists;
        lists.kinds = &kind;
        lists.leftCounts = &leftCount;
        lists.rightCounts = &rightCount;
        lists.leftItems = &left;
        lists.rightItems = &right;
        const bool below = *cursor.at == '[';
        if (editor.InsertArrow(lists, 0, below ? 0 : -1))
        {
            if (auto *node = static_cast<ArrowNode *>(GetLatexCaretStructure(editor, kArrowKind)))
            {
                ReadExtensibleArrowLabels(editor, node, cursor, state);
                return;
            }
        }
    }
    bool outer = false;
    if (*cursor.at == '[')
    {
        ++cursor.at;
        outer = editor.InsertStack(true, false);
        if (outer) (void)editor.MoveToNextField(false);
        LatexParseState argument;
        InheritLatexState(state, &argument);
        EnterLatexScriptSlot(&argument);
        argument.optionalArgument = true;
        (void)ParseLatexGroup(editor, cursor, argument);
        if (outer) (void)editor.MoveToNextField(true);
    }
    const bool inner = editor.InsertStack(false, true);
    if (inner) (void)editor.MoveToNextField(false);
    LatexParseState label;
    InheritLatexState(state, &label);
    EnterLatexScriptSlot(&label);
    (void)ReadChildItem(editor, cursor, label);
    if (inner) (void)editor.MoveToNextField(true);
    TypeLatexSymbol(editor, arrow, cursor, state);
    if (inner) LeaveLatexStructure(editor);
    if (outer) LeaveLatexStructure(editor);
}

// amsmath's moduli: \bmod the name "mod"; \mod{n} a quad, the name, 6 mu and n; \pmod{n} a quad and
// "(mod n)" in a bracket; \pod{n} a quad and "(n)".
void EnterModulus(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state)
{
    if (IsLatexName(name, "bmod"))
    {
        EnterLatexFunction(editor, "mod", 3, false, cursor, state);
        return;
    }
    (void)editor.InsertSpace(18.0F);
    const bool bracket = !IsLatexName(name, "mod");
    const bool inserted = bracket && editor.InsertFence('(', ')', 0, 1);
    if (!IsLatexName(name, "pod"))
    {
        EnterLatexFunction(editor, "mod", 3, false, cursor, state);
        (void)editor.InsertSpace(6.0F);
    }
    ReadSingleArgument(editor, inserted, cursor, state);
}

// \over, \atop, \choose: what the group holds so far becomes the numerator; the rest of the group
// fills the denominator and the group's end leaves the structures.
void EnterInfixFraction(Editor &editor, bool choose, bool atop, LatexParseState &state)
{
    const CaretPosition end = editor.document.selection.end;
    if (!SelectLatexGroupContent(editor, state.groupStart)) return;
    int32_t opened = 0;
    if (choose && editor.InsertFence('(', ')', 0, 1))
    {
        ++opened;
        // The moved content, now the bracket's body, becomes the numerator.
        MathNode *body = GetLatexCaretGroup(editor);
        if (body != nullptr && body->GetFirstMathSubnode() != nullptr)
            editor.SetSelection({body->GetFirstMathSubnode(), 0}, editor.document.selection.end);
    }
    // TeX sets the fraction in the style the group began in; a switch in the numerator is the numerator's.
    LatexParseState group;
    InheritLatexState(state, &group);
    group.textStyle = (state.groupStyle & 1) != 0;
    group.scriptStyle = uint8_t(state.groupStyle >> 1);
    if (!editor.InsertFraction(kFractionVertical, IsLatexFractionSmall(group, 'f'), atop || choose))
    {
        if (opened == 0) editor.SetSelection(end, end);
        if (opened == 0) return;
    }
    else
    {
        ++opened;
        SelectNextLatexSlotGroup(editor);
    }
    // Added to what the group already holds, so that a second infix fraction still ends the first.
    state.pendingLeaves = uint8_t(std::min(255, state.pendingLeaves + opened));
}

// \of: from a radical's degree into its radicand, read with the state itself.
void EnterRadicand(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    auto *radical = static_cast<RadicalNode *>(GetLatexCaretStructure(editor, kRadicalKind));
    if (radical == nullptr || GetLatexCaretGroup(editor) != radical->GetDegree()) return;
    (void)editor.MoveToNextField(false);
    (void)ParseLatexItem(editor, cursor, state);
    LeaveLatexStructure(editor);
}

// \enclose{notation}: strikes and long division take one item, the circle and square (or box, as
// the writer names it) enclose the next character; other notations do nothing.
void EnterEnclosure(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    TextString notation;
    ReadLatexBracedText(cursor.at, &notation);
    const char *text = notation.GetText();
    if (std::strcmp(text, "horizontalstrike") == 0)
        ReadSingleArgument(editor, editor.InsertStrike(kStrikeHorizontal), cursor, state);
    else if (std::strcmp(text, "longdiv") == 0)
        ReadSingleArgument(editor, editor.InsertLongDivision(false), cursor, state);
    else if (std::strcmp(text, "circle") == 0)
        AddPendingMark(cursor, state, 0x20DD);
    else if (std::strcmp(text, "square") == 0 || std::strcmp(text, "box") == 0)
        AddPendingMark(cursor, state, 0x20DE);
}

// A space of the width in mu, cut to the -18 to 72 mu a space keeps; a cut width is told.
void InsertLatexSpace(Editor &editor, LatexCursor &cursor, float width)
{
    const float kept = std::clamp(width, kMinLatexSpace, kMaxLatexSpace);
    if (kept != width) cursor.layoutLeftOut |= kLatexLeftOutSpaceWidths;
    (void)editor.InsertSpace(kept);
}

// \mskip and \mkern: a space of the number's width in mu.
void EnterMathSpace(Editor &editor, LatexCursor &cursor)
{
    float width = ReadLatexNumber(cursor.at);
    if (cursor.at[0] == 'm' && cursor.at[1] == 'u') cursor.at += 2;
    InsertLatexSpace(editor, cursor, width);
}

// \text: one item in text mode, then the mode before. Marks pending in math decorate the first
// character the argument types (\hat{\text{a}}); when it types none they stay pending.
// The rows of the caret's group.
int32_t CountLatexCaretGroupRows(const Editor &editor)
{
    const MathNode *group = GetLatexCaretGroup(editor);
    int32_t rows = 0;
    for (const MathNode *node = group != nullptr ? group->GetFirstMathSubnode() : nullptr; node != nullptr;
         node = node->GetNextMathNode())
    {
        if (node->GetKind() == kRowBeginKind) ++rows;
    }
    return rows;
}

// The state of a text argument read in the edit mode: of the style (a math style command does not reach
// into the text: \mathtt{\text{a}} is set in the text font), in math taking the marks pending before it.
void BeginLatexText(uint32_t mode, uint32_t style, LatexParseState &state, LatexParseState *child)
{
    InheritLatexState(state, child);
    child->textArgument = true;
    child->withinInlineMath = false;
    child->mathMode = mode;
    child->style = style;
    child->boldMath = false;
    if (mode != kEditModeText) MoveMarks(&state.pendingMarks, &child->runMarks);
}

void EnterText(Editor &editor, LatexCursor &cursor, LatexParseState &state, uint32_t style)
{
    SkipLatexArgumentBlanks(cursor.at);
    uint32_t mode = editor.GetEditMode();
    editor.SetEditMode(kEditModeText);
    LatexParseState child;
    BeginLatexText(mode, style, state, &child);
    (void)ParseLatexItem(editor, cursor, child);
    editor.SetEditMode(mode);
    // The writer's pieces of one text (\text{5}\,\text{kg}) read as that text.
    while (mode != kEditModeText && ReadLatexTextJoints(editor, cursor, state, &child.style))
    {
        SkipLatexArgumentBlanks(cursor.at);
        editor.SetEditMode(kEditModeText);
        (void)ParseLatexItem(editor, cursor, child);
        editor.SetEditMode(mode);
    }
    MoveMarks(&child.runMarks, &state.pendingMarks);
}

// The writer's bold italic text, \boldsymbol{\mathit{..}} exactly: text in bold italic written as math.
bool ReadBoldItalicMathText(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state)
{
    constexpr char kArgument[] = "{\\mathit{";
    constexpr size_t kArgumentLength = sizeof(kArgument) - 1;
    const uint32_t mode = editor.GetEditMode();
    if (mode == kEditModeText || !IsLatexName(name, "boldsymbol") || std::strncmp(cursor.at, kArgument, kArgumentLength) != 0)
        return false;
    cursor.at += kArgumentLength;
    editor.SetEditMode(kEditModeText);
    LatexParseState child;
    BeginLatexText(mode, 'bitl', state, &child);
    ReadLatexMathFormText(editor, cursor, child);
    editor.SetEditMode(mode);
    SkipLatexBlanks(cursor.at, kLatexMathBlank);
    if (*cursor.at == '}') ++cursor.at;
    MoveMarks(&child.runMarks, &state.pendingMarks);
    return true;
}

// Whether a row or a cell begins between the position and the caret: what was read since then
// spans rows or cells.
bool OpensLatexCells(const LatexPosition &from, const Editor &editor)
{
    const DocumentNode *anchor = from.anchor.Get();
    for (const MathNode *node = editor.document.selection.end.node; node != nullptr && node != anchor;
         node = node->GetPreviousMathNode())
    {
        if (node->GetKind() == kRowBeginKind || node->GetKind() == kAlignmentMarkKind) return true;
    }
    return false;
}

// The phantoms wrap what their item inserted; an item that inserted nothing makes none, nor does an
// overlap's that spans rows or cells (its content stays, as TeX's box of them would show it). A text
// argument is read as \text's.
void EnterPhantom(Editor &editor, uint32_t type, LatexCursor &cursor, const LatexParseState &state,
                  bool text = false)
{
    const LatexPosition start = CaptureLatexPosition(editor.document.selection.start);
    LatexParseState child;
    InheritLatexState(state, &child);
    child.phantomGroup = GetLatexCaretGroup(editor);
    if (text)
        EnterText(editor, cursor, child, 0);
    else
        (void)ParseLatexItem(editor, cursor, child);
    if (IsDrawnPhantom(type) && OpensLatexCells(start, editor)) return;
    const CaretPosition end = editor.document.selection.end;
    if (!SelectLatexGroupContent(editor, start)) return;
    const CaretPosition from = editor.document.selection.start;
    if (from.node == end.node && from.index == end.index) return;
    if (!editor.InsertPhantom(type)) editor.SetSelection(end, end);
}

// Whether the braced argument at the text opens with math ("{$x$}", "{{$x$}}").
bool OpensWithLatexMath(const char *at)
{
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at != '{') return false;
    while (*at == '{')
    {
        ++at;
        SkipLatexBlanks(at, kLatexMathBlank);
    }
    return *at == '$';
}

// \rlap and \llap set their argument in a text box: one that opens with math is read as text (its
// math as math), any other as math.
void EnterBoxOverlap(Editor &editor, uint32_t type, LatexCursor &cursor, const LatexParseState &state)
{
    EnterPhantom(editor, type, cursor, state, OpensWithLatexMath(cursor.at));
}

// A command the reader does not know stays visible: a name of letters becomes an upright function
// name, its arguments following as ordinary items; an escaped special character (\$, \_) is
// that character and \: the medium space. Other one-byte names (math shifts, \/, \-) set no
// character in TeX either.
LatexCommandResult EnterUnknownCommand(Editor &editor, const LatexName &name, LatexCursor &cursor,
                                       LatexParseState &state)
{
    if (IsLatexName(name, "$"))
    {
        (void)TypeLatexCharacter(editor, '$', state);
        return LatexCommandResult::kItem;
    }
    if (IsLatexName(name, ":"))
    {
        // LaTeX's other name of the medium space \>.
        (void)TypeLatexCharacter(editor, 0x205F, state);
        return LatexCommandResult::kItem;
    }
    if (IsLatexName(name, "_"))
    {
        // Typed in math, "_" would open a subscript: it is typed as text, plain as the writer's \_ reads
        // (a math style around it is no text style).
        const uint32_t mode = editor.GetEditMode();
        const uint32_t style = state.style;
        if (mode != kEditModeText) state.style = 0;
        editor.SetEditMode(kEditModeText);
        (void)TypeLatexCharacter(editor, '_', state);
        editor.SetEditMode(mode);
        state.style = style;
        return LatexCommandResult::kItem;
    }
    if (name.length == 1 && !IsAsciiLetterByte(name.text[0])) return LatexCommandResult::kUnknown;
    if (IsUndrawnLatexCommand(name)) cursor.layoutLeftOut |= kLatexLeftOutUndrawnCommands;
    EnterLatexFunction(editor, name.text, name.length, false, cursor, state);
    return LatexCommandResult::kItem;
}

// A command's reader: the command's arguments read and its structure built at the caret.
using NamedCommandReader = LatexCommandResult (*)(Editor &, const LatexName &, LatexCursor &, LatexParseState &);

// A command of one name and its reader.
struct NamedCommandEntry
{
    const char *name;
    NamedCommandReader read;
};

// A family of commands whose names a table of its own holds: true with the result when the name is one of
// them.
using CommandFamilyReader = bool (*)(Editor &, const LatexName &, LatexCursor &, LatexParseState &,
                                     LatexCommandResult *);

constexpr LatexCommandResult kReadItem = LatexCommandResult::kItem;

LatexCommandResult ReadMathOperator(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    return EnterMathOperator(editor, cursor, state) ? kReadItem : LatexCommandResult::kGroupEnd;
}

LatexCommandResult ReadColon(Editor &editor, const LatexName &, LatexCursor &, LatexParseState &state)
{
    EnterPunctuationColon(editor, state);
    return kReadItem;
}

LatexCommandResult ReadOperatorName(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state)
{
    EnterOperatorName(editor, cursor, state, name.length > 12);
    return kReadItem;
}

LatexCommandResult ReadUnderline(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    ReadSingleArgument(editor, editor.InsertWideMark(kWideMarkLine, true, false), cursor, state);
    return kReadItem;
}

LatexCommandResult ReadNegation(Editor &, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    AddPendingMark(cursor, state, 0x0338);
    return kReadItem;
}

// \dfrac, \tfrac and \cfrac, which sets its parts in display style as \dfrac does.
LatexCommandResult ReadSizedFraction(Editor &editor, const LatexName &name, LatexCursor &cursor,
                                     LatexParseState &state)
{
    const char kind = name.text[0] == 't' ? 't' : 'd';
    const bool small = IsLatexFractionSmall(state, kind);
    bool inserted = editor.InsertFraction(kFractionVertical, small, false);
    ReadLatexFractionParts(editor, inserted, kind, small, cursor, state);
    return kReadItem;
}

LatexCommandResult ReadBinomial(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state)
{
    EnterBinomial(editor, name.text[0] == 'b' ? 'f' : name.text[0], cursor, state);
    return kReadItem;
}

LatexCommandResult ReadLabelledStack(Editor &editor, const LatexName &name, LatexCursor &cursor,
                                     LatexParseState &state)
{
    const bool under = name.text[0] == 'u';
    if (under && ReadLatexUnderMarkSign(cursor, state)) return kReadItem;
    if (!under && ReadLatexOverWideMark(editor, cursor, state)) return kReadItem;
    EnterLabelledStack(editor, under, cursor, state);
    return kReadItem;
}

LatexCommandResult ReadInfixFraction(Editor &editor, const LatexName &name, LatexCursor &, LatexParseState &state)
{
    EnterInfixFraction(editor, name.text[0] == 'c', name.text[0] == 'a', state);
    return kReadItem;
}

LatexCommandResult ReadRoot(Editor &editor, const LatexName &, LatexCursor &, LatexParseState &)
{
    (void)editor.InsertRadical(true, nullptr);
    return kReadItem;
}

LatexCommandResult ReadRadicand(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    EnterRadicand(editor, cursor, state);
    return kReadItem;
}

LatexCommandResult ReadNorm(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    ReadSingleArgument(editor, editor.InsertFence(0x2016, 0x2016, 0, 1), cursor, state);
    return kReadItem;
}

LatexCommandResult ReadSubstack(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    LatexParseState child;
    InheritLatexState(state, &child);
    child.rowBreaks = true;
    (void)ParseLatexItem(editor, cursor, child);
    // TeX centres the rows; in a slot (a limit, a script) they are the slot's alignment.
    if (GetLatexCaretStructure(editor) != nullptr && CountLatexCaretGroupRows(editor) >= 2)
        AlignLatexCaretGroup(editor, kAlignCentre);
    return kReadItem;
}

LatexCommandResult ReadBoxed(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    LatexParseState body;
    InheritLatexState(state, &body);
    EnterLatexDisplaySlot(&body);
    ReadSingleArgument(editor, editor.InsertBox(kBoxFull), cursor, body);
    return kReadItem;
}

// A box round text: its argument is \text's, "$..$" in it math.
LatexCommandResult ReadTextBox(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    const bool inserted = editor.InsertBox(kBoxFull);
    EnterText(editor, cursor, state, 0);
    if (inserted) LeaveLatexStructure(editor);
    return kReadItem;
}

LatexCommandResult ReadEnclosure(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    EnterEnclosure(editor, cursor, state);
    return kReadItem;
}

LatexCommandResult ReadUnicode(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    uint32_t codePoint = ReadLatexBracedCodePoint(cursor.at);
    // Surrogates are no characters: UTF-8 cannot hold them.
    bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint >= 32 && codePoint <= 0x10FFFF && !surrogate) (void)TypeLatexCharacter(editor, codePoint, state);
    return kReadItem;
}

LatexCommandResult ReadCharCode(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    uint32_t code = ReadLatexCharCode(cursor.at);
    if (code >= 32 && code <= 126) (void)TypeLatexCharacter(editor, code, state);
    return kReadItem;
}

// TeX's own row end: in environments, matrices and \substack the row break "\\" is.
LatexCommandResult ReadRowEnd(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    BreakLatexRow(editor, cursor, state);
    return kReadItem;
}

LatexCommandResult ReadMathSpace(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &)
{
    EnterMathSpace(editor, cursor);
    return kReadItem;
}

LatexCommandResult ReadText(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    EnterText(editor, cursor, state, 0);
    return kReadItem;
}

// \intertext and \shortintertext: words between aligned rows are a row of their own; elsewhere text where
// they stand.
LatexCommandResult ReadInterText(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    const bool row = BeginLatexInterText(editor, cursor, state);
    EnterText(editor, cursor, state, 0);
    if (row) EndLatexInterText(editor, cursor, state);
    return kReadItem;
}

// \textbf, \textit, \emph, \texttt ..: \text in the style the command gives the text around it (in math upright).
LatexCommandResult ReadStyledText(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state)
{
    const bool inText = editor.GetEditMode() == kEditModeText && state.style != 0;
    EnterText(editor, cursor, state, ApplyLatexTextStyleCommand(name, inText ? state.style : 'uprt'));
    return kReadItem;
}

// \displaystyle and the small styles; the script styles are small as the text style is.
LatexCommandResult ReadStyleSwitch(Editor &, const LatexName &name, LatexCursor &, LatexParseState &state)
{
    state.textStyle = name.text[0] != 'd';
    state.scriptStyle = uint8_t(name.text[0] != 's' ? 0 : name.text[7] == 'c' ? 2 : 1);
    return kReadItem;
}

// The writer's spanned block of rows, or the box of a spanned row (its content stands in the row);
// any other \rlap is a right overlap of its argument.
LatexCommandResult ReadRightOverlap(Editor &editor, const LatexName &name, LatexCursor &cursor,
                                    LatexParseState &state)
{
    if (EnterLatexSpannedBlock(editor, name, cursor, state)) return kReadItem;
    if (name.text != state.spanRow)
    {
        EnterBoxOverlap(editor, kPhantomRightOverlap, cursor, state);
        return kReadItem;
    }
    (void)SkipLatexLayoutCommand(name, cursor.at, &cursor.layoutLeftOut);
    return LatexCommandResult::kUnknown;
}

LatexCommandResult ReadLeftOverlap(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    EnterBoxOverlap(editor, kPhantomLeftOverlap, cursor, state);
    return kReadItem;
}

LatexCommandResult ReadBegin(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    (void)BeginLatexEnvironment(editor, cursor, state);
    return kReadItem;
}

LatexCommandResult ReadEnd(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    return EndLatexEnvironment(editor, cursor, state) ? kReadItem : LatexCommandResult::kGroupEnd;
}

LatexCommandResult ReadModulus(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state)
{
    EnterModulus(editor, name, cursor, state);
    return kReadItem;
}

LatexCommandResult ReadDotsIntegral(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    TypeLatexSymbol(editor, kDotsIntegralCodePoint, cursor, state);
    return kReadItem;
}

LatexCommandResult ReadSmallIntegral(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    TypeLatexSmallIntegral(editor, cursor, state);
    return kReadItem;
}

LatexCommandResult ReadGeneralFraction(Editor &editor, const LatexName &, LatexCursor &cursor, LatexParseState &state)
{
    EnterLatexGeneralFraction(editor, cursor, state);
    return kReadItem;
}

// The commands read by their own names.
constexpr NamedCommandEntry kNamedCommandReaders[] = {
    {"mathop", ReadMathOperator},
    {"colon", ReadColon},
    {"operatorname", ReadOperatorName},
    {"operatornamewithlimits", ReadOperatorName},
    {"underline", ReadUnderline},
    {"not", ReadNegation},
    {"dfrac", ReadSizedFraction},
    {"tfrac", ReadSizedFraction},
    {"cfrac", ReadSizedFraction},
    {"binom", ReadBinomial},
    {"dbinom", ReadBinomial},
    {"tbinom", ReadBinomial},
    {"overset", ReadLabelledStack},
    {"underset", ReadLabelledStack},
    {"over", ReadInfixFraction},
    {"atop", ReadInfixFraction},
    {"choose", ReadInfixFraction},
    {"root", ReadRoot},
    {"of", ReadRadicand},
    {"norm", ReadNorm},
    {"substack", ReadSubstack},
    {"boxed", ReadBoxed},
    {"fbox", ReadTextBox},
    {"enclose", ReadEnclosure},
    {"unicode", ReadUnicode},
    {"char", ReadCharCode},
    {"cr", ReadRowEnd},
    {"mskip", ReadMathSpace},
    {"mkern", ReadMathSpace},
    {"text", ReadText},
    {"intertext", ReadInterText},
    {"shortintertext", ReadInterText},
    {"textbf", ReadStyledText},
    {"textmd", ReadStyledText},
    {"textit", ReadStyledText},
    {"textsl", ReadStyledText},
    {"emph", ReadStyledText},
    {"textup", ReadStyledText},
    {"texttt", ReadStyledText},
    {"textrm", ReadStyledText},
    {"textsf", ReadStyledText},
    {"textnormal", ReadStyledText},
    {"displaystyle", ReadStyleSwitch},
    {"textstyle", ReadStyleSwitch},
    {"scriptstyle", ReadStyleSwitch},
    {"scriptscriptstyle", ReadStyleSwitch},
    {"rlap", ReadRightOverlap},
    {"llap", ReadLeftOverlap},
    {"begin", ReadBegin},
    {"end", ReadEnd},
    {"bmod", ReadModulus},
    {"mod", ReadModulus},
    {"pmod", ReadModulus},
    {"pod", ReadModulus},
    {"idotsint", ReadDotsIntegral},
    {"smallint", ReadSmallIntegral},
    {"genfrac", ReadGeneralFraction},
};

bool ReadStyledItem(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state,
                    LatexCommandResult *result)
{
    const uint32_t style = GetLatexStyleCommand(name);
    const uint32_t role = style == 0 ? FindNamedCommand(kClassCommands, name) : 0;
    if (style == 0 && role == 0) return false;
    *result = ReadWrappedItem(editor, cursor, state, style, role) ? kReadItem : LatexCommandResult::kGroupEnd;
    return true;
}

bool ReadStandardFunction(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state,
                          LatexCommandResult *result)
{
    const StandardFunctionName *function = FindStandardFunctionName(name.text, name.length);
    if (function == nullptr && EnterLatexNamedOperator(editor, name, cursor, state))
    {
        *result = kReadItem;
        return true;
    }
    if (function == nullptr) return false;
    EnterLatexFunction(editor, name.text, name.length, function->limits, cursor, state);
    *result = kReadItem;
    return true;
}

bool ReadMark(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state,
              LatexCommandResult *result)
{
    if (uint32_t type = GetLatexOverMarkCommand(name))
        ReadSingleArgument(editor, editor.InsertWideMark(type, false, false), cursor, state);
    else if (uint32_t mark = FindLatexAccent(name))
        AddAccentMark(editor, cursor, state, mark);
    else if (uint32_t textMark = GetLatexTextAccentMark(name))
    {
        // A text accent in math is the math accent of its mark (\"o as \ddot{o}); one math has no accent for
        // accents its letter as text does (\k{e} is ę).
        if (IsLatexMathAccentMark(textMark))
            AddAccentMark(editor, cursor, state, textMark);
        else
            (void)ReadLatexTextAccent(editor, name, cursor, state);
    }
    else
        return false;
    *result = kReadItem;
    return true;
}

// amsmath's \implies, \impliedby and \iff: the long arrow with a thick space on each side.
bool ReadThickSpacedArrow(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state,
                          LatexCommandResult *result)
{
    const char *arrow = FindThickSpacedArrow(name);
    if (arrow == nullptr) return false;
    TypeLatexSymbol(editor, kLatexThickSpace, cursor, state);
    const BackslashCommand *command = FindBackslashCommand(arrow, int32_t(std::strlen(arrow)));
    if (command != nullptr) TypeLatexSymbol(editor, command->codePoint, cursor, state);
    TypeLatexSymbol(editor, kLatexThickSpace, cursor, state);
    *result = kReadItem;
    return true;
}

bool ReadWrapper(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state,
                 LatexCommandResult *result)
{
    if (uint32_t type = FindNamedCommand(kStrikeCommands, name))
        ReadSingleArgument(editor, editor.InsertStrike(type), cursor, state);
    else if (uint32_t phantom = FindNamedCommand(kPhantomCommands, name))
    {
        if (name.text == state.spanWidth || name.text == state.scriptPad)
            ReadLatexBalancedText(cursor.at, nullptr);
        else
            EnterPhantom(editor, phantom, cursor, state);
    }
    else if (uint32_t overlap = FindNamedCommand(kOverlapCommands, name))
        EnterPhantom(editor, overlap, cursor, state);
    else
        return false;
    *result = kReadItem;
    return true;
}

// The old font switches set the style for the rest of the group, as in TeX: {\rm d}x. \boldmath and
// \unboldmath set bold math so in math, and in a text for the text's math.
bool ReadFontSwitch(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state,
                    LatexCommandResult *result)
{
    const uint32_t style = GetLatexFontSwitch(name);
    const int32_t version = style == 0 ? GetLatexMathVersion(name) : -1;
    if (style == 0 && version < 0) return false;
    const uint32_t math = version > 0 ? kLatexBoldMathStyle : 0;
    const bool text = editor.GetEditMode() == kEditModeText;
    if (version < 0 && style == kLatexUnchangedStyle)
    {
        // \sl slants text as \textsl does; math keeps its style, as LaTeX sets it there.
        if (text) state.style = 'ital';
    }
    else if (version < 0)
    {
        bool boldLost = false;
        state.style = text ? style : CombineLatexStyles(state.style, state.boldMath, style, &boldLost);
        if (boldLost) cursor.layoutLeftOut |= kLatexLeftOutBold;
    }
    else if (text)
        state.textMathStyle = math;
    else if ((version > 0) != state.boldMath)
    {
        bool boldLost = false;
        state.style = SwitchLatexBoldMath(state.style, version > 0, &boldLost);
        state.boldMath = version > 0;
        if (boldLost) cursor.layoutLeftOut |= kLatexLeftOutBold;
    }
    *result = LatexCommandResult::kUnknown;
    return true;
}

bool ReadDelimiterPrefix(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state,
                         LatexCommandResult *result)
{
    const uint8_t prefix = GetLatexDelimiterPrefix(name);
    if (prefix == 0) return false;
    state.delimiterPrefix = prefix;
    if (IsLatexName(name, "left") || IsLatexName(name, "right")) (void)ReadLatexDoubledDelimiter(editor, cursor, state);
    *result = kReadItem;
    return true;
}

bool ReadExtensibleArrow(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state,
                         LatexCommandResult *result)
{
    const uint32_t arrow = FindNamedCommand(kExtensibleArrows, name);
    if (arrow == 0) return false;
    EnterExtensibleArrow(editor, arrow, cursor, state);
    *result = kReadItem;
    return true;
}

bool ReadSpace(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state,
               LatexCommandResult *result)
{
    if (uint32_t space = FindNamedCommand(kNamedSpaces, name))
    {
        TypeLatexSymbol(editor, space, cursor, state);
        *result = kReadItem;
        return true;
    }
    if (!IsLatexLengthSpace(name)) return false;
    float width = 0.0F;
    *result = LatexCommandResult::kUnknown;
    if (!ReadLatexSpaceLength(name, cursor.at, &width, GetLatexTextMathClosing(state))) return true;
    InsertLatexSpace(editor, cursor, width);
    *result = kReadItem;
    return true;
}

// Layout and numbering add nothing; the item after them counts in their place.
bool ReadLayout(Editor &, const LatexName &name, LatexCursor &cursor, LatexParseState &, LatexCommandResult *result)
{
    if (!SkipLatexLayoutCommand(name, cursor.at, &cursor.layoutLeftOut)) return false;
    *result = LatexCommandResult::kUnknown;
    return true;
}

// A negated relation amssymb names and the name table lacks (\nleqslant): the relation under a negation.
bool ReadNegatedRelation(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state,
                         LatexCommandResult *result)
{
    const char *relation = FindLatexNegatedRelation(name);
    const BackslashCommand *command = relation != nullptr ? FindBackslashCommand(relation, int32_t(std::strlen(relation))) : nullptr;
    if (command == nullptr) return false;
    AddPendingMark(cursor, state, 0x0338);
    TypeLatexSymbol(editor, command->codePoint, cursor, state);
    *result = kReadItem;
    return true;
}

// A character LaTeX or amssymb names and the name table lacks (kNamedCharacters).
bool ReadNamedCharacter(Editor &editor, const LatexName &name, LatexCursor &, LatexParseState &state,
                        LatexCommandResult *result)
{
    const uint32_t codePoint = FindLatexNamedCharacter(name);
    if (codePoint == 0) return false;
    (void)TypeLatexCharacter(editor, codePoint, state);
    *result = kReadItem;
    return true;
}

// The families of commands, in the order their tables are asked.
constexpr CommandFamilyReader kCommandFamilies[] = {
    ReadStyledItem, ReadStandardFunction, ReadMark,   ReadThickSpacedArrow, ReadWrapper,
    ReadFontSwitch, ReadDelimiterPrefix,  ReadExtensibleArrow, ReadSpace, ReadLayout, ReadNamedCharacter,
    ReadNegatedRelation,
};

// Commands that take arguments or change the state, after the name table; the unknown ones kept visible.
LatexCommandResult DispatchNamedCommand(Editor &editor, const LatexName &name, LatexCursor &cursor,
                                        LatexParseState &state)
{
    for (const NamedCommandEntry &entry : kNamedCommandReaders)
    {
        if (IsLatexName(name, entry.name)) return entry.read(editor, name, cursor, state);
    }
    for (CommandFamilyReader family : kCommandFamilies)
    {
        LatexCommandResult result = kReadItem;
        if (family(editor, name, cursor, state, &result)) return result;
    }
    return EnterUnknownCommand(editor, name, cursor, state);
}

}  // namespace

bool TypeLatexFunctionName(Editor &editor, const char *text, int32_t length, uint32_t style)
{
    // Typed alone, a space of the name would be a space of the row: the first letter is typed, whole so
    // that a name past ASCII keeps valid UTF-8, and the spaces before it go into its run. A name of
    // spaces alone is a name all the same (\operatorname{\ }): a letter typed stands in for its run.
    int32_t lead = 0;
    uint32_t first = 0;
    int32_t firstSize = 0;
    for (; lead < length; lead += firstSize)
    {
        firstSize = std::min(DecodeUtf8(text + lead, &first), length - lead);
        if (firstSize <= 0 || FindOperatorNameSpace(first) == nullptr) break;
    }
    const bool blank = lead >= length;
    if (length <= 0 || (!blank && firstSize <= 0)) return false;
    editor.pendingRole = 'func';
    editor.SetStyleKey(style);
    if (!editor.TypeCharacter(blank ? 'x' : first, kTypeLiteral)) return false;
    CaretPosition end = editor.document.selection.end;
    if (end.node == nullptr || end.node->GetKind() != kSymbolRunKind) return false;
    auto *run = static_cast<SymbolRunNode *>(end.node);
    // The rest goes in at the caret, so bytes after it in the run stay after the name.
    TextString joined;
    int32_t at = std::clamp(end.index, 0, run->text.GetLength());
    int32_t letter = at;
    while (letter > 0 && (static_cast<unsigned char>(run->text[--letter]) & 0xC0) == 0x80) {}
    joined.SetTextMax(run->text.GetText(), letter);
    joined.AppendTextMax(text, lead);
    if (!blank)
    {
        joined.AppendTextMax(run->text.GetText() + letter, at - letter);
        joined.AppendTextMax(text + lead + firstSize, length - lead - firstSize);
    }
    joined.AppendText(run->text.GetText() + at);
    run->text.SetText(joined.GetText());
    CaretPosition after{run, blank ? letter + lead : at + length - firstSize};
    editor.SetSelection(after, after);
    editor.movingEnd = 0;
    return true;
}

LatexCommandResult DispatchLatexCommand(Editor &editor, const LatexName &command, LatexCursor &cursor,
                                        LatexParseState &state)
{
    if (command.length == 0) return LatexCommandResult::kItem;
    if (editor.GetEditMode() == kEditModeText && ReadLatexTextAccent(editor, command, cursor, state))
        return LatexCommandResult::kItem;
    if (editor.GetEditMode() != kEditModeText && ReadLatexTextFontLetters(editor, command, cursor, state))
        return LatexCommandResult::kItem;
    if (ReadBoldItalicMathText(editor, command, cursor, state)) return LatexCommandResult::kItem;
    const LatexName name = ResolveLatexAlias(command, cursor.at);
    if (IsLatexName(name, "\\"))
    {
        BreakLatexRow(editor, cursor, state);
        return LatexCommandResult::kItem;
    }
    if (const BackslashCommand *command = FindBackslashCommand(name.text, name.length))
    {
        // \mathrm{\Omega} is the ohm sign's copy.
        const bool ohm = command->codePoint == 0x03A9 && state.style == 'uprt';
        TypeLatexSymbol(editor, ohm ? 0x2126 : command->codePoint, cursor, state);
        return LatexCommandResult::kItem;
    }
    // The names the writer uses where the packages lack the table's (\triangleq, \blacksquare).
    if (uint32_t codePoint = FindWrittenLatexFormCodePoint(name.text, name.length))
    {
        TypeLatexSymbol(editor, codePoint, cursor, state);
        return LatexCommandResult::kItem;
    }
    return DispatchNamedCommand(editor, name, cursor, state);
}

}  // namespace oq
