/*
 * Builds and draws spacing marks for design pictures. Each Mark* function checks whether a row's
 * laid-out letters, signs and rules sit the expected spacing apart, within kLevelFits. If they do,
 * it fills the plan's guides (level lines), its spans (the measured distances) and its own and
 * other boxes. CommitSpans turns a plan with spans into a part mark whose boxes enclose the
 * guides. DrawSpans emits guides as thin dimension shapes and spans as dimension lines, both
 * placed through the row's frame.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

namespace {

// Two spacings from levels: from one (across left..right) down to the lower letter's, from another
// up to the upper letter's.
void MarkBelowAndAbove(float left, float right, float lowFrom, float lowTo, float highFrom, float highTo, const InkBox &l,
                       const InkBox &u, MarkPlan *plan)
{
    // Replaces any earlier guides. Guides 0 and 1 belong to the lower measure and 2 and 3 to the
    // upper one.
    std::vector<Segment> &guides = plan->guides;
    // Each span's vertical line stands 0.6 left of its letter; the "from" guide reaches left to
    // whichever of that line and the left edge is further out.
    const float xl = l.minX - 0.6F, xu = u.minX - 0.6F;
    guides = {{Point2D(std::min(xl, left), lowFrom), Point2D(right, lowFrom)}, {Point2D(xl, lowTo), Point2D(l.maxX, lowTo)},
              {Point2D(std::min(xu, left), highFrom), Point2D(right, highFrom)}, {Point2D(xu, highTo), Point2D(u.maxX, highTo)}};
    // One span per measure: lowFrom to lowTo beside the lower letter, highFrom to highTo beside
    // the upper one.
    plan->spans = {{Point2D(xl, lowFrom), Point2D(xl, lowTo)}, {Point2D(xu, highFrom), Point2D(xu, highTo)}};
    plan->spanOwn = l;
    plan->spanOther = u;
    // The lower guides widen the own box and the upper guides the other box, so CommitSpans need
    // add no guide itself.
    for (size_t g = 0; g < guides.size(); ++g)
    {
        (g < 2 ? plan->spanOwn : plan->spanOther).Add(guides[g].first);
        (g < 2 ? plan->spanOwn : plan->spanOther).Add(guides[g].second);
    }
}

}  // namespace

void MarkDisplayLimitSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    const InkContour *sign = c.sign;
    const size_t lowest = c.lowest;
    const size_t highest = c.highest;
    const float spacing = c.spacing;
    const float capital = c.capital;
    const std::vector<InkBox> &letters = sample.letters;
    if (sign != nullptr && !row->places.empty())
    {
        const InkBox &s = sign->box, &l = letters[lowest], &u = letters[highest];
        // low is the lower letter's capital height and high is the upper letter's baseline.
        const float low = row->places[lowest].origin.y + capital * row->places[lowest].em, high = row->places[highest].origin.y;
        // The lower letter must end below the sign's bottom, while the upper one starts above it.
        // Both levels must lie one spacing from the sign, e.g. with the sign's bottom at 10 and
        // spacing 2, low must lie within kLevelFits of 8.
        if (l.maxY < s.minY && u.minY > s.minY && std::fabs(low - (s.minY - spacing)) <= kLevelFits &&
            std::fabs(high - (s.maxY + spacing)) <= kLevelFits)
            MarkBelowAndAbove(s.minX, s.maxX, s.minY, low, s.maxY, high, l, u, plan);
    }
}

void MarkStackSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    const size_t lowest = c.lowest;
    const size_t highest = c.highest;
    const float spacing = c.spacing;
    const float capital = c.capital;
    const std::vector<InkBox> &letters = sample.letters;
    // A stack's full spacing: from the base's baseline down to the lower limit's capital height,
    // from the base's capital height up to the upper limit's baseline.
    if (row->places.size() == 3 && lowest != highest)
    {
        // The three place indices sum to 3, so the base is the one left over; e.g. lowest 0 and
        // highest 2 give base 1.
        const size_t base = 3 - lowest - highest;
        const LetterPlace &b = row->places[base];
        const float low = row->places[lowest].origin.y + capital * row->places[lowest].em, high = row->places[highest].origin.y;
        const float top = b.origin.y + capital * b.em;
        // Both measures must match: the lower limit's capital height one spacing below the base's
        // baseline, and the upper limit's baseline one spacing above its capital height.
        if (std::fabs(low - (b.origin.y - spacing)) <= kLevelFits && std::fabs(high - (top + spacing)) <= kLevelFits)
            MarkBelowAndAbove(letters[base].minX, letters[base].maxX, b.origin.y, low, top, high, letters[lowest], letters[highest], plan);
    }
}

void MarkBoxSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    const Ink &ink = sample.ink;
    const std::vector<InkBox> &letters = sample.letters;
    // A box's vertical spacing: from its content's baseline down to the bottom rule, from the capital
    // height up to the top rule (the rules: the highest and the lowest level contours no letter's).
    const InkContour *top = nullptr, *bottom = nullptr;
    for (size_t i = 0; i < ink.size(); ++i)
    {
        const InkBox &b = ink[i].box;
        // Letters and contours less than three times as wide as tall are skipped; e.g. 6 wide by 2
        // tall passes, since 6 is not below 6.
        if (sample.isLetter[i] || b.maxX - b.minX < 3.0F * (b.maxY - b.minY)) continue;
        if (top == nullptr || b.maxY > top->box.maxY) top = &ink[i];
        if (bottom == nullptr || b.minY < bottom->box.minY) bottom = &ink[i];
    }
    // Two distinct rule contours are needed; a single wide contour would be both top and bottom.
    if (top == nullptr || top == bottom) return;
    for (size_t k = 0; k < row->places.size() && k < letters.size(); ++k)
    {
        // Only letters lying within the top rule's horizontal extent count.
        if (letters[k].minX < top->box.minX || letters[k].maxX > top->box.maxX) continue;
        const LetterPlace &p = row->places[k];
        const float base = p.origin.y, capital = base + c.capital * p.em;
        // The rules' boxes go in as the lower and upper "letters", so the guides end at the rules'
        // right ends and the boxes take in the rules.
        if (std::fabs(bottom->box.maxY - (base - c.spacing)) <= kLevelFits && std::fabs(top->box.minY - (capital + c.spacing)) <= kLevelFits)
            MarkBelowAndAbove(letters[k].minX, letters[k].maxX, base, bottom->box.maxY, capital, top->box.minY, bottom->box, top->box, plan);
        // Only the first letter inside the rule is tested; whether or not it fits, the search
        // stops.
        return;
    }
}

void MarkMatrixSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    const size_t lowest = c.lowest;
    const size_t highest = c.highest;
    const float spacing = c.spacing;
    const Ink &ink = sample.ink;
    const std::vector<bool> &isLetter = sample.isLetter;
    const std::vector<InkBox> &letters = sample.letters;
    // A matrix's vertical spacing: from the top row's top up to the grid's top line (its middle), and
    // from the bottom row's bottom down to the bottom line, beside the first column's letters.
    if (lowest != highest)
    {
        const InkContour *topRule = nullptr, *bottomRule = nullptr;
        for (size_t i = 0; i < ink.size(); ++i)
        {
            const InkBox &b = ink[i].box;
            if (isLetter[i] || b.maxX - b.minX < 3.0F * (b.maxY - b.minY)) continue;
            if (topRule == nullptr || b.maxY > topRule->box.maxY) topRule = &ink[i];
            if (bottomRule == nullptr || b.minY < bottomRule->box.minY) bottomRule = &ink[i];
        }
        // The first column's letters of the top and the bottom row.
        size_t upper = highest, under = lowest;
        for (size_t k = 0; k < row->places.size(); ++k)
        {
            // Among letters on the highest (and the lowest) letter's baseline, keep the leftmost,
            // i.e. the first column.
            if (std::fabs(row->places[k].origin.y - row->places[highest].origin.y) <= kLevelFits && letters[k].minX < letters[upper].minX) upper = k;
            if (std::fabs(row->places[k].origin.y - row->places[lowest].origin.y) <= kLevelFits && letters[k].minX < letters[under].minX) under = k;
        }
        if (topRule != nullptr && bottomRule != nullptr && topRule != bottomRule)
        {
            const InkBox &t = topRule->box, &b = bottomRule->box;
            // Each rule's level is the middle of its thickness.
            const float high = (t.minY + t.maxY) / 2.0F, low = (b.minY + b.maxY) / 2.0F;
            // The guides sit at each rule's middle plus or minus one spacing, not at measured
            // letter edges. They are drawn only when those levels fall within the first-column
            // letters' vertical extent.
            if (high - spacing > letters[upper].minY && low + spacing < letters[under].maxY)
                MarkBelowAndAbove(std::min(b.minX, t.minX), std::max(b.maxX, t.maxX), low, low + spacing, high, high - spacing,
                              letters[under], letters[upper], plan);
        }
    }
}

void MarkDivisionSpacing(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    const InkContour *sign = c.sign;
    const size_t lowest = c.lowest;
    const size_t highest = c.highest;
    const Design factory;
    const float mu = c.mu;
    const float spacing = c.spacing;
    const float capital = c.capital;
    InkBox &own = plan->spanOwn;
    const std::vector<InkBox> &letters = sample.letters;
    auto &guides = plan->guides;
    auto &spans = plan->spans;
    // A long division's: from the dividend's capital height up to the vinculum's middle, and from
    // there up to the quotient's baseline.
    if (sign != nullptr && lowest != highest)
    {
        // Half the rule thickness: mu times the group's 'rule' design parameter, halved.
        const float half = mu * GetDesignParam(&factory, row->group, 'rule') * 0.5F;
        // The vinculum's middle lies half a thickness below the sign's top.
        const float rule = sign->box.maxY - half;
        const float top = row->places[lowest].origin.y + capital * row->places[lowest].em, base = row->places[highest].origin.y;
        const InkBox &q = letters[highest];
        const InkBox &d = letters[lowest];  // a letter of the dividend
        // Both distances must match within kLevelFits: dividend capital height to vinculum middle,
        // and vinculum middle to quotient baseline.
        if (std::fabs(rule - (top + spacing)) <= kLevelFits && std::fabs(base - (rule + spacing)) <= kLevelFits)
        {
            const float x1 = d.minX - 0.6F, x2 = q.minX - 0.6F;
            guides = {{Point2D(x1, top), Point2D(d.maxX, top)}, {Point2D(std::min(x1, x2), rule), Point2D(std::max(d.maxX, q.maxX), rule)},
                      {Point2D(x2, base), Point2D(q.maxX, base)}};
            spans = {{Point2D(x1, top), Point2D(x1, rule)}, {Point2D(x2, rule), Point2D(x2, base)}};
            // Widens the own box up to halfway between the quotient's baseline and its top.
            own.Add(Point2D(q.maxX, base + 0.5F * (q.maxY - base)));
        }
    }
}

void MarkLineSpacing(const RowSample &sample, const LevelContext &, RowPicture *row, MarkPlan *plan)
{
    InkBox &own = plan->spanOwn;
    auto &rowLetters = plan->rowLetters;
    const std::vector<bool> &moves = sample.own;
    const Ink &ink = sample.ink;
    const std::vector<InkBox> &letters = sample.letters;
    const std::vector<std::vector<bool>> &ofLetter = sample.ofLetter;
    auto &guides = plan->guides;
    auto &spans = plan->spans;
    // A line spacing or a matrix's row spacing (ems): from a row's baseline down to the next row's.
    size_t upper = 0, lower = 0;
    float nearest = 1e30F;
    for (size_t a = 0; a < row->places.size(); ++a)
    {
        for (size_t b = 0; b < row->places.size(); ++b)
        {
            // drop is how far b's baseline lies above a's; apart compares the letters' left edges.
            const float drop = row->places[b].origin.y - row->places[a].origin.y;
            const float apart = std::fabs(letters[a].minX - letters[b].minX);
            // Keeps the pair whose baselines differ by row->changed ems of a, e.g. changed 1.5
            // with em 10 needs a drop of 15. Among such pairs the horizontally closest wins, the
            // first on ties.
            if (std::fabs(drop - row->changed * row->places[a].em) > kLevelFits || apart >= nearest) continue;
            nearest = apart;
            upper = b;
            lower = a;
        }
    }
    // No pair at that distance leaves the plan as it was.
    if (nearest < 1e29F)
    {
        const InkBox &l = letters[lower], &u = letters[upper];
        const float x = std::min(l.minX, u.minX) - 0.6F;
        const float from = row->places[upper].origin.y, to = row->places[lower].origin.y;
        guides = {{Point2D(x, from), Point2D(u.maxX, from)}, {Point2D(x, to), Point2D(l.maxX, to)}};
        spans = {{Point2D(x, from), Point2D(x, to)}};
        own = l;
        own.Add(u);
        // The rows' other letters move with them (a matrix's rows stay centred): in the mark colour.
        for (size_t k = 0; k < row->places.size(); ++k)
        {
            const float y = row->places[k].origin.y;
            // Other letters on either of the two baselines.
            if (k == upper || k == lower || (std::fabs(y - from) > kLevelFits && std::fabs(y - to) > kLevelFits)) continue;
            // Their ink contours that the sample flags in own go into rowLetters, which
            // CommitSpans turns into the marked set.
            for (size_t i = 0; i < ink.size(); ++i)
                if (ofLetter[k][i] && i < moves.size() && moves[i]) rowLetters.push_back(i);
        }
    }
}

void MarkDivisionInterior(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    const InkContour *sign = c.sign;
    const size_t lowest = c.lowest;
    const Design factory;
    const float mu = c.mu;
    const float spacing = c.spacing;
    InkBox &own = plan->spanOwn;
    const std::vector<InkBox> &letters = sample.letters;
    auto &guides = plan->guides;
    auto &spans = plan->spans;
    // A long division's left interior spacing: from the curve's outer edge to the dividend's run.
    if (sign != nullptr)
    {
        const float half = mu * GetDesignParam(&factory, row->group, 'rule') * 0.5F;
        // A full rule thickness below the sign's top clears the vinculum.
        const float below = sign->box.maxY - 2.0F * half;  // under the vinculum
        float curve = -1e30F;
        for (const QuadraticBezier2D &c : sign->curves)
        {
            // Only curve ends below the vinculum count; the rightmost of them is the curve's outer
            // edge.
            for (const Point2D &p : {c.p0, c.p2})
                if (p.y < below - 1e-3F) curve = std::max(curve, p.x);
        }
        const InkBox &d = letters[lowest];
        const float start = row->places[lowest].runStart;
        // The dividend's run must start one spacing right of that edge.
        if (curve > -1e29F && std::fabs(start - (curve + spacing)) <= kLevelFits)
        {
            // The span runs 0.9 below the dividend letter's bottom, clear of its ink.
            const float y = d.minY - 0.9F;
            guides = {{Point2D(curve, sign->box.minY), Point2D(curve, y)}};
            spans = {{Point2D(curve, y), Point2D(start, y)}};
            own = d;
        }
    }
}

void CommitSpans(const RowSample &, RowPicture *row, MarkPlan *plan)
{
    auto &marked = plan->marked;
    auto &mark = plan->mark;
    auto &extraBoxes = plan->extraBoxes;
    auto &guides = plan->guides;
    auto &spans = plan->spans;
    // Acts only when a Mark* function has filled spans.
    if (!spans.empty())
    {
        row->markKind = PictureMarkKind::kPart;
        plan->ForgetParts();
        // An empty other box adds no extra zone.
        if (!plan->spanOther.IsEmpty()) extraBoxes.push_back(plan->spanOther);
        marked = plan->rowLetters;
        mark = plan->spanOwn;
        // The zones hold every guide: no mark lies outside them.
        for (size_t g = plan->spanOther.IsEmpty() ? 0 : guides.size(); g < guides.size(); ++g)
        {
            mark.Add(guides[g].first);
            mark.Add(guides[g].second);
        }
    }
}

void DrawSpans(const RowSample &, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    const auto &guides = plan.guides;
    const auto &spans = plan.spans;
    const PictureFrame &frame = row->frame;
    DesignPicture &picture = draft->picture;
    // Guides become kDimension shapes of factory width.
    for (const auto &[p, q] : guides)
    {
        PictureShape guide{kPictureMark, {}, {}, PictureShapeKind::kDimension};
        AppendSegment(frame.Place(p), frame.Place(q), kPictureFactoryWidth, &guide);
        picture.shapes.push_back(guide);
    }
    // Spans become dimension lines, placed through the same frame as the guides.
    for (const auto &[p, q] : spans) picture.shapes.push_back(DimensionLine(frame.Place(p), frame.Place(q)));
}

}  // namespace oq
