// The LaTeX and MathML of brackets; a brace on the left of rows of two columns writes cases.
#include "editor/document/BracketNode.h"

#include "base/TextString.h"
#include "base/TextUtils.h"
#include "editor/document/CodePointText.h"
#include "editor/document/AlignmentMarkNode.h"
#include "editor/document/GroupNode.h"
#include "editor/document/SpaceNode.h"
#include "editor/document/SymbolRunNode.h"

#include <cstring>

namespace oq {

namespace {

// "\left", "\middle" or "\right" and the delimiter; the null delimiter "." for none.
void WriteLatexDelimiter(const char *command, uint32_t codePoint, MathWriterState *state, TextString *output)
{
    output->AppendText(command);
    state->controlWord = 1;
    if (codePoint == '/')
    {
        // A slash delimiter is the character: its braced math form is no delimiter.
        output->AppendText("/");
        state->controlWord = 0;
        return;
    }
    if (codePoint != 0)
    {
        AppendLatexCodePoint(state, codePoint, output);
        return;
    }
    output->AppendText(".");
    state->controlWord = 0;
}

// One fence or separator <mo> with the delimiter's UTF-8 text escaped for XML.
void WriteMathMLDelimiter(const char *head, bool asymmetric, uint32_t codePoint, TextString *output)
{
    output->AppendText(head);
    output->AppendText(asymmetric ? "false" : "true");
    output->AppendText("\">");
    AppendMathMLCodePoint(codePoint, output);
    output->AppendText("</mo>");
}

// Whether the node is the gap a mark of cases follows.
bool IsCasesGap(const MathNode *node)
{
    // By class, not kind: a stand-in of the space kind may be no SpaceNode.
    const auto *space = dynamic_cast<const SpaceNode *>(node);
    return space != nullptr && !space->isTab && space->size == kCasesColumnGap;
}

// Whether the group is the body of cases: rows of one column, or of two whose flush-left mark follows
// the gap of cases, with at least one such mark.
bool IsLatexCasesBody(const GroupNode *group)
{
    int32_t marks = 0;
    bool any = false;
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kRowBeginKind) marks = 0;
        if (node->GetKind() != kAlignmentMarkKind) continue;
        if (++marks > 1 || static_cast<const AlignmentMarkNode *>(node)->markAlignment != kAlignLeft ||
            !IsCasesGap(node->GetPreviousMathNode()))
            return false;
        any = true;
    }
    return any;
}

// The body of cases in amsmath's environment, which sets the brace and the gap itself.
void WriteLatexCases(const GroupNode *group, MathWriterState *state, TextString *output)
{
    output->AppendText("\\begin{cases}");
    state->controlWord = 0;
    // Each cell is a TeX group in text style.
    const LatexGroupStyle outside(*state);
    state->displayStyle = 0;
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        const MathNode *next = node->GetNextMathNode();
        if (next != nullptr && next->GetKind() == kAlignmentMarkKind && IsCasesGap(node)) continue;
        if (node->GetKind() == kAlignmentMarkKind || node->GetKind() == kRowBeginKind) state->displayStyle = 0;
        node->WriteLatex(state, output);
    }
    output->AppendText("\\end{cases}");
    outside.Restore(state);
    state->controlWord = 0;
}

// Delimiters the reader reads back as a bracket without \left and \right.
bool IsPlainLatexOpening(uint32_t codePoint)
{
    return codePoint == '(' || codePoint == '[' || codePoint == '{' || codePoint == 0x27E8 || codePoint == 0x230A ||
           codePoint == 0x2308;
}

bool IsPlainLatexClosing(uint32_t codePoint)
{
    return codePoint == ')' || codePoint == ']' || codePoint == '}' || codePoint == 0x27E9 || codePoint == 0x230B ||
           codePoint == 0x2309;
}

bool IsPlainLatexBracket(const BracketNode *bracket);

bool IsLatexBar(uint32_t codePoint) { return codePoint == '|' || codePoint == 0x2016; }

// Spaces this wide (mu, \quad) or wider end a bar's content for the reader.
constexpr float kWideLatexSpace = 18.0F;

// Whether the group holds more than spaces: the reader pairs no bars round only spaces.
bool HoldsLatexBarContent(const GroupNode *group)
{
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() != kRowBeginKind && node->GetKind() != kSpaceKind) return true;
    }
    return false;
}

