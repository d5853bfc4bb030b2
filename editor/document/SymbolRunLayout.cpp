// The role spacing, measuring and decoration placing of symbol runs.
#include "editor/document/SymbolRunNode.h"

#include "base/Memory.h"
#include "base/TextUtils.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MarkNode.h"
#include "editor/document/MathDesign.h"
#include "editor/document/RunDecoration.h"
#include "editor/document/SpacingNeighbors.h"
#include "vorl/geometry/GlyphList.h"
#include "vorl/geometry/RunGeometry.h"
#include "vorl/text/FontDataAccess.h"
#include "vorl/text/TextRun.h"

#include <algorithm>
#include <cmath>

namespace oq {

namespace {

// Group indexes for GetDesignParam and GetGroupSlots: group 1 holds the role spacings read in
// GetRoleSpacing ('osp0', 'rsp0', 'fnsp' and the like), group 2 the mark parameters read in
// PlaceDecorations ('vtsp' and the circle offset slot).
constexpr int32_t kSymbolGroup = 1;
constexpr int32_t kMarkGroup = 2;
constexpr int32_t kItalicCorrectionSlot = 16;  // general group, in mu
constexpr int32_t kCircleOffsetSlot = 13;      // 'mark' group: how far comparison signs sit off centre
constexpr uint32_t kProportionalFiguresBit = 0x80000;
// Turns the design's 'slnt' parameter, given in degrees, into the radians that GetSlantedEdge
// hands to std::cos and std::sin.
constexpr float kDegreesToRadians = 0.017453292F;
// Ink narrower than this counts as no ink, so the circle offset in PlaceDecorations never divides
// by a width near zero.
constexpr float kEmptyGlyphWidth = 1.0e-6F;

// The comparison signs whose circle enclosure sits off centre: '<'-like, then '>'-like.
constexpr uint32_t kLessLikeSigns[] = {0x003C, 0x227A, 0x227C, 0x22B0, 0x22B2, 0x22D6, 0x22DE, 0x2A79,
                                       0x2A7D, 0x2A7F, 0x2A95, 0x2A97, 0x2AA1, 0x2AA6, 0x2AA8, 0x2AAA};
// Index-parallel with kLessLikeSigns: GetComparisonSide walks both with the first table's length,
// so each entry added to one table needs its partner in the other.
constexpr uint32_t kGreaterLikeSigns[] = {0x003E, 0x227B, 0x227D, 0x22B1, 0x22B3, 0x22D7, 0x22DF, 0x2A7A,
                                          0x2A7E, 0x2A80, 0x2A96, 0x2A98, 0x2AA2, 0x2AA7, 0x2AA9, 0x2AAB};

// -1 for a '<'-like sign, 1 for a '>'-like one, 0 for anything else.
int32_t GetComparisonSide(uint32_t codePoint)
{
    for (size_t i = 0; i < std::size(kLessLikeSigns); ++i)
    {
        if (kLessLikeSigns[i] == codePoint) return -1;
        if (kGreaterLikeSigns[i] == codePoint) return 1;
    }
    return 0;
}

// The kind is checked before the cast, so null and non-run nodes come back null without a
// dynamic_cast; a run-kind node that is no SymbolRunNode also yields null.
const SymbolRunNode *AsRun(const MathNode *node)
{
    return node != nullptr && node->GetKind() == kSymbolRunKind ? dynamic_cast<const SymbolRunNode *>(node) : nullptr;
}

// The role of a neighbour that is a symbol run; 0 for anything else.
uint32_t GetRunRole(const MathNode *node)
{
    const SymbolRunNode *run = AsRun(node);
    return run != nullptr ? run->role : 0;
}

// Null counts as a row start, as the spacing search returns null where it finds neither a node nor
// a row begin.
bool IsRowStart(const MathNode *node)
{
    return node == nullptr || node->GetKind() == kRowBeginKind;
}

// The first character of a UTF-8 text; 0 for an empty one.
uint32_t FirstCodePoint(const TextString &text)
{
    if (text.IsEmpty()) return 0;
    uint32_t codePoint = 0;
    DecodeUtf8(text, &codePoint);
    return codePoint;
}

uint32_t LastCodePoint(const TextString &text)
{
    int32_t length = text.GetLength();
    if (length <= 0) return 0;
    // Backs up over at most three continuation bytes (10xxxxxx) to the lead byte of the last
    // character. Example: "aé" is 61 C3 A9, so start 2 is a continuation byte, start 1 is the lead
    // and é is decoded.
    int32_t start = length - 1;
    while (start > 0 && length - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    uint32_t codePoint = 0;
    DecodeUtf8(text.GetText() + start, &codePoint);
    return codePoint;
}

// The side bearings of the proportional figure the character maps to in the font.
GlyphBounds GetProportionalBox(const Font *font, uint32_t codePoint, uint32_t flags, float *advance)
{
    const VorlFontRecord *record = font->GetRecord();
    uint32_t glyph = record->GetGlyphIndex(codePoint);
    // An index past the font's glyphs falls back to glyph 0 before the proportional-figure
    // alternate is looked up.
    if (glyph >= record->glyphCount) glyph = 0;
    glyph = GetAlternateGlyph(record, glyph, kProportionalFiguresBit, 0);
    return font->GetGlyphBounds(glyph, flags, advance);
}

}  // namespace

// Picks the run's outer spaces from its role and the roles of its spacing neighbours, each a
// design parameter times mu, with the script variant ('…1') when scriptDepth is above 0. Roles not
// handled get none. Measure passes the results through GetSpaceBefore and GetSpaceAfter, which
// trim them against the neighbours.
void SymbolRunNode::GetRoleSpacing(const Design *design, float *spaceBefore, float *spaceAfter) const
{
    float mu = GetMu(design);
    bool sub = scriptDepth > 0;
    auto param = [&](uint32_t full, uint32_t script) {
        return mu * GetDesignParam(design, kSymbolGroup, sub ? script : full);
    };
    const MathNode *previous = FindPrevSpacingNeighbor(this);
    const MathNode *next = FindNextSpacingNeighbor(this);
    uint32_t p = GetRunRole(previous);
    uint32_t n = GetRunRole(next);
    // A null or row-begin neighbour before the run means it starts its row; a null one after it
    // means nothing follows.
    bool rowStart = IsRowStart(previous);
    bool hasNext = next != nullptr;
    float before = 0.0F;
    float after = 0.0F;
    switch (role)
    {
    case 'oper':
    {
        float s = param('osp0', 'osp1');
        before = s;
        // A binary sign takes its space on both sides, but none after when nothing follows it.
        after = hasNext ? s : 0.0F;
        // After explicit spaces the sign is unary where it would be without them (= \quad -1): spaces
        // are glue, not atoms.
        const MathNode *beyond = previous;
        while (beyond != nullptr && beyond->GetKind() == kSpaceKind) beyond = FindPrevSpacingNeighbor(beyond);
        // Differs from previous only when explicit spaces lie directly before the sign. Example:
        // "= \quad -1": previous is the space, beyond is the '=' relation, so the minus gets no
        // space on either side.
        if (beyond != previous)
        {
            uint32_t q = GetRunRole(beyond);
            if (IsRowStart(beyond) || q == 'oper' || q == 'rltn' || q == 'pnct')
            {
                before = 0.0F;
                after = 0.0F;
                break;
            }
        }
        // After an operator, relation or punctuation, or before punctuation, the sign keeps its
        // space before and loses the one after.
        if (p == 'oper' || p == 'rltn' || p == 'pnct' || n == 'pnct')
        {
            after = 0.0F;
        }
        else if (p == 'text')
        {
            // After a text run the sign gets no space on either side.
            before = 0.0F;
            after = 0.0F;
        }
        else if (rowStart)
        {
            // At a row start the space before goes; the space after stays only when the very next
            // sibling, not the next spacing neighbour, is missing or an alignment mark.
            const MathNode *sibling = GetNextMathNode();
            before = 0.0F;
            if (!(sibling == nullptr || sibling->GetKind() == kAlignmentMarkKind)) after = 0.0F;
        }
        break;
    }
    case 'rltn':
    {
        float s = param('rsp0', 'rsp1');
        // No space between two relations, none at a row start and none after the last node or
        // before another relation.
        before = (p == 'rltn' || rowStart) ? 0.0F : s;
        after = (!hasNext || n == 'rltn') ? 0.0F : s;
        break;
    }
    case 'arrw':
    {
        float s = param('asp0', 'asp1');
        before = s;
        after = hasNext ? s : 0.0F;
        break;
    }
    case 'pnct':
        // Punctuation is spaced only after, and before an ellipsis it takes the 'elsp' amount
        // instead of the usual one.
        if (hasNext) after = (n == 'elps') ? mu * GetDesignParam(design, kSymbolGroup, 'elsp') : param('psp0', 'psp1');
        break;
    case 'elps':
        // An ellipsis is spaced on both sides except at a row start or with nothing after it; next
        // to punctuation it uses 'elsp'.
        if (!rowStart)
            before = (p == 'pnct') ? mu * GetDesignParam(design, kSymbolGroup, 'elsp') : param('psp0', 'psp1');
        if (hasNext) after = (n == 'pnct') ? mu * GetDesignParam(design, kSymbolGroup, 'elsp') : param('psp0', 'psp1');
        break;
    case 'func':
    {
        float f = mu * GetDesignParam(design, kSymbolGroup, 'fnsp');
        bool lookedThrough = false;
        // A previous node with pre-scripts is looked past: the function name then loses its space
        // before only at a row start. Otherwise it loses it only after an operator. The space
        // after is always 'fnsp'.
        const MathNode *before_scripts = LookThroughPreScripts(previous, &lookedThrough);
        if (lookedThrough)
            before = IsRowStart(before_scripts) ? 0.0F : f;
        else
            before = (p == 'oper') ? 0.0F : f;
        after = f;
        break;
    }
    case 'chem':
    {
        bool lookedThrough = false;
        const MathNode *before_scripts = LookThroughPreScripts(previous, &lookedThrough);
        // A chemical run is spaced before only after a number or math run; looking past
        // pre-scripts, only after a number.
        bool spaced = lookedThrough ? GetRunRole(before_scripts) == 'nmbr' : (p == 'nmbr' || p == 'math');
        if (spaced) before = mu * GetDesignParam(design, kSymbolGroup, 'cesp');
        break;
    }
    case 'unit':
        // A unit always asks for 'unsp' before it; GetSpaceBefore then trims that against the
        // previous neighbour.
        before = mu * GetDesignParam(design, kSymbolGroup, 'unsp');
        break;
    default:
        break;
    }
    *spaceBefore = before;
    *spaceAfter = after;
}

// Lists the cached run's glyphs into one block at a zero pen: the glyph arrays up to the colours,
// 4 bytes a glyph for the colours, then two int32 counts per font slot that has a mesh. Measure
// later lists the glyphs again at the real pen.
void SymbolRunNode::ListGlyphs(const Design *design)
{
    const TextFont *textFonts = design->fonts.textFonts;
    constexpr int32_t kSlots = DocumentFontSet::kSlotCount;
    int32_t count = 0;
    int32_t vertices[kSlots] = {};
    int32_t triangles[kSlots] = {};
    // Without a cached run the count and every slot total stay 0, so the arrays are released
    // below.
    if (cachedRun != nullptr) count = CountRunGeometry(cachedRun, nullptr, kSlots, textFonts, vertices, triangles, nullptr);
    uint16_t mask = 0;
    int32_t meshSlots = 0;
    for (int32_t i = 0; i < kSlots; ++i)
    {
        if (vertices[i] == 0 && triangles[i] == 0) continue;
        // Example: meshes in slots 0 and 3 give mask 0b1001 and meshSlots 2, so 16 bytes of
        // counts.
        mask = uint16_t(mask | (1U << i));
        ++meshSlots;
    }
    if (count <= 0)
    {
        ReleaseGlyphArrays();
        return;
    }
    size_t size = GetGlyphArrayOffset(count, kGlyphColorArray) + 4 * size_t(count) + 8 * size_t(meshSlots);
    // The block is reused when the size matches and allocated anew otherwise; glyphBlockSize must
    // track it for this check.
    if (glyphBlock == nullptr || size_t(glyphBlockSize) != size)
    {
        ReleaseGlyphArrays();
        glyphBlock = static_cast<uint8_t *>(AllocateStructureBlock(size));
        glyphBlockSize = int32_t(size);
    }
    glyphCount = count;
    meshSlotMask = mask;
    // The counts of the slots with meshes, vertices then triangles, after the colours.
    auto *counts = reinterpret_cast<int32_t *>(glyphBlock + size - 8 * size_t(meshSlots));
    for (int32_t i = 0, k = 0; i < kSlots; ++i)
    {
        if ((mask & (1U << i)) == 0) continue;
        counts[2 * k] = vertices[i];
        counts[2 * k + 1] = triangles[i];
        ++k;
    }
    // Zero origin: Measure overwrites the positions by listing the glyphs again at its pen.
    const float origin[2] = {0.0F, 0.0F};
    float endPen[2] = {0.0F, 0.0F};
    GlyphArrays arrays = GetWritableGlyphArrays();
    GetRunGlyphList(cachedRun, nullptr, kSlots, textFonts, origin, arrays.slots, arrays.indexes, arrays.positions,
                    arrays.transforms, arrays.colors, nullptr, endPen);
}

void SymbolRunNode::Measure(const Design *design)
{
    float em = GetEm(design);
    float mu = em / 18.0F;
    float capital = GetGeneralParam(design, 'cptl');
    // With mathAxisOffset the glyphs shift by how far half the cap height lies above the axis, in
    // em. Example: cptl 0.7, axis 0.25, em 10 gives o = 1. The pen's y takes -o and the extents
    // add o.
    float o = mathAxisOffset ? em * std::max(0.0F, capital * 0.5F - GetGeneralParam(design, 'axis')) : 0.0F;
    const MathNode *previous = FindPrevSpacingNeighbor(this);
    const MathNode *next = FindNextSpacingNeighbor(this);
    const SymbolRunNode *previousRun = AsRun(previous);
    const SymbolRunNode *nextRun = AsRun(next);
    const TextFont *textFonts = design->fonts.textFonts;
    constexpr int32_t kSlots = DocumentFontSet::kSlotCount;

    // 1. The glyphs were listed by LayoutAfterChildren. 2. The lowest and highest glyph extents.
    float lowest = em * capital;
    // The extents start at the cap height and 0, so a run with no drawable glyph still reports
    // them; the box below widens them to the row's height and depth.
    float highest = 0.0F;
    const uint8_t *glyphSlots = GetGlyphSlots();
    const uint32_t *glyphIndexes = GetGlyphIndexes();
    for (int32_t i = 0; i < glyphCount; ++i)
    {
        // Glyphs with an out-of-range slot or an empty font slot are left out of the extents.
        if (glyphSlots[i] >= kSlots || design->fonts.slots[glyphSlots[i]] == nullptr) continue;
        GlyphBounds box = design->fonts.slots[glyphSlots[i]]->GetGlyphBounds(glyphIndexes[i], glyphRequest.optionFlags);
        lowest = std::min(lowest, em * box.yMin + o);
        highest = std::max(highest, em * box.yMax + o);
    }
    lowestExtent = lowest;
    highestExtent = highest;

    // A number run uses the font's digit side bearings when strictly fixed-width. In the default
    // trimmed case its edges are trimmed toward the proportional figures' bearings next to
    // non-number runs.
    bool strict = role == 'nmbr' && strictFixedWidth && !proportionalFigures;
    bool trimmed = role == 'nmbr' && !strictFixedWidth && !proportionalFigures;
    const Font *font = nullptr;
    uint32_t glyph = 0;
    GlyphBounds box;
    float advance = 0.0F;

    // 3. The first glyph: left inset v and extra wanted space u.
    float v = 0.0F;
    float u = 0.0F;
    if (GetEdgeGlyph(design, false, &font, &glyph, &box, &advance))
    {
        float m = em * box.xMin;
        if (strict) m = em * const_cast<Font *>(font)->GetDigitSideBearings().left;
        if (previousRun == nullptr)
        {
            // With no run before it, the left bearing is cancelled: fully at a row start, but
            // elsewhere only a negative bearing, so ink never overhangs a neighbour. Example: xMin
            // 0.05, em 10 gives v = -0.5 at a row start and 0 elsewhere.
            v = -m;
            if (!IsRowStart(previous)) v = std::max(v, 0.0F);
        }
        else if (trimmed && previousRun->role != 'nmbr')
        {
            float proportionalAdvance = 0.0F;
            // t is how much wider the tabular digit's left bearing is than the proportional one's.
            // The glyph moves left by it and the wanted space grows by it, so the gap matches
            // proportional figures. Example: 0.1 against 0.04 at em 10 gives v -0.6 and u 0.6.
            GlyphBounds plain = GetProportionalBox(font, FirstCodePoint(text), glyphRequest.optionFlags, &proportionalAdvance);
            float t = std::max(0.0F, box.xMin - plain.xMin);
            v = -em * t;
            u = em * t;
        }
    }

    // 4. The last glyph: right inset B and extra wanted space w.
    float rightInsetValue = 0.0F;
    float w = 0.0F;
    if (GetEdgeGlyph(design, true, &font, &glyph, &box, &advance))
    {
        // h is the right side bearing, counted only for glyphs with outlines; it is negated below
        // so that positive means ink past the advance.
        bool outline = glyph < font->GetGlyphCount() && font->GetRecord()->GetGlyphCurveCount(glyph) != 0;
        float h = outline ? em * (advance - box.xMax) : 0.0F;
        if (strict) h = em * const_cast<Font *>(font)->GetDigitSideBearings().right;
        h = -h;
        float overhang = std::max(0.0F, h);
        if (nextRun != nullptr)
        {
            // Before an upright math, number or text run, an italic run keeps its overhang and
            // adds the italic correction slot, in mu, to the wanted space.
            if (IsItalicStyle(style) && !IsItalicStyle(nextRun->style) &&
                (nextRun->role == 'math' || nextRun->role == 'nmbr' || nextRun->role == 'text'))
            {
                rightInsetValue = overhang;
                w = mu * design->GetGeneral(kItalicCorrectionSlot);
            }
            else if (trimmed && nextRun->role != 'nmbr')
            {
                float proportionalAdvance = 0.0F;
                GlyphBounds plain = GetProportionalBox(font, LastCodePoint(text), glyphRequest.optionFlags, &proportionalAdvance);
                // The same trim as on the left: the right bearing's excess over the proportional
                // figure's pulls the box in and is added back as wanted space.
                float t = std::max(0.0F, (advance - box.xMax) - (proportionalAdvance - plain.xMax));
                rightInsetValue = -em * t;
                w = -rightInsetValue;
            }
        }
        else if (IsRowStart(next))
        {
            // Before the next row's begin or at the end of the search, the whole negated bearing
            // is kept, negative or not.
            rightInsetValue = h;
        }
        else
        {
            // Any other neighbour keeps only the overhang.
            rightInsetValue = overhang;
        }
    }

    // 5. Role spacing.
    float sb = 0.0F;
    float sa = 0.0F;
    GetRoleSpacing(design, &sb, &sa);
    // The trimmed bearings u and w join the role spaces so that GetSpaceBefore and GetSpaceAfter
    // see the whole wanted gap.
    float g = GetSpaceBefore(this, sb + u, false);
    float spaceAfter = GetSpaceAfter(this, sa + w, false);
    const auto *group = dynamic_cast<const GroupNode *>(GetSuperMathNode());
    // At the end of a group that sets functionSpaceAtEnd, the function keeps its full space after,
    // which GetSpaceAfter gives only where the group asks for space at a row end.
    if (role == 'func' && group != nullptr && group->functionSpaceAtEnd && FindNextSpacingNeighbor(this) == nullptr)
        spaceAfter = sa + w;

    // 6. The glyphs at their pen.
    float endX = g + v;
    if (glyphCount > 0)
    {
        // The positions from ListGlyphs are rewritten at the real pen: past the space before and
        // the left inset, at the axis offset.
        const float pen[2] = {g + v, -o};
        float endPen[2] = {pen[0], pen[1]};
        GlyphArrays arrays = GetWritableGlyphArrays();
        GetRunGlyphList(cachedRun, nullptr, kSlots, textFonts, pen, arrays.slots, arrays.indexes, arrays.positions,
                        arrays.transforms, arrays.colors, nullptr, endPen);
        endX = endPen[0];
        // Marks placed on their letter (a letter drawn as its base and marks) reach as high and low as placed.
        for (int32_t i = 0; i < glyphCount; ++i)
        {
            // Glyphs left on the pen's line were measured in step 2; only those the listing moved
            // off it are measured again with their shift.
            const float raised = pen[1] - arrays.positions[2 * i + 1];
            if (raised == 0.0F || glyphSlots[i] >= kSlots || design->fonts.slots[glyphSlots[i]] == nullptr) continue;
            GlyphBounds box = design->fonts.slots[glyphSlots[i]]->GetGlyphBounds(glyphIndexes[i], glyphRequest.optionFlags);
            lowest = std::min(lowest, em * box.yMin + o + raised);
            highest = std::max(highest, em * box.yMax + o + raised);
        }
        lowestExtent = lowest;
        highestExtent = highest;
    }

    // 7. The box.
    width = spaceAfter + rightInsetValue + endX;
    // The box reaches at least the design's row depth below 0 and the row height above the cap
    // height, whatever the ink.
    bottom = std::min(std::min(lowest, 0.0F), -mu * design->GetGeneral(kGeneralRowDepthSlot));
    top = std::max(highest, mu * design->GetGeneral(kGeneralRowHeightSlot) + em * capital);
    // GetFirstGlyphCenterX and GetLastGlyphCenterX read these back to find the glyphs inside the
    // box.
    leftInset = v;
    rightInset = rightInsetValue;
    leftSpacing = g;
    rightSpacing = spaceAfter;

    // 8. Decorations.
    if (GetFirstMathSubnode() != nullptr && glyphCount > 0) PlaceDecorations(design, em, mu, o, g, v);
}

void SymbolRunNode::PlaceDecorations(const Design *design, float em, float mu, float o, float g, float v)
{
    const Font *font = nullptr;
    uint32_t glyph = 0;
    GlyphBounds box;
    float advance = 0.0F;
    if (!GetEdgeGlyph(design, false, &font, &glyph, &box, &advance)) return;
    // Twice the ink centre of the first glyph, in the run's units from its pen.
    float c2 = em * (box.xMin + box.xMax);

    bool enclosed = false;
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        // Only the first enclosure is placed; any later one keeps its position.
        if (node->GetKind() != kEnclosureKind || enclosed) continue;
        enclosed = true;
        float k = node->width;
        float inkWidth = em * (box.xMax - box.xMin);
        float d = 0.0F;
        if (inkWidth < k)
        {
            // An enclosure wider than the ink moves the glyph right by half the difference and
            // widens the run by the whole. Example: enclosure 12, ink 6 gives d 3 and 6 more
            // width; the insets go to 0 so the enclosure forms the edges.
            d = (k - inkWidth) / 2.0F;
            float b = d;
            const auto *decoration = dynamic_cast<const RunDecoration *>(node);
            int32_t side = GetComparisonSide(FirstCodePoint(text));
            if (decoration != nullptr && decoration->IsCircleEnclosure() && side != 0)
            {
                float inkHeight = em * (box.yMax - box.yMin);
                // For a '<' or '>' in a circle, the ink's height in excess of its width, times the
                // design's slot, feeds the offset. Example: height 8, width 6, slot 0.5 give n2 1
                // and q (64 - 1) / 48 = 1.3125, so '<' moves by d - q.
                float n2 = std::max(inkHeight - inkWidth, 0.0F) * design->GetGroupSlots(kMarkGroup)[kCircleOffsetSlot];
                // An empty glyph has no ink to lean on: it stays centred.
                float q = inkWidth > kEmptyGlyphWidth ? (inkHeight * inkHeight - n2 * n2) / (8.0F * inkWidth) : 0.0F;
                b = side < 0 ? d - q : d + q;
            }
            // Only the first glyph moves; the decorations below read its new position.
            GetWritableGlyphArrays().positions[0] += b;
            leftInset = 0.0F;
            rightInset = 0.0F;
        }
        // The enclosure is centred on the ink, as moved by d, and set at the ink's vertical middle
        // plus the axis offset.
        node->position = Point2D(g + v + (c2 - k) / 2.0F + d, em * (box.yMin + box.yMax) / 2.0F + o);
        width += 2.0F * d;
        bottom = std::min(bottom, node->position.y + node->bottom);
        top = std::max(top, node->position.y + node->top);
    }

