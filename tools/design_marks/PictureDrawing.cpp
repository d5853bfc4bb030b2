/*
 * Builds one row's picture from its sample and its mark plan. DrawRowPicture first fits the frame
 * around the mark, the sample's ink and every guide, and every later step places document points
 * through that frame, so FrameSample has to run before any drawing step. The steps share one
 * PictureDraft: zones and most marks go straight into its picture, while the sample's contours
 * gather in its neutral and marks shapes, which are pushed only after the zones, hatch and
 * corners. The order of the pushes is the stacking order of the picture. RowSample's constructor
 * works out which ink contours belong to letters, for the marking and drawing steps to read.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

namespace {

// The frame that fills the square with the whole sample and every guide.
void FrameSample(const RowSample &s, RowPicture *row, const MarkPlan &plan)
{
    const Ink &ink = s.ink;
    const auto &mark = plan.mark;
    const auto &guides = plan.guides;
    // The frame: the sample fills the square.
    InkBox kept = mark;
    kept.Add(BoxOfInk(ink));
    for (const auto &[p, q] : guides)
    {
        kept.Add(p);
        kept.Add(q);
    }
    PictureFrame &frame = row->frame;
    // The scale maps SideOf the kept box onto kUsableSide, and the 1e-3 floor keeps the division
    // finite for a box of zero size. For example, a box side of 40 and a usable side of 100 give a
    // scale of 2.5, with the centre at the box's middle.
    frame.scale = kUsableSide / std::max(SideOf(kept), 1e-3F);
    frame.centreX = (kept.minX + kept.maxX) / 2.0F;
    frame.centreY = (kept.minY + kept.maxY) / 2.0F;
}

// The main zone under the mark, and the zones of the parameter's other parts.
void DrawZones(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    const Ink &ink = s.ink;
    const auto &mark = plan.mark;
    const auto &extraRed = plan.extraRed;
    const auto &extraBoxes = plan.extraBoxes;
    const PictureFrame &frame = row->frame;
    DesignPicture &picture = draft->picture;
    std::vector<InkBox> &otherZones = draft->otherZones;
    PictureShape zone{kPictureZone, {}, Padded(frame.Place(mark)), PictureShapeKind::kZone};
    // The main zone is kept on the row so that DrawRowPicture can draw its frame later, above the
    // sample.
    row->zone = zone.zone;
    picture.shapes.push_back(zone);
    // The parameter's other parts get zones of their own (overlapping ones merged); those inside
    // the main zone need none.
    {
        std::vector<InkBox> boxes = extraBoxes;
        // Zones are wanted for the extra boxes and for the box of each contour in extraRed.
        for (size_t i : extraRed) boxes.push_back(ink[i].box);
        for (const InkBox &box : boxes)
        {
            if (box.IsEmpty()) continue;
            const InkBox placed = Padded(frame.Place(box));
            // A padded box that already lies within the main zone, with a 0.01 tolerance, adds
            // nothing.
            if (zone.zone.Contains(placed, 0.01F)) continue;
            otherZones.push_back(placed);
        }
        // Each merge grows one box and erases another, which shifts the indices, so the scan
        // starts over after every merge. The loop ends after a full pass with no merge. For
        // example, if A touches B and only the grown AB touches C, the first pass merges A and B,
        // the second merges C, and the third finds nothing.
        for (bool merged = true; merged;)
        {
            merged = false;
            for (size_t a = 0; a < otherZones.size() && !merged; ++a)
            {
                for (size_t b = a + 1; b < otherZones.size() && !merged; ++b)
                {
                    if (Near(otherZones[a], otherZones[b], 0.0F))
                    {
                        otherZones[a].Add(otherZones[b]);
                        otherZones.erase(otherZones.begin() + std::ptrdiff_t(b));
                        merged = true;
                    }
                }
            }
        }
        for (const InkBox &other : otherZones) picture.shapes.push_back(PictureShape{kPictureZone, {}, other, PictureShapeKind::kZone});
    }
}

// The sample's ink: the marked contours in the mark colour, the rest neutral.
void DrawSample(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    const Ink &ink = s.ink;
    const std::vector<bool> &isLetter = s.isLetter;
    const std::vector<InkBox> &letters = s.letters;
    const auto &marked = plan.marked;
    const auto &extraRed = plan.extraRed;
    const PictureFrame &frame = row->frame;
    PictureShape &neutral = draft->neutral;
    PictureShape &marks = draft->marks;
    row->sampleBox = InkBox();
    for (size_t i = 0; i < ink.size(); ++i)
    {
        // A contour is drawn in the mark colour when its index is in marked or in extraRed. A
        // contour that is only in forced is drawn neutral.
        const bool red = std::find(marked.begin(), marked.end(), i) != marked.end() ||
                         std::find(extraRed.begin(), extraRed.end(), i) != extraRed.end();
        for (const QuadraticBezier2D &c : ink[i].curves)
            (red ? marks : neutral).curves.emplace_back(frame.Place(c.p0), frame.Place(c.p1), frame.Place(c.p2));
        // sampleBox, reset above, grows by the placed box of every contour, red or neutral.
        row->sampleBox.Add(frame.Place(ink[i].box));
    }
    // Clearing the letters first keeps a repeated call from piling up boxes.
    row->letters.clear();
    for (const InkBox &letter : letters) row->letters.push_back(frame.Place(letter));
    row->ink = ink;
    row->letterInk = isLetter;
}

}  // namespace

RowSample::RowSample(const Ink &ink, const std::vector<Ink> &letterInk, bool inert, const std::vector<bool> &own)
    : ink(ink), letterInk(letterInk), inert(inert), own(own), isLetter(ink.size(), false)
{
    // Each letter's box and contours in the ink.
    for (const Ink &letter : letterInk)
    {
        letters.push_back(BoxOfInk(letter));
        // Each letter gets its own flag vector over the whole ink, set to false.
        ofLetter.emplace_back(ink.size(), false);
        std::vector<bool> &mine = ofLetter.back();
        for (const InkContour &contour : letter)
        {
            for (size_t i = 0; i < ink.size(); ++i)
            {
                // Each contour of the letter claims the first matching ink contour not yet claimed
                // by the same letter. Two alike contours in one letter therefore claim two
                // different ink contours, and a contour with no match claims nothing.
                if (!mine[i] && SameContourAt(contour, ink[i]))
                {
                    mine[i] = true;
                    break;
                }
            }
        }
    }
    // A contour counts as a letter's when any letter claimed it.
    for (const std::vector<bool> &mine : ofLetter)
    {
        for (size_t i = 0; i < ink.size(); ++i) isLetter[i] = isLetter[i] || mine[i];
    }
}

void MarkPlan::ForgetParts()
{
    // Only the part lists are emptied. The mark box, gaps, guides and the other plan fields keep
    // their values.
    marked.clear();
    outline.clear();
    extraRed.clear();
    extraTrace.clear();
    extraBoxes.clear();
    factoryOutline.clear();
}

// The shapes in drawing order: zones, the sample and the marks over it, the zones' frames, the
// lines that measure.
DesignPicture DrawRowPicture(const RowSample &s, RowPicture *row, const MarkPlan &plan)
{
    FrameSample(s, row, plan);
    PictureDraft draft;
    DrawZones(s, row, plan, &draft);
    DrawClearanceHatch(s, row, plan, &draft);
    DrawSample(s, row, plan, &draft);
    DrawTracedPieces(*row, plan, &draft);
    DrawShapeCorners(s, row, plan, &draft);
    if (plan.extras & kExtraAngle)
    {
        DrawAngleArc(s, row, plan, &draft);
        DrawSlantAngle(s, row, plan, &draft);
    }
    if (plan.extras & kExtraAxis) DrawAxisLine(s, row, plan, &draft);
    // The neutral and red shapes are pushed only when they hold curves. The traced pieces went
    // into marks, so they share its layer.
    if (!draft.neutral.curves.empty()) draft.picture.shapes.push_back(draft.neutral);
    if (!draft.marks.curves.empty()) draft.picture.shapes.push_back(draft.marks);
    DrawFactoryOutline(*row, plan, &draft);
    draft.picture.shapes.push_back(PictureShape{kPictureMark, {}, row->zone, PictureShapeKind::kZoneFrame});
    for (const InkBox &other : draft.otherZones)
        draft.picture.shapes.push_back(PictureShape{kPictureMark, {}, other, PictureShapeKind::kZoneFrame});
    DrawGapLine(plan, row, &draft);
    DrawLevels(s, row, plan, &draft);
    DrawSpans(s, row, plan, &draft);
    DrawSpokes(s, row, plan, &draft);
    DrawRailContext(s, row, plan, &draft);
    if (plan.extras & kExtraGlyphBox) DrawGlyphBox(s, row, plan, &draft);
    DrawPartSize(s, row, plan, &draft);
    // The draft is local, so its picture is moved out instead of copied.
    return std::move(draft.picture);
}

}  // namespace oq
