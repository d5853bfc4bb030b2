// Fractions: the three forms' layout with their bar or slash, the items and the text forms.
#include "editor/structures/FractionNode.h"

#include "editor/document/BracketNode.h"
#include "editor/document/GlyphLayout.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MathDesign.h"
#include "editor/document/PropertyListWriter.h"
#include "editor/document/RowBeginNode.h"
#include "editor/document/SpacingNeighbors.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/platform/DisplayItems.h"
#include "editor/structures/ScriptNode.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace oq {

namespace {

// Slot 0 is the numerator and slot 1 the denominator, the indices GetNumerator and GetDenominator
// read.
constexpr SlotGroupRow kFractionSlots[2] = {{kNumeratorRole, true}, {kDenominatorRole, true}};

float FractionParam(const Design *design, uint32_t key)
{
    return GetGroupParam(design, kFractionKind, key);
}

// The "sm"-indexed member of a parameter pair.
float PairParam(const Design *design, uint32_t full, uint32_t smallKey, bool small)
{
    // Chooses between the two keys of a pair such as 'vtg0' and 'vtg1': the second when small, the
    // first otherwise.
    return FractionParam(design, small ? smallKey : full);
}

// The x a group takes inside a bar of width w starting at the left spacing, by its alignment.
float AlignedX(const GroupNode *group, float left, float barWidth, float inner)
{
    // Example with left 2, barWidth 20, group width 10 and inner 1: centred gives 2 + 5 = 7, right
    // gives 2 + 20 - 10 - 1 = 11, and left (any other value) gives 3.
    uint32_t alignment = group->alignment;
    // An unset alignment (0) is centred. Because the vertical bar's width already holds two
    // interior spacings, the wider part ends up that spacing in from each end.
    if (alignment == 0 || alignment == kAlignCentre) return left + (barWidth - group->width) * 0.5f;
    if (alignment == kAlignRight) return left + barWidth - group->width - inner;
    return left + inner;
}

// Whether the node is a run of punctuation or begins with a comma or full stop.
bool StartsWithStop(const MathNode *node)
{
    // A null node or one of another kind fails the cast, so the answer is false.
    const auto *run = dynamic_cast<const SymbolRunNode *>(node);
    if (run == nullptr) return false;
    return run->role == 'pnct' || run->text[0] == ',' || run->text[0] == '.';
}

}  // namespace

FractionNode::FractionNode(uint32_t type, bool isSmall, bool isAtop)
    : StructureNode(kFractionKind, kFractionSlots, 2), fractionType(type), small(isSmall), atop(isAtop)
{
}

FractionNode::FractionNode(const FractionNode &node)
    : StructureNode(node), fractionType(node.fractionType), small(node.small), atop(node.atop), noSlant(node.noSlant)
{
}

bool FractionNode::CheckProperty(KettricDocument *document, const TextString &identifier, KettricDataType *type,
                                 void **storage)
{
    // "t" exposes fractionType as a four-character code. The three flags share one name-to-member
    // table, and any other name falls through to ColoredMathNode.
    if (std::strcmp(identifier, "t") == 0)
    {
        *type = 'UI32';
        *storage = &fractionType;
        return true;
    }
    const struct
    {
        const char *name;
        bool *flag;
    } flags[] = {{"sm", &small}, {"at", &atop}, {"ns", &noSlant}};
    for (const auto &flag : flags)
    {
        if (std::strcmp(identifier, flag.name) != 0) continue;
        *type = 'BOOL';
        *storage = flag.flag;
        return true;
    }
    return ColoredMathNode::CheckProperty(document, identifier, type, storage);
}

KettricResult FractionNode::ResolveData(KettricDocument *document)
{
    // The base resolution runs first and its result is returned unchanged; the lines after only
    // normalise the fields.
    KettricResult result = StructureNode::ResolveData(document);
    // The slash form has no small variant, matching HasVariant and CycleVariant. Any type other
    // than 'horz' or 'diag' is forced to 'vert'.
    if (fractionType == kFractionHorizontal) small = false;
    else if (fractionType != kFractionDiagonal) fractionType = kFractionVertical;
    return result;
}

DocumentNode *FractionNode::Clone() const
{
    return new FractionNode(*this);
}

