#pragma once

// The kinds of mark a row's picture draws, one function each, by the file that holds it. A Mark...
// function reads the row's sample and fills the plan (or leaves it when the row's layout is not
// what it measures); a Draw... function adds the mark's shapes to the picture. Which rows get
// which marks is chosen in MarkRules.cpp; the picture is put together in PictureDrawing.cpp.

#include "editor/document/MathDesign.h"
#include "editor/fonts/Design.h"
#include "tools/design_marks/MarkPlan.h"
#include "tools/design_marks/PictureStrokes.h"

namespace oq {

// A spacing read from levels matches the layout within this much (points).
constexpr float kLevelFits = 0.05F;

// MarkRules.cpp: the marks of the row's sample, chosen by the rules of the row.
void ChooseMarks(const RowSample &s, RowPicture *row, MarkPlan *plan);
// PictureDrawing.cpp: the row's picture from its sample and its marks, framed to fill the square.
DesignPicture DrawRowPicture(const RowSample &s, RowPicture *row, const MarkPlan &plan);

// ChangedPartMarks.cpp: the part the change moved or reshaped, boxed in the mark colour (a row that
// reshapes every contour: the whole sample), a distance beside it, and the parameter's other parts.
void MarkChangedParts(const RowSample &s, RowPicture *row, MarkPlan *plan);

// GapMarks.cpp: a distance between two inks, with a dimension line across the narrowest space.
// A fraction's bar the parameter lengthens past its terms: the reach at its left end, along the bar.
bool MarkRuleReach(const RowSample &s, const ChangedParts &parts, RowPicture *row, MarkPlan *plan);
// The space beside the part moved least (a gap's dashes moved slantwise: the dashes themselves).
bool MarkGapBesideMoved(const RowSample &s, const ChangedParts &parts, RowPicture *row, MarkPlan *plan);
// A distance inside a contour that changed its shape: from the curves that moved.
void MarkGapInsideReshaped(const RowSample &s, const ChangedParts &parts, RowPicture *row, MarkPlan *plan);
// A space measured across ink is not the space between two inks: the part that moved is the mark instead.
void SettleGap(const RowSample &s, RowPicture *row, MarkPlan *plan);
// A value that opens a space on each side of what it moves (before and after a sign, inside both
// delimiters, above and below a base): the space beside the part moved next, measured alike.
void MarkOtherSide(const RowSample &s, RowPicture *row, MarkPlan *plan);
// The other of two gaps one value sets (a fraction's or a radical's exterior spacing, the spacing on
// both sides of a slash): the space on the far side of the part, towards what it moved to.
void MarkFarGap(const RowSample &s, RowPicture *row, MarkPlan *plan);
// A value that sets the space between the two strokes of each of a pair of double brackets (each
// drawn as one outline, the space a hole in it): both spaces, the left one first.
void MarkDoubleStrokeSpaces(const RowSample &s, RowPicture *row, MarkPlan *plan);
// A fraction's bar reaches past its terms at both ends: the reach at its right end.
void MarkFarReach(const RowSample &s, RowPicture *row, MarkPlan *plan);
// A radical's interior spacing also stands between the radicand and the vinculum's end.
void MarkRadicandReach(const RowSample &s, RowPicture *row, MarkPlan *plan);
// The distance's dimension line (and the other one's, first).
void DrawGapLine(const MarkPlan &plan, RowPicture *row, PictureDraft *draft);

// ReshapedMarks.cpp: a reshaped part traced over its factory form.
// A row whose value shapes whole strokes (a thickness, a dash's or a wedge's length): a piece of one
// is traced only when small beside the stroke's own outline.
bool ShapesWholeStrokes(const DesignParamRow &row);
// The piece's box covers less than 0.4 of the whole's.
bool IsSmallPiece(const InkBox &piece, const InkBox &whole);
// One outline of which a small piece changed (a stroke of a radical sign, a rounded corner): that piece.
void MarkChangedPiece(const RowSample &s, const ChangedParts &parts, const RowPicture &row, MarkPlan *plan);
// A reshaped part shows its factory outline over it: the change itself, where the mark alone would
// look the same for the rows that reshape the part differently.
void TraceFactoryForms(const RowSample &s, const ChangedParts &parts, const RowPicture &row, MarkPlan *plan);
// An outline whose ends an offset moves (a joist's: its middle follows the span's): the outline in
// the mark colour, its factory form traced over it, where each moved end shows.
void MarkReshapedOutline(const RowSample &s, RowPicture *row, MarkPlan *plan);
// The changed pieces traced in the mark colour.
void DrawTracedPieces(const RowPicture &row, const MarkPlan &plan, PictureDraft *draft);
// The factory forms, thin, over the sample.
void DrawFactoryOutline(const RowPicture &row, const MarkPlan &plan, PictureDraft *draft);

// CornerMarks.cpp: a corner's arcs and radius.
// A corner radius marks a corner's arc of each shape it rounds, not the whole shape.
void MarkCornerArcs(const RowSample &s, RowPicture *row, MarkPlan *plan);
// A shape's round corner radius: the corners' arcs (on the stroke's middle) in the mark colour, each
// in a zone of its own, the lower left one with a dimension line from its centre to the arc; the
// shape itself plain.
void MarkShapeCorners(const RowSample &s, RowPicture *row, MarkPlan *plan);
void DrawShapeCorners(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft);

// RingMarks.cpp: a circle enclosure's radius: the ring (its outer and inner outlines) as drawn, and a
// dimension line from the centre to the middle of its stroke.
void MarkRing(const RowSample &s, RowPicture *row, MarkPlan *plan);
// The radii marked (a ring's, a round corner's).
void DrawSpokes(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft);

// SignMarks.cpp: a sign's extent, ascent or descent.
// An upper extent or an ascent of a sign (no letter) the row reshapes is marked above the sign's
// middle (the axis it stands around), a lower extent or a descent below: the sign's curves there,
// traced.
void MarkSignSide(const RowSample &s, RowPicture *row, MarkPlan *plan);
// A sign's descent spacing is the drop of its tip below the content's ink: the tip and a line from
// it up to that level.
void MarkDescentTip(const RowSample &s, RowPicture *row, MarkPlan *plan);

// SlashMarks.cpp: a slash's extent is the reach of its lower end below the denominator's ink (an
// 'inner' one's sample has a letter on the baseline, an 'outer' one's a letter below it): the end
// and a line from it to the level it is measured from.
void MarkSlashExtent(const RowSample &s, RowPicture *row, MarkPlan *plan);

// LevelMarks.cpp: a dimension line between two levels.
// A term's spacing is measured from a level, not from ink: a fraction's numerator spacing from the
// axis (the bar's middle) up to the numerator's baseline, its denominator spacing from the axis
// down to the denominator's capital height; a radical's vertical spacing from the capital height
// up to the vinculum's middle. The line between the two levels, each drawn across its part.
void MarkTermLevels(const RowSample &s, RowPicture *row, MarkPlan *plan);
// The levels (a term's two, an extent's one) and the dimension line between them.
void DrawLevels(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft);

// SpacingMarks.cpp, LimitMarks.cpp: spacings measured from levels, not from ink. Thin guides show
// what each is measured from; the dimension line is as long as the value. Each leaves the plan's
// spans empty when the layout does not match; CommitSpans makes the spans the row's mark.
// The letters a row's level spacings are measured from (MarkRules.cpp).
LevelContext ReadLevels(const RowSample &s, const RowPicture &row);
// A display limit's: from the sign's bottom down to the lower limit's capital height and from its
// top up to the upper limit's baseline.
void MarkDisplayLimitSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// A stack's full spacing: from the base's baseline down to the lower limit's capital height, from
// the base's capital height up to the upper limit's baseline.
void MarkStackSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// A box's: from its content's baseline down to the bottom rule's inner edge, from the capital height
// up to the top rule's.
void MarkBoxSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// A matrix's vertical spacing: from the top row's top up to the grid's top line (its middle), and
// from the bottom row's bottom down to the bottom line, beside the first column's letters.
void MarkMatrixSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// A long division's: from the dividend's capital height up to the vinculum's middle, and from there
// up to the quotient's baseline.
void MarkDivisionSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// A line spacing or a matrix's row spacing (ems): from a row's baseline down to the next row's.
void MarkLineSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// A long division's left interior spacing: from the curve's outer edge to the dividend's run.
void MarkDivisionInterior(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// A degree's: from the tick's upper end (where the centre lines of the tick and the descending stroke
// meet) up to its baseline.
void MarkDegreeSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// An inline limit's: from the sign's right extent (a drawn sign's lower limit pulled back by the
// slant over the sign's height) to the limit's origin.
void MarkLimitBeside(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// An iteration's inline limit spacing: both limits stand that far right of the sign's right extent;
// a span from it to each limit's run, below the lower limit and above the upper one.
void MarkInlineLimitsBeside(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// An inline limit's vertical offset (ems): from the sign's bottom to the lower limit's baseline,
// from its top to the upper limit's.
void MarkLimitOffset(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// An outer limit shift: both display limits, which it moves off the sign's centre (the lower one
// left, the upper one right), in the mark colour, alike for a drawn sign and a glyph.
void MarkOuterLimits(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// LabelMarks.cpp: a centred label's spacing (ems): from the label's box out to the width the charms
// at each end take (an arrowhead's back, which its barbs may overrun), on both sides: the label
// stands centred, as far from either end.
void MarkCentreLabelSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
void CommitSpans(const RowSample &s, RowPicture *row, MarkPlan *plan);
// The guides, thin, and the spans' dimension lines.
void DrawSpans(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft);

// ClearanceMarks.cpp: a least gap hatched as clearance.
// A limit's or a degree's least gap: the clearance from the sign's top (a display limit's) or from
// the tick's upper joint (a degree's) to the letter's ink, where the letter was pushed up to it (its
// descender is the box the rule keeps clear), hatched between those levels.
void MarkClearance(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// A matrix's least row gap: from the first row's ink bottom down to the second row's ink top, across
// the rows.
void MarkRowGap(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
// A least gap is the clearance its inks are pushed to: the space between its two ends, across as
// far as no ink enters it.
void MarkHatch(const RowSample &s, RowPicture *row, MarkPlan *plan);
// The clearance hatched.
void DrawClearanceHatch(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft);

// RailMarks.cpp: a rail, from the group's edge out to the rail's end (the line drawn to it plain),
// the side's nearer rails drawn plain at their factory places between them (the row's rail keeps
// its place among them).
int32_t RailIndex(const DesignParamRow &row);  // its place among the rails of its side, nearest first
void MarkRail(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
void DrawRailContext(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft);

// AngleMarks.cpp: an angle's arc.
// An arc from the factory direction of a line-like part to its new one, around the end the two share.
void DrawAngleArc(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft);
// An angle that reshapes no line-like part (a slant the layout corrects scripts by): the angle
// itself, at the letter before the mark, between the upright and a line at the row's value.
void DrawSlantAngle(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft);

// AxisMarks.cpp: a row that sets the axis draws it: a line across the sample through its marked rule
// (a fraction's bar, which stands on the axis).
void DrawAxisLine(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft);

// GlyphBoxMarks.cpp: a glyph integral's row (its limits stand off the glyph's ink box, not off the
// drawn sign's outline) frames that box, thin.
void DrawGlyphBox(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft);

// SizeMarks.cpp: a reshaped part's height, width or length: a dimension line across it in the
// zone's padding.
void DrawPartSize(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft);

}  // namespace oq
