// Phantoms: their measure by type, the editing aid and the text forms; only the overlaps are drawn.
#include "editor/document/PhantomNode.h"

#include "editor/document/GroupNode.h"
#include "editor/document/MathDesign.h"
#include "editor/document/PropertyListWriter.h"
#include "editor/document/RowBeginNode.h"
#include "editor/fonts/Preferences.h"
#include "editor/platform/DisplayItems.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace oq {

namespace {

// The editing aid's flag for phantoms.
constexpr uint32_t kPhantomAidFlag = 8;

// The types a phantom reads; any other becomes 'vert'.
constexpr uint32_t kPhantomTypes[] = {kPhantomVertical, kPhantomHorizontal, kPhantomFull, kPhantomOverlay,
                                      kPhantomFullOverlay, kPhantomRightOverlap, kPhantomLeftOverlap};

// A linear scan of the seven readable types; ResolveData turns any value that fails it into
// 'vert', so Measure and the writers only ever see these.
bool IsPhantomType(uint32_t type)
{
    return std::find(std::begin(kPhantomTypes), std::end(kPhantomTypes), type) != std::end(kPhantomTypes);
}

}  // namespace

// passesSpacingThrough is set after the MathNode constructor runs; the copy constructor and
// ResolveData set it again after their base calls.
PhantomNode::PhantomNode() : MathNode(kPhantomKind)
{
    passesSpacingThrough = true;
}

PhantomNode::PhantomNode(const PhantomNode &node) : MathNode(node), phantomType(node.phantomType)
{
    passesSpacingThrough = true;
}

bool PhantomNode::CheckProperty(KettricDocument *document, const TextString &identifier, KettricDataType *type,
                                void **storage)
{
    // Only "t" is claimed here, as a 32-bit value stored straight into phantomType; it is not
    // checked until ResolveData. Every other identifier goes to MathNode.
    if (std::strcmp(identifier, "t") != 0) return MathNode::CheckProperty(document, identifier, type, storage);
    *type = 'UI32';
    *storage = &phantomType;
    return true;
}

bool PhantomNode::CheckSubstructure(KettricDocument *, KettricStructure *structure)
{
    const MathNode *node = FromStructure(structure);
    // Anything FromStructure does not return as a math node is refused.
    if (node == nullptr) return false;
    // A decoration lays itself out against the symbol run that holds it, never against a phantom.
    uint32_t kind = node->GetKind();
    return kind != kMarkKind && kind != kNegationKind && kind != kSlashKind && kind != kEnclosureKind;
}

KettricResult PhantomNode::ResolveData(KettricDocument *document)
{
    // The base resolve runs first, so the subnodes are in place before the first one is checked.
    KettricResult result = MathNode::ResolveData(document);
    if (!IsPhantomType(phantomType)) phantomType = kPhantomVertical;
    passesSpacingThrough = true;
    // The caret code expects the contents to begin with a row begin.
    const MathNode *first = GetFirstMathSubnode();
    // An empty phantom gets one too, so Measure's loop, which skips the first subnode, never skips
    // real contents.
    if (first == nullptr || first->GetKind() != kRowBeginKind) PrependSubnode(new RowBeginNode);
    return result;
}

DocumentNode *PhantomNode::Clone() const
{
    return new PhantomNode(*this);
}

bool PhantomNode::WriteKettricProperties(TextBuffer *buffer) const
{
    PropertyListWriter writer(buffer);
    WriteMathProperties(&writer);
    // 'vert' is the default of phantomType, so it is left out and reads back as itself.
    if (phantomType != kPhantomVertical) writer.WriteFourCC("t", phantomType);
    return writer.Opened();
}

void PhantomNode::WriteKettric(KettricDocument *document, TextBuffer *buffer) const
{
    WriteKettricContainer(document, buffer, "Ph");
}

