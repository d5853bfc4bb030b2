// Scripts: slot scales, spacing against the base, the horizontal and vertical placement of post- and
// pre-scripts, and the text forms.
#include "editor/structures/ScriptNode.h"

#include "editor/document/BracketNode.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MathDesign.h"
#include "editor/document/PhantomNode.h"
#include "editor/document/PropertyListWriter.h"
#include "editor/document/RunCommandTables.h"
#include "editor/document/SpaceNode.h"
#include "editor/document/SpacingNeighbors.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/structures/LatexScriptCarrier.h"
#include "editor/structures/PrimeNode.h"

#include <algorithm>
#include <cstring>

namespace oq {

namespace {

constexpr SlotGroupRow kScriptSlots[2] = {{kSubscriptRole, false}, {kSuperscriptRole, false}};

// Delimiters that leave a flat side towards a script: right sides, then left sides, in this order.
constexpr uint32_t kFlatRightDelimiters[10] = {']', '|', 0x2016, 0x2309, 0x230B, 0x27E7, 0x2980, 0x298C, 0x298E, 0x2990};
// Lookup is by membership only, so the order within either table plays no part in the result.
constexpr uint32_t kFlatLeftDelimiters[10] = {'[', '|', 0x2016, 0x2308, 0x230A, 0x27E6, 0x2980, 0x298B, 0x298D, 0x298F};

float ScriptParam(const Design *design, uint32_t key)
{
    return GetGroupParam(design, kScriptKind, key);
}

const BracketNode *AsBracket(const MathNode *node)
{
    // Each As helper checks the kind tag before the dynamic_cast and turns a null node or another
    // kind into null. Callers can therefore chain them on neighbour lookups that may return null.
    return node != nullptr && node->GetKind() == kBracketKind ? dynamic_cast<const BracketNode *>(node) : nullptr;
}

const SymbolRunNode *AsRun(const MathNode *node)
{
    return node != nullptr && node->GetKind() == kSymbolRunKind ? dynamic_cast<const SymbolRunNode *>(node) : nullptr;
}

const PrimeNode *AsPrime(const MathNode *node)
{
    return node != nullptr && node->GetKind() == kPrimeKind ? dynamic_cast<const PrimeNode *>(node) : nullptr;
}

const ScriptNode *AsScripts(const MathNode *node)
{
    return node != nullptr && node->GetKind() == kScriptKind ? dynamic_cast<const ScriptNode *>(node) : nullptr;
}

const PrimeNode *AsLatexPrime(const MathNode *node)
{
    // A prime counts as a LaTeX script only when its code point has a LaTeX form; the others write
    // nothing and are treated as absent.
    const PrimeNode *prime = AsPrime(node);
    return prime != nullptr && prime->WritesLatex() ? prime : nullptr;
}

// The digits a script holds alone (one number run without marks, "14"); null for any other script.
const char *GetScriptDigits(const GroupNode *group)
{
    const MathNode *first = group != nullptr ? group->GetFirstMathSubnode() : nullptr;
    // A leading row begin is skipped. The run must then be the only node, have no subnodes and
    // hold only ASCII digits, so "14" is returned while "1a" or an empty text gives null.
    if (first != nullptr && first->GetKind() == kRowBeginKind) first = first->GetNextMathNode();
    const SymbolRunNode *run = AsRun(first);
    if (run == nullptr || run->GetNextMathNode() != nullptr || run->GetFirstMathSubnode() != nullptr) return nullptr;
    const char *text = run->text.GetText();
    if (*text == 0) return nullptr;
    for (const char *at = text; *at != 0; ++at)
    {
        if (*at < '0' || *at > '9') return nullptr;
    }
    return text;
}

// Whether the node is a function name whose scripts TeX sets as limits in the writer's style.
bool WritesLatexBesideLimitsName(const MathNode *node, const MathWriterState &state)
{
    const SymbolRunNode *run = AsRun(node);
    // Only function-role runs count, and only outside text style and at script style 0, where TeX
    // sets limits below and above.
    if (run == nullptr || run->role != 'func' || state.textStyle == LatexTextStyle::kOn || state.scriptStyle != 0)
        return false;
    const StandardFunctionName *name = FindStandardFunctionName(run->text.GetText(), run->text.GetLength());
    return name != nullptr && name->limits;
}

bool Contains(const uint32_t (&table)[10], uint32_t codePoint)
{
    return std::find(std::begin(table), std::end(table), codePoint) != std::end(table);
}

// Neighbours that take no script spacing: none, a row begin, scripts and spaces.
bool EndsScriptSpacing(const MathNode *node)
{
    // A missing neighbour counts like a row begin.
    if (node == nullptr) return true;
    uint32_t kind = node->GetKind();
    return kind == kRowBeginKind || kind == kScriptKind || kind == kSpaceKind;
}

// Whether the node writes no LaTeX at all: tabs, overlay phantoms, primes without a LaTeX form.
bool WritesNoLatex(const MathNode *node)
{
    uint32_t kind = node->GetKind();
    // Only tab spaces write nothing; other spaces do write LaTeX.
    if (kind == kSpaceKind)
    {
        const auto *space = dynamic_cast<const SpaceNode *>(node);
        return space != nullptr && space->isTab;
    }
    if (kind == kPhantomKind)
    {
        const auto *phantom = dynamic_cast<const PhantomNode *>(node);
        if (phantom == nullptr) return false;
        uint32_t type = phantom->phantomType;
        return type == kPhantomOverlay || type == kPhantomFullOverlay;
    }
    const PrimeNode *prime = AsPrime(node);
    return prime != nullptr && !prime->WritesLatex();
}

// The y of a slot group placed with its rows: the baseline of its last row.
float LastRowBaseline(const GroupNode *group)
{
    return group != nullptr ? group->GetLastRowBaseline() : 0.0f;
}

}  // namespace

bool IsBracketFlatOnRight(const MathNode *node)
{
    const BracketNode *bracket = AsBracket(node);
    return bracket != nullptr && Contains(kFlatRightDelimiters, bracket->right);
}

bool IsBracketFlatOnLeft(const MathNode *node)
{
    const BracketNode *bracket = AsBracket(node);
    return bracket != nullptr && Contains(kFlatLeftDelimiters, bracket->left);
}

const MathNode *FindPreviousLatexWriter(const MathNode *node)
{
    // Walks back over nodes that write no LaTeX, so neighbours are judged as they stand in the
    // written text. A row begin ends the search with null.
    for (const MathNode *n = node->GetPreviousMathNode(); n != nullptr; n = n->GetPreviousMathNode())
    {
        if (n->GetKind() == kRowBeginKind) return nullptr;
        if (!WritesNoLatex(n)) return n;
    }
    return nullptr;
}

bool IsFollowedByLatexScripts(const MathNode *node)
{
    for (const MathNode *n = node->GetNextMathNode(); n != nullptr; n = n->GetNextMathNode())
    {
        if (n->GetKind() == kRowBeginKind) return false;
        if (WritesNoLatex(n)) continue;
        const ScriptNode *scripts = AsScripts(n);
        // The first LaTeX-writing node decides. Post-scripts, or a prime with a LaTeX form, attach
        // to this node's output; pre-scripts do not.
        return (scripts != nullptr && !scripts->pre) || AsLatexPrime(n) != nullptr;
    }
    return false;
}

uint32_t GetTrailingLatexScripts(const MathNode *node, uint32_t wanted)
{
    // Reports which of the wanted scripts the node's LaTeX already ends with, the ones a following
    // script would duplicate.
    if (node == nullptr || wanted == 0) return 0;
    if (const ScriptNode *scripts = AsScripts(node)) return scripts->GetLatexScripts(wanted);
    if (const auto *carrier = dynamic_cast<const LatexScriptCarrier *>(node)) return carrier->GetTrailingLatexScripts();
    if (AsLatexPrime(node) == nullptr) return 0;
    // A prime is always a superscript; its subscript is looked up only when one is asked for.
    if ((wanted & kLatexSubscriptFlag) == 0) return kLatexSuperscriptFlag;
    // Primes in a row share one superscript; a subscript comes from the atom before the first of them.
    const MathNode *n = node;
    while (const PrimeNode *prime = AsLatexPrime(n))
    {
        if (prime->WritesEmptyLatexBase()) return kLatexSuperscriptFlag;
        n = FindPreviousLatexWriter(prime);
    }
    // For x_{1}'' the walk passes both primes to the script node. The result then holds both
    // flags, and a following subscript needs "{}".
    return kLatexSuperscriptFlag | (GetTrailingLatexScripts(n, kLatexSubscriptFlag) & kLatexSubscriptFlag);
}

ScriptNode::ScriptNode(bool preScripts)
    : StructureNode(kScriptKind, kScriptSlots, 2, true), pre(preScripts), noSlant(preScripts)
{
}

ScriptNode::ScriptNode(const ScriptNode &node)
    : StructureNode(node), PreScriptCarrier(), pre(node.pre), outer(node.outer), noSlant(node.noSlant)
{
}

bool ScriptNode::CheckProperty(KettricDocument *document, const TextString &identifier, KettricDataType *type,
                               void **storage)
{
    const struct
    {
        const char *name;
        bool *flag;
    } flags[] = {{"pr", &pre}, {"ow", &outer}, {"ns", &noSlant}};
    for (const auto &flag : flags)
    {
        if (std::strcmp(identifier, flag.name) != 0) continue;
        *type = 'BOOL';
        *storage = flag.flag;
        return true;
    }
    return ColoredMathNode::CheckProperty(document, identifier, type, storage);
}

DocumentNode *ScriptNode::Clone() const
{
    return new ScriptNode(*this);
}

bool ScriptNode::WriteKettricProperties(TextBuffer *buffer) const
{
    PropertyListWriter writer(buffer);
    WriteColorProperties(&writer);
    if (pre) writer.WriteFlag("pr");
    if (outer) writer.WriteFlag("ow");
    if (noSlant) writer.WriteFlag("ns");
    return writer.Opened();
}

void ScriptNode::WriteKettric(KettricDocument *document, TextBuffer *buffer) const
{
    WriteKettricContainer(document, buffer, "Sc");
}

void ScriptNode::LayoutBeforeChildren(const Design *design)
{
    // Both slots shrink by 'scl0' at script depth 0 and by 'scl1' deeper.
    float factor = ScriptParam(design, scriptDepth == 0 ? 'scl0' : 'scl1');
    bool atRowStart = false;
    bool atRowEnd = false;
    const GroupNode *enclosing = GetEnclosingGroup();
    if (enclosing != nullptr)
    {
        // Only the outer side matters. Pre-scripts look for a row start before them and
        // post-scripts for a row end after them; that side's extra space is taken only when the
        // enclosing group asks for it.
        if (pre)
        {
            const MathNode *previous = FindPrevSpacingNeighbor(this);
            atRowStart = (previous == nullptr || previous->GetKind() == kRowBeginKind) && enclosing->spaceAtRowStart;
        }
        else
        {
            const MathNode *next = FindNextSpacingNeighbor(this);
            atRowEnd = (next == nullptr || next->GetKind() == kRowBeginKind) && enclosing->spaceAtRowEnd;
        }
    }
    for (GroupNode *group : {GetSubscripts(), GetSuperscripts()})
    {
        if (group == nullptr) continue;
        SetSlotScale(group, factor, 1, scriptDepth);
        // Pre-scripts align right so stacked scripts end against the base; post-scripts align left
        // so they start at it.
        group->defaultAlignment = pre ? kAlignRight : kAlignLeft;
        group->spaceAtRowStart = atRowStart;
        group->spaceAtRowEnd = atRowEnd;
    }
}

void ScriptNode::GetScriptSpacing(const Design *design, float *left, float *right) const
{
    float mu = GetMu(design);
    const MathNode *previous = FindPrevSpacingNeighbor(this);
    const MathNode *next = FindNextSpacingNeighbor(this);
    float before = 0.0f;
    if (!EndsScriptSpacing(previous))
    {
        // The inner space 'insp' faces the base and 'exsp' the far side, so pre- and post-scripts
        // swap them.
        before = mu * ScriptParam(design, pre ? 'exsp' : 'insp');
        if (IsBracketFlatOnRight(previous)) before += mu * ScriptParam(design, 'fbsp');
    }
    float after = 0.0f;
    if (!EndsScriptSpacing(next))
    {
        after = mu * ScriptParam(design, pre ? 'insp' : 'exsp');
        if (IsBracketFlatOnLeft(next)) after += mu * ScriptParam(design, 'fbsp');
    }
    if (pre)
    {
        *left = before;
        *right = after;
        return;
    }
    // Post-scripts carry the base's right spacing past themselves, also out of an operator's body that
    // is a function name with them (\int\sin^2 x).
    float carried = previous != nullptr ? previous->rightSpacing : 0.0f;
    *left = before - carried;
    // Function space at the end of a group is kept only when the scripts are that group's last
    // node.
    const auto *group = dynamic_cast<const GroupNode *>(GetSuperMathNode());
    // With a base right spacing of 3 and after = 1, the scripts get left = before - 3 and right =
    // 3. At a row end, or a group end without function space, the right spacing is dropped.
    const bool functionEnd = next == nullptr && group != nullptr && group->functionSpaceAtEnd;
    *right = (next != nullptr && next->GetKind() != kRowBeginKind) || functionEnd ? std::max(after, carried) : 0.0f;
}

void ScriptNode::Measure(const Design *design)
{
    float em = GetEm(design);
    float left = 0.0f;
    float right = 0.0f;
    GetScriptSpacing(design, &left, &right);
    width = 0.0f;
    top = 0.0f;
    bottom = em * GetGeneralParam(design, 'cptl');
    leftSpacing = left;
    rightSpacing = right;
    // Pre- and post-scripts differ only in horizontal placement; both end in PlaceVertically.
    if (pre) MeasurePre(design, em, left, right);
    else MeasurePost(design, em, left, right);
}

void ScriptNode::MeasurePost(const Design *design, float em, float left, float right)
{
    GroupNode *subscripts = GetSubscripts();
    GroupNode *superscripts = GetSuperscripts();
    const MathNode *base = FindPrevSpacingNeighbor(this);
    const MathNode *prime = AsPrime(base);
    // After a prime the real base is the node before it, so the slant and bracket rules look past
    // the prime.
    if (prime != nullptr) base = FindPrevSpacingNeighbor(prime);

    float right0 = 0.0f;
    float right1 = 0.0f;
    if (subscripts != nullptr)
    {
        float correction = 0.0f;
        const SymbolRunNode *run = AsRun(base);
        if (!noSlant && run != nullptr)
        {
            float scale = ScriptParam(design, scriptDepth == 0 ? 'scl0' : 'scl1');
            float glyphTop = GetGeneralParam(design, 'cptl');
            const MathNode *first = subscripts->GetFirstMathSubnode();
            if (first != nullptr) first = first->GetNextMathNode();
            GlyphBounds box;
            if (const SymbolRunNode *firstRun = AsRun(first); firstRun != nullptr && firstRun->GetFirstGlyphBox(design, &box))
                glyphTop = box.yMax;
            // The correction is taken at the height where the subscript's first glyph top lands.
            // That is the glyph's top, or the capital height when there is none, scaled by the
            // script factor plus 'sbas'.
            correction = em * run->GetEndSlantCorrection(design, glyphTop * scale + ScriptParam(design, 'sbas'));
        }
        // The subscript moves back under the base by the prime's width. With prime width 2,
        // correction -0.3 and left 0.5 it starts at -1.8.
        subscripts->position.x = (prime != nullptr ? -prime->width : 0.0f) + correction + left;
        right0 = subscripts->position.x + subscripts->width;
        width = right0 + right;
    }
    if (superscripts != nullptr)
    {
        superscripts->position.x = left;
        right1 = left + superscripts->width;
        width = std::max(width, right1 + right);
    }
    // With "ow" both scripts end at one right edge: right0 = 4 and right1 = 6 move the subscript
    // right by 2.
    if (outer && subscripts != nullptr && superscripts != nullptr)
    {
        if (right0 < right1) subscripts->position.x += right1 - right0;
        else superscripts->position.x += right0 - right1;
    }
    // Only a bracket base is passed; any other base gets the default heights.
    PlaceVertically(design, em, AsBracket(base));
}

void ScriptNode::MeasurePre(const Design *design, float em, float left, float right)
{
    GroupNode *subscripts = GetSubscripts();
    GroupNode *superscripts = GetSuperscripts();
    float subscriptStart = 0.0f;
    float superscriptStart = 0.0f;
    // Starts are negative offsets from the scripts' right end.
    if (subscripts != nullptr) subscriptStart = -(right + subscripts->width + left);
    if (superscripts != nullptr)
    {
        float correction = 0.0f;
        const SymbolRunNode *run = AsRun(FindNextSpacingNeighbor(this));
        if (!noSlant && run != nullptr)
        {
            float scale = ScriptParam(design, scriptDepth == 0 ? 'scl0' : 'scl1');
            float glyphBottom = 0.0f;
            GlyphBounds box;
            if (const SymbolRunNode *lastRun = AsRun(superscripts->GetLastMathSubnode());
                lastRun != nullptr && lastRun->GetLastGlyphBox(design, &box))
                glyphBottom = box.yMin;
            correction = em * run->GetStartSlantCorrection(design, glyphBottom * scale + ScriptParam(design, 'spas'));
        }
        superscriptStart = correction - right - superscripts->width - left;
    }
    // The width is the larger extent, and positions count from its left. A subscript 3 wide and a
    // superscript 5 wide, with no spacing or correction, give starts -3 and -5, width 5, and x of
    // 2 and 0, both ending at 5. With "ow" both take -5 and begin at 0.
    width = std::max(-subscriptStart, -superscriptStart);
    if (outer && subscripts != nullptr && superscripts != nullptr)
        subscriptStart = superscriptStart = std::min(subscriptStart, superscriptStart);
    if (subscripts != nullptr) subscripts->position.x = width + subscriptStart + left;
    if (superscripts != nullptr) superscripts->position.x = width + superscriptStart + left;
    // The base to the right is not measured yet, so the bracket rules wait for
    // AdjustAfterSiblings.
    PlaceVertically(design, em, nullptr);
}

void ScriptNode::PlaceVertically(const Design *design, float em, const MathNode *bracket)
{
    GroupNode *subscripts = GetSubscripts();
    GroupNode *superscripts = GetSuperscripts();
    float capital = GetGeneralParam(design, 'cptl');
    float axis = GetGeneralParam(design, 'axis');
    float subscriptY = 0.0f;
    float superscriptY = 0.0f;
    if (subscripts != nullptr)
    {
        float ascent = em * ScriptParam(design, 'sbas');
        // The subscript drops from 'sbas' em just enough that its top stays at or below (capital -
        // axis) em.
        subscriptY = ascent - std::max(0.0f, ascent + subscripts->top - em * (capital - axis));
        // Beside a bracket it goes at least as low as the bracket's bottom plus 'sbbo' em.
        if (bracket != nullptr) subscriptY = std::min(subscriptY, em * ScriptParam(design, 'sbbo') + bracket->bottom);
    }
    if (superscripts != nullptr)
    {
        float r = LastRowBaseline(superscripts);
        // The superscript's last-row baseline sits at 'spas' em, and is raised when needed so the
        // group's bottom stays at or above the axis.
        float ascent = em * ScriptParam(design, 'spas') - r;
        superscriptY = ascent + std::max(0.0f, em * axis - (ascent + superscripts->bottom));
        // Beside a bracket that baseline reaches at least the bracket's top plus 'spbo' em.
        if (bracket != nullptr) superscriptY = std::max(superscriptY, em * ScriptParam(design, 'spbo') + bracket->top - r);
    }
    KeepScriptGap(design, &subscriptY, &superscriptY);
    if (subscripts != nullptr) subscripts->position.y = subscriptY;
    if (superscripts != nullptr) superscripts->position.y = superscriptY;
    WidenToScripts();
}

void ScriptNode::KeepScriptGap(const Design *design, float *subscriptY, float *superscriptY) const
{
    const GroupNode *subscripts = GetSubscripts();
    const GroupNode *superscripts = GetSuperscripts();
    if (subscripts == nullptr || superscripts == nullptr) return;
    // The least gap is a length in points, unlike the other script parameters.
    float least = ScriptParam(design, 'vtgp');
    // Overlapping scripts give a negative gap. A shortfall is split evenly: least 4 and gap 1 move
    // the subscript down and the superscript up by 1.5 each.
    float gap = (*superscriptY + superscripts->bottom) - (*subscriptY + subscripts->top);
    if (least <= gap) return;
    float half = (least - gap) * 0.5f;
    *subscriptY -= half;
    *superscriptY += half;
}

void ScriptNode::WidenToScripts()
{
    // Extents only grow, so the bounds set in Measure stay unless a script reaches past them.
    if (const GroupNode *subscripts = GetSubscripts()) bottom = std::min(bottom, subscripts->position.y + subscripts->bottom);
    if (const GroupNode *superscripts = GetSuperscripts()) top = std::max(top, superscripts->position.y + superscripts->top);
}

void ScriptNode::AdjustAfterSiblings(const Design *design)
{
    // Only pre-scripts need this pass, since their base lies to the right and is measured after
    // them.
    if (!pre) return;
    const MathNode *base = FindNextSpacingNeighbor(this);
    if (base == nullptr) return;
    GroupNode *subscripts = GetSubscripts();
    GroupNode *superscripts = GetSuperscripts();
    // The same bracket limits and gap rule as in PlaceVertically, now that the bracket's top and
    // bottom are known.
    if (AsBracket(base) != nullptr)
    {
        float em = GetEm(design);
        float subscriptY = subscripts != nullptr ? subscripts->position.y : 0.0f;
        float superscriptY = superscripts != nullptr ? superscripts->position.y : 0.0f;
        if (subscripts != nullptr) subscriptY = std::min(subscriptY, em * ScriptParam(design, 'sbbo') + base->bottom);
        if (superscripts != nullptr)
        {
            superscriptY = std::max(superscriptY, em * ScriptParam(design, 'spbo') + base->top -
                                                      LastRowBaseline(superscripts));
        }
        KeepScriptGap(design, &subscriptY, &superscriptY);
        if (subscripts != nullptr) subscripts->position.y = subscriptY;
        if (superscripts != nullptr) superscripts->position.y = superscriptY;
    }
    // The scripts hug the base's ink.
    float shift = base->leftSpacing;
    // The base's left spacing moves in front of the scripts while the sum of left and right
    // spacing stays the same. With shift 2 the scripts move right by 2, the left spacing grows by
    // 2 and the right spacing shrinks by 2.
    leftSpacing += shift;
    rightSpacing -= shift;
    if (subscripts != nullptr) subscripts->position.x += shift;
    if (superscripts != nullptr) superscripts->position.x += shift;
    WidenToScripts();
}

GroupNode *ScriptNode::GetGroupAbove(const GroupNode *group) const
{
    // Navigation moves only between this node's two slots; any other group gets null.
    return (group != nullptr && group == GetSubscripts()) ? GetSuperscripts() : nullptr;
}

GroupNode *ScriptNode::GetGroupBelow(const GroupNode *group) const
{
    return (group != nullptr && group == GetSuperscripts()) ? GetSubscripts() : nullptr;
}

uint32_t ScriptNode::GetOwnLatexScripts() const
{
    return (GetSubscripts() != nullptr ? kLatexSubscriptFlag : 0) |
           (GetSuperscripts() != nullptr ? kLatexSuperscriptFlag : 0);
}

bool ScriptNode::WritesEmptyLatexBase() const
{
    // Pre-scripts always need "{}", since TeX attaches scripts to what comes before them.
    if (pre) return true;
    const MathNode *previous = FindPreviousLatexWriter(this);
    // With nothing written before, no "{}" is written either.
    if (previous == nullptr) return false;
    // Scripts right after scripts always start a fresh base.
    if (AsScripts(previous) != nullptr) return true;
    uint32_t own = GetOwnLatexScripts();
    // A superscript right after primes joins theirs.
    if (AsLatexPrime(previous) != nullptr) own &= kLatexSubscriptFlag;
    // A conflict exists only when a kind this node writes already ends the previous output.
    return (own & GetTrailingLatexScripts(previous, own)) != 0;
}

uint32_t ScriptNode::GetLatexScripts(uint32_t wanted) const
{
    uint32_t own = GetOwnLatexScripts();
    // Own scripts answer when they cover what is wanted, or when "{}" starts a fresh atom;
    // otherwise the rest is asked of the writer before.
    if ((wanted & ~own) == 0 || WritesEmptyLatexBase()) return own;
    return own | GetTrailingLatexScripts(FindPreviousLatexWriter(this), wanted & ~own);
}

void ScriptNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    const GroupNode *subscripts = GetSubscripts();
    const GroupNode *superscripts = GetSuperscripts();
    bool emptyBase = WritesEmptyLatexBase();
    if (emptyBase)
    {
        output->AppendText("{}");
        state->controlWord = 0;
    }
    // Beside a function name that takes limits (\lim) outside text and script styles TeX would set the
    // scripts below and above it.
    if (!pre && WritesLatexBesideLimitsName(FindPreviousLatexWriter(this), *state))
    {
        output->AppendText("\\nolimits");
        // \nolimits ends in a control word, so the state records it for whatever is written next.
        state->controlWord = 1;
    }
    // After a prime the superscript goes first and joins the prime's; the subscript stays under it.
    bool superscriptFirst = !emptyBase && AsLatexPrime(FindPreviousLatexWriter(this)) != nullptr;
    // A slot, after a phantom of the pad's first count bytes when count is positive.
    auto writeSlot = [&](const GroupNode *group, const char *opening, const char *pad = nullptr, int32_t count = 0) {
        if (group == nullptr) return;
        output->AppendText(opening);
        // A zero or negative count writes no phantom, so only the shorter of the two numbers gets
        // one.
        if (pad != nullptr && count > 0)
        {
            output->AppendText("\\phantom{");
            output->AppendTextMax(pad, count);
            output->AppendText("}");
        }
        state->controlWord = 0;
        WriteSlotGroupLatex(group, SlotStyle::kScript, state, output);
        output->AppendText("}");
        state->controlWord = 0;
    };
    // The editor sets pre-scripts flush right, TeX flush left: the shorter of two numbers starts with a
    // phantom of the longer's first digits (digits are all one width), so both end one above the other.
    const char *subscriptDigits = pre ? GetScriptDigits(subscripts) : nullptr;
    const char *superscriptDigits = pre ? GetScriptDigits(superscripts) : nullptr;
    // For pre-scripts _1 and ^14 the excess is 1, so the subscript is written as _{\phantom{1}1}.
    // The superscript's count of -1 gives it no phantom, and the output is {}_{\phantom{1}1}^{14}.
    const int32_t excess = subscriptDigits != nullptr && superscriptDigits != nullptr
                               ? int32_t(std::strlen(superscriptDigits)) - int32_t(std::strlen(subscriptDigits))
                               : 0;
    if (superscriptFirst) writeSlot(superscripts, "^{");
    writeSlot(subscripts, "_{", superscriptDigits, excess);
    if (!superscriptFirst) writeSlot(superscripts, "^{", subscriptDigits, -excess);
}