// Whether the node or one below it keeps the reader from pairing plain bars round it: another bar (it
// would pair otherwise), a relation, arrow, punctuation, text or a wide space (after which the reader
// takes a bar for no partner).
bool StopsLatexBarPair(const MathNode *node)
{
    if (const auto *run = dynamic_cast<const SymbolRunNode *>(node))
    {
        const char *text = run->text.GetText();
        if (std::strchr(text, '|') != nullptr || std::strstr(text, "\xE2\x80\x96") != nullptr) return true;
        if (run->role == 'rltn' || run->role == 'arrw' || run->role == 'pnct' || run->role == 'text') return true;
    }
    if (const auto *space = dynamic_cast<const SpaceNode *>(node))
    {
        if (space->isTab || space->size >= kWideLatexSpace || space->size <= -kWideLatexSpace) return true;
    }
    if (const auto *bracket = dynamic_cast<const BracketNode *>(node))
    {
        if (IsLatexBar(bracket->left) || IsLatexBar(bracket->right) || IsLatexBar(bracket->middle)) return true;
    }
    for (const MathNode *subnode = node->GetFirstMathSubnode(); subnode != nullptr; subnode = subnode->GetNextMathNode())
    {
        if (StopsLatexBarPair(subnode)) return true;
    }
    return false;
}

// Whether the node beside a bar pair (before it, or after it) tells the reader that the pair is no infix
// bar: the row's ends, a mark, a sign, relation, punctuation or arrow; a function name before it, scripts
// and primes after it.
bool EndsLatexBarTerm(const MathNode *node, bool after)
{
    if (node == nullptr || node->GetKind() == kRowBeginKind || node->GetKind() == kAlignmentMarkKind) return true;
    if (after && (node->GetKind() == 'scpt' || node->GetKind() == 'prim')) return true;
    const auto *run = dynamic_cast<const SymbolRunNode *>(node);
    if (run == nullptr) return false;
    return run->role == 'oper' || run->role == 'rltn' || run->role == 'pnct' || run->role == 'arrw' ||
           (!after && run->role == 'func');
}

// A pair of bars round one line that holds no bar, which the reader reads back as a bracket (not as
// infix bars between two terms).
bool IsPlainLatexBarPair(const BracketNode *bracket)
{
    const GroupNode *body = bracket->GetFirstGroup();
    if (!IsLatexBar(bracket->left) || bracket->right != bracket->left || body == nullptr ||
        bracket->GetNextGroup(body) != nullptr || !IsOneLatexLine(body) || !HoldsLatexBarContent(body) ||
        StopsLatexBarPair(body))
        return false;
    return EndsLatexBarTerm(bracket->GetPreviousMathNode(), false) || EndsLatexBarTerm(bracket->GetNextMathNode(), true);
}

}  // namespace

bool IsOneLatexLine(const GroupNode *group)
{
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        const uint32_t kind = node->GetKind();
        if (kind == kRowBeginKind && node == group->GetFirstMathSubnode()) continue;
        if (kind == kSymbolRunKind || kind == kSpaceKind) continue;
        const auto *bracket = dynamic_cast<const BracketNode *>(node);
        if (kind == kBracketKind && bracket != nullptr && IsPlainLatexBracket(bracket)) continue;
        if (node->IsOneLatexLine()) continue;
        return false;
    }
    return true;
}

