// Extensible arrows: reading and writing the parts, the layout of lines, charms and labels, the items
// and the text forms.
#include "editor/structures/ArrowNode.h"

#include "editor/document/CodePointText.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MathDesign.h"
#include "editor/document/SpacingNeighbors.h"
#include "editor/platform/DisplayItems.h"
#include "editor/platform/TextBuffer.h"
#include "kettric/KettricPrimitive.h"

#include <algorithm>
#include <cstring>

namespace oq {

namespace {

// Navigation runs upper label, lower label.
constexpr SlotGroupRow kArrowSlots[2] = {{kUpperLabelRole, false}, {kLowerLabelRole, false}};

// The design's fixed values of the arrow group: the least length and a centred line's extra length (em).
constexpr int32_t kMinimumLengthSlot = 2;
constexpr int32_t kCentredExtraSlot = 3;

float ArrowParam(const Design *design, uint32_t key)
{
    return GetGroupParam(design, kArrowKind, key);
}

// Reads one slot of the arrow group's fixed values. A design without an arrow group gives 0, so
// the least length falls to 0 and a centred line adds only its two insets.
float ArrowFixedValue(const Design *design, int32_t slot)
{
    int32_t group = FindDesignGroup(kArrowKind);
    return group >= 0 ? design->GetGroupSlots(group)[slot] : 0.0f;
}

bool IsPartList(const KettricStructure *structure)
{
    return structure->GetBaseStructureType() == 'PRIM' && structure->GetStructureType() == 'UI32';
}

// Only these three codes keep their kind when read; any other value, 'long' included, becomes
// 'long' in ReadPartKinds.
bool IsPartKind(uint32_t kind)
{
    return kind == kArrowPartLeft || kind == kArrowPartRight || kind == kArrowPartCentre;
}

// The kinds' list: at most three parts; no values give one 'long' part.
void ReadPartKinds(const KettricUInt32List &list, Array<ArrowPart, 1> *parts)
{
    // Kinds past the third are dropped: a list of five keeps the first three, and each unknown
    // code among them becomes a 'long' line.
    int32_t count = std::min(list.GetElementCount(), ArrowNode::kMaxReadParts);
    if (count == 0) parts->AddElement(ArrowPart());
    for (int32_t i = 0; i < count; ++i)
    {
        ArrowPart &part = parts->AddElement(ArrowPart());
        part.kind = IsPartKind(list[i]) ? list[i] : kArrowPartLong;
    }
}

// One part's charms: right-end ones first; 'rght', 'left' and 'cent' switch the list.
void ReadPartCharms(const KettricUInt32List &list, ArrowPart *part)
{
    // Values before any switch code go to the right-end list, which is why WriteKettric writes
    // that list first and without a marker. Example: {'rarw', 'left', 'larw'} puts 'rarw' at the
    // right end and 'larw' at the left end. Because the three switch codes only redirect, none of
    // them can be stored as a charm.
    Array<uint32_t, 3> *target = &part->rightCharms;
    for (int32_t i = 0; i < list.GetElementCount(); ++i)
    {
        uint32_t value = list[i];
        if (value == kArrowPartRight) target = &part->rightCharms;
        else if (value == kArrowPartLeft) target = &part->leftCharms;
        else if (value == kArrowPartCentre) target = &part->middleCharms;
        else target->AddElement(value);
    }
}

// The written flag is shared with the caller, so commas go between values across several lists but
// never before the first value of the whole data list.
void AppendFourCCList(TextBuffer *buffer, const Array<uint32_t, 3> &values, bool *written)
{
    for (uint32_t value : values)
    {
        if (*written) buffer->AppendText(",");
        buffer->AppendFourCC(value);
        *written = true;
    }
}

// Appends count curves after those already held, each with its three points shifted by (dx, dy).
// PlaceCharms reuses one buffer for every charm, so the curves must be copied out here.
void AppendCurves(Array<QuadraticBezier2D, 6> *curves, const QuadraticBezier2D *source, int32_t count, float dx,
                  float dy)
{
    int32_t first = curves->GetElementCount();
    curves->SetElementCount(first + count);
    Vector2D shift(dx, dy);
    for (int32_t i = 0; i < count; ++i)
    {
        const QuadraticBezier2D &curve = source[i];
        (*curves)[first + i] = QuadraticBezier2D(curve.p0 + shift, curve.p1 + shift, curve.p2 + shift);
    }
}

// Shifts every curve already placed along x only; FinishParts uses it to carry each list's own
// frame into node coordinates.
void MoveCurves(Array<QuadraticBezier2D, 6> *curves, float dx)
{
    Vector2D shift(dx, 0.0f);
    for (QuadraticBezier2D &curve : *curves) curve = QuadraticBezier2D(curve.p0 + shift, curve.p1 + shift, curve.p2 + shift);
}

// Where a charm list runs: rightwards from the line start, leftwards from the line end, or
// rightwards from 0 in the middle.
enum class CharmEnd : uint8_t
{
    kLeft,
    kRight,
    kMiddle,
};

// The arrow command and character chosen from the first part's charms.
struct ArrowSymbol
{
    const char *command;
    uint32_t codePoint;
    const char *extensible;  // the arrow under labels, which stretches under them (amsmath, mathtools)
};

constexpr ArrowSymbol kRightArrow = {"\\longrightarrow", 0x27F6, "\\xrightarrow"};
constexpr ArrowSymbol kLeftArrow = {"\\longleftarrow", 0x27F5, "\\xleftarrow"};
constexpr ArrowSymbol kLeftRightArrow = {"\\longleftrightarrow", 0x27F7, "\\xleftrightarrow"};
constexpr ArrowSymbol kMapsToArrow = {"\\longmapsto", 0x27FC, "\\xmapsto"};

}  // namespace

ArrowPart::ArrowPart(const ArrowPart &part)
    : kind(part.kind), leftCharms(part.leftCharms), rightCharms(part.rightCharms), middleCharms(part.middleCharms)
{
}

ArrowNode::ArrowNode() : StructureNode(kArrowKind, kArrowSlots, 2)
{
}

ArrowNode::ArrowNode(const ArrowNode &node) : StructureNode(node)
{
    // AddElement goes through ArrowPart's copy constructor, so only the kinds and charm lists
    // carry over. The line places, widths and curves start at their defaults until Measure runs
    // again.
    for (const ArrowPart &part : node.parts) parts.AddElement(part);
}

void ArrowNode::SetParts(int32_t count, const uint32_t *kinds, const uint8_t *leftCounts, const uint8_t *rightCounts,
                         const uint8_t *middleCounts, const uint32_t *leftItems, const uint32_t *rightItems,
                         const uint32_t *middleItems)
{
    parts.Reset();
    if (count <= 0)
    {
        // The layout needs a line: no parts means one plain line, as reading gives.
        parts.AddElement(ArrowPart());
        return;
    }
    // Kinds are taken as given, without the mapping of unknown codes that reading applies. When
    // kinds is not null it must hold count values.
    for (int32_t i = 0; i < count; ++i)
    {
        ArrowPart &part = parts.AddElement(ArrowPart());
        if (kinds != nullptr) part.kind = kinds[i];
    }
    const struct
    {
        const uint8_t *counts;
        const uint32_t *items;
        Array<uint32_t, 3> ArrowPart::*list;
    } lists[3] = {{leftCounts, leftItems, &ArrowPart::leftCharms},
                  {rightCounts, rightItems, &ArrowPart::rightCharms},
                  {middleCounts, middleItems, &ArrowPart::middleCharms}};
    // Each of the three lists walks its own flat items array. Example: count 2, leftCounts {1, 2}
    // and leftItems {a, b, c} give part 0 the charm a and part 1 the charms b and c. Each items
    // array must hold the sum of its counts.
    for (const auto &list : lists)
    {
        // A list whose counts or items are null leaves that end of every part empty.
        if (list.counts == nullptr || list.items == nullptr) continue;
        const uint32_t *item = list.items;
        for (int32_t i = 0; i < count; ++i)
        {
            for (int32_t k = 0; k < list.counts[i]; ++k) (parts[i].*list.list).AddElement(*item++);
        }
    }
}

bool ArrowNode::CheckSubstructure(KettricDocument *, KettricStructure *structure)
{
    return AcceptGroupSubstructure(structure) || IsPartList(structure);
}

KettricResult ArrowNode::ResolveData(KettricDocument *document)
{
    KettricResult result = StructureNode::ResolveData(document);
    // The parts are rebuilt from scratch, so resolving again does not double them.
    parts.Reset();
    bool kindsRead = false;
    int32_t nextPart = 0;
    KettricStructure *structure = GetFirstSubnodeStructure();
    while (structure != nullptr)
    {
        // The next structure is taken before the current one may be deleted below.
        KettricStructure *next = structure->GetNextStructure();
        if (IsPartList(structure))
        {
            const auto &list = *static_cast<const KettricUInt32List *>(structure);
            // Each data list after the first feeds the next part in order. Lists beyond the part
            // count change nothing, but they are still deleted.
            if (!kindsRead) ReadPartKinds(list, &parts);
            else if (nextPart < parts.GetElementCount()) ReadPartCharms(list, &parts[nextPart++]);
            // This is set for every list, so only the very first list is read as kinds, even when
            // it holds none.
            kindsRead = true;
            // The parts live in the node; the lists leave the tree.
            delete structure;
        }
        structure = next;
    }
    // Without a kinds list the arrow is one plain line, as with an empty one.
    if (!kindsRead) parts.AddElement(ArrowPart());
    return result;
}

DocumentNode *ArrowNode::Clone() const
{
    return new ArrowNode(*this);
}

void ArrowNode::WriteKettric(KettricDocument *document, TextBuffer *buffer) const
{
    WriteKettricHead(buffer, "Ar");
    buffer->AppendText("\n");
    WriteIndentation(buffer);
    buffer->AppendText("{\n");
    buffer->depth += 1;
    WriteIndentation(buffer);
    // The kinds list comes first so that ResolveData reads it as kinds; the charm lists follow in
    // part order.
    buffer->AppendText("u32{");
    for (int32_t i = 0; i < parts.GetElementCount(); ++i)
    {
        if (i > 0) buffer->AppendText(",");
        buffer->AppendFourCC(parts[i].kind);
    }
    // An arrow given no parts is written as the one plain line it lays out as.
    if (parts.GetElementCount() == 0) buffer->AppendFourCC(kArrowPartLong);
    buffer->AppendText("}\n");
    for (const ArrowPart &part : parts)
    {
        WriteIndentation(buffer);
        buffer->AppendText("u32{");
        bool written = false;
        // Right-end charms go first and without a marker, since reading starts in the right-end
        // list. The left and middle lists are written only when non-empty, each behind its switch
        // code. Example: right {'rarw'} and left {'larw'} write rarw,left,larw.
        AppendFourCCList(buffer, part.rightCharms, &written);
        if (part.leftCharms.GetElementCount() > 0)
        {
            if (written) buffer->AppendText(",");
            buffer->AppendFourCC(kArrowPartLeft);
            written = true;
            AppendFourCCList(buffer, part.leftCharms, &written);
        }
        if (part.middleCharms.GetElementCount() > 0)
        {
            if (written) buffer->AppendText(",");
            buffer->AppendFourCC(kArrowPartCentre);
            written = true;
            AppendFourCCList(buffer, part.middleCharms, &written);
        }
        buffer->AppendText("}\n");
    }
    // This pairs the 'long' kind written above with an empty charm list, so the text reads back as
    // one plain part.
    if (parts.GetElementCount() == 0)
    {
        WriteIndentation(buffer);
        buffer->AppendText("u32{}\n");
    }
    buffer->depth -= 1;
    WriteKettricBody(document, buffer);
    WriteIndentation(buffer);
    buffer->AppendText("}\n");
}

void ArrowNode::AppendPartItems(const Design *design, DisplayList *list, bool fill) const
{
    for (const ArrowPart &part : parts)
    {
        // Four curves make the line's rectangle; the charm outlines follow in left, right, middle
        // order.
        AppendOutlineItem(design, list, 4, part.lineOutline, fill);
        for (const Array<QuadraticBezier2D, 6> *curves : {&part.leftCurves, &part.rightCurves, &part.middleCurves})
            AppendOutlineItem(design, list, curves->GetElementCount(), curves->GetElements(), fill);
    }
}

void ArrowNode::BuildExportItems(const Design *design, DisplayList *list) const
{
    // Export items take the outlines unfilled and path items take them filled; both put the parts
    // before the labels.
    AppendPartItems(design, list, false);
    StructureNode::BuildExportItems(design, list);
}

void ArrowNode::BuildPathItems(const Design *design, DisplayList *list) const
{
    AppendPartItems(design, list, true);
    StructureNode::BuildPathItems(design, list);
}

void ArrowNode::LayoutBeforeChildren(const Design *design)
{
    // Labels of an arrow at script depth 0 take the 'scl0' scale, and deeper arrows take 'scl1'.
    float factor = ArrowParam(design, scriptDepth == 0 ? 'scl0' : 'scl1');
    for (GroupNode *label : {GetUpperLabel(), GetLowerLabel()})
    {
        if (label == nullptr) continue;
        SetSlotScale(label, factor, 1, scriptDepth);
        label->defaultAlignment = kAlignCentre;
    }
}

void ArrowNode::StackParts(const Design *design, float size, float mu)
{
    int32_t count = parts.GetElementCount();
    // The first line starts at 0 and each later one goes below the one before by a design spacing,
    // so lineY falls with the index until the shift at the end. This needs at least one part,
    // which Measure ensures.
    parts[0].lineY = 0.0f;
    for (int32_t i = 1; i < count; ++i)
    {
        // Charms that face each other need the most room, two bare lines the least.
        uint32_t below = parts[i - 1].GetCharmSides().below;
        uint32_t above = parts[i].GetCharmSides().above;
        // Example: an upper part whose right-end list reaches below (bit 2) over a lower part
        // whose right-end list reaches above (bit 2) shares a bit and takes 'rsp1'. A bare line
        // next to a charmed one takes 'rsp0'.
        uint32_t key = (below & above) != 0 ? 'rsp1' : (below == 0 && above == 0) ? 'rsp2' : 'rsp0';
        parts[i].lineY = parts[i - 1].lineY - ArrowParam(design, key) * mu;
    }
    int32_t half = count / 2;
    // With an odd count the middle line is the centre, e.g. part 1 of three. With an even count
    // the centre lies halfway between the two middle lines, e.g. between parts 0 and 1 of two.
    float middle = (count % 2 != 0) ? parts[half].lineY : (parts[half - 1].lineY + parts[half].lineY) * 0.5f;
    // One shift for all lines puts that centre on the math axis, 'axis' times the em size.
    float shift = GetGeneralParam(design, 'axis') * size - middle;
    for (ArrowPart &part : parts) part.lineY += shift;
}

void ArrowNode::PlaceCharms(const Design *design, ArrowPart *part, float size, float rule)
{
    // mu is one eighteenth of the em, the unit the spacing parameters are given in.
    float mu = size / 18.0f;
    float normal = GetGroupParam(design, 'chrm', 'chsp') * mu;
    float nested = GetGroupParam(design, 'chrm', 'chsn') * mu;
    QuadraticBezier2D buffer[kArrowCharmCurves];
    const struct
    {
        CharmEnd end;
        const Array<uint32_t, 3> *charms;
        Array<QuadraticBezier2D, 6> *curves;
        float *width;
    } lists[3] = {{CharmEnd::kLeft, &part->leftCharms, &part->leftCurves, &part->leftWidth},
                  {CharmEnd::kRight, &part->rightCharms, &part->rightCurves, &part->rightWidth},
                  {CharmEnd::kMiddle, &part->middleCharms, &part->middleCurves, &part->middleWidth}};
    for (const auto &list : lists)
    {
        // The edge the next charm is spaced from: a right edge going rightwards, a left edge going
        // leftwards. A first charm that draws nothing leaves it at 0 and the line end where it was.
        float edge = 0.0f;
        uint32_t previous = 0;
        int32_t drawn = std::min(list.charms->GetElementCount(), kArrowCharmGeometryLimit);
        for (int32_t i = 0; i < drawn; ++i)
        {
            uint32_t charm = (*list.charms)[i];
            ArrowCharmExtent extent;
            bool nesting = false;
            int32_t count = BuildGeometry(design, charm, size, rule, buffer, &extent, &nesting);
            // Repeats of a nesting charm sit closer, with 'chsn'. nesting is reset for each charm
            // because BuildGeometry only ever sets it. previous is updated before an empty charm
            // is skipped, so that charm still counts for the next comparison.
            float spacing = (nesting && i > 0 && charm == previous) ? nested : normal;
            previous = charm;
            if (count == 0) continue;
            float x = 0.0f;
            // Right-end charms run leftwards in a frame whose origin is the arrow's right end. The
            // first one's right extent sits on the line end, which then moves to its attach point;
            // each later one stands spacing left of the previous one's left edge. Example: lineEnd
            // 0 and a charm with minX -5 and maxX 0 give x 0, edge -5 and a width of 5.
            if (list.end == CharmEnd::kRight)
            {
                if (i == 0)
                {
                    x = part->lineEnd - extent.maxX;
                    part->lineEnd = x + extent.rightAttach;
                }
                else x = edge - spacing - extent.maxX;
                edge = x + extent.minX;
            }
            else
            {
                // Left-end charms mirror this from the line start. Middle charms start with their
                // left extent at 0, and FinishParts centres the group.
                if (i == 0 && list.end == CharmEnd::kLeft)
                {
                    x = part->lineStart - extent.minX;
                    part->lineStart = x + extent.leftAttach;
                }
                else if (i == 0) x = -extent.minX;
                else x = edge + spacing - extent.minX;
                edge = x + extent.maxX;
            }
            // The curves are raised to the line's height here but stay in their list's horizontal
            // frame until FinishParts.
            AppendCurves(list.curves, buffer, count, x, part->lineY);
            part->bottom = std::min(part->bottom, extent.bottom);
            part->top = std::max(part->top, extent.top);
        }
        *list.width = list.end == CharmEnd::kRight ? -edge : edge;
    }
}

void ArrowNode::Measure(const Design *design)
{
    // An arrow made without parts lays out as one plain line.
    if (parts.GetElementCount() == 0) parts.AddElement(ArrowPart());
    float size = GetEm(design);
    float mu = size / 18.0f;
    float rule = ArrowParam(design, 'rule') * mu;
    StackParts(design, size, mu);

    // From here the length only grows. It starts at the design's least length and takes the
    // largest need of every part and label, so all lines share one length.
    float length = ArrowFixedValue(design, kMinimumLengthSlot) * size;
    float inset = ArrowParam(design, 'srin') * size;
    float centred = (ArrowFixedValue(design, kCentredExtraSlot) + 2.0f * ArrowParam(design, 'srin')) * size;
    float groupSpacing = ArrowParam(design, 'casp') * mu;
    for (ArrowPart &part : parts)
    {
        part.leftCurves.SetElementCount(0);
        part.rightCurves.SetElementCount(0);
        part.middleCurves.SetElementCount(0);
        part.bottom = -rule * 0.5f;
        part.top = rule * 0.5f;
        // 'rght' lines are inset at the start and 'left' lines at the end, each by 'srin' em;
        // 'cent' lines are inset at both. lineEnd counts back from the right end, hence the
        // negative inset.
        bool insetStart = part.kind == kArrowPartCentre || part.kind == kArrowPartRight;
        bool insetEnd = part.kind == kArrowPartCentre || part.kind == kArrowPartLeft;
        part.lineStart = insetStart ? inset : 0.0f;
        part.lineEnd = insetEnd ? -inset : 0.0f;
        if (part.kind == kArrowPartCentre) length = std::max(length, centred);
        part.leftWidth = 0.0f;
        part.rightWidth = 0.0f;
        part.middleWidth = 0.0f;
        // The line ends are set first because the first end charms move them to their attach
        // points.
        PlaceCharms(design, &part, size, rule);

        // The charm groups side by side, and the middle one centred between the ends.
        int32_t groups = (part.leftWidth != 0.0f) + (part.middleWidth != 0.0f) + (part.rightWidth != 0.0f);
        float total = part.leftWidth + part.middleWidth + part.rightWidth + groupSpacing * float(std::max(groups - 1, 0));
        length = std::max(length, total);
        // A short line inset by more than the arrow is long would come out reversed.
        length = std::max(length, part.lineStart - part.lineEnd);
        // The middle group is centred, so each end group must fit in its half. Example: leftWidth
        // 4, groupSpacing 1 and middleWidth 6 need 2 × (4 + 1 + 3) = 16. That puts the middle from
        // 5 to 11 and leaves 1 after the left charms.
        if (part.middleWidth != 0.0f)
        {
            for (float end : {part.leftWidth, part.rightWidth})
            {
                if (end != 0.0f) length = std::max(length, 2.0f * (end + groupSpacing + part.middleWidth * 0.5f));
            }
        }
    }

    const ArrowPart &first = parts[0];
    const ArrowPart &last = parts[parts.GetElementCount() - 1];
    float centreSpacing = ArrowParam(design, 'clsp') * size;
    float leastSpacing = ArrowParam(design, 'mlsp') * size;
    float sideSpacing = ArrowParam(design, 'insp') * mu;
    GroupNode *upper = GetUpperLabel();
    GroupNode *lower = GetLowerLabel();
    for (GroupNode *label : {upper, lower})
    {
        // An empty label is set as LaTeX sets \xrightarrow{}: the arrow without it.
        if (label == nullptr || IsEmptySlotGroup(label)) continue;
        // The upper label sits over the first line and the lower one under the last, so those
        // lines' charms decide the room.
        const ArrowPart &part = label == upper ? first : last;
        if (label->alignment == kAlignLeft || label->alignment == kAlignRight)
        {
            // A side-aligned label needs its inner spacing on its own side and the least spacing
            // beyond its far edge.
            length = std::max(length, sideSpacing + label->width + leastSpacing);
            continue;
        }
        // A centred label keeps the wider end group plus centreSpacing clear on both sides, or at
        // least leastSpacing. Example: end widths 3 and 5, centreSpacing 2, leastSpacing 4 and a
        // label 10 wide give a reach of 7 and a length of at least 24.
        float reach = std::max({centreSpacing + part.leftWidth, centreSpacing + part.rightWidth, leastSpacing});
        length = std::max(length, 2.0f * reach + label->width);
    }

    float exterior = ArrowParam(design, scriptDepth == 0 ? 'exs0' : 'exs1') * mu;
    // leftSpacing must be set before PlaceLabel and FinishParts, which both offset by it.
    leftSpacing = GetSpaceBefore(this, exterior, true);
    rightSpacing = GetSpaceAfter(this, exterior, true);
    width = leftSpacing + length + rightSpacing;
    // The box starts at the outer lines' extents, and PlaceLabel only grows it. A lower label
    // facing charms reads this bottom as its reference, so it must be set first.
    bottom = last.lineY + last.bottom;
    top = first.lineY + first.top;
    if (upper != nullptr) PlaceLabel(design, upper, true, length, size, rule);
    if (lower != nullptr) PlaceLabel(design, lower, false, length, size, rule);
    // This runs last because it needs the final length and leftSpacing.
    FinishParts(length, rule);
}

void ArrowNode::PlaceLabel(const Design *design, GroupNode *label, bool upper, float length, float size, float rule)
{
    float mu = size / 18.0f;
    const ArrowPart &part = upper ? parts[0] : parts[parts.GetElementCount() - 1];
    float inner = ArrowParam(design, 'insp') * mu;
    // By default the label is centred and faces the middle charms. Side alignments stand inner
    // from their end and face that end's charms.
    float x = (length - label->width) * 0.5f;
    const Array<uint32_t, 3> *facing = &part.middleCharms;
    if (label->alignment == kAlignLeft)
    {
        x = inner;
        facing = &part.leftCharms;
    }
    else if (label->alignment == kAlignRight)
    {
        x = length - label->width - inner;
        facing = &part.rightCharms;
    }
    bool charm = facing->GetElementCount() > 0;
    // Charms facing the label take 'vspc' and 'vgpc'; a bare line takes 'vspe' and 'vgpe'.
    float spacing = ArrowParam(design, charm ? 'vspc' : 'vspe') * mu;
    float gap = ArrowParam(design, charm ? 'vgpc' : 'vgpe') * mu;
    float y = 0.0f;
    // An empty label stands where it would, for the caret, outside the arrow's box.
    const bool empty = IsEmptySlotGroup(label);
    if (upper)
    {
        y = part.lineY + spacing - label->GetLastRowBaseline();
        float reference = charm ? part.lineY + part.top : part.lineY + rule * 0.5f;
        // If the label's bottom comes within gap of the reference (the charms' top or the rule's
        // top), the label is raised by the shortfall. Example: reference 3, gap 2 and a bottom at
        // 4 raise it by 1.
        y += std::max(0.0f, gap - (y + label->bottom - reference));
        if (!empty) top = std::max(top, y + label->top);
    }
    else
    {
        // The lower label hangs below the line by spacing plus a size-scaled 'cptl' amount. It is
        // then lowered the same way if its top comes within gap of the reference.
        y = part.lineY - spacing - label->sizeFactor * GetGeneralParam(design, 'cptl') * size;
        float reference = charm ? bottom : part.lineY - rule * 0.5f;
        y -= std::max(0.0f, gap - (reference - (y + label->top)));
        if (!empty) bottom = std::min(bottom, y + label->bottom);
    }
    // The x found along the length is shifted by leftSpacing into node coordinates.
    label->position = Point2D(leftSpacing + x, y);
}

void ArrowNode::FinishParts(float length, float rule)
{
    float left = leftSpacing;
    for (ArrowPart &part : parts)
    {
        // Each list's frame is carried into the node. Left-end charms start from the arrow's left
        // end, right-end ones (at x of 0 or less) from its right end, and the middle group is
        // centred in the length.
        MoveCurves(&part.leftCurves, left);
        MoveCurves(&part.rightCurves, left + length);
        MoveCurves(&part.middleCurves, (length - part.middleWidth) * 0.5f + left);
        float x0 = left + part.lineStart;
        // (The length holds both insets; rounding must not turn a line of length 0 over either.)
        float x1 = std::max(x0, left + length + part.lineEnd);
        // The rectangle spans the rule's thickness, centred on lineY.
        float y0 = part.lineY - rule * 0.5f;
        float y1 = part.lineY + rule * 0.5f;
        const Point2D corners[4] = {Point2D(x0, y0), Point2D(x1, y0), Point2D(x1, y1), Point2D(x0, y1)};
        // Each corner is joined to the next, and the last back to the first, closing the
        // rectangle.
        for (int32_t i = 0; i < 4; ++i) part.lineOutline[i] = MakeLineCurve(corners[i], corners[(i + 1) % 4]);
    }
}

GroupNode *ArrowNode::GetGroupAbove(const GroupNode *group) const
{
    // The slot order is upper then lower, so the previous group is the one above and the next
    // group the one below.
    return GetPreviousGroup(group);
}

GroupNode *ArrowNode::GetGroupBelow(const GroupNode *group) const
{
    return GetNextGroup(group);
}

namespace {

// Only a one-line arrow with left-end charms is written as other than a right arrow.
ArrowSymbol ChooseArrowSymbol(const Array<ArrowPart, 1> &parts)
{
    if (parts.GetElementCount() != 1 || parts[0].leftCharms.GetElementCount() == 0) return kRightArrow;
    const ArrowPart &part = parts[0];
    uint32_t first = part.leftCharms[0];
    // Example: a left-end 'larw' writes \longleftrightarrow with any right-end charm and
    // \longleftarrow without one. A left 'barr' or 'line' with a right-end 'rarw' first writes
    // \longmapsto. Everything else, multi-line arrows included, becomes a right arrow.
    if (first == 'larw') return part.rightCharms.GetElementCount() > 0 ? kLeftRightArrow : kLeftArrow;
    if ((first == 'barr' || first == 'line') && part.rightCharms.GetElementCount() > 0 && part.rightCharms[0] == 'rarw')
        return kMapsToArrow;
    return kRightArrow;
}

}  // namespace

// With labels the extensible arrow, "[lower]{upper}": it stretches under them as the node does.
void ArrowNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    const GroupNode *upper = GetUpperLabel();
    const GroupNode *lower = GetLowerLabel();
    const ArrowSymbol symbol = ChooseArrowSymbol(parts);
    if (upper == nullptr && lower == nullptr)
    {
        output->AppendText(symbol.command);
        // controlWord is set to 1 after a bare command name and to 0 after each bracket or brace
        // group.
        state->controlWord = 1;
        return;
    }
    output->AppendText(symbol.extensible);
    if (lower != nullptr)
    {
        // A "]" in the label is braced, so that it does not end the optional argument, and so is an
        // "&", which TeX would take for a cell's end of an alignment round the arrow.
        TextString label;
        // The lower label is written into its own buffer first, so its text can be searched before
        // the bracket form is chosen.
        state->controlWord = 0;
        WriteSlotGroupLatex(lower, SlotStyle::kScript, state, &label);
        const bool braced = std::strchr(label.GetText(), ']') != nullptr || std::strchr(label.GetText(), '&') != nullptr;
        output->AppendText(braced ? "[{" : "[");
        output->AppendText(label.GetText());
        output->AppendText(braced ? "}]" : "]");
    }
    // The mandatory argument of the extensible arrow is always written, empty when there is no
    // upper label, e.g. \xrightarrow[lower]{}.
    output->AppendText("{");
    state->controlWord = 0;
    if (upper != nullptr) WriteSlotGroupLatex(upper, SlotStyle::kScript, state, output);
    output->AppendText("}");
    state->controlWord = 0;
}

