/*
 * Chooses and runs the marks for one row's picture. ChooseMarks first marks the changed parts, or
 * the whole sample for an inert row, then lets each matching part rule redraw that mark. For rows
 * laid out with one place per letter, it then runs the matching level rules and commits their
 * spans. It falls back to removed ink or the whole sample when nothing is marked, then settles the
 * gap and adds a second gap, a hatch for collision rows and the extra mark bits. Rules match a row
 * by its group's key, its own key or words in its label.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace oq {

namespace {

uint32_t GroupKey(const RowPicture &row) { return kDesignGroupTables[row.group].key; }
// A row matches only when both its group's table key and its own key agree; a group of 0 matches
// rows whose group table key is 0, as the line spacing rule uses.
bool Is(const RowPicture &row, uint32_t group, uint32_t key) { return GroupKey(row) == group && row.row->key == key; }
// A case-sensitive search of the row's label.
bool LabelHas(const RowPicture &row, const char *words) { return std::string(row.row->label).find(words) != std::string::npos; }
bool LowerLabelHas(const RowPicture &row, const char *words)
{
    std::string label = row.row->label;
    // Lowercases only the copy, so the words passed in must be lowercase to match; the unsigned
    // char cast keeps tolower defined for bytes above 127.
    for (char &c : label) c = char(std::tolower(static_cast<unsigned char>(c)));
    return label.find(words) != std::string::npos;
}
// Limit rows of the iteration and integral groups share these keys.
bool IsLimitRow(const RowPicture &row, uint32_t key) { return Is(row, 'iter', key) || Is(row, 'intg', key); }

// A mark that redraws what the changed parts marked, for the rows it applies to (it may still find
// the row's layout is not what it measures, and leave the plan).
struct PartRule
{
    bool (*applies)(const RowPicture &row);
    void (*mark)(const RowSample &s, RowPicture *row, MarkPlan *plan);
};

// In the order they apply: a later rule that marks redraws the mark.
constexpr PartRule kPartRules[] = {
    {[](const RowPicture &r) { return LabelHas(r, "corner radius"); }, MarkCornerArcs},
    {[](const RowPicture &r) { return Is(r, 'mark', 'encr'); }, MarkRing},
    {[](const RowPicture &r) { return GroupKey(r) == 'shap' && LabelHas(r, "corner radius"); }, MarkShapeCorners},
    {[](const RowPicture &r) { return LowerLabelHas(r, "extent") || LowerLabelHas(r, " ascent") || LowerLabelHas(r, " descent"); },
     MarkSignSide},
    {[](const RowPicture &r) { return GroupKey(r) == 'frac' && LabelHas(r, "extent"); }, MarkSlashExtent},
    {[](const RowPicture &r) { return Is(r, 'rdcl', 'dssp') || Is(r, 'divs', 'dssp'); }, MarkDescentTip},
    {[](const RowPicture &r) {
         return Is(r, 'frac', 'nms0') || Is(r, 'frac', 'nms1') || Is(r, 'frac', 'dns0') || Is(r, 'frac', 'dns1') ||
                Is(r, 'rdcl', 'vtsp');
     },
     MarkTermLevels},
    {[](const RowPicture &r) { return Is(r, 'brck', 'bkds'); }, MarkDoubleStrokeSpaces},
    {[](const RowPicture &r) { return Is(r, 'jost', 'lngo') || Is(r, 'jost', 'shto'); }, MarkReshapedOutline},
};

// Rows whose one value opens a space on each side of what it moves, the second space beside the part
// moved next.
struct RowKey
{
    uint32_t group;
    uint32_t key;
};
// Each entry is a (group, key) pair; OpensBothSides checks them in turn with Is.
constexpr RowKey kBothSidesRows[] = {
    {'symb', 'osp0'}, {'symb', 'osp1'}, {'symb', 'rsp0'}, {'symb', 'rsp1'}, {'symb', 'asp0'}, {'symb', 'asp1'},
    {'symb', 'fnsp'}, {'brck', 'exsp'}, {'brck', 'insp'}, {'stck', 'svsp'}, {'boxx', 'exsp'}, {'arrw', 'exs0'},
    {'arrw', 'vspe'}, {'bond', 'hisp'}, {'bond', 'visp'}, {'brck', 'ands'}, {'brck', 'brds'}, {'strk', 'exsp'}, {'ancr', 'pady'},
};

bool OpensBothSides(const RowPicture &row)
{
    for (const RowKey &k : kBothSidesRows)
        if (Is(row, k.group, k.key)) return true;
    return false;
}

// Rows whose one value sets two gaps or two ends: the other one's mark.
constexpr PartRule kSecondGapRules[] = {
    {[](const RowPicture &r) {
         // These run in ChooseMarks only after SettleGap has settled the first gap.
         return Is(r, 'frac', 'exsp') || Is(r, 'frac', 'hzsp') || Is(r, 'frac', 'dgs0') || Is(r, 'frac', 'dgs1') || Is(r, 'rdcl', 'exsp');
     },
     MarkFarGap},
    {[](const RowPicture &r) { return Is(r, 'frac', 'insp'); }, MarkFarReach},
    {[](const RowPicture &r) { return Is(r, 'rdcl', 'insp'); }, MarkRadicandReach},
    {OpensBothSides, MarkOtherSide},
    {[](const RowPicture &r) { return Is(r, 'boxx', 'insp') || Is(r, 'strk', 'insp'); }, MarkFarGap},
};

// A spacing measured from levels of the sample (a sign's edge, a baseline, a capital height).
struct LevelRule
{
    bool (*applies)(const RowPicture &row);
    void (*mark)(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan);
};

// Every matching level rule runs with the same LevelContext, in this order; CommitSpans runs once
// after all of them.
constexpr LevelRule kLevelRules[] = {
    {[](const RowPicture &r) { return IsLimitRow(r, 'vtsp'); }, MarkDisplayLimitSpacing},
    {[](const RowPicture &r) { return Is(r, 'stck', 'vtsp'); }, MarkStackSpacing},
    {[](const RowPicture &r) { return Is(r, 'boxx', 'vtsp'); }, MarkBoxSpacing},
    {[](const RowPicture &r) { return Is(r, 'mtrx', 'vtsp'); }, MarkMatrixSpacing},
    {[](const RowPicture &r) { return Is(r, 'divs', 'vtsp'); }, MarkDivisionSpacing},
    {[](const RowPicture &r) { return Is(r, 'rdcl', 'dgvs'); }, MarkDegreeSpacing},
    {[](const RowPicture &r) { return GroupKey(r) == 'intg' && LabelHas(r, "limit spacing"); }, MarkLimitBeside},
    {[](const RowPicture &r) { return Is(r, 'iter', 'lmsp'); }, MarkInlineLimitsBeside},
    {[](const RowPicture &r) { return IsLimitRow(r, 'lwof') || IsLimitRow(r, 'upof'); }, MarkLimitOffset},
    {[](const RowPicture &r) { return Is(r, 0, 'lsp0') || Is(r, 0, 'lsp1') || Is(r, 0, 'als0') || Is(r, 'mtrx', 'rwsp'); },
     MarkLineSpacing},
    {[](const RowPicture &r) { return Is(r, 'divs', 'ispl'); }, MarkDivisionInterior},
    {[](const RowPicture &r) { return IsLimitRow(r, 'vtgp') || Is(r, 'rdcl', 'dgvg'); }, MarkClearance},
    {[](const RowPicture &r) { return GroupKey(r) == 'rail'; }, MarkRail},
    {[](const RowPicture &r) { return Is(r, 'mtrx', 'rwgp'); }, MarkRowGap},
    {[](const RowPicture &r) { return Is(r, 'intg', 'olsh') || Is(r, 'intg', 'ogsh'); }, MarkOuterLimits},
    {[](const RowPicture &r) { return Is(r, 'arrw', 'clsp'); }, MarkCentreLabelSpacing},
};

// The marks drawn over the picture besides: by the row's unit or label.
struct ExtraRule
{
    bool (*applies)(const RowPicture &row);
    uint32_t extra;
};

// Every matching rule ORs its bit into plan->extras. The height and length bits never come
// together, since the length rule requires a label without "height".
constexpr ExtraRule kExtraRules[] = {
    {[](const RowPicture &r) { return r.row->unit == kDesignUnitDegree; }, kExtraAngle},
    {[](const RowPicture &r) { return LabelHas(r, "axis"); }, kExtraAxis},
    {[](const RowPicture &r) { return GroupKey(r) == 'intg' && LabelHas(r, "(glyph"); }, kExtraGlyphBox},
    {[](const RowPicture &r) { return !IsDistanceRow(*r.row) && LowerLabelHas(r, "height"); }, kExtraHeight},
    {[](const RowPicture &r) {
         return !IsDistanceRow(*r.row) && !LowerLabelHas(r, "height") && (LowerLabelHas(r, "length") || LowerLabelHas(r, "width"));
     },
     kExtraLength},
};

}  // namespace

void ChooseMarks(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    // The default kind. An inert row is not read by any layout, so it gets the whole sample's box
    // instead of changed parts.
    row->markKind = PictureMarkKind::kPart;
    if (s.inert)
    {
        row->markKind = PictureMarkKind::kWhole;
        plan->mark = BoxOfInk(s.ink);
    }
    else MarkChangedParts(s, row, plan);
    for (const PartRule &rule : kPartRules)
        if (rule.applies(*row)) rule.mark(s, row, plan);
    // Level rules index row->places with letter indices, so they run only with one place per
    // letter, and never for whole-sample or inert rows.
    if (row->markKind != PictureMarkKind::kWhole && !s.inert && s.letters.size() == row->places.size())
    {
        const LevelContext levels = ReadLevels(s, *row);
        for (const LevelRule &rule : kLevelRules)
            if (rule.applies(*row)) rule.mark(s, levels, row, plan);
        CommitSpans(s, row, plan);
    }
    // Ink that only went away is marked where it was; else the whole sample.
    if (plan->mark.IsEmpty()) plan->mark = BoxOfInk(row->change.left);
    if (plan->mark.IsEmpty())
    {
        row->markKind = PictureMarkKind::kWhole;
        plan->mark = BoxOfInk(s.ink);
    }
    // The gap is settled only once the main mark and its fallbacks are fixed; the second gap rules
    // then run in their table order.
    SettleGap(s, row, plan);
    for (const PartRule &rule : kSecondGapRules)
        if (rule.applies(*row)) rule.mark(s, row, plan);
    // The hatch is added only for rows marked as a distance whose parameter is a collision row.
    if (row->markKind == PictureMarkKind::kDistance && IsCollisionRow(*row->row)) MarkHatch(s, row, plan);
    for (const ExtraRule &rule : kExtraRules)
        if (rule.applies(*row)) plan->extras |= rule.extra;
}

LevelContext ReadLevels(const RowSample &s, const RowPicture &row)
{
    // lowest and highest start at letter 0. The strict comparisons keep the first of equal
    // origins, and an empty layout leaves both at 0.
    LevelContext c;
    c.sign = TallestSign(s.ink, s.isLetter);
    // The letter standing lowest (a lower limit) and highest (an upper limit, a degree).
    for (size_t k = 1; k < row.places.size(); ++k)
    {
        if (row.places[k].origin.y < row.places[c.lowest].origin.y) c.lowest = k;
        if (row.places[k].origin.y > row.places[c.highest].origin.y) c.highest = k;
    }
    const Design factory;
    // mu is an eighteenth of the factory base font size, and spacing is the changed value in mu:
    // at 18 points mu is 1, so a value of 3 is 3 points.
    c.mu = factory.GetBaseFontSize() / 18.0F;
    c.spacing = row.changed * c.mu;
    c.capital = GetGeneralParam(&factory, 'cptl');
    return c;
}

}  // namespace oq
