#pragma once

// The ink of a sample equation laid out by the editor's own layout: its contours as the exports see
// them, and the parts that differ between two layouts.

#include "base/Bezier.h"
#include "base/Point2D.h"
#include "editor/platform/Heap.h"
#include "editor/platform/RecordingDevice.h"
#include "editor/platform/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace oq {

class Design;
class EquationDocument;

// A box in document points (y up); empty while min > max.
struct InkBox
{
    float minX = 1e30F;
    float minY = 1e30F;
    float maxX = -1e30F;
    float maxY = -1e30F;

    bool IsEmpty() const { return minX > maxX || minY > maxY; }
    void Add(const Point2D &p);
    void Add(const InkBox &other);
    bool Contains(const InkBox &other, float tolerance) const;
};

// One closed run of curves of an export item, in the item's colour word.
struct InkContour
{
    std::vector<QuadraticBezier2D> curves;
    uint32_t color = 0;
    InkBox box;
};

using Ink = std::vector<InkContour>;

// Where a letter of a sample stands: its glyph's origin on the baseline, its font's em and the left
// edge of its run's box (the origin of the run's node; points).
struct LetterPlace
{
    Point2D origin;
    float em = 0.0F;
    float runStart = 0.0F;
};

// What moved between a layout and another: the contours of the first that the second lacks, and
// those of the second that the first lacks.
struct InkChange
{
    Ink left;
    Ink arrived;
    InkBox region;  // both together
};

// Lays out sample equations with the Data folder's fonts, on a recording device: the fonts load as
// the editor loads them, without a GPU. One per process at a time (it sets the process's renderer).
class SampleLayouter
{
public:
    explicit SampleLayouter(const std::string &dataFolder);
    ~SampleLayouter();
    SampleLayouter(const SampleLayouter &) = delete;
    SampleLayouter &operator=(const SampleLayouter &) = delete;

    // False when the renderer did not start.
    bool IsReady() const { return ready; }

    // The ink of the equation text laid out with the design's parameters (its fonts are not used:
    // the document resolves the factory fonts), and when asked the contours of every letter (a
    // glyph of a run of Latin letters) and where each stands. False when the text does not read or
    // a font is missing.
    [[nodiscard]] bool LayOut(const char *text, const Design &parameters, Ink *ink, std::string *error,
                              std::vector<Ink> *letters = nullptr, std::vector<LetterPlace> *places = nullptr);

private:
    std::string folder;
    Heap heap;
    RecordingDevice device;
    Renderer renderer;
    std::unique_ptr<EquationDocument> keeper;  // holds the fonts, so each layout finds them loaded
    bool ready = false;
};

// The contours that differ (within 1/1000 point) between the two inks.
InkChange CompareInk(const Ink &before, const Ink &after);

// The bounding box of every contour.
InkBox BoxOfInk(const Ink &ink);

// Where the curves cross the line y = at (across false) or x = at (across true): the other
// coordinate of every crossing, appended.
void AppendCrossings(const std::vector<QuadraticBezier2D> &curves, bool across, float at, std::vector<float> *crossings);

}  // namespace oq
