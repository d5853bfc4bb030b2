// Office Math zones into the editor's structures: one builder per function type, each appending
// to the group being filled.
#include "editor/app/OfficeMathImport.h"

#include "base/TextUtils.h"
#include "editor/document/BracketNode.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MarkNode.h"
#include "editor/document/RowBeginNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/Editor.h"
#include "editor/structures/ArrowNode.h"
#include "editor/structures/BoxNode.h"
#include "editor/structures/FractionNode.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/IterationNode.h"
#include "editor/structures/MatrixNode.h"
#include "editor/structures/RadicalNode.h"
#include "editor/structures/ScriptNode.h"
#include "editor/structures/StackNode.h"
#include "editor/structures/StrikeNode.h"
#include "editor/structures/WideMarkNode.h"

#include <string>

namespace oq {

namespace {

// Argument lists longer than this are read only this far.
constexpr int32_t kMaxOfficeMathArguments = 256;

// An interface obtained from a call, released when it goes out of scope.
template <class T>
struct Held
{
    // Held adds nothing to a reference: the getter writes into object through its address, and the
    // destructor releases it once. Copying is deleted so that a second Held can never release the
    // same reference again.
    Held() = default;
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    ~Held()
    {
        if (object != nullptr) object->Release();
    }
    T *object = nullptr;
};

// The range 0xD800–0xDFFF covers both high and low UTF-16 surrogates. No single code unit in it is
// a character on its own.
bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// One character of a member: 0 when it cannot be read or is a surrogate unit.
uint32_t ReadCharacter(OfficeMathFunction *function, uint32_t name)
{
    char16_t unit = 0;
    // A lone code unit cannot carry a supplementary character, so a surrogate is treated like a
    // failed read. Callers take 0 as "no character": accents and delimiters then go without one,
    // and n-ary operators fall back to summation.
    if (!Succeeded(function->GetCharacter(name, &unit)) || IsSurrogate(unit)) return 0;
    return unit;
}

// A flag; false when it cannot be read, and *read false then.
bool ReadFlag(OfficeMathFunction *function, uint32_t name, bool *read = nullptr)
{
    bool value = false;
    bool ok = Succeeded(function->GetFlag(name, &value));
    // read reports whether the call itself succeeded. This lets callers tell a flag that is false
    // from one that could not be read, since both return false.
    if (read != nullptr) *read = ok;
    return ok && value;
}

// The code points of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::u32string DecodeText(const std::u16string &text)
{
    std::u32string points;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t unit = text[i];
        // A high surrogate followed by a low one is combined. For example, D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600. The ++i consumes the low unit so it is not visited
        // again.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00));
            continue;
        }
        // A high surrogate at the end of the text or before a non-low unit, and any stray low
        // surrogate, fall through to here and become U+FFFD.
        points.push_back(IsSurrogate(char16_t(unit)) ? char32_t(0xFFFD) : unit);
    }
    return points;
}

void AppendUtf8(std::string *text, uint32_t codePoint)
{
    char bytes[8] = {};
    int32_t size = EncodeUtf8(bytes, codePoint);
    // EncodeUtf8 fills bytes and returns the byte count. The 8-byte buffer leaves headroom over a
    // four-byte sequence.
    text->append(bytes, size_t(size));
}

void Append(GroupNode *target, MathNode *node) { target->AppendSubnode(node); }

// Converts the named argument into the group; a failed call skips it.
void ConvertArgument(Editor &editor, OfficeMathFunction *function, uint32_t name, GroupNode *group, uint32_t flags,
                     int32_t depth)
{
    // The argument's reference is released when this function returns, after the recursive
    // conversion has finished with it.
    Held<OfficeMath> argument;
    if (!Succeeded(function->GetArgument(name, &argument.object)) || argument.object == nullptr) return;
    // depth is increased only here, and in the per-item loops of delimiters, equation arrays and
    // matrices. The builders pass their own depth through unchanged, so the kOfficeMathMaxNesting
    // check in ConvertOfficeMath bounds each level of nested arguments.
    ConvertOfficeMath(editor, argument.object, group, flags, depth + 1);
}

