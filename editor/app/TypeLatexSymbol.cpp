// Named symbols of the LaTeX reader: the character, then the arguments of the symbols whose
// structure typing opened (fraction, radicals, braces over and under, large operators, integrals).
#include "editor/app/LatexCaret.h"
#include "editor/app/LatexParser.h"
#include "editor/app/LatexReaders.h"
#include "editor/app/LatexTerms.h"

#include "editor/document/GroupNode.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/Editor.h"
#include "editor/structures/FractionNode.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/IterationNode.h"
#include "editor/structures/RadicalNode.h"
#include "editor/structures/WideMarkNode.h"
#include "editor/structures/WideMarkOutlines.h"

namespace oq {

namespace {

template <typename Structure>
Structure *FindCaretAncestor(const Editor &editor, const Structure *structure, uint32_t kind)
{
    return static_cast<Structure *>(FindLatexCaretAncestor(editor, structure, kind));
}

// \frac: numerator, next field, denominator; the fraction is small where TeX sets its parts smaller than
// the slot it stands in.
void ReadFractionArguments(Editor &editor, LatexCursor &cursor, const LatexParseState &state)
{
    const bool small = IsLatexFractionSmall(state, 'f');
    LatexParseState child;
    InheritLatexState(state, &child);
    EnterLatexFractionParts(state, 'f', small, &child);
    (void)ParseLatexItem(editor, cursor, child);
    (void)editor.MoveToNextField(false);
    (void)ParseLatexItem(editor, cursor, child);
    LeaveLatexStructure(editor);
    MathNode *left = editor.document.selection.end.node;
    if (left != nullptr && left->GetKind() == kFractionKind) static_cast<FractionNode *>(left)->small = small;
}

}  // namespace

void ReadLatexOptionalArgument(Editor &editor, MathNode *group, LatexCursor &cursor, const LatexParseState &state)
{
    ++cursor.at;
    PutLatexCaretAtStart(editor, group);
    LatexParseState argument;
    InheritLatexState(state, &argument);
    EnterLatexScriptSlot(&argument);
    argument.optionalArgument = true;
    (void)ParseLatexGroup(editor, cursor, argument);
}

namespace {

// \sqrt: an optional degree in brackets, then the radicand read with the state itself.
void ReadRadicalArguments(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    SkipLatexBlanks(cursor.at, kLatexMathBlank);
    auto *radical = static_cast<RadicalNode *>(GetLatexCaretStructure(editor, kRadicalKind));
    if (*cursor.at == '[' && radical != nullptr)
    {
        ReadLatexOptionalArgument(editor, radical->GetOrCreateDegree(), cursor, state);
        (void)editor.MoveToNextField(false);
    }
    (void)ParseLatexItem(editor, cursor, state);
    LeaveLatexStructure(editor);
}

// \overbrace and \underbrace: the body, then a label right after it ("^" over, "_" under).
void ReadWideBraceArguments(Editor &editor, uint32_t codePoint, LatexCursor &cursor, const LatexParseState &state)
{
    MathNode *mark = GetLatexCaretStructure(editor, kWideMarkKind);
    LatexParseState child;
    InheritLatexState(state, &child);
    EnterLatexDisplaySlot(&child);
    (void)ParseLatexItem(editor, cursor, child);
    InheritLatexState(state, &child);
    EnterLatexScriptSlot(&child);
    SkipLatexArgumentBlanks(cursor.at);
    char labelByte = codePoint == 0x23DE ? '^' : '_';
    if (*cursor.at == labelByte && mark != nullptr && GetLatexCaretStructure(editor, kWideMarkKind) == mark)
    {
        (void)static_cast<WideMarkNode *>(mark)->GetOrCreateLabel();
        ++cursor.at;
        (void)editor.MoveToNextField(false);
        (void)ParseLatexItem(editor, cursor, child);
    }
    LeaveLatexStructure(editor);
}

// The body of a large operator: one whole item. An item that opens a bracket runs until the bracket
// closes, a delimiter prefix or an accent waits for its character, and scripts and primes right after
// an item that is no braced group belong to it (after a braced body they are the operator's own).
// When the term the item begins runs into a "/" (f(x)/x), the body takes the term and the slash's
// fraction. The end of the row or group ends the body in any case.
void ReadLatexBody(Editor &editor, const MathNode *body, LatexCursor &cursor, LatexParseState &child)
{
    if (IsLatexBodyEnd(cursor.at, true)) return;
    const char *start = cursor.at;
    SkipLatexBlanks(start, kLatexMathBlank);
    const bool braced = *start == '{';
    // The slash the body's term runs into: the items before it are read without looking again.
    const char *slash = nullptr;
    while (ParseLatexItem(editor, cursor, child) && !IsLatexBodyEnd(cursor.at, false))
    {
        if (IsLatexCaretBelow(editor, body) || child.delimiterPrefix != 0 || child.pendingMarks.GetElementCount() != 0)
            continue;
        const char *at = cursor.at;
        SkipLatexBlanks(at, kLatexMathBlank);
        if (braced) return;
        if (*at == '_' || *at == '^' || *at == '\'' || (slash != nullptr && at < slash)) continue;
        slash = FindLatexTermSlash(at);
        if (slash == nullptr) return;
    }
}

// Large operators and integrals: up to two limits ("_" lower, "^" upper), then one item of body.
// A small sign (\smallint) is small in every style and places its limits as \displaylimits does.
template <typename LargeOperator>
void ReadLimitArguments(Editor &editor, LargeOperator *inserted, uint32_t kind, LatexCursor &cursor,
                        const LatexParseState &state, bool smallSign = false)
{
    LargeOperator *node = inserted;
    const LatexPosition body = CaptureLatexPosition(editor.document.selection.end);
    // The sign is small in text style, and in a script style unless \limits follows (TeX's script style
    // sets the small operator with its limits beside). \limits and \nolimits set the placement in every
    // style, \displaylimits puts the limits above and below outside text and script styles.
    LatexLimitPlacement placement = ReadLatexLimitPlacement(cursor.at);
    if (state.textStyle || (state.scriptStyle != 0 && placement != LatexLimitPlacement::kLimits))
    {
        node->small = true;
        node->inlineLimits = true;
    }
    if (smallSign)
    {
        node->small = true;
        if (placement == LatexLimitPlacement::kDefault) placement = LatexLimitPlacement::kDisplayLimits;
    }
    LatexParseState child;
    InheritLatexState(state, &child);
    LatexParseState limits;
    InheritLatexState(child, &limits);
    EnterLatexScriptSlot(&limits);
    if (placement == LatexLimitPlacement::kDisplayLimits)
        node->inlineLimits = state.textStyle || state.scriptStyle != 0;
    else if (placement != LatexLimitPlacement::kDefault)
        node->inlineLimits = placement == LatexLimitPlacement::kNolimits;
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        SkipLatexBlanks(cursor.at, kLatexMathBlank);
        if (*cursor.at != '_' && *cursor.at != '^') continue;
        // A limit item may have left the operator: its groups are then not touched again.
        node = FindCaretAncestor(editor, inserted, kind);
        if (node == nullptr) return;
        GroupNode *limit = *cursor.at == '_' ? node->GetOrCreateLower() : node->GetOrCreateUpper();
        // A lower limit read after the upper one (\int^b_a) stands before it, as \int_a^b reads.
        if (*cursor.at == '_') node->PutSlotGroupBefore(limit, node->GetUpper());
        ++cursor.at;
        PutLatexCaretAtStart(editor, limit);
        (void)ParseLatexItem(editor, cursor, limits);
    }
    node = FindCaretAncestor(editor, inserted, kind);
    if (node == nullptr) return;
    CaretPosition back;
    if (ResolveLatexPosition(body, node->GetBody(), &back)) editor.SetSelection(back, back);
    ReadLatexBody(editor, node->GetBody(), cursor, child);
    // The caret leaves the operator from wherever the body left it, a bracket still open included.
    if (FindCaretAncestor(editor, inserted, kind) == nullptr) return;
    for (MathNode *structure = GetLatexCaretStructure(editor); structure != nullptr && structure != inserted;)
    {
        LeaveLatexStructure(editor);
        MathNode *outer = GetLatexCaretStructure(editor);
        if (outer == structure) return;
        structure = outer;
    }
    LeaveLatexStructure(editor);
}

// A named symbol; smallSign: the integral sign is LaTeX's small one.
void EnterLatexSymbol(Editor &editor, uint32_t codePoint, LatexCursor &cursor, LatexParseState &state, bool smallSign)
{
    bool typed = false;
    // An operator typed as a character (in text) opens no structure: the caret's structure is then an
    // outer one, whose limits and body are not read again.
    const MathNode *outer = GetLatexCaretStructure(editor);
    // The dotted integral is typed as the integral, then takes its sign and a multiple integral's placement.
    const bool dotted = codePoint == kDotsIntegralCodePoint;
    if (dotted) codePoint = kIntegralCodePoint;
    if (EnterLatexCharacter(editor, codePoint, state, &typed, &cursor)) return;
    // A structure the nesting guard refused opened nothing: its arguments are then read as the
    // ordinary items that follow.
    if (codePoint == 0x2015)
    {
        if (typed) ReadFractionArguments(editor, cursor, state);
        return;
    }
    if (codePoint == 0x221A)
    {
        if (typed) ReadRadicalArguments(editor, cursor, state);
        return;
    }
    if (codePoint == 0x221B || codePoint == 0x221C)
    {
        if (!typed) return;
        LatexParseState child;
        InheritLatexState(state, &child);
        (void)ParseLatexItem(editor, cursor, child);
        LeaveLatexStructure(editor);
        return;
    }
    if (codePoint == 0x23DE || codePoint == 0x23DF)
    {
        if (typed) ReadWideBraceArguments(editor, codePoint, cursor, state);
        return;
    }
    uint8_t characterClass = GetCharacterClass(codePoint);
    if (!typed || (characterClass != 'T' && characterClass != 'I') || GetLatexCaretStructure(editor) == outer) return;
    if (auto *iteration = static_cast<IterationNode *>(GetLatexCaretStructure(editor, kIterationKind)))
        ReadLimitArguments(editor, iteration, kIterationKind, cursor, state);
    else if (auto *integral = static_cast<IntegralNode *>(GetLatexCaretStructure(editor, kIntegralKind)))
    {
        if (dotted)
        {
            integral->codePoint = kDotsIntegralCodePoint;
            integral->inlineLimits = true;
        }
        ReadLimitArguments(editor, integral, kIntegralKind, cursor, state, smallSign);
    }
}

}  // namespace

void TypeLatexSymbol(Editor &editor, uint32_t codePoint, LatexCursor &cursor, LatexParseState &state)
{
    EnterLatexSymbol(editor, codePoint, cursor, state, false);
}

void TypeLatexSmallIntegral(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    EnterLatexSymbol(editor, kIntegralCodePoint, cursor, state, true);
}

}  // namespace oq
