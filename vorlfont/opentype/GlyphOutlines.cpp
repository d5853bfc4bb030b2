/*
 * Converts the TrueType 'glyf' or CFF outlines of a font's glyphs into Path and Component
 * structures on each Glyph. ReadOutlines uses the glyf table when there is one and falls back to
 * CFF otherwise. Simple glyphs go through ConvertSimpleGlyph, composites through
 * ConvertCompositeGlyph and decoded CFF segments through ConvertCffGlyph, and each converted
 * glyph's paths are resolved against pathDocument when it is set. PathContourWriter turns one
 * contour into a float list with one state per point. It builds that list in a thread-local
 * scratch pair, so only one writer may be live per thread, and its destructor hands the finished
 * list to the Path.
 */
#include "vorlfont/opentype/GlyphOutlines.h"

#include "ambrel/AmbrelDocument.h"
#include "ambrel/AttachmentStructures.h"
#include "ambrel/FontStructure.h"
#include "ambrel/GeometryStructures.h"
#include "ambrel/GlyphStructure.h"
#include "ambrel/MatrixStructures.h"
#include "vorlfont/opentype/CffFont.h"
#include "vorlfont/opentype/OpenTypeImporter.h"
#include "vorlfont/opentype/SfntFile.h"

#include <cstdlib>