// Text (type 20): characters as typed in the current mode without structure commands, spaces
// after the first dropped, runs split where role or style change.
void BuildTextRun(Editor &editor, const std::u16string &text, GroupNode *target, uint32_t flags)
{
    SymbolRunNode *run = nullptr;
    std::string bytes;
    bool first = true;
    for (char32_t point : DecodeText(text))
    {
        uint32_t role = 'math';
        uint32_t style = 0;
        bool join = false;
        // InterpretTypedCharacter may rewrite the character, role and style as typing would. It
        // returns 0 for a character that typing would not insert, and such a character is skipped.
        uint32_t codePoint = editor.InterpretTypedCharacter(point, &role, &style, &join, false, false);
        bool wasFirst = first;
        first = false;
        // first is cleared before this test, so a skipped character still counts as the first. For
        // example, "a b" gives "ab", while " a" keeps its leading space because the space is the
        // first decoded point.
        if (codePoint == 0 || (codePoint == 0x20 && !wasFirst)) continue;
        // Inside a function's name argument, every character is forced into the 'func' role with
        // the 'uprt' style. This overrides what InterpretTypedCharacter chose.
        if ((flags & kOfficeMathFunctionName) != 0)
        {
            role = 'func';
            style = 'uprt';
        }
        // A new run starts whenever role or style differs from the current run. The finished run
        // gets its collected bytes and is appended first, so runs keep the order of the text.
        if (run == nullptr || run->role != role || run->style != style)
        {
            if (run != nullptr)
            {
                run->text.SetText(bytes.c_str());
                Append(target, run);
            }
            run = new SymbolRunNode(role, style);
            bytes.clear();
        }
        AppendUtf8(&bytes, codePoint);
    }
    // Nothing is appended when every character was skipped. Otherwise the last run, which the loop
    // never flushes, is completed here.
    if (run == nullptr) return;
    run->text.SetText(bytes.c_str());
    Append(target, run);
}

// Normal text (type 21): one upright text run holding the whole text.
void BuildNormalText(const std::u16string &text, GroupNode *target)
{
    std::string bytes;
    for (char32_t point : DecodeText(text))
    {
        // Zero code points are dropped, and U+FFFD from DecodeText is kept. An all-zero or empty
        // text yields no run at all.
        if (point != 0) AppendUtf8(&bytes, point);
    }
    if (bytes.empty()) return;
    auto *run = new SymbolRunNode('text', 'uprt');
    run->text.SetText(bytes.c_str());
    Append(target, run);
}

uint32_t GetAccentWideMark(uint32_t character)
{
    // Maps the accent characters that have a wide-mark form to their wide-mark type. Any other
    // character returns 0, and BuildAccent then leaves the content without an accent.
    switch (character)
    {
    case 0x0302: return 'what';
    case 0x0303: return 'tild';
    case 0x0305: return 'line';
    case 0x0306: return 'smil';
    case 0x030C: return 'chck';
    case 0x0311: return 'frwn';
    case 0x033F: return 'dlin';
    case 0x20D0: return 'luhp';
    case 0x20D1: return 'ruhp';
    case 0x20D6: return 'larw';
    case 0x20D7: return 'rarw';
    case 0x20E1: return 'barw';
    default: return 0;
    }
}

// Moves the nodes from first to the group's end into the body group.
void MoveNodesInto(MathNode *first, GroupNode *body)
{
    // next is read before the node is detached and appended to body. This keeps the walk going
    // along the source group's original sibling chain.
    for (MathNode *node = first; node != nullptr;)
    {
        MathNode *next = node->GetNextMathNode();
        node->Detach();
        body->AppendSubnode(node);
        node = next;
    }
}