bool FractionNode::WriteKettricProperties(TextBuffer *buffer) const
{
    PropertyListWriter writer(buffer);
    WriteColorProperties(&writer);
    // Only values that differ from the constructor defaults are written, so a plain vertical
    // fraction writes nothing beyond its colours.
    if (fractionType != kFractionVertical) writer.WriteFourCC("t", fractionType);
    if (small) writer.WriteFlag("sm");
    if (atop) writer.WriteFlag("at");
    if (noSlant) writer.WriteFlag("ns");
    return writer.Opened();
}

void FractionNode::WriteKettric(KettricDocument *document, TextBuffer *buffer) const
{
    WriteKettricContainer(document, buffer, "Fr");
}

void FractionNode::BuildExportItems(const Design *design, DisplayList *list) const
{
    // An "at" fraction draws no bar, although Measure still builds its outline.
    if (!atop) AppendOutlineItem(design, list, outlineCount, outline, false);
    StructureNode::BuildExportItems(design, list);
}

void FractionNode::BuildPathItems(const Design *design, DisplayList *list) const
{
    if (!atop) AppendOutlineItem(design, list, outlineCount, outline, true);
    StructureNode::BuildPathItems(design, list);
}

void FractionNode::LayoutBeforeChildren(const Design *design)
{
    // Small parts are scaled by 'scal' and stepped one script level down. Both parts default to
    // centred and lose their row-edge spacing, which is restored below only for the slash form.
    float factor = small ? FractionParam(design, 'scal') : 1.0f;
    GroupNode *numerator = GetNumerator();
    GroupNode *denominator = GetDenominator();
    for (GroupNode *group : {numerator, denominator})
    {
        if (group == nullptr) continue;
        group->sizeFactor = factor;
        group->scriptStep = small ? 1 : 0;
        group->defaultAlignment = kAlignCentre;
        group->spaceAtRowStart = false;
        group->spaceAtRowEnd = false;
    }
    // Only the slash form sits in the row like text, so only it passes the enclosing row's edge
    // spacing on to its parts.
    if (fractionType != kFractionHorizontal) return;
    const GroupNode *enclosing = GetEnclosingGroup();
    if (enclosing == nullptr) return;
    const MathNode *previous = FindPrevSpacingNeighbor(this);
    const MathNode *next = FindNextSpacingNeighbor(this);
    // A numerator directly after a row's start inherits the row's leading space. A denominator at
    // the end of the row (nothing after it, or the next row's start) inherits the trailing space.
    if (numerator != nullptr && previous != nullptr && previous->GetKind() == kRowBeginKind)
        numerator->spaceAtRowStart = enclosing->spaceAtRowStart;
    if (denominator != nullptr && (next == nullptr || next->GetKind() == kRowBeginKind))
        denominator->spaceAtRowEnd = enclosing->spaceAtRowEnd;
}

void FractionNode::Measure(const Design *design)
{
    // The node is cleared first, so a fraction missing a part returns as an empty box with no bar.
    outlineCount = 0;
    width = 0.0f;
    bottom = 0.0f;
    top = 0.0f;
    float em = GetEm(design);
    // mu is an eighteenth of the em: with an em of 18, one mu is 1.
    float mu = em / 18.0f;
    // The outer spacing shrinks by the same 'scal' factor as the parts when small.
    float exterior = mu * FractionParam(design, 'exsp') * (small ? FractionParam(design, 'scal') : 1.0f);
    bool rowEdges = fractionType != kFractionHorizontal;
    float left = GetSpaceBefore(this, exterior, rowEdges);
    float right = GetSpaceAfter(this, exterior, rowEdges);
    // A slash fraction is set as a row of characters: a comma or full stop follows it closely.
    if (fractionType == kFractionHorizontal && StartsWithStop(FindNextSpacingNeighbor(this))) right = 0.0f;
    leftSpacing = left;
    rightSpacing = right;
    // The spacing fields are stored before this check, so even an incomplete fraction reports its
    // side spacing.
    if (GetNumerator() == nullptr || GetDenominator() == nullptr) return;
    if (fractionType == kFractionHorizontal) MeasureHorizontal(design, em, mu, left, right);
    else if (fractionType == kFractionDiagonal) MeasureDiagonal(design, em, mu, left, right);
    else MeasureVertical(design, em, mu, left, right);
}

