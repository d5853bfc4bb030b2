#pragma once

// The pictures of the design dialogs ("Design" icon file): for every row a primary picture that
// marks what its parameter sets, for every shared construct a secondary picture drawn over it.
// A primary picture is the row's sample (one of its own, else its construct's) laid out at a
// changed value of the row's parameter and drawn whole, filling the square with its letters 16
// pixels tall: the part the parameter sets in the mark colour on a pale zone (the space itself,
// with a dimension line, for a distance; a reshaped part with its factory form traced over it),
// the rest in a neutral ink. A secondary picture is the pale
// rule around the square that the construct's rows share.

#include "editor/fonts/Design.h"
#include "editor/fonts/DesignTables.h"
#include "tools/DesignSampleInk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace oq {

// Colours of the pictures (linear RGB, as Ambrel takes them).
struct PictureColor
{
    float r, g, b;
};
constexpr PictureColor kPictureInk = {0.045F, 0.045F, 0.05F};     // sRGB about 60, 60, 63
constexpr PictureColor kPictureMark = {0.58F, 0.012F, 0.012F};   // sRGB about 200, 28, 28
constexpr PictureColor kPictureZone = {1.0F, 0.76F, 0.76F};      // sRGB about 255, 226, 226
constexpr PictureColor kPictureFrame = {0.6F, 0.6F, 0.63F};      // sRGB about 203, 203, 207
constexpr PictureColor kPictureFactory = {0.02F, 0.2F, 0.6F};    // sRGB about 38, 124, 203

// The pictures' square: 72 units (y up) shown 200 points wide; the construct keeps a margin.
constexpr float kPictureSide = 72.0F;
constexpr float kPictureMargin = 5.0F;
// Marks are drawn at least this wide (1.5 points in the 200-point panel).
constexpr float kPictureMarkWidth = 0.6F;
// The factory outline of a reshaped part (1 point in the panel).
constexpr float kPictureFactoryWidth = 0.36F;
// The least ink height of a letter: 16 pixels of the 200-point panel at 96 dpi are 4.32 units.
constexpr float kPictureLetterHeight = 4.4F;

// How a row's document points map into its picture.
struct PictureFrame
{
    float scale = 1.0F;
    float centreX = 0.0F;
    float centreY = 0.0F;

    Point2D Place(const Point2D &p) const
    {
        return Point2D(kPictureSide / 2 + (p.x - centreX) * scale, kPictureSide / 2 + (p.y - centreY) * scale);
    }
    InkBox Place(const InkBox &box) const;
};

// What a shape of a picture shows.
enum class PictureShapeKind : uint8_t
{
    kSample,     // the sample's ink that the row does not mark
    kMark,       // the part the row's parameter sets
    kZone,       // the pale zone under the mark
    kZoneFrame,  // its frame, over the sample
    kDimension,  // a dimension line across a distance
    kHatch,      // a least gap's clearance, hatched between the inks it keeps apart
    kFrame,      // the secondary picture's rule
    kFactory,    // the factory outline of a reshaped part, over it
};

// One filled shape of a picture: closed contours of curves, or (no curves) a framed zone.
struct PictureShape
{
    PictureColor color;
    std::vector<QuadraticBezier2D> curves;  // contours follow one another; empty for a zone
    InkBox zone;                            // the zone's box, for a zone
    PictureShapeKind kind = PictureShapeKind::kSample;
};

// One layer of the icon file: its shapes in drawing order.
struct DesignPicture
{
    std::vector<PictureShape> shapes;
    InkBox MarkBox() const;  // every shape in the mark or zone colours
    InkBox Bounds() const;   // every shape
};

// How a row's picture marks its parameter.
enum class PictureMarkKind : uint8_t
{
    kPart,      // the contours the parameter reshapes (a thickness, scale, angle, size)
    kDistance,  // the space between two inks, with a dimension line
    kMoved,     // a distance with no ink beside the part it moves: that part
    kWhole,     // the whole sample (no layout reads the parameter)
};

// What the maker found for one row.
struct RowPicture
{
    int32_t group = 0;
    const DesignParamRow *row = nullptr;
    float factory = 0.0F;
    float changed = 0.0F;  // the value whose layout the picture shows
    int32_t construct = 0;
    const char *sample = nullptr;  // the equation text laid out: the row group's, else the construct's
    Ink factoryInk;                // the sample at the factory design
    InkChange change;
    PictureMarkKind markKind = PictureMarkKind::kPart;
    PictureFrame frame;                 // the row's own
    InkBox zone;                        // the marked zone (picture units)
    InkBox sampleBox;                   // the drawn sample's ink (picture units)
    std::vector<InkBox> letters;        // the letters (picture units)
    std::vector<LetterPlace> places;    // where each letter stands (document points)
    Ink ink;                            // the sample laid out at the changed value
    std::vector<bool> letterInk;        // of each of its contours: part of a letter
    Point2D dimension[2];               // the dimension line's ends, for a distance (picture units)
};

// The value a row's picture first lays its sample out at: the factory value moved by a step of its
// unit (3 mu, a third of the value in ems or points but at least 0.1, half again for scales and plain
// ratios but at least 0.25, 15 degrees; at most half the range), downwards when upwards leaves the range
// or the range ends at zero (a drop).
float PictureValueOfRow(const DesignParamRow &row, float factory);
// The values tried in turn until the sample's ink moves: that value (for a sign's size, then half a
// step up), then 2, 4, 8 and 16 steps up and down while within the range, then the range's maximum
// and minimum.
std::vector<float> PictureValuesOfRow(const DesignParamRow &row, float factory);

// Lays out every construct and row; the pictures by icon index (kDesignRowCount primaries, then one
// secondary per shared construct). False, with the reason, when a sample is missing or does not lay
// out, or when a row's change moves no ink in its sample.
class DesignPictureMaker
{
public:
    explicit DesignPictureMaker(SampleLayouter &layouter) : layouter(layouter) {}

    [[nodiscard]] bool Make(std::string *error);

    // The factory ink of each construct's sample (every construct's sample lays out).
    std::vector<Ink> constructInk;
    std::vector<RowPicture> rows;  // by the row's primary picture index
    std::vector<DesignPicture> pictures;

private:
    // The row's picture, and its record in rows; the row's label added to unmoved when its change
    // moves no ink (or moves ink of a row no layout reads). False when a sample does not lay out.
    [[nodiscard]] bool MakeRow(int32_t group, const DesignParamRow &row, DesignPicture *made, std::string *unmoved,
                               std::string *error);

    SampleLayouter &layouter;
};

// The number of constructs that have a secondary picture.
int32_t CountSharedConstructs();

// True for rows whose label names a distance (space, spacing, gap, distance, offset, padding, inset).
bool IsDistanceRow(const DesignParamRow &row);

// True for rows that set a least gap or padding (label words "min"): collision rules, which push a
// neighbour aside only when it comes too close.
bool IsCollisionRow(const DesignParamRow &row);

// Sets every collision rule but the one given (may be null) to its least, so that no neighbour is
// pushed: what a parameter moves then is the part the parameter sets.
void RestCollisionRules(const DesignParamRow *except, Design *design);

// The Ambrel text of the icon file: one Layer per picture, in the 72-unit square.
std::string WriteDesignPictures(const std::vector<DesignPicture> &pictures);

}  // namespace oq