bool ScriptNode::IsLatexSpacedFromInner() const
{
    // An atom with scripts keeps its base's class: an ordinary one or an operator name.
    if (pre) return false;
    const auto *run = dynamic_cast<const SymbolRunNode *>(FindPreviousLatexWriter(this));
    // With no symbol run before, the scripts count as an ordinary atom.
    return run == nullptr || (run->role != 'oper' && run->role != 'rltn' && run->role != 'pnct');
}

void ScriptNode::WriteMathML(MathWriterState *state, TextString *output) const
{
    const GroupNode *subscripts = GetSubscripts();
    const GroupNode *superscripts = GetSuperscripts();
    auto writeSlot = [&](const GroupNode *group) {
        if (group != nullptr) WriteSlotGroupMathML(group, SlotStyle::kCleared, state, output);
        else output->AppendText("<mrow/>");
    };
    if (pre)
    {
        // The base is the next node, so the element gets an empty row as its base; an empty row
        // also stands in for a missing slot.
        output->AppendText("<mmultiscripts><mrow/><mprescripts/>");
        writeSlot(subscripts);
        writeSlot(superscripts);
        output->AppendText("</mmultiscripts>");
        return;
    }
    const char *element = nullptr;
    if (subscripts != nullptr && superscripts != nullptr) element = "msubsup";
    else if (subscripts != nullptr) element = "msub";
    else if (superscripts != nullptr) element = "msup";
    // A post-script node with neither slot writes nothing.
    if (element == nullptr) return;
    output->AppendText("<");
    output->AppendText(element);
    // The base is written by the previous sibling, so the element gets an empty row as its base.
    output->AppendText("><mrow/>");
    if (subscripts != nullptr) writeSlot(subscripts);
    if (superscripts != nullptr) writeSlot(superscripts);
    output->AppendText("</");
    output->AppendText(element);
    output->AppendText(">");
}

}  // namespace oq
