/*
 * Marks the spacing of a fraction's numerator or denominator, or of the gap under a radical's
 * vinculum, as two level lines joined by a dimension line. MarkTermLevels finds the rule contour
 * the term is measured from, the letters it places and the two levels, and stores them in the
 * plan. DrawLevels then turns the plan's levels and gaps into picture shapes through the row's
 * frame.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

namespace {

// The rule a term's spacing is measured from: the bar (the widest level rule a letter stands over or
// under, not a relation's strokes), or the radical sign (the tallest).
const InkContour *TermRule(const RowSample &s, bool vinculum)
{
    const InkContour *rule = nullptr;
    for (size_t i = 0; i < s.ink.size(); ++i)
    {
        const InkBox &b = s.ink[i].box;
        bool spans = false;
        for (const InkBox &letter : s.letters) spans = spans || (letter.minX < b.maxX && letter.maxX > b.minX);
        // For the vinculum, any contour with height qualifies. Otherwise the rule must be more
        // than three times as wide as tall: 30 by 9 qualifies (30 > 27), but 30 by 10 does not.
        const bool wanted = spans && (vinculum ? b.maxY - b.minY > 0.0F : b.maxX - b.minX > 3.0F * (b.maxY - b.minY));
        // Of the wanted non-letter contours, the vinculum case keeps the one reaching highest and
        // the bar case the widest. On a tie the earlier contour stays.
        if (!s.isLetter[i] && wanted && (rule == nullptr || (vinculum ? b.maxY > rule->box.maxY : b.maxX - b.minX > rule->box.maxX - rule->box.minX)))
            rule = &s.ink[i];
    }
    return rule;
}

// The letters the spacing places: over the bar (a numerator), under it, or under the sign.
InkBox TermLetters(const RowSample &s, const InkContour &rule, bool numerator, bool vinculum)
{
    InkBox term;
    const float middle = (rule.box.minY + rule.box.maxY) / 2.0F;
    for (const InkBox &letter : s.letters)
    {
        const bool under = letter.minX < rule.box.maxX && letter.maxX > rule.box.minX;
        // Letters overlapping the rule horizontally are kept. For the radical all of them count.
        // Otherwise only those wholly above the rule's middle count for a numerator, or wholly
        // below it otherwise.
        if (under && (vinculum || (numerator ? letter.minY > middle : letter.maxY < middle))) term.Add(letter);
    }
    return term;
}

// The two levels between which the row's spacing lies (from, to); false when the layout did not
// place the term there (a least gap pushed it).
bool TermLevels(const RowPicture &row, const InkContour &rule, const InkBox &term, bool numerator, bool denominator, float *from,
                float *to)
{
    // Sizes come from a default-constructed Design, and mu is an eighteenth of its base size. For
    // example, an em of 18 gives mu 1, and changed 4 gives spacing 4. With the axis at 10, a
    // numerator's bottom must then lie within 0.5 of 14.
    const Design factory;
    const float em = factory.GetBaseFontSize(), mu = em / 18.0F;
    const float spacing = row.changed * mu;
    const float axis = (rule.box.minY + rule.box.maxY) / 2.0F;
    if (numerator)
    {
        *from = axis;
        *to = axis + spacing;  // the baseline
        return std::fabs(term.minY - *to) <= 0.5F;
    }
    if (denominator)
    {
        *from = axis;
        *to = axis - spacing;  // the capital height
        return std::fabs(term.maxY - *to) <= 0.8F;
    }
    *from = GetGeneralParam(&factory, 'cptl') * em;  // above the radicand's baseline
    // The 'rule' parameter counts in mu, and half of it is taken down from the sign's top. The
    // result must sit spacing above the capital-height level, within 0.05.
    const float half = mu * GetDesignParam(&factory, row.group, 'rule') * 0.5F;
    *to = rule.box.maxY - half;  // the vinculum's middle
    return std::fabs(*to - *from - spacing) <= 0.05F;
}

}  // namespace

void MarkTermLevels(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    // Rows already marked whole, and inert samples, keep their plan unchanged.
    if (row->markKind == PictureMarkKind::kWhole || s.inert) return;
    const uint32_t groupKey = kDesignGroupTables[row->group].key, key = row->row->key;
    const bool numerator = groupKey == 'frac' && (key == 'nms0' || key == 'nms1');
    const bool denominator = groupKey == 'frac' && (key == 'dns0' || key == 'dns1');
    const bool vinculum = groupKey == 'rdcl' && key == 'vtsp';
    const InkContour *rule = numerator || denominator || vinculum ? TermRule(s, vinculum) : nullptr;
    // Only numerator, denominator and vinculum-space rows get a rule. Every other row returns here
    // without touching the plan.
    if (rule == nullptr) return;
    const InkBox term = TermLetters(s, *rule, numerator, vinculum);
    float from = 0.0F, to = 0.0F;
    if (term.IsEmpty() || !TermLevels(*row, *rule, term, numerator, denominator, &from, &to)) return;
    // The dimension line stands 0.6 left of the term's first letter.
    const float x = term.minX - 0.6F;
    // Switching to a part mark clears the marked contours, the outline and the extra lists. The
    // plan then holds this term's levels and gap.
    row->markKind = PictureMarkKind::kPart;
    plan->marked.clear();
    plan->outline.clear();
    plan->extraRed.clear();
    plan->extraTrace.clear();
    plan->extraBoxes.clear();
    // The from level spans the rule, or for the radical runs from x to the term's right end. It
    // starts at x whenever x lies further left. The to level always runs from x to the term's
    // right end.
    const float reachLeft = vinculum ? x : rule->box.minX, reachRight = vinculum ? term.maxX : rule->box.maxX;
    plan->levelFrom.Add(Point2D(std::min(x, reachLeft), from));
    plan->levelFrom.Add(Point2D(reachRight, from));
    plan->levelTo.Add(Point2D(x, to));
    plan->levelTo.Add(Point2D(term.maxX, to));
    plan->gap.from = Point2D(x, from);
    plan->gap.to = Point2D(x, to);
    InkBox &mark = plan->mark;
    // The mark box is reset, then covers the gap and the right end of the to level.
    mark = InkBox();
    mark.Add(plan->gap.from);
    mark.Add(plan->gap.to);
    mark.Add(Point2D(term.maxX, to));
    // The denominator's top, its capital height, reaches down over the letter's bowl.
    if (denominator) mark.Add(Point2D(term.maxX, term.minY + 0.45F * (term.maxY - term.minY)));
}

// Draws each non-empty level set. The from and to levels form one shape with the gap's dimension
// line. The extent level is paired with the same gap, and the second level with its own span.
void DrawLevels(const RowSample &, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    const auto &gap = plan.gap;
    const auto &extentLevel = plan.extentLevel;
    const auto &levelFrom = plan.levelFrom;
    const auto &levelTo = plan.levelTo;
    const PictureFrame &frame = row->frame;
    DesignPicture &picture = draft->picture;
    if (!levelFrom.IsEmpty())
    {
        PictureShape level{kPictureMark, {}, {}, PictureShapeKind::kDimension};
        for (const InkBox *line : {&levelFrom, &levelTo})
        {
            // Only each box's minY is used, so every level is a horizontal bar from minX to maxX
            // at that height.
            AppendBar(frame.Place(Point2D(line->minX, line->minY)), frame.Place(Point2D(line->maxX, line->minY)),
                      kPictureFactoryWidth, &level);
        }
        picture.shapes.push_back(level);
        picture.shapes.push_back(DimensionLine(frame.Place(gap.from), frame.Place(gap.to)));
    }
    if (!extentLevel.IsEmpty())
    {
        PictureShape level{kPictureMark, {}, {}, PictureShapeKind::kDimension};
        AppendBar(frame.Place(Point2D(extentLevel.minX, extentLevel.minY)), frame.Place(Point2D(extentLevel.maxX, extentLevel.minY)),
                  kPictureFactoryWidth, &level);
        picture.shapes.push_back(level);
        picture.shapes.push_back(DimensionLine(frame.Place(gap.from), frame.Place(gap.to)));
    }
    if (!plan.secondLevel.IsEmpty())
    {
        const InkBox &line = plan.secondLevel;
        PictureShape level{kPictureMark, {}, {}, PictureShapeKind::kDimension};
        AppendBar(frame.Place(Point2D(line.minX, line.minY)), frame.Place(Point2D(line.maxX, line.minY)), kPictureFactoryWidth, &level);
        picture.shapes.push_back(level);
        picture.shapes.push_back(DimensionLine(frame.Place(plan.second.from), frame.Place(plan.second.to)));
    }
}

}  // namespace oq