void FractionNode::MeasureVertical(const Design *design, float em, float mu, float left, float right)
{
    GroupNode *numerator = GetNumerator();
    GroupNode *denominator = GetDenominator();
    float inner = mu * FractionParam(design, 'insp') * (small ? FractionParam(design, 'scal') : 1.0f);
    // Example: a numerator of width 10, a denominator of width 6 and inner 1 give a bar of 12, and
    // the node is left + 12 + right wide.
    float barWidth = std::max(numerator->width, denominator->width) + 2.0f * inner;
    width = left + barWidth + right;

    float axis = em * GetGeneralParam(design, 'axis');
    // The bar is rule mu thick and centred on the math axis.
    float half = mu * FractionParam(design, 'rule') * 0.5f;
    float barBottom = axis - half;
    float barTop = axis + half;
    const Point2D corners[4] = {Point2D(left, barBottom), Point2D(left + barWidth, barBottom),
                                Point2D(left + barWidth, barTop), Point2D(left, barTop)};
    // The four corners run bottom-left, bottom-right, top-right, top-left, so the closed rectangle
    // is counter-clockwise. Each edge joins a corner to the next, wrapping at 4.
    for (int32_t i = 0; i < 4; ++i) outline[i] = MakeLineCurve(corners[i], corners[(i + 1) % 4]);
    outlineCount = 4;

    float gap = mu * PairParam(design, 'vtg0', 'vtg1', small);
    // The numerator's last baseline is first set nms above the axis.
    float numeratorY = axis + mu * PairParam(design, 'nms0', 'nms1', small) - numerator->GetLastRowBaseline();
    // It is then raised by any shortfall of clearance. Example: at y 5 with a bottom of -2 over a
    // bar top of 2, the clearance is 1; a gap of 1.5 raises it by 0.5.
    numeratorY += std::max(0.0f, gap - (numeratorY + numerator->bottom - barTop));
    float capital = GetGeneralParam(design, 'cptl');
    // The denominator's capital-height top (scaled by its size factor) is set dns/18 em below the
    // axis. It is then lowered in the same way if it comes closer than the gap to the bar.
    float denominatorY =
        axis - (denominator->sizeFactor * capital + PairParam(design, 'dns0', 'dns1', small) / 18.0f) * em;
    denominatorY -= std::max(0.0f, gap - (barBottom - (denominatorY + denominator->top)));

    numerator->position = Point2D(AlignedX(numerator, left, barWidth, inner), numeratorY);
    denominator->position = Point2D(AlignedX(denominator, left, barWidth, inner), denominatorY);
    // The extent comes from the two parts alone.
    top = numeratorY + numerator->top;
    bottom = denominatorY + denominator->bottom;
}

void FractionNode::MeasureHorizontal(const Design *design, float em, float mu, float left, float right)
{
    GroupNode *numerator = GetNumerator();
    GroupNode *denominator = GetDenominator();
    float capital = GetGeneralParam(design, 'cptl');
    float inner = mu * FractionParam(design, 'sie0');
    float outer = mu * FractionParam(design, 'soe0');
    float spacing = mu * FractionParam(design, 'hzsp');
    // The slash reaches at least capital height plus inner above the baseline and inner below it.
    // It also reaches outer past the tallest and deepest part.
    float slashTop = std::max(em * capital + inner, std::max(numerator->top, denominator->top) + outer);
    float slashBottom = std::min(-inner, std::min(numerator->bottom, denominator->bottom) - outer);
    // 'hslp' is the rise over run. Example: a span from -3 to 10 with a slope of 2.6 gives a run
    // of 5.
    float run = (slashTop - slashBottom) / FractionParam(design, 'hslp');

    float before = 0.0f;
    float after = 0.0f;
    if (!noSlant)
    {
        // Slant corrections are taken at half the capital height. The numerator's trailing run
        // pushes the slash right.
        const MathNode *last = numerator->GetLastMathSubnode();
        if (last != nullptr && last->GetKind() == kSymbolRunKind)
            before = em * static_cast<const SymbolRunNode *>(last)->GetEndSlantCorrection(design, capital * 0.5f);
        const MathNode *first = denominator->GetFirstMathSubnode();
        // The first math subnode is stepped past, as in other structures, to reach the first real
        // node. The denominator's leading run's start correction is applied negated.
        if (first != nullptr) first = first->GetNextMathNode();
        if (first != nullptr && first->GetKind() == kSymbolRunKind)
            after = -em * static_cast<const SymbolRunNode *>(first)->GetStartSlantCorrection(design, capital * 0.5f);
    }
    // Left to right: numerator, spacing, slash foot, the run to the slash's top, spacing,
    // denominator; all on the baseline.
    float x0 = left + numerator->width + spacing + before;
    float x1 = x0 + run;
    numerator->position = Point2D(left, 0.0f);
    denominator->position = Point2D(x1 + spacing + after, 0.0f);
    width = denominator->position.x + denominator->width + right;

    // The slash's widening raises its top corner and lowers its foot by the returned rise. The -1
    // of a failed slash is clamped to 0.
    float rise = BuildSlash(Point2D(x0, slashBottom), Point2D(x1, slashTop), mu * FractionParam(design, 'slsh') * 0.5f);
    top = slashTop + std::max(rise, 0.0f);
    bottom = slashBottom - std::max(rise, 0.0f);
}