    // The other decorations follow the glyph where the enclosure moved it.
    float gx = GetGlyphPositions()[0];
    // s is the 'vtsp' gap in mu between the glyph and each stacked mark.
    float s = GetDesignParam(design, kMarkGroup, 'vtsp') * mu;
    float markTop = em * box.yMax + o;
    float markBottom = em * box.yMin + o;
    // A negative left bearing is clamped to 0, so ink hanging left of the pen does not pull the
    // mark centre with it.
    float xc = em * (std::max(box.xMin, 0.0F) + box.xMax) / 2.0F + gx;
    float xu = xc;
    // For slanted glyphs the centre of the slanted extent is carried along the slant to the height
    // of the marks' edge, separately for marks over and under.
    if (IsItalicStyle(style) && !noSlantCorrection)
    {
        float angle = 0.0F;
        GlyphExtent extent;
        GetSlantedEdge(design, false, &box, &extent, &angle);  // the first glyph is there
        float c = std::cos(-angle);
        float sn = std::sin(-angle);
        float cm = em * (extent.left + extent.right) / 2.0F;
        xc = (cm - markTop * sn) / c + gx;
        xu = (cm - markBottom * sn) / c + gx;
    }
    // The marks from the character outwards, each over (under) the ones before it.
    for (MathNode *mark = GetInnermostMark(this); mark != nullptr; mark = GetNextOuterMark(mark))
    {
        const auto *decoration = dynamic_cast<const RunDecoration *>(mark);
        if (decoration != nullptr && decoration->IsUnderMark())
        {
            // Under marks stack downward: each sits s below the last edge with its top there, and
            // its bottom becomes the new edge.
            float y = markBottom - s - mark->top;
            mark->position = Point2D(xu - mark->width / 2.0F, y);
            markBottom = y;
        }
        else
        {
            mark->position = Point2D(xc - mark->width / 2.0F, markTop + s);
            markTop += s + mark->top;
        }
    }
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        uint32_t kind = node->GetKind();
        if (kind == kNegationKind || kind == kSlashKind)
        {
            // A negation sits at the glyph's origin and a slash at its ink centre, both at the
            // axis offset.
            node->position = Point2D(kind == kNegationKind ? gx : c2 / 2.0F + gx, o);
            bottom = std::min(bottom, node->position.y + node->bottom);
            top = std::max(top, node->position.y + node->top);
        }
    }
    // The box grows to the outermost marks stacked above.
    bottom = std::min(bottom, markBottom);
    top = std::max(top, markTop);
}

