// Brackets: properties, reading and writing, the layout of bodies between stretched delimiters, items.
#include "editor/document/BracketNode.h"

#include "editor/document/CodePointText.h"
#include "editor/document/GlyphExport.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MathDesign.h"
#include "editor/document/PropertyListWriter.h"
#include "editor/document/RowBeginNode.h"
#include "editor/document/SpacingNeighbors.h"
#include "editor/fonts/Design.h"
#include "editor/platform/DisplayItems.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/GlyphMeshItem.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/TextBuffer.h"
#include "kettric/KettricLiterals.h"
#include "kettric/KettricPrimitive.h"

#include <algorithm>
#include <cstring>

namespace oq {

namespace {

// The delimiters that get extra room on their inner side.
bool IsBarDelimiter(uint32_t codePoint)
{
    // These bars get an extra design slot of room inside the outer delimiters and around a middle
    // bar in Measure.
    return codePoint == '|' || codePoint == 0x2016;
}

// A fixed slot of the bracket design group.
float BracketSlot(const Design *design, int32_t slot)
{
    // Without a bracket design group the room is 0, so no slot is read.
    int32_t group = FindDesignGroup(kBracketKind);
    return group >= 0 ? design->GetGroupSlots(group)[slot] : 0.0F;
}

// Whether the value text is exactly a bool literal: "0.7" begins with the literal "0".
bool IsWholeBoolLiteral(const char *literal)
{
    int32_t length = 0;
    bool value = false;
    // A nonzero result means the text does not start with a bool literal.
    if (ParseKettricBoolLiteral(literal, &length, &value) != 0) return false;
    // The literal is whole only when a separator, a slash or the end follows it.
    char next = literal[length];
    return next == ',' || next == ')' || next == ' ' || next == '\t' || next == '\r' || next == '\n' ||
           next == '/' || next == 0;
}

// Whether a delimiter of the bracket around it stands right next to the bracket on that side, with nothing
// between them in the body: |x|) or (|x| ..
bool MeetsOuterDelimiter(const BracketNode *bracket, bool after)
{
    // Any neighbour on that side, except the row begin that opens a row, keeps the delimiters
    // apart.
    const MathNode *neighbour = after ? FindNextSpacingNeighbor(bracket) : FindPrevSpacingNeighbor(bracket);
    if (neighbour != nullptr && neighbour->GetKind() != kRowBeginKind) return false;
    const MathNode *group = bracket->GetSuperMathNode();
    const MathNode *outer = group != nullptr ? group->GetSuperMathNode() : nullptr;
    // Only a bracket alone in a body group of another bracket can meet an outer delimiter.
    if (group == nullptr || group->GetKind() != kGroupKind || outer == nullptr || outer->GetKind() != kBracketKind)
        return false;
    const auto *enclosing = static_cast<const BracketNode *>(outer);
    const auto *body = static_cast<const GroupNode *>(group);
    // At the body's outer edge it meets the enclosing bracket's left or right delimiter; between
    // two bodies it meets that bracket's middle.
    const bool edge = after ? enclosing->GetNextGroup(body) == nullptr : enclosing->GetPreviousGroup(body) == nullptr;
    if (!edge) return enclosing->middle != 0;
    return (after ? enclosing->right : enclosing->left) != 0;
}

}  // namespace

uint32_t CheckDelimiterCodePoint(uint32_t codePoint)
{
    return codePoint == 0 ? 0 : ToScalarValue(codePoint);
}

BracketNode::BracketNode(uint32_t leftDelimiter, uint32_t rightDelimiter, uint32_t middleDelimiter)
    : ColoredMathNode(kBracketKind), left(leftDelimiter), right(rightDelimiter), middle(middleDelimiter)
{
}

// Glyphs and geometries stay default until the next layout; the glyph request is cloned, not
// shared.
BracketNode::BracketNode(const BracketNode &node)
    : ColoredMathNode(node), left(node.left), right(node.right), middle(node.middle), asymmetric(node.asymmetric),
      centered(node.centered), glyphRequest(CloneGlyphLayoutRequest(node.glyphRequest))
{
}

GroupNode *BracketNode::AddBodyGroup()
{
    auto *group = new GroupNode(0);
    group->baselineRow = kBaselineMiddle;
    // Every body starts with a row begin, so the group always holds a row.
    auto *row = new RowBeginNode;
    row->lineGap = -1.0F;
    group->AppendSubnode(row);
    AppendSubnode(group);
    return group;
}

bool BracketNode::CheckProperty(KettricDocument *document, const TextString &identifier, KettricDataType *type,
                                void **storage)
{
    bool *flag = nullptr;
    if (std::strcmp(identifier, "as") == 0) flag = &asymmetric;
    else if (std::strcmp(identifier, "ca") == 0) flag = &centered;
    // Identifiers other than the two flags go to the coloured node.
    if (flag == nullptr) return ColoredMathNode::CheckProperty(document, identifier, type, storage);
    *type = 'BOOL';
    *storage = flag;
    return true;
}

bool BracketNode::CheckPropertyLiteral(KettricDocument *document, const TextString &identifier,
                                       KettricDataType *type, void **storage, const char *literal)
{
    // The math-node writer puts the node's scale under "as" too, always as a number with a fraction
    // digit or as a bit pattern, so its values never look like the flag's.
    if (literal != nullptr && std::strcmp(identifier, "as") == 0 && !IsWholeBoolLiteral(literal))
        return MathNode::CheckProperty(document, identifier, type, storage);
    return CheckProperty(document, identifier, type, storage);
}

bool BracketNode::CheckSubstructure(KettricDocument *, KettricStructure *structure)
{
    // Delimiter lists are accepted as they are; any other substructure must be a group math node.
    if (structure->GetStructureType() == 'UI32') return true;
    const MathNode *node = MathNode::FromStructure(structure);
    return node != nullptr && node->GetKind() == kGroupKind;
}

KettricResult BracketNode::ResolveData(KettricDocument *document)
{
    // An error from the coloured node stops before any delimiter is read.
    KettricResult result = ColoredMathNode::ResolveData(document);
    if (result != 0) return result;
    if (GetFirstSubnode() == nullptr) return kResultMissingSubstructure;
    KettricStructure *data = nullptr;
    bool hasGroup = false;
    // At most one u32 list is allowed; every other substructure counts as a body, since
    // CheckSubstructure admits only groups.
    for (KettricStructure *s = GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
    {
        if (s->GetStructureType() != 'UI32')
        {
            hasGroup = true;
            continue;
        }
        if (data != nullptr) return kResultExtraSubstructure;
        data = s;
    }
    if (data != nullptr)
    {
        const auto *list = static_cast<const KettricUInt32List *>(data);
        int32_t count = list->GetElementCount();
        // With two values the middle delimiter is 0.
        if (count != 2 && count != 3) return kResultInvalidDataFormat;
        left = CheckDelimiterCodePoint((*list)[0]);
        right = CheckDelimiterCodePoint((*list)[1]);
        middle = count == 3 ? CheckDelimiterCodePoint((*list)[2]) : 0;
        // The values are copied before the list is deleted.
        delete data;
    }
    // Without a list the delimiters stay the constructor's '(' and ')' with no middle.
    return hasGroup ? 0 : kResultMissingSubstructure;
}

DocumentNode *BracketNode::Clone() const
{
    return new BracketNode(*this);
}

bool BracketNode::WriteKettricProperties(TextBuffer *buffer) const
{
    PropertyListWriter writer(buffer);
    WriteColorProperties(&writer);
    // The flags are written only when set; a file without them leaves both at their false default.
    if (asymmetric) writer.WriteFlag("as");
    if (centered) writer.WriteFlag("ca");
    return writer.Opened();
}

void BracketNode::WriteKettric(KettricDocument *document, TextBuffer *buffer) const
{
    WriteKettricHead(buffer, "Br");
    buffer->AppendText("\n");
    WriteIndentation(buffer);
    buffer->AppendText("{\n");
    // The default pair without a middle writes no list; ResolveData restores it when the list is
    // absent.
    if (left != '(' || right != ')' || middle != 0)
    {
        buffer->depth += 1;
        WriteIndentation(buffer);
        buffer->AppendText("u32{0x");
        AppendHexCodePoint(*buffer, left);
        buffer->AppendText(",0x");
        AppendHexCodePoint(*buffer, right);
        if (middle != 0)
        {
            buffer->AppendText(",0x");
            AppendHexCodePoint(*buffer, middle);
        }
        buffer->AppendText("}\n");
        buffer->depth -= 1;
    }
    WriteKettricBody(document, buffer);
    WriteIndentation(buffer);
    buffer->AppendText("}\n");
}

int32_t BracketNode::CountBodyGroups() const
{
    int32_t count = 0;
    for (const GroupNode *group = GetFirstGroup(); group != nullptr; group = GetNextGroup(group)) ++count;
    return count;
}

void BracketNode::LayoutAfterChildren(const Design *design)
{
    // Delimiters are always laid out upright at the base font size and the node's effective scale.
    glyphRequest = {'uprt', design->GetBaseFontSize(), effectiveScale, kSingleGlyphOptionFlags, 0, 0};
    uint32_t color = GetNodeColorWord(design, paletteIndex, colorValue);
    // A middle delimiter is laid out only between bodies; with one body glyphs[2] stays empty.
    const uint32_t codePoints[3] = {left, right, CountBodyGroups() > 1 ? middle : 0};
    for (int32_t i = 0; i < 3; ++i)
    {
        // Each slot is reset first, so a delimiter changed to 0 keeps no glyph from an earlier
        // layout.
        glyphs[i] = LaidOutGlyph();
        if (codePoints[i] != 0) glyphs[i] = LayoutGlyphCodePoint(design, glyphRequest, color, codePoints[i]);
    }
}

void BracketNode::Measure(const Design *design)
{
    float em = GetEm(design);
    // mu is one eighteenth of the em; the bracket parameters are given in mu.
    float mu = em / 18.0F;
    auto param = [design](uint32_t key) { return GetGroupParam(design, kBracketKind, key); };

    // 1. The bodies' extent, with the least extent and the gap around each body.
    float d = -mu * param('lwex');
    float e = mu * param('vtex') + em * GetGeneralParam(design, 'cptl');
    float gap = mu * param('vtgp');
    for (GroupNode *group = GetFirstGroup(); group != nullptr; group = GetNextGroup(group))
    {
        // Body extents are shifted by the body's baseline offset before they are compared.
        float o = group->GetBaselineOffset(design);
        d = std::min(d, group->bottom - gap + o);
        e = std::max(e, group->top + gap + o);
    }
    // 2. Symmetric about the math axis unless "as"; "ca" centres the delimiters on it.
    float axis = em * GetGeneralParam(design, 'axis');
    if (!asymmetric)
    {
        // Example: axis 5, d -4, e 12 gives reach max(7, 9) = 9, so d becomes -4 and e becomes 14.
        float reach = std::max(e - axis, axis - d);
        d = axis - reach;
        e = axis + reach;
    }
    float h = e - d;
    // When the extent is symmetric, axis - h/2 already equals d, so "ca" changes the placement
    // only together with "as".
    float b = centered ? axis - h * 0.5F : d;
    // 3. Interior and exterior spacing.
    float gi = mu * param('insp');
    float ge = mu * param('exsp');

    // 4. The left delimiter.
    float sb = 0.0F;
    float x = 0.0F;
    leftGeometry = DelimiterGeometry();
    if (left != 0)
    {
        // Against the outer bracket's delimiter the exterior space stays: TeX sets two delimiters with their
        // glyphs' side bearings between them.
        sb = MeetsOuterDelimiter(this, false) ? ge : GetSpaceBefore(this, ge, true);
        // x is the pen after the left delimiter plus the interior space; the exterior space sb is
        // passed as its left edge and so counts in the width.
        x = StretchDelimiter(design, left, glyphs[0], h, b, sb, &leftGeometry) + gi;
        if (IsBarDelimiter(left)) x += mu * BracketSlot(design, 2);
    }

    // 5. The bodies, with the middle delimiter between them.
    float extra = 0.0F;
    // Around a middle bar the room uses a different slot when the outer pair is U+27E8 and U+27E9
    // (the mathematical angle brackets).
    if (IsBarDelimiter(middle))
        extra = mu * BracketSlot(design, (left == 0x27E8 && right == 0x27E9) ? 4 : 3);
    int32_t gaps = 0;
    for (GroupNode *group = GetFirstGroup(); group != nullptr; group = GetNextGroup(group))
    {
        if (group != GetFirstGroup())
        {
            x += gi + extra;
            if (middle != 0)
            {
                // The array grows as gaps are met; it is cut to the count actually used after the
                // loop, so geometries from a layout with more bodies are dropped.
                if (gaps >= middleGeometries.GetElementCount()) middleGeometries.SetElementCount(gaps + 1);
                DelimiterGeometry &geometry = middleGeometries[gaps];
                geometry = DelimiterGeometry();
                // The middle delimiter starts at the pen, and the pen continues after its width.
                x = StretchDelimiter(design, middle, glyphs[2], h, b, x, &geometry);
                x += extra + gi;
                ++gaps;
            }
        }
        // Bodies move with the box: when "ca" lowers the bottom from d to b, each body moves down
        // by d - b as well.
        group->position = Point2D(x, b - d + group->GetBaselineOffset(design));
        x += group->width;
    }
    middleGeometries.SetElementCount(gaps);

    // 6. The right delimiter.
    float sa = 0.0F;
    rightGeometry = DelimiterGeometry();
    if (right != 0)
    {
        sa = MeetsOuterDelimiter(this, true) ? ge : GetSpaceAfter(this, ge, true);
        // The right delimiter gets the interior space, plus the bar room for a bar.
        float at = x + gi + (IsBarDelimiter(right) ? mu * BracketSlot(design, 2) : 0.0F);
        x = StretchDelimiter(design, right, glyphs[1], h, b, at, &rightGeometry);
    }

    // 7. The box.
    width = x + sa;
    leftSpacing = sb;
    rightSpacing = sa;
    bottom = b;
    top = b + h;
}

bool BracketNode::HasVariant() const
{
    return true;
}

void BracketNode::CycleVariant()
{
    // Starting from any state, three calls return to both flags off.
    if (!asymmetric) asymmetric = true;
    else if (!centered) centered = true;
    else asymmetric = centered = false;
}

GroupNode *BracketNode::GetFirstGroup() const
{
    // Subnodes that are not groups, such as a delimiter list not yet resolved, are passed over.
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kGroupKind) return static_cast<GroupNode *>(node);
    }
    return nullptr;
}