void PhantomNode::Measure(const Design *)
{
    // Extents start at zero, so the result always includes the origin: width and top are at least
    // 0 and bottom at most 0, even with no contents.
    width = 0.0f;
    bottom = 0.0f;
    top = 0.0f;
    overhang = 0.0f;
    inkLeft = 0.0f;
    inkRight = 0.0f;
    const MathNode *first = GetFirstMathSubnode();
    if (first == nullptr) return;
    float inkStart = 0.0f;
    float inkEnd = 0.0f;
    // Starting after the first subnode keeps the row begin, whose half-em width an empty row would
    // add, out of the extents.
    for (const MathNode *node = first->GetNextMathNode(); node != nullptr; node = node->GetNextMathNode())
    {
        // The right edge counts overhang, so an inner overlay still widens the phantom; e.g. a
        // node at x 2 with width 5 and overhang 3 gives 10.
        float right = node->position.x + node->width + node->overhang;
        if (right > width) width = right;
        if (node->position.y + node->bottom < bottom) bottom = node->position.y + node->bottom;
        if (node->position.y + node->top > top) top = node->position.y + node->top;
        inkStart = std::min(inkStart, node->position.x + node->inkLeft);
        inkEnd = std::max(inkEnd, right + node->inkRight);
    }
    if (phantomType == kPhantomHorizontal || phantomType == kPhantomOverlay)
    {
        bottom = 0.0f;
        top = 0.0f;
    }
    // overhang takes the width before the last step may zero it; e.g. contents 10 wide give
    // overhang 10 and width 0 for 'hzov', 'flov' and 'rlap'.
    if (phantomType == kPhantomOverlay || phantomType == kPhantomFullOverlay || phantomType == kPhantomRightOverlap)
        overhang = width;
    // This must run while width still holds the contents' width, which is what a left overlap
    // shifts by.
    if (IsDrawnPhantom(phantomType)) PlaceOverlapContents(inkStart, inkEnd);
    // Only 'horz' and 'full' keep their width; every other type, the overlaps included, takes
    // none.
    if (phantomType != kPhantomHorizontal && phantomType != kPhantomFull) width = 0.0f;
}

// Worked through for contents 10 wide with ink from 0 to 10.5: 'rlap' has overhang 10, so inkLeft
// 0 and inkRight 0.5; 'llap' shifts by -10 with overhang 0, giving inkLeft -10 and inkRight 0.5.
void PhantomNode::PlaceOverlapContents(float inkStart, float inkEnd)
{
    // A left overlap's contents end at its place.
    const float shift = phantomType == kPhantomLeftOverlap ? -width : 0.0f;
    if (shift != 0.0f)
    {
        // The row begin moves too, since the loop starts at the first subnode.
        for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
            node->position.x += shift;
    }
    inkLeft = inkStart + shift;
    // inkRight is measured past the phantom's right edge, its place plus overhang, and clamped so
    // it never goes below zero.
    inkRight = std::max(0.0f, inkEnd + shift - overhang);
}

bool PhantomNode::TakesPartInSpacing() const
{
    // 'vert', 'hzov' and 'flov' stay out of spacing.
    return phantomType == kPhantomHorizontal || phantomType == kPhantomFull || IsDrawnPhantom(phantomType);
}

void PhantomNode::BuildExportItems(const Design *design, DisplayList *list) const
{
    // The other types build no items, so their contents are measured but never drawn.
    if (IsDrawnPhantom(phantomType)) MathNode::BuildExportItems(design, list);
}

void PhantomNode::BuildMeshItems(const Design *design, DisplayList *list) const
{
    if (IsDrawnPhantom(phantomType)) MathNode::BuildMeshItems(design, list);
}

void PhantomNode::BuildPathItems(const Design *design, DisplayList *list) const
{
    if (IsDrawnPhantom(phantomType)) MathNode::BuildPathItems(design, list);
}

void PhantomNode::BuildEditingAidItems(uint32_t flags, const Preferences *preferences, const Design *design,
                                       DisplayList *list) const
{
    // Without the flag, only the contents' aids are built, below.
    if ((flags & kPhantomAidFlag) != 0)
    {
        float em = GetEm(design);
        // mu is an eighteenth of the em, the unit of the design's row slots; h is half the
        // stroke's thickness.
        float mu = em / 18.0f;
        float h = em * 0.0125f;
        // Room for the most any branch adds: two rectangles of four lines each.
        QuadraticBezier2D curves[8];
        int32_t count = 0;
        auto rectangle = [&curves, &count](float x0, float y0, float x1, float y1) {
            // Counter-clockwise for x0 < x1 and y0 < y1; swapping one pair gives a hole.
            const Point2D corners[4] = {Point2D(x0, y0), Point2D(x1, y0), Point2D(x1, y1), Point2D(x0, y1)};
            for (int32_t i = 0; i < 4; ++i) curves[count++] = MakeLineCurve(corners[i], corners[(i + 1) % 4]);
        };
        if (phantomType == kPhantomHorizontal)
        {
            // 'horz': a bar 2h thick along the baseline across the kept width.
            rectangle(0.0f, -h, width, h);
        }
        else if (phantomType == kPhantomFull)
        {
            // 'full': the outer rectangle and, with its y reversed, an inner one that cuts the
            // hole, leaving a frame 2h thick around the kept box.
            rectangle(-h, bottom - h, width + h, top + h);
            rectangle(h, top - h, width - h, bottom + h);
        }
        else
        {
            // Every other type gets a vertical bar at its place, at least as tall as an empty row,
            // from the same extents RowBeginNode::Measure gives.
            float y0 = -design->GetGeneral(kGeneralRowDepthSlot) * mu;
            float y1 = design->GetGeneral(kGeneralRowHeightSlot) * mu + em * GetGeneralParam(design, 'cptl');
            // 'hzov' keeps the row's least extent; the others stretch the bar to the depth and
            // height they keep.
            if (phantomType != kPhantomOverlay)
            {
                if (bottom < y0) y0 = bottom;
                if (top > y1) y1 = top;
            }
            rectangle(-h, y0, h, y1);
        }
        // Drawn at the node's absolute position, in the phantoms' color.
        list->Append(new FillPathItem(absolutePosition, count, curves, preferences->colors[kColorPhantom]));
    }
    // The contents' aids are built whether or not the flag is set.
    MathNode::BuildEditingAidItems(flags, preferences, design, list);
}

