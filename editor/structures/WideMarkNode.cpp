// Wide marks: reading and writing, the layout of body, mark and label, the items and the text forms.
#include "editor/structures/WideMarkNode.h"

#include "editor/document/CodePointText.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MathDesign.h"
#include "editor/document/PropertyListWriter.h"
#include "editor/structures/InkReference.h"

#include <algorithm>
#include <cstring>

namespace oq {

namespace {

// The body (role 0) is required and the label is optional. No anyRequired flag is passed, so a
// wide mark without a body fails when read.
constexpr SlotGroupRow kWideMarkSlots[2] = {{0, true}, {kWideMarkLabelRole, false}};

// The text forms of a type: LaTeX commands over and under (null: the body alone) and the code points
// of the stretchy MathML operator.
struct WideMarkText
{
    uint32_t type;
    const char *latexOver;
    const char *latexUnder;
    uint32_t mathmlOver;
    uint32_t mathmlUnder;
};

// Rows are found by type, not by position. A null LaTeX command writes the body alone. The double
// line opens two commands, which the writer closes with "}}".
const WideMarkText kWideMarkTexts[kWideMarkTypeCount] = {
    {kWideMarkLine, "\\overline{", "\\underline{", 0x0305, 0x0332},
    {kWideMarkDoubleLine, "\\overline{\\overline{", "\\underline{\\underline{", 0x033F, 0x0333},
    {kWideMarkHat, "\\widehat{", nullptr, 0x0302, 0x032D},
    // Neither renderer names a wide check or breve: the accent set over the body.
    {kWideMarkCheck, "\\overset{\\check{}}{", nullptr, 0x030C, 0x032C},
    {kWideMarkSmile, "\\overset{\\breve{}}{", nullptr, 0x0306, 0x032E},
    {kWideMarkFrown, nullptr, nullptr, 0x0311, 0x032F},
    {kWideMarkTilde, "\\widetilde{", nullptr, 0x0303, 0x0330},
    {kWideMarkBracket, nullptr, nullptr, 0x23B4, 0x23B5},
    {kWideMarkBrace, "\\overbrace{", "\\underbrace{", 0x23DE, 0x23DF},
    {kWideMarkShell, nullptr, nullptr, 0x23E0, 0x23E1},
    {kWideMarkLeftArrow, "\\overleftarrow{", nullptr, 0x20D6, 0x20EE},
    {kWideMarkRightArrow, "\\overrightarrow{", nullptr, 0x20D7, 0x20EF},
    {kWideMarkBothArrow, nullptr, nullptr, 0x20E1, 0x20E1},
    {kWideMarkLeftUpHarpoon, nullptr, nullptr, 0x20D0, 0x20D0},
    {kWideMarkRightUpHarpoon, nullptr, nullptr, 0x20D1, 0x20D1},
    {kWideMarkLeftDownHarpoon, nullptr, nullptr, 0x20ED, 0x20ED},
    {kWideMarkRightDownHarpoon, nullptr, nullptr, 0x20EC, 0x20EC},
};

// A linear search over the table. An unknown type gets null, so LaTeX writes the body alone and
// MathML writes an empty operator.
const WideMarkText *FindWideMarkText(uint32_t type)
{
    for (const WideMarkText &row : kWideMarkTexts)
    {
        if (row.type == type) return &row;
    }
    return nullptr;
}

float WideMarkParam(const Design *design, uint32_t key)
{
    return GetGroupParam(design, kWideMarkKind, key);
}

// The least mark width in ems: the group's hidden slot 2.
float MinimumMarkWidth(const Design *design)
{
    // When the design has no wide-mark group the least width is 0, and the mark is exactly as wide
    // as the body.
    int32_t group = FindDesignGroup(kWideMarkKind);
    return group >= 0 ? design->GetGroupSlots(group)[2] : 0.0f;
}

}  // namespace

// Only the type and side are set here; `small` keeps its default of false.
WideMarkNode::WideMarkNode(uint32_t type, bool isUnder)
    : StructureNode(kWideMarkKind, kWideMarkSlots, 2), markType(type), under(isUnder)
{
}

// markWidth and the outline are not copied and stay at their defaults until the copy is measured.
// The script carrier part starts as a fresh default.
WideMarkNode::WideMarkNode(const WideMarkNode &node)
    : StructureNode(node), LatexScriptCarrier(), markType(node.markType), under(node.under), small(node.small)
{
}

bool WideMarkNode::CheckProperty(KettricDocument *document, const TextString &identifier, KettricDataType *type,
                                 void **storage)
{
    // The reader stores into markType directly, with no range check, so an unknown type is kept as
    // read.
    if (std::strcmp(identifier, "t") == 0)
    {
        *type = 'UI32';
        *storage = &markType;
        return true;
    }
    // "un" and "sm" share one boolean path. Any other identifier goes to the coloured node's
    // properties.
    bool *flag = std::strcmp(identifier, "un") == 0 ? &under : std::strcmp(identifier, "sm") == 0 ? &small : nullptr;
    if (flag == nullptr) return ColoredMathNode::CheckProperty(document, identifier, type, storage);
    *type = 'BOOL';
    *storage = flag;
    return true;
}

DocumentNode *WideMarkNode::Clone() const
{
    return new WideMarkNode(*this);
}

bool WideMarkNode::WriteKettricProperties(TextBuffer *buffer) const
{
    PropertyListWriter writer(buffer);
    WriteColorProperties(&writer);
    // "t" is omitted for the line type, which is also the member default, so reading it back
    // without "t" restores a line.
    if (markType != kWideMarkLine) writer.WriteFourCC("t", markType);
    if (under) writer.WriteFlag("un");
    if (small) writer.WriteFlag("sm");
    return writer.Opened();
}

void WideMarkNode::WriteKettric(KettricDocument *document, TextBuffer *buffer) const
{
    WriteKettricContainer(document, buffer, "Wm");
}

void WideMarkNode::BuildExportItems(const Design *design, DisplayList *list) const
{
    // The mark's item is appended before the children's, which both item builders do in the same
    // order.
    AppendOutlineItem(design, list, outlineCount, outline, false);
    StructureNode::BuildExportItems(design, list);
}

void WideMarkNode::BuildPathItems(const Design *design, DisplayList *list) const
{
    AppendOutlineItem(design, list, outlineCount, outline, true);
    StructureNode::BuildPathItems(design, list);
}

void WideMarkNode::LayoutBeforeChildren(const Design *design)
{
    GroupNode *label = GetLabel();
    if (label == nullptr) return;
    // Depth 0 reads 'scl0' and any deeper level reads 'scl1'. From depth 2 on, SetSlotScale
    // overrides both values.
    SetSlotScale(label, WideMarkParam(design, scriptDepth == 0 ? 'scl0' : 'scl1'), 1, scriptDepth);
    label->defaultAlignment = kAlignCentre;
}

void WideMarkNode::Measure(const Design *design)
{
    outlineCount = 0;
    // A wide mark adds no exterior spacing, unlike the kinds that start with BeginSpacedMeasure.
    leftSpacing = 0.0f;
    rightSpacing = 0.0f;
    GroupNode *body = GetBody();
    float em = GetEm(design);
    float mu = em / 18.0f;
    float capital = em * GetGeneralParam(design, 'cptl');
    float bodyWidth = body != nullptr ? body->width : 0.0f;
    // With a body width of 4, em 10 and a least width of 0.5, the mark is 5 wide and the body sits
    // at x = 0.5.
    markWidth = std::max(bodyWidth, em * MinimumMarkWidth(design));
    float bodyX = (markWidth - bodyWidth) * 0.5f;
    if (body != nullptr) body->position = Point2D(bodyX, 0.0f);

    WideMarkExtents extents;
    if (body != nullptr)
    {
        extents.bodyBottom = body->bottom;
        extents.bodyTop = body->top;
    }
    extents.referenceBottom = 0.0f;
    extents.referenceTop = capital;
    float inkBottom = 0.0f;
    float inkTop = 0.0f;
    // With a cap height of 7 and body ink from -2 to 5, the reference band becomes 0 to 5, so the
    // mark follows the ink. When no ink reference is found, the cap-height band is kept.
    if (small && FindInkReference(body, capital, &inkBottom, &inkTop))
    {
        extents.bodyBottom = inkBottom;
        extents.bodyTop = inkTop;
        extents.referenceTop = std::min(capital, inkTop);
        extents.referenceBottom = std::max(0.0f, inkBottom);
    }
    // The outline builder also sets the node's bottom and top.
    outlineCount = BuildWideMarkOutline(design, markType, under, markWidth, em, extents, outline, &bottom, &top);
    // A type outside the seventeen draws nothing and keeps the body's box.
    if (outlineCount == 0 && body != nullptr)
    {
        bottom = body->bottom;
        top = body->top;
    }
    width = markWidth;

    GroupNode *label = GetLabel();
    if (label == nullptr) return;
    // The label is centred over the wider of the mark and itself.
    label->position.x = (std::max(markWidth, label->width) - label->width) * 0.5f;
    float spacing = mu * WideMarkParam(design, 'lvsp');
    float gap = mu * WideMarkParam(design, 'lvgp');
    if (under)
    {
        // With a bottom of -3, spacing 1, a cap height of 7 and a label factor of 0.7, y0 is -8.9.
        // A label top of 5 then lies 0.9 below the mark, so a gap of 2 moves the label down by
        // 1.1, to -10.
        float y0 = bottom - spacing - capital * label->sizeFactor;
        float y = y0 - std::max(0.0f, gap - (bottom - (y0 + label->top)));
        label->position.y = y;
        bottom = std::min(bottom, y + label->bottom);
    }
    else
    {
        // The label's last baseline is placed `spacing` above the top. It is then raised further
        // if its bottom is less than `gap` above the mark.
        float y0 = top + spacing - label->GetLastRowBaseline();
        float y = y0 + std::max(0.0f, gap - (y0 + label->bottom - top));
        label->position.y = y;
        top = std::max(top, y + label->top);
    }
    // A label no wider than the mark was already centred above, and nothing moves.
    if (label->width <= markWidth) return;
    // Body and mark move together, so a body narrower than the mark stays centred under the label.
    float shift = (label->width - markWidth) * 0.5f;
    width = label->width;
    if (body != nullptr) body->position.x = bodyX + shift;
    // Every curve point moves by the same shift, so the outline stays aligned with the body.
    for (int32_t i = 0; i < outlineCount; ++i)
    {
        outline[i].p0.x += shift;
        outline[i].p1.x += shift;
        outline[i].p2.x += shift;
    }
}

bool WideMarkNode::HasVariant() const
{
    return true;
}

void WideMarkNode::CycleVariant()
{
    ToggleSmall();
}

bool WideMarkNode::ToggleSmall()
{
    small = !small;
    return small;
}

void WideMarkNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    const WideMarkText *text = FindWideMarkText(markType);
    // Under marks use latexUnder and over marks use latexOver. An unknown type, or a side without
    // a command, falls back to the body alone.
    const char *command = text == nullptr ? nullptr : under ? text->latexUnder : text->latexOver;
    bool brace = markType == kWideMarkBrace;
    if (command == nullptr)
    {
        WriteSlotGroupLatex(GetBody(), SlotStyle::kUnchanged, state, output);
        return;
    }
    output->AppendText(command);
    state->controlWord = 0;
    // Only a brace's body is written in set style, which matches TeX's own handling of brace
    // bodies.
    WriteSlotGroupLatex(GetBody(), brace ? SlotStyle::kSet : SlotStyle::kUnchanged, state, output);
    output->AppendText(markType == kWideMarkDoubleLine ? "}}" : "}");
    state->controlWord = 0;
    const GroupNode *label = GetLabel();
    // Only a brace writes its label into LaTeX, as a superscript when over and a subscript when
    // under.
    if (!brace || label == nullptr) return;
    output->AppendText(under ? "_{" : "^{");
    state->controlWord = 0;
    WriteSlotGroupLatex(label, SlotStyle::kScript, state, output);
    output->AppendText("}");
    state->controlWord = 0;
}