GroupNode *BracketNode::GetLastGroup() const
{
    for (MathNode *node = GetLastMathSubnode(); node != nullptr; node = node->GetPreviousMathNode())
    {
        if (node->GetKind() == kGroupKind) return static_cast<GroupNode *>(node);
    }
    return nullptr;
}

GroupNode *BracketNode::GetPreviousGroup(const GroupNode *group) const
{
    // A group from another parent gives null rather than walking a foreign list.
    if (group == nullptr || group->GetSuperStructure() != this) return nullptr;
    for (MathNode *node = group->GetPreviousMathNode(); node != nullptr; node = node->GetPreviousMathNode())
    {
        if (node->GetKind() == kGroupKind) return static_cast<GroupNode *>(node);
    }
    return nullptr;
}

GroupNode *BracketNode::GetNextGroup(const GroupNode *group) const
{
    if (group == nullptr || group->GetSuperStructure() != this) return nullptr;
    for (MathNode *node = group->GetNextMathNode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kGroupKind) return static_cast<GroupNode *>(node);
    }
    return nullptr;
}

void BracketNode::BuildExportItems(const Design *design, DisplayList *list) const
{
    uint32_t color = GetNodeColorWord(design, paletteIndex, colorValue);
    // A constructed outline is exported as curves; otherwise the glyph is exported with the
    // geometry's horizontal and vertical scales, or skipped when its font is gone.
    auto build = [&](const DelimiterGeometry &geometry, const LaidOutGlyph &glyph) {
        if (geometry.curveCount > 0)
        {
            list->Append(new ExportCurveItem(absolutePosition, geometry.curveCount, geometry.curves, color));
            return;
        }
        const Font *font = GetDelimiterFont(design, glyph);
        if (font == nullptr) return;
        Point2D at(absolutePosition.x + geometry.x, absolutePosition.y - geometry.y);
        BuildGlyphExportItems(font, glyphRequest, glyph.glyphIndex, false, at,
                              Vector2D(geometry.scale(0, 0), geometry.scale(1, 1)), color, list);
    };
    // Middles are drawn from the geometries of the last Measure, so their count follows the bodies
    // laid out then.
    if (left != 0) build(leftGeometry, glyphs[0]);
    for (int32_t i = 0; i < middleGeometries.GetElementCount(); ++i) build(middleGeometries[i], glyphs[2]);
    if (right != 0) build(rightGeometry, glyphs[1]);
    // The bodies are exported after the delimiters.
    DocumentNode::BuildExportItems(design, list);
}