void BuildAccent(Editor &editor, OfficeMathFunction *function, GroupNode *target, uint32_t flags, int32_t depth)
{
    uint32_t character = ReadCharacter(function, kMathCharacter);
    // The current last subnode marks where the base's output will start. first is then the node
    // right after it, or the group's first subnode if the group was empty.
    MathNode *before = target->GetLastMathSubnode();
    ConvertArgument(editor, function, kMathArgumentBase, target, flags, depth);
    MathNode *first = before != nullptr ? before->GetNextMathNode() : target->GetFirstMathSubnode();
    // An empty base, or an accent character that could not be read, leaves the converted base in
    // place without any accent.
    if (first == nullptr || character == 0) return;
    // A base that produced exactly one symbol run holding exactly one UTF-8 character takes the
    // accent as a MarkNode inside that run. Anything larger is wrapped in a wide mark below.
    if (first->GetNextMathNode() == nullptr && first->GetKind() == kSymbolRunKind)
    {
        auto *run = static_cast<SymbolRunNode *>(first);
        if (CountUtf8Chars(run->text.GetText()) == 1)
        {
            auto *mark = new MarkNode();
            mark->codePoint = character;
            run->AppendSubnode(mark);
            return;
        }
    }
    uint32_t type = GetAccentWideMark(character);
    // An accent with no wide-mark type leaves a multi-node or multi-character base unaccented but
    // still converted.
    if (type == 0) return;
    auto *wide = new WideMarkNode(type, false);
    // Made before the move, so that the body is the wide mark's first subnode.
    GroupNode *body = wide->GetOrCreateMainGroup();
    MoveNodesInto(first, body);
    Append(target, wide);
}

void BuildBorderBox(Editor &editor, OfficeMathFunction *function, GroupNode *target, uint32_t flags, int32_t depth)
{
    ColoredMathNode *node = nullptr;
    // Strike flags are tested in a fixed order: horizontal wins over everything else. A
    // bottom-left-to-top-right strike together with a top-left-to-bottom-right one gives a cross,
    // and either one alone gives an up or down strike.
    if (ReadFlag(function, kMathFlagStrikeH))
        node = new StrikeNode(kStrikeHorizontal);
    else if (ReadFlag(function, kMathFlagStrikeBltr))
        node = new StrikeNode(ReadFlag(function, kMathFlagStrikeTlbr) ? kStrikeCross : kStrikeUp);
    else if (ReadFlag(function, kMathFlagStrikeTlbr))
        node = new StrikeNode(kStrikeDown);
    else if (!ReadFlag(function, kMathFlagStrikeV))
    {
        // Each hide flag is read as 0 or 1 and weighted into a 4-bit code. For example, hiding top
        // and right gives 8 + 2 = 10, which is kBoxLowerLeft. Hiding bottom and left gives 4 + 1 =
        // 5, which is kBoxUpperRight. Any other combination, including none, gives kBoxFull.
        int32_t code = 8 * ReadFlag(function, kMathFlagHideTop) + 4 * ReadFlag(function, kMathFlagHideBottom) +
                       2 * ReadFlag(function, kMathFlagHideRight) + ReadFlag(function, kMathFlagHideLeft);
        uint32_t type = code == 10 ? kBoxLowerLeft
                        : code == 9 ? kBoxLowerRight
                        : code == 6 ? kBoxUpperLeft
                        : code == 5 ? kBoxUpperRight
                                    : kBoxFull;
        node = new BoxNode(type);
    }
    // Only a vertical strike without the other strikes reaches this point with node null. The base
    // is then converted straight into the target, with no enclosing structure.
    if (node == nullptr)
    {
        ConvertArgument(editor, function, kMathArgumentBase, target, flags, depth);
        return;
    }
    Append(target, node);
    // The node is appended before its content is converted, so the structure sits in the target at
    // the right place even if the base argument fails.
    ConvertArgument(editor, function, kMathArgumentBase, static_cast<StructureNode *>(node)->GetOrCreateMainGroup(),
                    flags, depth);
}