bool SymbolRunNode::GetSlantedEdge(const Design *design, bool last, GlyphBounds *box, GlyphExtent *extent,
                                   float *angle) const
{
    const Font *font = nullptr;
    uint32_t glyph = 0;
    float advance = 0.0F;
    if (!GetEdgeGlyph(design, last, &font, &glyph, box, &advance)) return false;
    *angle = GetGeneralParam(design, 'slnt') * kDegreesToRadians;
    float extentAngle = *angle;
    *extent = const_cast<Font *>(font)->GetSlantedGlyphExtent(glyph, glyphRequest.optionFlags, &extentAngle);
    return true;
}

float SymbolRunNode::GetStartSlantCorrection(const Design *design, float height) const
{
    GlyphBounds box;
    GlyphExtent extent;
    float a = 0.0F;
    if (!GetSlantedEdge(design, false, &box, &extent, &a)) return 0.0F;
    // How far the slanted left edge at the height lies inside the box's left; never negative.
    return std::max(0.0F, (extent.left - std::sin(-a) * height) / std::cos(-a) - box.xMin);
}

float SymbolRunNode::GetEndSlantCorrection(const Design *design, float height) const
{
    GlyphBounds box;
    GlyphExtent extent;
    float a = 0.0F;
    if (!GetSlantedEdge(design, true, &box, &extent, &a)) return 0.0F;
    // The same at the right edge, never positive.
    return std::min(0.0F, (extent.right - std::sin(-a) * height) / std::cos(-a) - box.xMax);
}

