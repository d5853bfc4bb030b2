#pragma once

// What a row's picture is made of while its marks are chosen and drawn: the sample it shows and
// the plan of its marks.

#include "tools/DesignPictures.h"
#include "tools/design_marks/InkParts.h"

#include <utility>
#include <vector>

namespace oq {

// A space the row's parameter sets: between the moved part and the nearest ink beside it, along
// the line where the two come closest (document points).
struct Gap
{
    bool found = false;
    Point2D from, to;          // on the neighbour's ink, on the moved part's ink
    std::vector<size_t> inks;  // the contours the line touches
    InkBox box;                // the space, across the two inks' overlap
};

// The sample a row's picture shows: laid out at the changed value, with its letters.
struct RowSample
{
    RowSample(const Ink &ink, const std::vector<Ink> &letterInk, bool inert, const std::vector<bool> &own);

    const Ink &ink;
    const std::vector<Ink> &letterInk;      // the contours of each letter
    bool inert;                             // no layout reads the row's parameter
    const std::vector<bool> &own;           // of each contour: whether the parameter itself moves it
    std::vector<InkBox> letters;            // each letter's box
    std::vector<std::vector<bool>> ofLetter;  // of each letter: which contours of the ink are its
    std::vector<bool> isLetter;             // of each contour: part of a letter
};

using Segment = std::pair<Point2D, Point2D>;

// The marks drawn over a row's picture besides its parts and distances, by the row's rules.
enum MarkExtra : uint32_t
{
    kExtraAngle = 1,       // an angle: its arc
    kExtraAxis = 2,        // the axis: a line through the marked rule
    kExtraGlyphBox = 4,    // a glyph integral's ink box
    kExtraHeight = 8,      // a reshaped part's height: a dimension line up the zone
    kExtraLength = 16,     // a reshaped part's length or width: a dimension line along the zone
};

// What a row marks (document points): filled in by the marks the row's rules choose, read by the
// drawing.
struct MarkPlan
{
    std::vector<size_t> marked;                     // contours in the mark colour
    std::vector<size_t> forced;                     // contours the mark shows otherwise (traced, measured)
    std::vector<QuadraticBezier2D> outline;         // the changed piece of an outline, traced
    std::vector<QuadraticBezier2D> factoryOutline;  // the factory forms of the reshaped parts' changed curves
    InkBox mark;                                    // the main zone's content
    Gap gap;                                        // the distance, or the line between two levels
    Gap second;                                     // the other of two gaps or ends one value sets
    InkBox secondLevel;                             // the level the second end is measured from
    std::vector<size_t> gapPart, gapTogether;       // the part beside the gap, what moved with it
    Vector2D gapOffset;                             // how the part moved
    std::vector<size_t> extraRed;                   // the parameter's other parts, in the mark colour
    std::vector<QuadraticBezier2D> extraTrace;      // their changed pieces, traced
    std::vector<InkBox> extraBoxes;                 // the traced pieces' boxes
    bool reach = false;                             // the distance is a rule's reach, along the rule
    bool levelled = false;                          // the distance is measured from a level, not from ink
    std::vector<Segment> spokes;                    // radii: from a centre to a stroke's middle
    std::vector<Segment> railContext;               // the side's other rails, plain
    Point2D cornerCentres[4];                       // lower left, lower right, upper right, upper left
    float cornerRadius = 0.0F;                      // of a shape's round corners, when marked
    InkBox extentLevel;                             // the level an extent or a drop is measured from
    InkBox levelFrom, levelTo;                      // the two levels a term's spacing lies between
    std::vector<Segment> guides;                    // thin lines: what a spacing is measured from
    std::vector<Segment> spans;                     // dimension lines as long as a spacing
    InkBox spanOwn, spanOther;                      // the zones of the spans' marks
    std::vector<size_t> movedWhole;                 // the parameter's own parts that moved without changing shape
    InkBox hatch;                                   // a least gap's clearance, between its two ends
    uint32_t extras = 0;                            // MarkExtra bits
    std::vector<size_t> rowLetters;                 // letters moved with the measured ones

    // Forgets the parts the change found, for a mark drawn otherwise (levels, arcs).
    void ForgetParts();
};

// What the spacings measured from levels read of a row's sample.
struct LevelContext
{
    const InkContour *sign = nullptr;  // the tallest contour that is no letter's
    size_t lowest = 0, highest = 0;    // the letters standing lowest and highest
    float mu = 0.0F;                   // of the factory design (points)
    float spacing = 0.0F;              // the changed value in mu (points)
    float capital = 0.0F;              // the capital height (ems)
};

// A picture while it is drawn: its shapes so far, the zones of the parameter's other parts, and
// the sample's neutral ink and the marks gathered to go over the zones.
struct PictureDraft
{
    DesignPicture picture;
    std::vector<InkBox> otherZones;
    PictureShape neutral{kPictureInk, {}, {}, PictureShapeKind::kSample};
    PictureShape marks{kPictureMark, {}, {}, PictureShapeKind::kMark};
    bool arced = false;  // an angle's arc is drawn
};

}  // namespace oq