void BuildDelimiter(Editor &editor, OfficeMathFunction *function, GroupNode *target, uint32_t flags, int32_t depth)
{
    int32_t count = 0;
    // A delimiter with no readable argument count, or with none or fewer arguments, adds nothing.
    // Otherwise the count is capped at kMaxOfficeMathArguments.
    if (!Succeeded(function->GetArgumentCount(&count)) || count <= 0) return;
    if (count > kMaxOfficeMathArguments) count = kMaxOfficeMathArguments;
    // A hidden side gives 0 without its character being read, and 0 is what BracketNode is given
    // for "no character" on that side.
    uint32_t left = ReadFlag(function, kMathFlagNoLeftChar) ? 0 : ReadCharacter(function, kMathBeginCharacter);
    uint32_t right = ReadFlag(function, kMathFlagNoRightChar) ? 0 : ReadCharacter(function, kMathEndCharacter);
    if (left == 0x2329) left = 0x27E8;
    if (right == 0x232A) right = 0x27E9;
    // A separator character is read only when there is more than one argument, since a single body
    // needs no separator.
    uint32_t middle = count == 1 ? 0 : ReadCharacter(function, kMathSeparatorCharacter);
    int32_t shape = 0;
    // Any nonzero shape value, or a failed read (taken as 0), decides whether the bracket is
    // marked asymmetric.
    if (!Succeeded(function->GetNumber(kMathShape, &shape))) shape = 0;
    auto *bracket = new BracketNode(left, right, middle);
    bracket->asymmetric = shape != 0;
    Append(target, bracket);
    for (int32_t j = 1; j <= count; ++j)
    {
        Held<OfficeMath> argument;
        if (!Succeeded(function->GetArgumentItem(j, &argument.object)) || argument.object == nullptr) continue;
        // Each readable argument gets its own new body group. An unreadable item is skipped, so
        // the bracket can end up with fewer bodies than count.
        ConvertOfficeMath(editor, argument.object, bracket->AddBodyGroup(), flags, depth + 1);
    }
}

void BuildEquationArray(Editor &editor, OfficeMathFunction *function, GroupNode *target, uint32_t flags,
                        int32_t depth)
{
    int32_t count = 0;
    // A negative count makes the loop run zero times. All rows go into the same target, separated
    // by RowBeginNode.
    if (!Succeeded(function->GetArgumentCount(&count))) return;
    if (count > kMaxOfficeMathArguments) count = kMaxOfficeMathArguments;
    for (int32_t j = 1; j <= count; ++j)
    {
        Held<OfficeMath> argument;
        if (!Succeeded(function->GetArgumentItem(j, &argument.object)) || argument.object == nullptr) continue;
        // The separator is placed by argument index, not by rows actually converted. If item 1
        // cannot be read, item 2 still gets a RowBeginNode before it.
        if (j > 1) Append(target, new RowBeginNode());
        ConvertOfficeMath(editor, argument.object, target, flags, depth + 1);
    }
}

void BuildGroupCharacter(Editor &editor, OfficeMathFunction *function, GroupNode *target, uint32_t flags,
                         int32_t depth)
{
    uint32_t character = ReadCharacter(function, kMathCharacter);
    bool read = false;
    bool top = ReadFlag(function, kMathFlagCharTop, &read);
    // Without a readable position flag there is no way to place the character above or below, so
    // nothing is built, not even the content.
    if (!read) return;
    uint32_t wideType = 0;
    // Over-characters and under-characters map to wide-mark types separately. The second
    // WideMarkNode argument is set when the mark is below, the same convention as the bar case in
    // BuildFunction.
    if (top)
        wideType = character == 0x23B4 ? 'brck' : character == 0x23DE ? 'brac' : character == 0x23DC ? 'frwn' : 0;
    else
        wideType = character == 0x23B5 ? 'brck' : character == 0x23DF ? 'brac' : character == 0x23DD ? 'smil' : 0;
    if (wideType != 0)
    {
        auto *wide = new WideMarkNode(wideType, !top);
        Append(target, wide);
        ConvertArgument(editor, function, kMathArgumentBase, wide->GetOrCreateMainGroup(), flags, depth);
        return;
    }
    // The two double-headed characters appear in both lists, so they give a head on each side. The
    // single-headed ones give a head on one side only.
    bool leftHead = character == 0x2190 || character == 0x21D0 || character == 0x2194 || character == 0x21D4;
    bool rightHead = character == 0x2192 || character == 0x21D2 || character == 0x2194 || character == 0x21D4;
    if (!leftHead && !rightHead)
    {
        // An unknown character keeps the content without a structure.
        ConvertArgument(editor, function, kMathArgumentBase, target, flags, depth);
        return;
    }
    auto *arrow = new ArrowNode();
    const uint32_t kinds[1] = {kArrowPartLong};
    const uint8_t leftCounts[1] = {uint8_t(leftHead ? 1 : 0)};
    const uint8_t rightCounts[1] = {uint8_t(rightHead ? 1 : 0)};
    const uint32_t leftItems[1] = {'larw'};
    const uint32_t rightItems[1] = {'rarw'};
    // The arrow has one long part, with head counts taken from the character and the 'larw' and
    // 'rarw' head items. There are no middle parts.
    arrow->SetParts(1, kinds, leftCounts, rightCounts, nullptr, leftItems, rightItems, nullptr);
    Append(target, arrow);
    // A character drawn on top leaves the content below the arrow, so the base goes into the lower
    // label. A character drawn underneath puts the base into the upper label.
    GroupNode *label = top ? arrow->GetOrCreateLowerLabel() : arrow->GetOrCreateUpperLabel();
    ConvertArgument(editor, function, kMathArgumentBase, label, flags, depth);
}