void FractionNode::MeasureDiagonal(const Design *design, float em, float mu, float left, float right)
{
    GroupNode *numerator = GetNumerator();
    GroupNode *denominator = GetDenominator();
    float capital = GetGeneralParam(design, 'cptl');
    float axisHeight = GetGeneralParam(design, 'axis');
    float spacing = mu * PairParam(design, 'dgs0', 'dgs1', small);
    float inner = mu * PairParam(design, 'sie0', 'sie1', small);
    float outer = mu * PairParam(design, 'soe0', 'soe1', small);
    float slope = FractionParam(design, 'dslp');
    // middle is where the slash crosses the axis, with equal spacing on both sides of it.
    float middle = left + numerator->width + spacing;
    width = middle + spacing + denominator->width + right;

    float axis = em * axisHeight;
    // The numerator's last baseline sits on the axis.
    numerator->position = Point2D(left, axis - numerator->GetLastRowBaseline());
    // The denominator's capital-height top, scaled by its size factor, reaches the axis.
    denominator->position = Point2D(middle + spacing, (axisHeight - denominator->sizeFactor * capital) * em);
    // Each slash end goes past its part by inner from the baseline or capital line, or by outer
    // from the ink, whichever reaches further.
    float slashBottom = std::min(denominator->position.y - inner, denominator->position.y + denominator->bottom - outer);
    float slashTop = std::max(numerator->position.y + numerator->sizeFactor * capital * em + inner,
                              numerator->position.y + numerator->top + outer);
    // The ends lie on the line of slope 'dslp' through (middle, axis). Example: slope 2 and an end
    // 6 above the axis give x = middle + 3.
    Point2D low(middle + (slashBottom - axis) / slope, slashBottom);
    Point2D high(middle + (slashTop - axis) / slope, slashTop);
    float rise = BuildSlash(low, high, mu * FractionParam(design, 'slsh') * 0.5f);
    top = slashTop + std::max(rise, 0.0f);
    bottom = slashBottom - std::max(rise, 0.0f);
}

float FractionNode::BuildSlash(const Point2D &p, const Point2D &q, float halfWidth)
{
    // The outline is cleared first, so every failing return leaves the slash undrawn.
    outlineCount = 0;
    float dx = q.x - p.x;
    float dy = q.y - p.y;
    float length = std::sqrt(dx * dx + dy * dy);
    // A line of no usable direction (too short or not finite) gets no outline.
    if (!(length >= FLT_MIN) || !std::isfinite(length) || !std::isfinite(halfWidth)) return -1.0f;
    // This is the unit normal (-dy, dx) scaled by the half width. Example: p (0,0), q (3,4), half
    // width 1 give offsets (-0.8, 0.6), corners (0.8,-0.6), (3.8,3.4), (2.2,4.6), (-0.8,0.6), and
    // a return of 0.6.
    float ox = -dy / length * halfWidth;
    float oy = dx / length * halfWidth;
    const Point2D corners[4] = {Point2D(p.x - ox, p.y - oy), Point2D(q.x - ox, q.y - oy), Point2D(q.x + ox, q.y + oy),
                                Point2D(p.x + ox, p.y + oy)};
    for (int32_t i = 0; i < 4; ++i) outline[i] = MakeLineCurve(corners[i], corners[(i + 1) % 4]);
    outlineCount = 4;
    return std::fabs(oy);
}