void ArrowNode::WriteMathML(MathWriterState *state, TextString *output) const
{
    const GroupNode *upper = GetUpperLabel();
    const GroupNode *lower = GetLowerLabel();
    // Both labels give munderover, an upper label alone gives mover, and otherwise munder. The
    // element is used only when a label exists.
    const char *element = upper != nullptr ? (lower != nullptr ? "munderover" : "mover") : "munder";
    bool labelled = upper != nullptr || lower != nullptr;
    if (labelled)
    {
        // movablelimits="false" keeps the labels under and over the arrow in inline style, rather
        // than letting them move to script positions.
        output->AppendText("<mstyle movablelimits=\"false\"><");
        output->AppendText(element);
        output->AppendText(">");
    }
    output->AppendText("<mo stretchy=\"true\">");
    AppendMathMLCodePoint(ChooseArrowSymbol(parts).codePoint, output);
    output->AppendText("</mo>");
    if (!labelled) return;
    // The under label goes before the over label, the child order munderover expects after the
    // base.
    WriteSlotGroupMathML(lower, SlotStyle::kCleared, state, output);
    WriteSlotGroupMathML(upper, SlotStyle::kCleared, state, output);
    output->AppendText("</");
    output->AppendText(element);
    output->AppendText("></mstyle>");
}

}  // namespace oq