void BuildMatrix(Editor &editor, OfficeMathFunction *function, GroupNode *target, uint32_t flags, int32_t depth)
{
    int32_t rows = 0;
    int32_t columns = 0;
    if (!Succeeded(function->GetNumber(kMathRowCount, &rows)) ||
        !Succeeded(function->GetNumber(kMathColumnCount, &columns)))
        return;
    // The sizes must each be from 1 to kMaxMatrixCount, which also keeps the fixed cells array in
    // bounds. A 1×1 matrix is refused and adds nothing.
    if (rows < 1 || columns < 1 || rows > kMaxMatrixCount || columns > kMaxMatrixCount || rows * columns < 2) return;
    auto *matrix = new MatrixNode(rows, columns);
    Append(target, matrix);
    GroupNode *cells[kMaxMatrixCount * kMaxMatrixCount] = {};
    GroupNode *last = nullptr;
    // Cells are created in row-major order, each inserted after the previous one. For 2 rows × 3
    // columns this gives 6 cells, and row 1, column 2 (0-based) is cells[1 * 3 + 2] = cells[5].
    for (int32_t i = 0; i < rows * columns; ++i) cells[i] = last = MatrixNode::InsertCell(matrix, last);
    int32_t alignments[kMaxMatrixCount] = {};
    for (int32_t k = 0; k < columns; ++k)
    {
        // Column alignments are read 1-based. A failed read counts as 0, and only 1 (left) and 2
        // (right) change a cell; any other value keeps the cell's default.
        if (!Succeeded(function->GetColumnAlignment(k + 1, &alignments[k]))) alignments[k] = 0;
    }
    for (int32_t j = 0; j < rows; ++j)
    {
        for (int32_t k = 0; k < columns; ++k)
        {
            GroupNode *cell = cells[j * columns + k];
            Held<OfficeMath> content;
            // An unreadable cell stays in the matrix as an empty group. Its alignment is applied
            // only when the cell has content.
            if (!Succeeded(function->GetCell(j + 1, k + 1, &content.object)) || content.object == nullptr) continue;
            if (alignments[k] == 1) cell->alignment = kAlignLeft;
            if (alignments[k] == 2) cell->alignment = kAlignRight;
            ConvertOfficeMath(editor, content.object, cell, flags, depth + 1);
        }
    }
}