bool FractionNode::HasVariant() const
{
    return fractionType != kFractionHorizontal;
}

void FractionNode::CycleVariant()
{
    if (fractionType != kFractionHorizontal) small = !small;
}

GroupNode *FractionNode::GetGroupAbove(const GroupNode *group) const
{
    // Up and down navigation only moves between the two parts; any other group, or null, gets
    // null.
    return (group != nullptr && group == GetDenominator()) ? GetNumerator() : nullptr;
}

GroupNode *FractionNode::GetGroupBelow(const GroupNode *group) const
{
    return (group != nullptr && group == GetNumerator()) ? GetDenominator() : nullptr;
}

void FractionNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    // The editor draws the parts at its size of the fraction, a size smaller when small; the command
    // written is the one TeX sets the parts at that size with: \dfrac full, \tfrac script size, \frac
    // in a script style scriptscript size (nearest where the editor draws smaller).
    const uint8_t level = state->scriptSlot;
    // parts is the script level the parts are drawn at, capped at 2. Example: inside a script
    // (level 1), a small fraction gives 2 and so \frac.
    const uint8_t parts = uint8_t(std::min(level + (small ? 1 : 0), 2));
    const LatexTextStyle savedTextStyle = state->textStyle;
    const uint8_t savedScriptStyle = state->scriptStyle;
    const uint8_t savedDisplayStyle = state->displayStyle;
    if (atop)
    {
        // In a script the switch to text style is braced with the fraction, so that it ends there; the
        // parts are written at the holder's size, as the reader reads what comes before \atop.
        const char *wrap = nullptr;
        // At the top level the switch is unbraced. The return below skips the restore, so the
        // changed style stays in state for what follows.
        if (level == 0 && small && (state->displayStyle != 0 || state->textStyle != LatexTextStyle::kOn))
        {
            output->AppendText("\\textstyle");
            state->displayStyle = 0;
            state->textStyle = LatexTextStyle::kOn;
            state->controlWord = 1;
        }
        else if (level == 0 && !small && NeedsLatexStyleSwitch(*state, true))
        {
            output->AppendText("\\displaystyle");
            state->displayStyle = 1;
            state->textStyle = LatexTextStyle::kOff;
            state->controlWord = 1;
        }
        else if (level != 0 && parts == 1)
            wrap = "{\\textstyle";
        else if (level != 0 && !small && state->scriptStyle == 0)
            wrap = "{\\scriptscriptstyle";
        else if (level != 0 && small && (state->scriptStyle == 0 || state->textStyle != LatexTextStyle::kOn))
        {
            // TeX's own style there: the switch tells the reader the fraction is small (and its function
            // limits scripts), as \scriptstyle{a \atop b} reads.
            output->AppendText(level == 1 ? "\\scriptstyle" : "\\scriptscriptstyle");
            state->displayStyle = 0;
            state->scriptStyle = 1;
            state->textStyle = LatexTextStyle::kOn;
            state->controlWord = 1;
        }
        if (wrap != nullptr)
        {
            output->AppendText(wrap);
            state->displayStyle = 0;
            state->scriptStyle = 0;
            state->textStyle = LatexTextStyle::kOn;
        }
        // controlWord is 1 right after a control word and 0 after a brace or the spaced \atop.
        // This lets the next writer know whether the output ends in a control word.
        output->AppendText("{");
        state->controlWord = 0;
        WriteSlotGroupLatex(GetNumerator(), SlotStyle::kCleared, state, output);
        output->AppendText(" \\atop ");
        state->controlWord = 0;
        WriteSlotGroupLatex(GetDenominator(), SlotStyle::kCleared, state, output);
        output->AppendText(wrap != nullptr ? "}}" : "}");
        state->controlWord = 0;
        // Only a braced switch is undone; the unbraced switches above stay in effect.
        if (wrap == nullptr) return;
        state->displayStyle = savedDisplayStyle;
        state->scriptStyle = savedScriptStyle;
        state->textStyle = savedTextStyle;
        return;
    }
    bool stacked = fractionType == kFractionVertical;
    // Stacked parts start from cleared styles, while slash parts continue in the surrounding
    // style.
    SlotStyle style = stacked ? SlotStyle::kCleared : SlotStyle::kUnchanged;
    // Scripts after a slash fraction are the whole fraction's: unbraced, TeX would set them on the
    // denominator.
    bool braced = !stacked && IsFollowedByLatexScripts(this);
    // \frac after a switch to a full style in a script: the switch back to the script style is braced
    // with it.
    const bool wrapped = stacked && parts == 2 && state->scriptStyle == 0;
    if (braced) output->AppendText("{");
    if (wrapped) output->AppendText("{\\scriptstyle");
    // parts 0, 1 and 2 choose \dfrac, \tfrac and \frac.
    if (stacked) output->AppendText(parts == 2 ? "\\frac{" : parts == 1 ? "\\tfrac{" : "\\dfrac{");
    else output->AppendText("{");
    state->controlWord = 0;
    if (stacked)
    {
        // Inside the command the parts are at script level parts, in a script style whenever that
        // level is above 0.
        state->scriptSlot = parts;
        state->scriptStyle = parts != 0 ? 1 : 0;
        if (wrapped) state->textStyle = LatexTextStyle::kOn;
    }
    WriteSlotGroupLatex(GetNumerator(), style, state, output);
    output->AppendText(stacked ? "}{" : "}/{");
    state->controlWord = 0;
    WriteSlotGroupLatex(GetDenominator(), style, state, output);
    // braced needs a slash form and wrapped a stacked one, so at most one extra brace closes.
    output->AppendText(braced || wrapped ? "}}" : "}");
    state->controlWord = 0;
    // The script level and style are always restored, and the text style only when it was changed
    // for the wrap.
    state->scriptSlot = level;
    state->scriptStyle = savedScriptStyle;
    if (wrapped) state->textStyle = savedTextStyle;
}