void WideMarkNode::WriteMathML(MathWriterState *state, TextString *output) const
{
    const GroupNode *label = GetLabel();
    const WideMarkText *text = FindWideMarkText(markType);
    // With a label, the accent element is nested: "<mover><mover
    // accent=\"true\">body<mo>…</mo></mover>label</mover>".
    if (label != nullptr) output->AppendText(under ? "<munder>" : "<mover>");
    output->AppendText(under ? "<munder accentunder=\"true\">" : "<mover accent=\"true\">");
    SlotStyle style = markType == kWideMarkBrace ? SlotStyle::kSet : SlotStyle::kUnchanged;
    WriteSlotGroupMathML(GetBody(), style, state, output);
    output->AppendText("<mo stretchy=\"true\">");
    // An unknown type leaves the stretchy operator empty.
    if (text != nullptr) AppendMathMLCodePoint(under ? text->mathmlUnder : text->mathmlOver, output);
    output->AppendText(under ? "</mo></munder>" : "</mo></mover>");
    if (label == nullptr) return;
    WriteSlotGroupMathML(label, SlotStyle::kCleared, state, output);
    output->AppendText(under ? "</munder>" : "</mover>");
}

uint32_t WideMarkNode::GetTrailingLatexScripts() const
{
    // TeX takes a script on a brace's side as its label, so a script node there opens an empty base
    // whether the brace has a label or not.
    if (markType != kWideMarkBrace) return 0;
    // The side decides the flag: an under brace carries a subscript and an over brace a
    // superscript.
    return under ? kLatexSubscriptFlag : kLatexSuperscriptFlag;
}

}  // namespace oq