namespace oq {

namespace {

// Exact float equality. The converters use it to drop zero-length segments and to detect smooth
// joins, so points that differ only by rounding count as different.
bool SamePoint(const Point2D &a, const Point2D &b) { return a.x == b.x && a.y == b.y; }
bool SameVector(const Vector2D &a, const Vector2D &b) { return a.x == b.x && a.y == b.y; }

// The implied on-curve point between two consecutive off-curve TrueType points; for example (0,0)
// and (10,4) give (5,2).
Point2D Midpoint(const Point2D &a, const Point2D &b) { return Point2D((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f); }

// The points and states of the contour being written, kept from one contour to the next.
struct ContourScratch
{
    // Holds x,y pairs, so there are always twice as many floats here as entries in states.
    Array<float> values;
    Array<uint32_t> states;
};

ContourScratch &GetContourScratch()
{
    // Each thread gets its own pair, so imports on different threads do not share arrays, and the
    // capacity grown by one contour is reused by the next contour on that thread.
    static thread_local ContourScratch scratch;
    return scratch;
}

// Writes one contour of a Path as a float[2] list with states, merging straight runs into H and V
// corners and writing smooth joins as T and S. The contour is gathered in scratch arrays (one
// writer at a time) and becomes the Path's list when the writer goes, in one block of its size:
// a list grown point by point frees a block at every growth, and the allocator's cost of those
// freed blocks led the import of large fonts.
class PathContourWriter
{
public:
    // The start point is written first with the state kPathClose, and it is also the current point
    // that the first segment is compared against.
    PathContourWriter(PathStructure *path, const Point2D &start)
        : path(path), values(GetContourScratch().values), states(GetContourScratch().states), current(start)
    {
        // Setting the count to zero keeps the capacity left by earlier contours, so a contour no
        // larger than an earlier one causes no new growth.
        values.SetElementCount(0);
        states.SetElementCount(0);
        Write(start, kPathClose);
    }

    // Copies states.GetElementCount() entries of two floats each in one block. This relies on
    // Write and Replace keeping values at exactly twice the length of states.
    ~PathContourWriter()
    {
        auto *list = new KettricFloatList(2, true);
        list->AppendSubarrays(values.GetElements(), states.GetElementCount(), states.GetElements());
        path->AppendSubnode(list);
    }

    PathContourWriter(const PathContourWriter &) = delete;
    PathContourWriter &operator=(const PathContourWriter &) = delete;

    const Point2D &GetCurrent() const { return current; }

    // Folds a horizontal line followed by a vertical one into one H corner, and a vertical line
    // followed by a horizontal one into one V corner. For example, from (0,0), Line(10,0) writes
    // an L and sets horizontal. Line(10,5) then has x equal to the current x, so that L becomes an
    // H corner ending at (10,5). A third Line(20,5) finds both flags cleared and writes a new L.
    void Line(const Point2D &p)
    {
        if (horizontal && p.x == current.x)
        {
            Replace(p, kPathHorizontalCorner);
        }
        else if (vertical && p.y == current.y)
        {
            Replace(p, kPathVerticalCorner);
        }
        else
        {
            // A flag is set only while the newest entry is an L that can still take a corner; both
            // flags are set together only for a zero-length line.
            horizontal = p.y == current.y;
            vertical = p.x == current.x;
            lastLine = states.GetElementCount();
            Write(p, kPathLine);
        }
        // After a line, the mirrored control is the current point itself, so a following curve
        // whose first control equals the current point is still written in its smooth form.
        reflection = Vector2D(0.0f, 0.0f);
        current = p;
    }

    // A control equal to the previous control mirrored through the current point makes a T entry
    // holding only the end point. For example, a previous control (4,4) and end (6,4) leave a
    // reflection of (2,0), so a next control at (8,4) gives T.
    void Quadratic(const Point2D &q, const Point2D &e)
    {
        if (SameVector(q - current, reflection)) Write(e, kPathSmoothQuadratic);
        else
        {
            Write(q, kPathQuadratic);
            Write(e, kPathQuadratic);
        }
        // The reflection is stored as an offset from the new current point, so the next curve
        // compares its control minus current against it.
        reflection = e - q;
        horizontal = vertical = false;
        current = e;
    }

    // Works like Quadratic but tests the first control: a match writes S with only the second
    // control and the end point, and anything else writes all three points as C.
    void Cubic(const Point2D &p1, const Point2D &p2, const Point2D &p3)
    {
        if (SameVector(p1 - current, reflection))
        {
            Write(p2, kPathSmoothCubic);
            Write(p3, kPathSmoothCubic);
        }
        else
        {
            Write(p1, kPathCubic);
            Write(p2, kPathCubic);
            Write(p3, kPathCubic);
        }
        reflection = p3 - p2;
        horizontal = vertical = false;
        current = p3;
    }

private:
    // Every entry adds exactly two floats and one state, which keeps the pairing that the
    // destructor and Replace index by.
    void Write(const Point2D &p, uint32_t state)
    {
        values.AddElement(p.x);
        values.AddElement(p.y);
        states.AddElement(state);
    }

    // The last L becomes a corner ending at p; both straight flags clear.
    void Replace(const Point2D &p, uint32_t state)
    {
        states[lastLine] = state;
        values[lastLine * 2] = p.x;
        values[lastLine * 2 + 1] = p.y;
        horizontal = vertical = false;
    }

    // Not owned; the destructor appends the finished list to it.
    PathStructure *path;
    Array<float> &values;
    Array<uint32_t> &states;
    Point2D current;
    // The end minus the last control of the newest curve; zero after the constructor or a line.
    Vector2D reflection = Vector2D(0.0f, 0.0f);
    bool horizontal = false;
    bool vertical = false;
    // Index into states of the newest L, valid only while horizontal or vertical is set; Replace
    // rewrites that entry and its two floats at lastLine*2.
    int32_t lastLine = 0;
};

// Wraps count floats from values in a new float list and appends it to the structure as a subnode.
void AppendFloatData(AmbrelStructure *structure, const float *values, int32_t count)
{
    auto *list = new KettricFloatList(count, false);
    list->AppendValues(values, count);
    structure->AppendSubnode(list);
}

}  // namespace

// Each decoded point's link carries the contour structure. On the first point of a contour, its
// magnitude is the contour's point count, and on every point its sign marks on-curve (positive) or
// off-curve (negative). A negative total is reported as corrupt before anything is added to the
// glyph.
uint32_t ConvertSimpleGlyph(GlyfOutlineReader *reader, uint32_t glyphIndex, GlyphStructure *glyph)
{
    Array<GlyfPoint> points;
    int64_t n = reader->DecodeGlyfOutline(glyphIndex, &points);
    if (n < 0) return kResultCorrupt;
    auto *path = new PathStructure;
    glyph->AppendSubnode(path);

    const GlyfPoint *p = points.GetElements();
    // The Path is appended even if every contour turns out to be skipped.
    for (int32_t first = 0; first < int32_t(n);)
    {
        int32_t m = std::abs(p[first].link);
        const GlyfPoint *contour = p + first;
        first += m;
        // A contour of one or two points makes no outline. first has already moved past it, so the
        // next contour is read correctly.
        if (m < 3) continue;

        auto at = [contour](int32_t i) { return Point2D(contour[i].x, contour[i].y); };
        bool firstOn = contour[0].link > 0;
        bool lastOn = contour[m - 1].link > 0;
        // The start is the first point when it is on-curve, else the last point when that is
        // on-curve, else the midpoint of the two. For example, off-curve ends (0,0) and (10,0)
        // start the contour at (5,0).
        Point2D start = firstOn ? at(0) : lastOn ? at(m - 1) : Midpoint(at(0), at(m - 1));
        PathContourWriter writer(path, start);
        // control always holds the newest off-curve point. It starts at point 0 so that, when
        // point 0 is off-curve, it serves as the control of the first curve drawn from the chosen
        // start.
        Point2D control = at(0);
        bool previousOff = !firstOn;
        for (int32_t i = 1; i < m; ++i)
        {
            Point2D q = at(i);
            if (contour[i].link < 0)
            {
                // Two off-curve points in a row imply an on-curve midpoint, so a curve is drawn up
                // to it; it is skipped when that midpoint is already the current point.
                if (previousOff)
                {
                    Point2D mid = Midpoint(control, q);
                    if (!SamePoint(mid, writer.GetCurrent())) writer.Quadratic(control, mid);
                }
                control = q;
                previousOff = true;
                continue;
            }
            // An on-curve point equal to the current point would give a zero-length segment, so it
            // writes nothing, though it still ends any pending off-curve run.
            if (!SamePoint(q, writer.GetCurrent()))
            {
                if (previousOff) writer.Quadratic(control, q);
                else writer.Line(q);
            }
            previousOff = false;
        }
        // Only the cases with an off-curve last point need a closing curve. When both ends are
        // off-curve, the last point controls a curve back to the start midpoint. When only the
        // first is on-curve, the last point controls a curve back to point 0. When the last point
        // is on-curve, the loop's final segment already ends on it.
        if (!firstOn && !lastOn)
        {
            Point2D mid = Midpoint(at(m - 1), at(0));
            if (!SamePoint(mid, writer.GetCurrent())) writer.Quadratic(at(m - 1), mid);
        }
        else if (firstOn && !lastOn && !SamePoint(writer.GetCurrent(), at(0)))
        {
            writer.Quadratic(at(m - 1), at(0));
        }
    }
    return 0;
}

// CountGlyfPoints is only a validity check here; the decoded points are not used. Consecutive
// components without a transform share one Component's index list. A component with a matrix gets
// a Component of its own and closes that list. For example, A and B (identity), C (translated) and
// D (identity) give Component[A,B], Component{translation,[C]} and Component[D].
uint32_t ConvertCompositeGlyph(GlyfOutlineReader *reader, uint32_t glyphIndex, GlyphStructure *glyph)
{
    if (reader->CountGlyfPoints(glyphIndex) < 0) return kResultCorrupt;
    Array<GlyfPoint> points;
    Array<uint32_t> glyphs;
    Array<GlyfComponentTransform> transforms;
    (void)reader->DecodeGlyfOutline(glyphIndex, &points, &glyphs, &transforms);

    KettricUInt32List *open = nullptr;
    for (int32_t i = 0; i < glyphs.GetElementCount(); ++i)
    {
        const GlyfComponentTransform &t = transforms[i];
        // identity looks only at the 2x2 part; the translation is judged separately.
        bool identity = t.xscale == 1.0f && t.yscale == 1.0f && t.scale01 == 0.0f && t.scale10 == 0.0f;
        bool offset = t.dx != 0.0f || t.dy != 0.0f;
        AmbrelStructure *matrix = nullptr;
        if (!identity)
        {
            matrix = new TransformStructure;
            // With a zero offset only the four matrix values are written, so the list length alone
            // tells whether the transform carries a translation.
            const float values[6] = {t.xscale, t.scale01, t.scale10, t.yscale, t.dx, t.dy};
            AppendFloatData(matrix, values, offset ? 6 : 4);
        }
        else if (offset)
        {
            matrix = new TranslationStructure;
            const float values[2] = {t.dx, t.dy};
            AppendFloatData(matrix, values, 2);
        }
        // A new Component is opened for the first component, and for every component with a
        // matrix, because a matrix applies to its whole Component.
        if (open == nullptr || matrix != nullptr)
        {
            auto *component = new ComponentStructure;
            glyph->AppendSubnode(component);
            if (matrix != nullptr) component->AppendSubnode(matrix);
            open = new KettricUInt32List;
            component->AppendSubnode(open);
        }
        const uint32_t index = glyphs[i];
        open->AppendValues(&index, 1);
        // Clearing open makes the component after a transformed one start a new Component instead
        // of joining the transformed list.
        if (matrix != nullptr) open = nullptr;
    }
    return 0;
}

// Each segment is a cubic from p0 to p3. A contour starts at the p0 of the first segment after the
// previous contour closed, and it ends when a segment's p3 returns to that start. Writers are
// deleted before a new one is made, which keeps the one-live-writer rule of the shared scratch.
void ConvertCffGlyph(const Array<CubicBezier2D> &segments, GlyphStructure *glyph)
{
    if (segments.GetElementCount() == 0) return;
    auto *path = new PathStructure;
    glyph->AppendSubnode(path);
    PathContourWriter *writer = nullptr;
    Point2D start;
    for (const CubicBezier2D &s : segments)
    {
        if (writer == nullptr)
        {
            writer = new PathContourWriter(path, s.p0);
            start = s.p0;
        }
        // A segment whose two controls both equal p3 is straight and becomes a Line. It writes
        // nothing when it ends at the start, where the contour closes, or at the current point,
        // where it would have zero length.
        if (!SamePoint(s.p1, s.p3) || !SamePoint(s.p2, s.p3)) writer->Cubic(s.p1, s.p2, s.p3);
        else if (!SamePoint(s.p3, start) && !SamePoint(s.p3, writer->GetCurrent())) writer->Line(s.p3);
        // Deleting the writer is what appends the finished contour to the Path.
        if (SamePoint(s.p3, start))
        {
            delete writer;
            writer = nullptr;
        }
    }
    // Flushes a last contour that never returned to its start; when every contour closed, writer
    // is null and the delete does nothing.
    delete writer;
}

// Only direct subnodes of type 'path' are resolved, and the resolution result is not checked here.
void ResolveGlyphPaths(GlyphStructure *glyph, AmbrelDocument *document)
{
    for (KettricStructure *structure = glyph->GetFirstSubnodeStructure(); structure != nullptr;
         structure = structure->GetNextStructure())
    {
        if (structure->GetStructureType() == 'path') (void)static_cast<PathStructure *>(structure)->ResolveData(document);
    }
}

uint32_t OpenTypeImporter::ReadOutlines(uint64_t offsetTable, FontStructure *glyphFont)
{
    uint32_t glyphCount = glyphFont->glyphCount;
    // Coordinates are scaled to ems; for example, 2048 units per em gives a factor of
    // 0.00048828125.
    float scale = 1.0f / header.unitsPerEm;
    FontBytes glyf;
    // A missing table is not an error: the call returns 0 and leaves the bytes not present, which
    // IsPresent then tests.
    if (uint32_t result = FindSfntTable(fileImage, offsetTable, 'glyf', &glyf)) return result;
    if (glyf.IsPresent())
    {
        FontBytes loca;
        if (uint32_t result = FindSfntTable(fileImage, offsetTable, 'loca', &loca)) return result;
        if (!loca.IsPresent()) return kResultMissingLoca;
        GlyfOutlineReader reader;
        if (uint32_t result = reader.Open(glyf, loca, header.head.GetInt16(50), glyphCount, scale)) return result;
        // Every glyph's point count is checked before any glyph is converted, so a bad count fails
        // the import before this call adds a structure to any Glyph.
        for (uint32_t g = 0; g < glyphCount; ++g)
        {
            if (reader.CountGlyfPoints(g) < 0) return kResultCorrupt;
        }
        for (uint32_t g = 0; g < glyphCount; ++g)
        {
            int32_t contours = reader.GetContourCount(g);
            GlyphStructure *glyph = glyphFont->GetGlyph(g);
            // Zero contours means an empty glyph, and a negative count marks a composite; glyph
            // indices with no Glyph structure are passed over.
            if (contours == 0 || glyph == nullptr) continue;
            uint32_t result = contours < 0 ? ConvertCompositeGlyph(&reader, g, glyph) : ConvertSimpleGlyph(&reader, g, glyph);
            if (result != 0) return result;
            // Paths are resolved right after each glyph is converted; a later failure returns
            // early and leaves earlier glyphs converted and resolved.
            if (pathDocument != nullptr) ResolveGlyphPaths(glyph, pathDocument);
        }
        return 0;
    }

    FontBytes cff;
    if (uint32_t result = FindSfntTable(fileImage, offsetTable, 'CFF ', &cff)) return result;
    if (!cff.IsPresent()) return kResultMissingOutlines;
    // The font is deleted on every path that reaches the end, and result carries either the open
    // error or the first glyph's decoding error.
    auto *font = new CffFont;
    uint32_t result = OpenCffFont(cff, glyphCount, font);
    if (result == 0)
    {
        CffCharstringDecoder decoder(font->globalSubrs);
        Array<CubicBezier2D> segments;
        // One decoder and one segment array serve every glyph, and the loop stops at the first
        // glyph that fails to decode, returning that error.
        for (uint32_t g = 0; g < glyphCount && result == 0; ++g)
        {
            result = DecodeCffGlyph(*font, &decoder, g, &segments);
            GlyphStructure *glyph = glyphFont->GetGlyph(g);
            if (result == 0 && glyph != nullptr)
            {
                ConvertCffGlyph(segments, glyph);
                if (pathDocument != nullptr) ResolveGlyphPaths(glyph, pathDocument);
            }
        }
    }
    delete font;
    return result;
}

}  // namespace oq
