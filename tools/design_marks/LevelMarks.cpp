#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

void MarkTermLevels(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    const std::vector<bool> &isLetter = s.isLetter;
    const std::vector<InkBox> &letters = s.letters;
    const bool inert = s.inert;
    const uint32_t groupKey = kDesignGroupTables[row->group].key;
    auto &marked = plan->marked;
    auto &outline = plan->outline;
    auto &mark = plan->mark;
    auto &gap = plan->gap;
    auto &extraRed = plan->extraRed;
    auto &extraTrace = plan->extraTrace;
    auto &extraBoxes = plan->extraBoxes;
    auto &levelFrom = plan->levelFrom;
    auto &levelTo = plan->levelTo;
    if (row->markKind != PictureMarkKind::kWhole && !inert)
    {
        const uint32_t key = row->row->key;
        const bool numerator = groupKey == 'frac' && (key == 'nms0' || key == 'nms1');
        const bool denominator = groupKey == 'frac' && (key == 'dns0' || key == 'dns1');
        const bool vinculum = groupKey == 'rdcl' && key == 'vtsp';
        const Design factory;
        const float em = factory.GetBaseFontSize(), mu = em / 18.0F;
        const float spacing = row->changed * mu;
        const InkContour *rule = nullptr;  // the bar, or the radical sign
        for (size_t i = 0; i < ink.size() && (numerator || denominator || vinculum); ++i)
        {
            const InkBox &b = ink[i].box;
            bool spans = false;  // a letter stands over or under it (not a relation's strokes)
            for (const InkBox &letter : letters) spans = spans || (letter.minX < b.maxX && letter.maxX > b.minX);
            const bool wanted = spans && (vinculum ? b.maxY - b.minY > 0.0F : b.maxX - b.minX > 3.0F * (b.maxY - b.minY));
            if (!isLetter[i] && wanted && (rule == nullptr || (vinculum ? b.maxY > rule->box.maxY : b.maxX - b.minX > rule->box.maxX - rule->box.minX)))
                rule = &ink[i];
        }
        InkBox term;  // the letters the spacing places
        if (rule != nullptr)
        {
            const float middle = (rule->box.minY + rule->box.maxY) / 2.0F;
            for (const InkBox &letter : letters)
            {
                const bool under = letter.minX < rule->box.maxX && letter.maxX > rule->box.minX;
                if (under && (vinculum || (numerator ? letter.minY > middle : letter.maxY < middle))) term.Add(letter);
            }
        }
        if (rule != nullptr && !term.IsEmpty())
        {
            const float axis = (rule->box.minY + rule->box.maxY) / 2.0F;
            float from = 0.0F, to = 0.0F;
            bool fits = false;
            if (numerator)
            {
                from = axis;
                to = axis + spacing;  // the baseline, unless the least gap pushed the numerator
                fits = std::fabs(term.minY - to) <= 0.5F;
            }
            else if (denominator)
            {
                from = axis;
                to = axis - spacing;  // the capital height, unless the least gap pushed the denominator
                fits = std::fabs(term.maxY - to) <= 0.8F;
            }
            else
            {
                from = GetGeneralParam(&factory, 'cptl') * em;  // above the radicand's baseline
                const float half = mu * GetDesignParam(&factory, row->group, 'rule') * 0.5F;
                to = rule->box.maxY - half;  // the vinculum's middle
                fits = std::fabs(to - from - spacing) <= 0.05F;
            }
            if (fits)
            {
                const float x = term.minX - 0.6F;
                row->markKind = PictureMarkKind::kPart;
                marked.clear();
                outline.clear();
                extraRed.clear();
                extraTrace.clear();
                extraBoxes.clear();
                const float reachLeft = vinculum ? x : rule->box.minX, reachRight = vinculum ? term.maxX : rule->box.maxX;
                levelFrom.Add(Point2D(std::min(x, reachLeft), from));
                levelFrom.Add(Point2D(reachRight, from));
                levelTo.Add(Point2D(x, to));
                levelTo.Add(Point2D(term.maxX, to));
                gap.from = Point2D(x, from);
                gap.to = Point2D(x, to);
                mark = InkBox();
                mark.Add(gap.from);
                mark.Add(gap.to);
                mark.Add(Point2D(term.maxX, to));
                // The denominator's top, its capital height, reaches down over the letter's bowl.
                if (denominator) mark.Add(Point2D(term.maxX, term.minY + 0.45F * (term.maxY - term.minY)));
            }
        }
    }
}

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
}

}  // namespace oq