bool SymbolRunNode::GetFirstGlyphBox(const Design *design, GlyphBounds *box) const
{
    const Font *font = nullptr;
    uint32_t glyph = 0;
    float advance = 0.0F;
    return GetEdgeGlyph(design, false, &font, &glyph, box, &advance);
}

bool SymbolRunNode::GetLastGlyphBox(const Design *design, GlyphBounds *box) const
{
    const Font *font = nullptr;
    uint32_t glyph = 0;
    float advance = 0.0F;
    return GetEdgeGlyph(design, true, &font, &glyph, box, &advance);
}

float SymbolRunNode::GetFirstGlyphCenterX(const Design *design) const
{
    const Font *font = nullptr;
    uint32_t glyph = 0;
    GlyphBounds box;
    float advance = 0.0F;
    // Measured from the run's left edge: past the space before and the left inset to the pen, then
    // to the first glyph's ink centre.
    float x = leftSpacing + leftInset;
    if (GetEdgeGlyph(design, false, &font, &glyph, &box, &advance)) x += GetEm(design) * (box.xMin + box.xMax) / 2.0F;
    return x;
}

float SymbolRunNode::GetLastGlyphCenterX(const Design *design) const
{
    const Font *font = nullptr;
    uint32_t glyph = 0;
    GlyphBounds box;
    float advance = 0.0F;
    // From the right edge back past the space after and the right inset to the pen's end, then
    // back by the last glyph's advance to its ink centre.
    float x = width - (rightSpacing + rightInset);
    if (GetEdgeGlyph(design, true, &font, &glyph, &box, &advance))
        x += GetEm(design) * ((box.xMin + box.xMax) / 2.0F - advance);
    return x;
}

}  // namespace oq