namespace {

// The style of an overlap's box: its math starts in TeX's text style, so it switches to the style of
// the slot, as the reader then reads it.
void AppendOverlapStyle(MathWriterState *state, TextString *output)
{
    static constexpr const char *kStyles[] = {"\\displaystyle", "\\scriptstyle", "\\scriptscriptstyle"};
    // Script slots past 2 clamp to \scriptscriptstyle; e.g. slot 0 writes \displaystyle and sets
    // display style on, script style off and text style off.
    const uint8_t slot = std::min<uint8_t>(state->scriptSlot, 2);
    output->AppendText(kStyles[slot]);
    // The output now ends in a control word.
    state->controlWord = 1;
    state->displayStyle = slot == 0 ? 1 : 0;
    state->scriptStyle = slot == 0 ? 0 : 1;
    state->textStyle = slot == 0 ? LatexTextStyle::kOff : LatexTextStyle::kOn;
}

// An overlap: the contents in a text box of no width, set in the slot's style. The braces keep the
// box from reading as a spanned row's box (\rlap{\hbox{$\displaystyle opening a row).
void WriteOverlapLatex(const PhantomNode *phantom, MathWriterState *state, TextString *output)
{
    // The style outside is saved before the switch and restored after the box, so the slot's style
    // does not leak into what follows.
    const LatexGroupStyle outside(*state);
    // E.g. an 'rlap' in script slot 1 opens with \rlap{\hbox{${\scriptstyle before its contents.
    output->AppendText(phantom->phantomType == kPhantomLeftOverlap ? "\\llap{\\hbox{${" : "\\rlap{\\hbox{${");
    AppendOverlapStyle(state, output);
    // Each subnode is written, the row begin included.
    for (const MathNode *node = phantom->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        node->WriteLatex(state, output);
    output->AppendText("}$}}");
    outside.Restore(state);
    // The output ends in a brace, not a control word.
    state->controlWord = 0;
}

}  // namespace

void PhantomNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    // Overlaps are drawn, so they write their contents as a text box rather than under a phantom
    // command.
    if (IsDrawnPhantom(phantomType))
    {
        WriteOverlapLatex(this, state, output);
        return;
    }
    const char *command = nullptr;
    if (phantomType == kPhantomVertical) command = "\\vphantom{";
    else if (phantomType == kPhantomHorizontal) command = "\\hphantom{";
    else if (phantomType == kPhantomFull) command = "\\phantom{";
    // 'hzov' and 'flov' reach here with no command and write nothing.
    if (command == nullptr) return;
    output->AppendText(command);
    // Cleared after "{" and after "}", since a brace ends any control word.
    state->controlWord = 0;
    WriteSubnodesLatex(state, output);
    output->AppendText("}");
    state->controlWord = 0;
}

void PhantomNode::WriteMathML(MathWriterState *state, TextString *output) const
{
    // The MathML around the contents by type; the overlays write none.
    static constexpr struct
    {
        uint32_t type;
        const char *open;
        const char *close;
    } kForms[] = {
        {kPhantomVertical, "<mphantom><mpadded width=\"0\">", "</mpadded></mphantom>"},
        {kPhantomHorizontal, "<mphantom><mpadded height=\"0\">", "</mpadded></mphantom>"},
        {kPhantomFull, "<mphantom>", "</mphantom>"},
        {kPhantomRightOverlap, "<mpadded width=\"0\">", "</mpadded>"},
        {kPhantomLeftOverlap, "<mpadded width=\"0\" lspace=\"-1width\">", "</mpadded>"},
    };
    // Each type appears once, so at most one form is written; 'hzov' and 'flov' match none.
    for (const auto &form : kForms)
    {
        if (form.type != phantomType) continue;
        output->AppendText(form.open);
        WriteSubnodesMathML(state, output);
        output->AppendText(form.close);
    }
}

}  // namespace oq