bool FractionNode::IsOneLatexLine() const
{
    const GroupNode *numerator = GetNumerator();
    const GroupNode *denominator = GetDenominator();
    // Only the slash form with both parts present can be one line, and only if each part is one
    // line.
    return fractionType == kFractionHorizontal && numerator != nullptr && denominator != nullptr &&
           oq::IsOneLatexLine(numerator) && oq::IsOneLatexLine(denominator);
}

void FractionNode::WriteMathML(MathWriterState *state, TextString *output) const
{
    // The slash form is written as numerator, operator and denominator in sequence, without an
    // mfrac.
    if (fractionType == kFractionHorizontal)
    {
        // The slash is an operator element: text between the two rows is no MathML.
        WriteSlotGroupMathML(GetNumerator(), SlotStyle::kUnchanged, state, output);
        output->AppendText("<mo>/</mo>");
        WriteSlotGroupMathML(GetDenominator(), SlotStyle::kUnchanged, state, output);
        return;
    }
    uint8_t saved = state->displayStyle;
    output->AppendText("<mfrac");
    // displaystyle is written only when the fraction's size differs from the current style. The
    // saved value is restored after the parts.
    if (small && state->displayStyle != 0)
    {
        state->displayStyle = 0;
        output->AppendText(" displaystyle=\"false\"");
    }
    else if (!small && state->displayStyle == 0)
    {
        state->displayStyle = 1;
        output->AppendText(" displaystyle=\"true\"");
    }
    if (atop) output->AppendText(" linethickness=\"0\"");
    if (fractionType == kFractionDiagonal) output->AppendText(" bevelled=\"true\"");
    const GroupNode *numerator = GetNumerator();
    const GroupNode *denominator = GetDenominator();
    // Only non-centred alignments are written, and any value other than right is written as left.
    if (numerator != nullptr && numerator->alignment != 0 && numerator->alignment != kAlignCentre)
        output->AppendText(numerator->alignment == kAlignRight ? " numalign=\"right\"" : " numalign=\"left\"");
    if (denominator != nullptr && denominator->alignment != 0 && denominator->alignment != kAlignCentre)
        output->AppendText(denominator->alignment == kAlignRight ? " denomalign=\"right\"" : " denomalign=\"left\"");
    output->AppendText(">");
    WriteSlotGroupMathML(numerator, SlotStyle::kCleared, state, output);
    WriteSlotGroupMathML(denominator, SlotStyle::kCleared, state, output);
    output->AppendText("</mfrac>");
    state->displayStyle = saved;
}

}  // namespace oq