void BuildNary(Editor &editor, OfficeMathFunction *function, GroupNode *target, uint32_t flags, int32_t depth)
{
    uint32_t character = ReadCharacter(function, kMathCharacter);
    // An operator character that is missing or unreadable makes the structure a summation.
    if (character == 0) character = kSummationCodePoint;
    bool small = (flags & kOfficeMathInline) != 0;
    // Inline conversion forces small operators with limits at the side, whatever the sub-sup flag
    // says.
    bool inlineLimits = ReadFlag(function, kMathFlagSubSupLimits) || small;
    bool hideSub = ReadFlag(function, kMathFlagHideSub);
    bool hideSup = ReadFlag(function, kMathFlagHideSup);
    // The limits drop the function-name flag so that their text is not forced into function style.
    // The body keeps the flags it was given.
    uint32_t limitFlags = flags & ~kOfficeMathFunctionName;
    StructureNode *node = nullptr;
    GroupNode *lower = nullptr;
    GroupNode *upper = nullptr;
    // Characters of class 'I' become integrals, which also take the grow flag. Every other
    // operator becomes an iteration.
    if (GetCharacterClass(character) == 'I')
    {
        auto *integral = new IntegralNode(character, small, inlineLimits);
        integral->grow = ReadFlag(function, kMathFlagGrow);
        Append(target, integral);
        ConvertArgument(editor, function, kMathArgumentBase, integral->GetOrCreateBody(), flags, depth);
        // A hidden limit gets no group at all, so its argument is never converted.
        if (!hideSub) lower = integral->GetOrCreateLower();
        if (!hideSup) upper = integral->GetOrCreateUpper();
        node = integral;
    }
    else
    {
        auto *iteration = new IterationNode(character, small, inlineLimits);
        Append(target, iteration);
        ConvertArgument(editor, function, kMathArgumentBase, iteration->GetOrCreateBody(), flags, depth);
        if (!hideSub) lower = iteration->GetOrCreateLower();
        if (!hideSup) upper = iteration->GetOrCreateUpper();
        node = iteration;
    }
    (void)node;
    if (lower != nullptr) ConvertArgument(editor, function, kMathArgumentSub, lower, limitFlags, depth);
    if (upper != nullptr) ConvertArgument(editor, function, kMathArgumentSup, upper, limitFlags, depth);
}

