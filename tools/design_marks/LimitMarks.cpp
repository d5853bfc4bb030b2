/*
 * Plans the spacing marks of limit and degree rows, each measured from a level of the sample
 * rather than from ink. Each function reads the sign and the lowest and highest letters from the
 * LevelContext and works out where the changed value should put a letter. Only when the laid-out
 * place agrees within kLevelFits does it fill the plan's guides, spans and span zones; otherwise
 * the plan is left as it was. MarkOuterLimits instead marks both limit letters' contours in the
 * mark colour.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

void MarkDegreeSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    const InkContour *sign = c.sign;
    const size_t highest = c.highest;
    const float spacing = c.spacing;
    InkBox &own = plan->spanOwn;
    const std::vector<InkBox> &letters = sample.letters;
    auto &guides = plan->guides;
    auto &spans = plan->spans;
    // The corner reading below holds only for a sign outline of exactly 11 curves; any other
    // outline, a missing sign or an empty layout leaves the plan untouched.
    if (sign != nullptr && !row->places.empty() && sign->curves.size() == 11)
    {
        // The outline's corners: the tick's start (0, 1), its upper edge on to the joint (10),
        // the descending stroke's edges (10 to 9, 2 to 3).
        Point2D c[11];
        for (size_t k = 0; k < 11; ++k) c[k] = sign->curves[k].p0;
        // p1 is the middle of the tick's start and m the middle between corners 2 and 10; the
        // joint is where the line through p1 along d1 meets the line through m along d2.
        const Point2D p1((c[0].x + c[1].x) / 2.0F, (c[0].y + c[1].y) / 2.0F), m((c[2].x + c[10].x) / 2.0F, (c[2].y + c[10].y) / 2.0F);
        const Vector2D d1(c[10].x - c[0].x, c[10].y - c[0].y), d2(c[9].x - c[10].x, c[9].y - c[10].y);
        const float cross = d1.x * d2.y - d1.y * d2.x;
        const InkBox &g = letters[highest];
        const float base = row->places[highest].origin.y;
        // Nearly parallel lines have no usable meeting point, so nothing is marked.
        if (std::fabs(cross) > 1e-6F)
        {
            // Solves p1 + along·d1 = m + t·d2 with 2D cross products. Example: d1 = (4, 0), d2 =
            // (0, -3), m − p1 = (2, 1) give cross = −12 and numerator = −6, so along = 0.5 and the
            // joint lies 2 right of p1, on the vertical through m.
            const float along = ((m.x - p1.x) * d2.y - (m.y - p1.y) * d2.x) / cross;
            const Point2D joint(p1.x + along * d1.x, p1.y + along * d1.y);
            // The highest letter (the degree) must sit spacing above the joint.
            if (std::fabs(base - (joint.y + spacing)) <= kLevelFits)
            {
                // The span stands 0.6 left of the degree's ink; the joint's guide runs from the
                // further left of the span and the joint to 0.8 past the other.
                const float x = g.minX - 0.6F;
                guides = {{Point2D(std::min(x, joint.x), joint.y), Point2D(std::max(x, joint.x) + 0.8F, joint.y)},
                          {Point2D(x, base), Point2D(g.maxX, base)}};
                spans = {{Point2D(x, joint.y), Point2D(x, base)}};
                // The span zone is widened, not reset: by the span's ends, the baseline guide's
                // end and a point halfway from the baseline up to the letter's top.
                for (const Point2D &p : {Point2D(x, joint.y), Point2D(x, base), Point2D(g.maxX, base),
                                         Point2D(g.maxX, base + 0.5F * (g.maxY - base))})
                    own.Add(p);
            }
        }
    }
}

void MarkLimitBeside(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    const uint32_t key = row->row->key;
    const InkContour *sign = c.sign;
    const size_t lowest = c.lowest;
    const size_t highest = c.highest;
    const Design factory;
    const float spacing = c.spacing;
    InkBox &own = plan->spanOwn;
    const std::vector<InkBox> &letters = sample.letters;
    auto &guides = plan->guides;
    auto &spans = plan->spans;
    if (sign != nullptr && !row->places.empty())
    {
        // Row keys are four-character constants, so the top byte is the key's first character: 'l'
        // picks the lower limit.
        const bool lower = (key >> 24) == 'l';
        const bool glyph = std::string(row->row->label).find("(glyph") != std::string::npos;
        const size_t k = lower ? lowest : highest;
        const InkBox &s = sign->box, &l = letters[k];
        const float x0 = s.maxX;
        constexpr float kPi = 3.14159265F;
        // The design's 'slnt' angle in degrees, as a tangent. A drawn sign's lower limit is
        // measured from maxX pulled back by slant times the sign's height: for a tangent of 0.2
        // and a sign 20 tall, 4 points left. A glyph or an upper limit uses maxX itself.
        const float slant = std::tan(GetDesignParam(&factory, row->group, 'slnt') * kPi / 180.0F);
        const float from = lower && !glyph ? x0 - slant * (s.maxY - s.minY) : x0;
        if (std::fabs(row->places[k].runStart - (from + spacing)) <= kLevelFits)
        {
            // The span runs 0.9 below the lower limit or above the upper one, clear of its ink.
            const float y = lower ? l.minY - 0.9F : l.maxY + 0.9F;
            if (lower && !glyph)
            {
                // The pull-back: the sign's slant from its right extent's top down to its bottom.
                guides = {{Point2D(x0, s.maxY), Point2D(from, s.minY)}, {Point2D(x0, s.maxY), Point2D(x0, s.minY)},
                          {Point2D(from, s.minY), Point2D(from, y)}};
            }
            else if (glyph) guides = {{Point2D(x0, lower ? s.minY : s.maxY), Point2D(x0, y)}};
            else guides = {{Point2D(x0, s.minY), Point2D(x0, y)}};
            // The span is exactly spacing long; the zone is reset to the letter's box, then
            // widened by the span's ends.
            spans = {{Point2D(from, y), Point2D(from + spacing, y)}};
            own = l;
            own.Add(Point2D(from, y));
            own.Add(Point2D(from + spacing, y));
        }
    }
}

void MarkInlineLimitsBeside(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    // Needs two distinct limit letters, and both must start their runs spacing right of the sign's
    // right extent; every check comes before anything is written.
    if (c.sign == nullptr || row->places.empty() || c.lowest == c.highest) return;
    const InkBox &s = c.sign->box, &l = sample.letters[c.lowest], &u = sample.letters[c.highest];
    const float from = s.maxX, to = from + c.spacing;
    for (const size_t k : {c.lowest, c.highest})
        if (std::fabs(row->places[k].runStart - to) > kLevelFits) return;
    // Each limit's span below or above it, with a guide from the sign's right extent out to it.
    const float low = l.minY - 0.9F, high = u.maxY + 0.9F;
    plan->guides = {{Point2D(from, s.minY), Point2D(from, low)}, {Point2D(from, s.maxY), Point2D(from, high)}};
    plan->spans = {{Point2D(from, low), Point2D(to, low)}, {Point2D(from, high), Point2D(to, high)}};
    plan->spanOwn = l;
    plan->spanOther = u;
    // Zone 0 (spanOwn) takes the lower limit's guide and span and zone 1 (spanOther) the upper's,
    // matching the order of guides and spans.
    for (size_t g = 0; g < 2; ++g)
    {
        InkBox &zone = g == 0 ? plan->spanOwn : plan->spanOther;
        for (const Segment &line : {plan->guides[g], plan->spans[g]})
        {
            zone.Add(line.first);
            zone.Add(line.second);
        }
    }
}

void MarkLimitOffset(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    const uint32_t key = row->row->key;
    const InkContour *sign = c.sign;
    const size_t lowest = c.lowest;
    const size_t highest = c.highest;
    const Design factory;
    InkBox &own = plan->spanOwn;
    const std::vector<InkBox> &letters = sample.letters;
    auto &guides = plan->guides;
    auto &spans = plan->spans;
    // An inline limit's vertical offset (ems): from the sign's bottom to the lower limit's
    // baseline, from its top to the upper limit's.
    if (sign != nullptr && !row->places.empty())
    {
        // Only the key 'lwof' is the lower offset; any other key that reaches here is treated as
        // the upper.
        const bool lower = key == 'lwof';
        const size_t k = lower ? lowest : highest;
        const InkBox &s = sign->box, &l = letters[k];
        const float from = lower ? s.minY : s.maxY, base = row->places[k].origin.y;
        // The offset is in ems, so the expected baseline is the sign's edge plus changed times the
        // base font size: −0.5 at 10 points puts it 5 points below the sign's bottom.
        if (std::fabs(base - (from + row->changed * factory.GetBaseFontSize())) <= kLevelFits)
        {
            // The vertical span stands 0.6 right of the letter, reached by guides from the sign's
            // left edge and from the letter's left edge.
            const float x = l.maxX + 0.6F;
            guides = {{Point2D(s.minX, from), Point2D(x, from)}, {Point2D(l.minX, base), Point2D(x, base)}};
            spans = {{Point2D(x, from), Point2D(x, base)}};
            own = l;
            own.Add(Point2D(x, from));
        }
    }
}

void MarkOuterLimits(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    // Needs two distinct limit letters. It replaces whatever the changed parts marked: the plan
    // forgets its parts and forced contours.
    if (row->places.empty() || c.lowest == c.highest) return;
    row->markKind = PictureMarkKind::kPart;
    plan->ForgetParts();
    plan->forced.clear();
    // Every contour of either limit letter goes into the mark colour; ofLetter is indexed by
    // letter, then by contour.
    for (size_t i = 0; i < sample.ink.size(); ++i)
        if (sample.ofLetter[c.lowest][i] || sample.ofLetter[c.highest][i]) plan->marked.push_back(i);
    // The lower limit's box becomes the main zone and the upper's an extra box.
    plan->mark = sample.letters[c.lowest];
    plan->extraBoxes.push_back(sample.letters[c.highest]);
}

}  // namespace oq
