/*
 * Lays out sample equation text through the editor's own document and export path, and turns each
 * export curve item into contours split wherever a curve does not continue from the last one's
 * end, each with its box. SampleLayouter starts a renderer on a recording device once and keeps a
 * small document alive, so fonts stay loaded. Each LayOut parses a fresh document, copies the
 * design's equation and drawing parameters into it, lays it out and fails on any missing font,
 * then optionally collects each Latin letter's contours and place. CompareInk matches two layouts'
 * contours one to one, and AppendCrossings cuts curves with a horizontal or vertical line.
 */
#include "tools/DesignSampleInk.h"

#include "editor/document/DocumentNode.h"
#include "editor/document/EquationDocument.h"
#include "editor/document/GlyphExport.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/fonts/Design.h"
#include "editor/platform/DisplayItems.h"
#include "editor/platform/FontFile.h"
#include "editor/structures/StructureKinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace oq {

namespace {

// Coordinates within this distance in points count as equal, both when matching contours and when
// deciding where a contour breaks.
constexpr float kSameTolerance = 1e-3F;

bool SamePoint(const Point2D &a, const Point2D &b)
{
    return std::fabs(a.x - b.x) <= kSameTolerance && std::fabs(a.y - b.y) <= kSameTolerance;
}

// Curves are compared in order, so the same outline started at another curve, or in the other
// direction, does not match.
bool SameContour(const InkContour &a, const InkContour &b)
{
    if (a.color != b.color || a.curves.size() != b.curves.size()) return false;
    for (size_t i = 0; i < a.curves.size(); ++i)
    {
        if (!SamePoint(a.curves[i].p0, b.curves[i].p0) || !SamePoint(a.curves[i].p1, b.curves[i].p1) ||
            !SamePoint(a.curves[i].p2, b.curves[i].p2))
            return false;
    }
    return true;
}

// The export item's curves cut where a curve does not start at the last one's end.
void AppendContours(const ExportCurveItem &item, Ink *ink)
{
    for (int32_t i = 0; i < item.curveCount; ++i)
    {
        const QuadraticBezier2D &curve = item.curves[i];
        // A new contour starts at the item's first curve and at each jump: a curve ending at (1,
        // 0) followed by one starting at (5, 5) begins a second contour.
        if (i == 0 || !SamePoint(item.curves[i - 1].p2, curve.p0))
        {
            ink->emplace_back();
            ink->back().color = item.color;
        }
        InkContour &contour = ink->back();
        contour.curves.push_back(curve);
        // The contour's box grows by the curve's x and y extents, one corner at a time.
        float x0 = 0.0F, x1 = 0.0F, y0 = 0.0F, y1 = 0.0F;
        curve.GetXExtent(&x0, &x1);
        curve.GetYExtent(&y0, &y1);
        contour.box.Add(Point2D(x0, y0));
        contour.box.Add(Point2D(x1, y1));
    }
}

// The contours of one ink that no contour of the other matches, each match used once.
Ink Unmatched(const Ink &from, const Ink &other)
{
    // Each contour of other can be matched only once, so duplicates count: two equal contours in
    // from against one in other leave one in the result.
    std::vector<bool> used(other.size(), false);
    Ink rest;
    for (const InkContour &contour : from)
    {
        bool found = false;
        for (size_t j = 0; j < other.size() && !found; ++j)
        {
            if (!used[j] && SameContour(contour, other[j])) used[j] = found = true;
        }
        if (!found) rest.push_back(contour);
    }
    return rest;
}

// True for a run of Latin letters only, one glyph each.
bool IsLetterRun(const SymbolRunNode &run)
{
    // Every byte must be an ASCII letter, and the run must have one glyph per character, so a
    // ligature run is not taken as letters.
    const char *text = run.GetRunText().GetText();
    int32_t length = 0;
    for (; text[length] != 0; ++length)
    {
        const unsigned char c = static_cast<unsigned char>(text[length]);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return length != 0 && length == run.GetGlyphCount();
}

// The contours of each letter of the node and its subnodes.
void AppendLetters(const TreeBase *node, const Design &design, std::vector<Ink> *letters, std::vector<LetterPlace> *places)
{
    for (TreeBase *subnode = node->GetFirstSubnode(); subnode != nullptr; subnode = subnode->GetNextNode())
    {
        const DocumentNode *child = DocumentNode::FromStructure(static_cast<KettricStructure *>(subnode));
        if (child == nullptr) continue;
        const auto *run = dynamic_cast<const SymbolRunNode *>(child);
        if (run != nullptr && IsLetterRun(*run))
        {
            const uint8_t *slots = run->GetGlyphSlots();
            const uint32_t *indexes = run->GetGlyphIndexes();
            const float *positions = run->GetGlyphPositions();
            const Matrix2D *transforms = run->GetGlyphTransforms();
            const uint8_t *colors = run->GetGlyphColors();
            for (int32_t i = 0; i < run->GetGlyphCount(); ++i)
            {
                // Glyphs whose slot is out of range or has no loaded font are skipped.
                if (slots[i] >= DocumentFontSet::kSlotCount || design.fonts.slots[slots[i]] == nullptr) continue;
                const uint8_t *c = colors + 4 * i;
                // The four colour bytes are packed with byte 0 lowest.
                const uint32_t color = c[0] | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24;
                // The glyph's stored y offset is taken with the opposite sign against the run's
                // position.
                const Point2D at(run->absolutePosition.x + positions[2 * i], run->absolutePosition.y - positions[2 * i + 1]);
                DisplayList list;
                // Only the transform's diagonal is passed, as the glyph's x and y scale.
                BuildGlyphExportItems(design.fonts.slots[slots[i]], run->glyphRequest, indexes[i], true, at,
                                      Vector2D(transforms[i](0, 0), transforms[i](1, 1)), color, &list);
                Ink ink;
                for (ListElement *e = list.GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
                    AppendContours(*static_cast<const ExportCurveItem *>(e), &ink);
                list.Purge();
                // A glyph that exports no curves adds neither a letter nor a place, so letters and
                // places stay index for index in step.
                if (ink.empty()) continue;
                letters->push_back(ink);
                if (places != nullptr) places->push_back(LetterPlace{at, run->GetEm(&design), run->absolutePosition.x});
            }
        }
        // Every subnode is searched, letter runs included, so letters nested at any depth are
        // found.
        AppendLetters(subnode, design, letters, places);
    }
}

}  // namespace

// The empty box's sentinels make the first point set both corners.
void InkBox::Add(const Point2D &p)
{
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
}

void InkBox::Add(const InkBox &other)
{
    // Skipping an empty box matters: adding its sentinel corners would stretch this box out to
    // 1e30 on both sides.
    if (other.IsEmpty()) return;
    Add(Point2D(other.minX, other.minY));
    Add(Point2D(other.maxX, other.maxY));
}

// The tolerance widens this box on every side before the test.
bool InkBox::Contains(const InkBox &other, float tolerance) const
{
    return other.minX >= minX - tolerance && other.minY >= minY - tolerance && other.maxX <= maxX + tolerance &&
           other.maxY <= maxY + tolerance;
}

SampleLayouter::SampleLayouter(const std::string &dataFolder)
    : folder(dataFolder), heap("DesignPictures"), renderer(&device, folder.c_str(), &heap)
{
    // The kinds are registered before the renderer starts; if it fails, nothing else is set up,
    // and the destructor relies on that.
    static const float kWhite[4] = {1.0F, 1.0F, 1.0F, 1.0F};
    RegisterStructureKinds();
    RegisterDrawingKinds();
    ready = renderer.Start(nullptr, 64, 64, kWhite);
    if (!ready) return;
    SetRenderer(&renderer);
    keeper = std::make_unique<EquationDocument>();
    // A minimal document is laid out once only so that the fonts load; missing font names are
    // ignored here and reported by LayOut.
    if (keeper->ParseAndResolve("Gr { Bg {} }\n") == 0)
    {
        TextString missing[kDesignFontSlotCount];
        static_cast<void>(keeper->UpdateLayout(missing));
    }
}

SampleLayouter::~SampleLayouter()
{
    // Teardown runs in reverse: the kept document goes before the loaded fonts, and the process's
    // renderer is cleared before shutdown.
    if (!ready) return;
    keeper.reset();
    DestroyLoadedFonts();
    ClearReportedMissingFonts();
    SetRenderer(nullptr);
    renderer.Shutdown();
}

bool SampleLayouter::LayOut(const char *text, const Design &parameters, Ink *ink, std::string *error,
                            std::vector<Ink> *letters, std::vector<LetterPlace> *places)
{
    // The outputs are cleared first, so after any failure the ink and the letter lists are empty.
    ink->clear();
    if (letters != nullptr) letters->clear();
    if (places != nullptr) places->clear();
    EquationDocument document;
    if (document.ParseAndResolve(text) != 0)
    {
        *error = "the sample does not read (line " + std::to_string(document.GetErrorLine()) + ")";
        return false;
    }
    // Only the equation and drawing parameters are copied, so the fonts remain the ones the
    // document resolves itself.
    document.design.CopyEquationParams(parameters);
    document.design.CopyDrawingParams(parameters);
    TextString missing[kDesignFontSlotCount];
    static_cast<void>(document.UpdateLayout(missing));
    // The first slot with a non-empty name fails the whole layout.
    for (const TextString &name : missing)
    {
        if (name.GetLength() != 0)
        {
            *error = std::string("the font ") + name.GetText() + " is missing from " + folder;
            return false;
        }
    }
    DisplayList list;
    KettricStructure *root = document.GetRootStructure();
    // Export items of each top-level structure that is a document node gather in one list, and
    // every element is read as a curve item.
    for (KettricStructure *s = root->GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
    {
        if (const DocumentNode *node = DocumentNode::FromStructure(s)) node->BuildExportItems(&document.design, &list);
    }
    for (ListElement *e = list.GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
        AppendContours(*static_cast<const ExportCurveItem *>(e), ink);
    list.Purge();
    if (letters != nullptr) AppendLetters(root, document.design, letters, places);
    return true;
}

InkChange CompareInk(const Ink &before, const Ink &after)
{
    InkChange change;
    // Example: before holds A and B and after holds A and B'. Left is {B}, arrived is {B'}, and
    // the region covers both; identical layouts give empty lists and an empty region.
    change.left = Unmatched(before, after);
    change.arrived = Unmatched(after, before);
    change.region.Add(BoxOfInk(change.left));
    change.region.Add(BoxOfInk(change.arrived));
    return change;
}

InkBox BoxOfInk(const Ink &ink)
{
    // An empty ink gives an empty box.
    InkBox box;
    for (const InkContour &contour : ink) box.Add(contour.box);
    return box;
}

}  // namespace oq

namespace oq {

void AppendCrossings(const std::vector<QuadraticBezier2D> &curves, bool across, float at, std::vector<float> *crossings)
{
    for (const QuadraticBezier2D &curve : curves)
    {
        // The curve's coordinate along the line's normal: a t^2 + b t + c = 0.
        const float v0 = across ? curve.p0.x : curve.p0.y;
        const float v1 = across ? curve.p1.x : curve.p1.y;
        const float v2 = across ? curve.p2.x : curve.p2.y;
        // Example across false, at 1: a curve with y values 0, 2, 0 gives a = -4, b = 4, c = -1
        // and d = 0, a tangent at t = 0.5.
        const float a = v0 - 2.0F * v1 + v2, b = 2.0F * (v1 - v0), c = v0 - at;
        float roots[2];
        int32_t count = 0;
        // A near-zero a leaves the linear b t + c = 0; a curve lying flat along the line (b also
        // near zero) yields no crossing.
        if (std::fabs(a) < 1e-6F)
        {
            if (std::fabs(b) > 1e-9F) roots[count++] = -c / b;
        }
        else
        {
            const float d = b * b - 4.0F * a * c;
            if (d >= 0.0F)
            {
                // Without cancellation when the curve is nearly straight (a small against b).
                const float q = -0.5F * (b + std::copysign(std::sqrt(d), b));
                roots[count++] = q / a;
                if (std::fabs(q) > 1e-12F) roots[count++] = c / q;
            }
        }
        for (int32_t i = 0; i < count; ++i)
        {
            const float t = roots[i];
            // Roots outside the curve's span are dropped; t = 0 and t = 1 both pass, so an end
            // shared by two consecutive curves can be appended by each.
            if (t < 0.0F || t > 1.0F) continue;
            const float u = 1.0F - t;
            const float w0 = across ? curve.p0.y : curve.p0.x;
            const float w1 = across ? curve.p1.y : curve.p1.x;
            const float w2 = across ? curve.p2.y : curve.p2.x;
            crossings->push_back(u * u * w0 + 2.0F * u * t * w1 + t * t * w2);
        }
    }
}

}  // namespace oq