// Builds one function into the target.
void BuildFunction(Editor &editor, OfficeMathFunction *function, int32_t type, GroupNode *target, uint32_t flags,
                   int32_t depth)
{
    // Scripts and limits drop the function-name flag. The name's superscripts, for example, are
    // then typed normally rather than as function text.
    uint32_t scriptFlags = flags & ~kOfficeMathFunctionName;
    switch (type)
    {
    case kMathAccent: BuildAccent(editor, function, target, flags, depth); break;
    case kMathBar:
    {
        bool read = false;
        bool top = ReadFlag(function, kMathFlagBarTop, &read);
        // An unreadable position flag skips the bar entirely, together with its base. A readable
        // false puts the line below.
        if (!read) break;
        auto *wide = new WideMarkNode('line', !top);
        Append(target, wide);
        ConvertArgument(editor, function, kMathArgumentBase, wide->GetOrCreateMainGroup(), flags, depth);
        break;
    }
    // A box has no structure of its own here: its base goes straight into the target.
    case kMathBox: ConvertArgument(editor, function, kMathArgumentBase, target, flags, depth); break;
    case kMathBorderBox: BuildBorderBox(editor, function, target, flags, depth); break;
    case kMathDelimiter: BuildDelimiter(editor, function, target, flags, depth); break;
    case kMathEquationArray: BuildEquationArray(editor, function, target, flags, depth); break;
    case kMathFraction:
    {
        int32_t fractionType = 0;
        if (!Succeeded(function->GetNumber(kMathFractionType, &fractionType))) break;
        // Fraction type 2 is diagonal, type 3 is horizontal, and any other value is vertical. Type
        // 1 also sets the third FractionNode argument. An unreadable type skips the whole
        // fraction.
        uint32_t kind = fractionType == 2 ? kFractionDiagonal : fractionType == 3 ? kFractionHorizontal : kFractionVertical;
        auto *fraction = new FractionNode(kind, false, fractionType == 1);
        Append(target, fraction);
        ConvertArgument(editor, function, kMathArgumentNumerator, fraction->GetOrCreateNumerator(), flags, depth);
        ConvertArgument(editor, function, kMathArgumentDenominator, fraction->GetOrCreateDenominator(), flags, depth);
        break;
    }
    case kMathFunction:
        // The name and the base are appended side by side in the same target. Only the name
        // carries kOfficeMathFunctionName, which makes its text runs 'func' upright.
        ConvertArgument(editor, function, kMathArgumentName, target, flags | kOfficeMathFunctionName, depth);
        ConvertArgument(editor, function, kMathArgumentBase, target, flags, depth);
        break;
    case kMathGroupCharacter: BuildGroupCharacter(editor, function, target, flags, depth); break;
    case kMathLowerLimit:
    case kMathUpperLimit:
    {
        auto *stack = new StackNode();
        Append(target, stack);
        ConvertArgument(editor, function, kMathArgumentBase, stack->GetOrCreateMainGroup(), flags, depth);
        // Lower and upper limits share one stack structure, and the function type only picks which
        // limit group receives the limit argument.
        GroupNode *limit = type == kMathLowerLimit ? stack->GetOrCreateLower() : stack->GetOrCreateUpper();
        ConvertArgument(editor, function, kMathArgumentLimit, limit, scriptFlags, depth);
        break;
    }
    case kMathMatrix: BuildMatrix(editor, function, target, flags, depth); break;
    case kMathNary: BuildNary(editor, function, target, flags, depth); break;
    case kMathPreScripts:
    {
        // Pre-scripts put the script node before the base, so the base follows it in the target.
        // Ordinary scripts below convert the base first and then the script node.
        auto *script = new ScriptNode(true);
        Append(target, script);
        ConvertArgument(editor, function, kMathArgumentSub, script->GetOrCreateSubscripts(), scriptFlags, depth);
        ConvertArgument(editor, function, kMathArgumentSup, script->GetOrCreateSuperscripts(), scriptFlags, depth);
        ConvertArgument(editor, function, kMathArgumentBase, target, flags, depth);
        break;
    }
    case kMathRadical:
    {
        auto *radical = new RadicalNode();
        Append(target, radical);
        ConvertArgument(editor, function, kMathArgumentBase, radical->GetOrCreateMainGroup(), flags, depth);
        if (!ReadFlag(function, kMathFlagHideDegree))
            ConvertArgument(editor, function, kMathArgumentDegree, radical->GetOrCreateDegree(), flags, depth);
        break;
    }
    case kMathSubscript:
    case kMathSubSuperscript:
    case kMathSuperscript:
    {
        ConvertArgument(editor, function, kMathArgumentBase, target, flags, depth);
        auto *script = new ScriptNode(false);
        Append(target, script);
        // A plain subscript never creates a superscript group and a plain superscript never
        // creates a subscript group. A combined sub-superscript fills both.
        if (type != kMathSuperscript)
            ConvertArgument(editor, function, kMathArgumentSub, script->GetOrCreateSubscripts(), scriptFlags, depth);
        if (type != kMathSubscript)
            ConvertArgument(editor, function, kMathArgumentSup, script->GetOrCreateSuperscripts(), scriptFlags, depth);
        break;
    }
    case kMathText:
    case kMathNormalText:
    {
        std::u16string text;
        // Text and normal text both take the function's range text. Only kMathText goes through
        // the typing rules; normal text becomes one upright run.
        if (!Succeeded(function->GetRangeText(&text))) break;
        if (type == kMathText)
            BuildTextRun(editor, text, target, flags);
        else
            BuildNormalText(text, target);
        break;
    }
    default: break;  // phantoms, literal text and unknown types
    }
}

}  // namespace

void ConvertOfficeMath(Editor &editor, OfficeMath *math, GroupNode *target, uint32_t flags, int32_t depth)
{
    // A null math, a null target or nesting beyond kOfficeMathMaxNesting converts nothing. This
    // also ends the recursion that runs through ConvertArgument.
    if (math == nullptr || target == nullptr || depth > kOfficeMathMaxNesting) return;
    int32_t count = 0;
    if (!Succeeded(math->GetFunctionCount(&count))) return;
    for (int32_t i = 1; i <= count; ++i)
    {
        Held<OfficeMathFunction> function;
        int32_t type = 0;
        // Functions are numbered from 1. One whose item or type cannot be read is skipped, and the
        // rest are still converted in order into the same target.
        if (!Succeeded(math->GetFunction(i, &function.object)) || function.object == nullptr ||
            !Succeeded(function.object->GetType(&type)))
            continue;
        BuildFunction(editor, function.object, type, target, flags, depth);
    }
}

}  // namespace oq