namespace {

// A bracket round one line of its natural height, whose delimiters the editor and TeX draw at their
// natural size, is written with plain delimiters: \left and \right would space it as an inner formula
// ("f (x)").
bool IsPlainLatexBracket(const BracketNode *bracket)
{
    const GroupNode *body = bracket->GetFirstGroup();
    // A "[" that opens a row could be taken for an environment's option or a row break's length.
    const MathNode *previous = bracket->GetPreviousMathNode();
    if (bracket->left == '[' && (previous == nullptr || previous->GetKind() == kRowBeginKind)) return false;
    if (IsPlainLatexBarPair(bracket)) return true;
    return IsPlainLatexOpening(bracket->left) && IsPlainLatexClosing(bracket->right) && body != nullptr &&
           bracket->GetNextGroup(body) == nullptr && IsOneLatexLine(body);
}

// Whether TeX spaces the node from an inner formula (\left..\right) but not from a plain delimiter on
// that side: a run of ordinary symbols, numbers or an operator name; not a binary operator, relation or
// punctuation. Structures and brackets beside it keep TeX's inner spacing.
bool SpacesFromInner(const MathNode *node)
{
    const auto *run = dynamic_cast<const SymbolRunNode *>(node);
    return run != nullptr && run->role != 'oper' && run->role != 'rltn' && run->role != 'pnct';
}

// The white brackets, which no renderer takes after \left: the bracket doubled, and a null delimiter
// across from one doubled too, so that every \left has its \right. Null for other brackets.
const char *GetDoubledLatexDelimiter(const BracketNode *bracket, bool opening)
{
    const bool left = bracket->left == 0x27E6 || bracket->left == 0x27EA;
    const bool right = bracket->right == 0x27E7 || bracket->right == 0x27EB;
    if (!(left || right) || !(left || bracket->left == 0) || !(right || bracket->right == 0)) return nullptr;
    const uint32_t codePoint = opening ? bracket->left : bracket->right;
    if (codePoint == 0x27E6 || codePoint == 0x27E7) return opening ? "[\\!\\left[" : "]\\!\\right]";
    if (codePoint != 0) return opening ? "\\langle\\!\\left\\langle" : "\\rangle\\!\\right\\rangle";
    return opening ? ".\\left." : ".\\right.";
}

// "\left" or "\right" and the bracket's delimiter on that side.
void WriteLatexSide(const BracketNode *bracket, bool opening, MathWriterState *state, TextString *output)
{
    const char *command = opening ? "\\left" : "\\right";
    const char *doubled = GetDoubledLatexDelimiter(bracket, opening);
    if (doubled == nullptr)
    {
        WriteLatexDelimiter(command, opening ? bracket->left : bracket->right, state, output);
        return;
    }
    output->AppendText(command);
    output->AppendText(doubled);
    const char last = doubled[std::strlen(doubled) - 1];
    state->controlWord = last >= 'a' && last <= 'z' ? 1 : 0;
}

// "\left": after a node that TeX would space from it, an empty opening first ("\mathopen{}"), which
// TeX spaces as the plain delimiter the editor draws.
void WriteLatexOpening(const BracketNode *bracket, MathWriterState *state, TextString *output)
{
    const MathNode *previous = bracket->GetPreviousMathNode();
    if (SpacesFromInner(previous) || (previous != nullptr && previous->IsLatexSpacedFromInner()))
    {
        output->AppendText("\\mathopen{}");
        state->controlWord = 0;
    }
    WriteLatexSide(bracket, true, state, output);
}

// "\right", then an empty closing ("\mathclose{}") before a node TeX would space from it.
void WriteLatexClosing(const BracketNode *bracket, MathWriterState *state, TextString *output)
{
    WriteLatexSide(bracket, false, state, output);
    if (!SpacesFromInner(bracket->GetNextMathNode())) return;
    output->AppendText("\\mathclose{}");
    state->controlWord = 0;
}

}  // namespace

void BracketNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    const GroupNode *body = GetFirstGroup();
    if (left == '{' && right == 0 && body != nullptr && GetNextGroup(body) == nullptr && IsLatexCasesBody(body))
    {
        WriteLatexCases(body, state, output);
        return;
    }
    const GroupNode *first = GetFirstGroup();
    if (IsPlainLatexBracket(this))
    {
        AppendLatexCodePoint(state, left, output);
        first->WriteLatex(state, output);
        AppendLatexCodePoint(state, right, output);
        return;
    }
    bool middles = middle != 0 && first != nullptr && GetNextGroup(first) != nullptr;
    // TeX refuses an unbalanced \left or \right: a missing side is the null delimiter whenever
    // any other delimiter is written.
    bool delimited = left != 0 || right != 0 || middles;
    // \left..\right is a TeX group: a style switch written inside ends at \right.
    const LatexGroupStyle outside(*state);
    if (delimited) WriteLatexOpening(this, state, output);
    for (const GroupNode *group = first; group != nullptr; group = GetNextGroup(group))
    {
        if (group != first && middles) WriteLatexDelimiter("\\middle", middle, state, output);
        state->rowsBaseline = group->baselineRow == kBaselineMiddle ? 0 : group->baselineRow;
        group->WriteLatex(state, output);
    }
    if (delimited)
    {
        WriteLatexClosing(this, state, output);
        outside.Restore(state);
    }
}

void BracketNode::WriteMathML(MathWriterState *state, TextString *output) const
{
    output->AppendText("<mrow>");
    const char *fence = "<mo fence=\"true\" stretchy=\"true\" symmetric=\"";
    if (left != 0) WriteMathMLDelimiter(fence, asymmetric, left, output);
    const GroupNode *first = GetFirstGroup();
    for (const GroupNode *group = first; group != nullptr; group = GetNextGroup(group))
    {
        if (group != first && middle != 0)
            WriteMathMLDelimiter("<mo separator=\"true\" stretchy=\"true\" symmetric=\"", asymmetric, middle, output);
        group->WriteMathML(state, output);
    }
    if (right != 0) WriteMathMLDelimiter(fence, asymmetric, right, output);
    output->AppendText("</mrow>");
}

}  // namespace oq