void BracketNode::BuildMeshItems(const Design *design, DisplayList *list) const
{
    Renderer *renderer = GetRenderer();
    uint32_t color = GetNodeColorWord(design, paletteIndex, colorValue);
    // The colour word is split into bytes, lowest first.
    const uint8_t colors[4] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), uint8_t(color >> 24)};
    auto build = [&](const DelimiterGeometry &geometry, const LaidOutGlyph &glyph) {
        // Only scaled glyphs become meshes; outlines are drawn by BuildPathItems.
        if (renderer == nullptr || geometry.curveCount > 0 || GetDelimiterFont(design, glyph) == nullptr) return;
        const uint8_t slot = glyph.fontSlot;
        const float origin[2] = {0.0F, 0.0F};
        Point2D at(absolutePosition.x + geometry.x, absolutePosition.y - geometry.y);
        list->Append(new GlyphMeshItem(*renderer, &design->fonts, glyphRequest, at, 1, geometry.vertexCounts,
                                       geometry.triangleCounts, &slot, &glyph.glyphIndex, origin, &geometry.scale,
                                       colors));
    };
    if (left != 0) build(leftGeometry, glyphs[0]);
    for (int32_t i = 0; i < middleGeometries.GetElementCount(); ++i) build(middleGeometries[i], glyphs[2]);
    if (right != 0) build(rightGeometry, glyphs[1]);
    DocumentNode::BuildMeshItems(design, list);
}

void BracketNode::BuildPathItems(const Design *design, DisplayList *list) const
{
    uint32_t color = GetNodeColorWord(design, paletteIndex, colorValue);
    // Only constructed outlines become fill paths; scaled glyphs come from the mesh and export
    // items.
    auto build = [&](const DelimiterGeometry &geometry) {
        if (geometry.curveCount > 0)
            list->Append(new FillPathItem(absolutePosition, geometry.curveCount, geometry.curves, color));
    };
    if (left != 0) build(leftGeometry);
    for (int32_t i = 0; i < middleGeometries.GetElementCount(); ++i) build(middleGeometries[i]);
    if (right != 0) build(rightGeometry);
    // The bodies' paths follow the delimiters'.
    DocumentNode::BuildPathItems(design, list);
}

}  // namespace oq
