// The Glyph: its checks, resolution, outline collection, description and building operations.
#include "ambrel/GlyphStructure.h"

#include "ambrel/AmbrelDocument.h"
#include "ambrel/FontStructure.h"
#include "ambrel/GeometryStructure.h"
#include "ambrel/GlyphMetricStructures.h"
#include "base/TextUtils.h"

#include <cmath>
#include <cstring>

namespace oq {

// The index given here is only the starting value; a document's "index" property overwrites it
// through CheckProperty, and OffsetGlyphIndices can shift it later.
GlyphStructure::GlyphStructure(uint32_t index) : TypographicStructure('glyf'), glyphIndex(index) {}

GlyphStructure::~GlyphStructure() = default;

bool GlyphStructure::CheckProperty(KettricDocument *, const TextString &identifier, KettricDataType *type,
                                   void **storage)
{
    // The only property accepted is "index", stored straight into glyphIndex as an unsigned 32-bit
    // value; any other identifier is refused.
    if (CompareText(identifier, "index")) return DeclareProperty(type, storage, 'UI32', &glyphIndex);
    return false;
}

bool GlyphStructure::CheckSubstructure(KettricDocument *, KettricStructure *structure)
{
    // Every structure with the Ambrel geometry base is accepted before the type switch, so shapes
    // can sit directly in a Glyph, while primitive data lists on the next line are refused
    // outright.
    if (structure->GetBaseStructureType() == kAmbrelGeometryBase) return true;
    if (structure->GetBaseStructureType() == kKettricPrimitiveBase) return false;
    switch (structure->GetStructureType())
    {
    case 'advc': case 'altr': case 'anch': case 'bear': case 'cart': case 'comp': case 'dcmp':
    case 'emoj': case 'grup': case 'inst': case 'kern': case 'name': case 'sequ':
        return true;
    default:
        return false;
    }
}

// Only the immediate super structure is checked; a Glyph nested under anything other than a 'font'
// structure has no font, and ResolveData then fails with 'ivgi'.
FontStructure *GlyphStructure::GetFont() const
{
    KettricStructure *super = GetSuperStructure();
    return (super != nullptr && super->GetStructureType() == 'font') ? static_cast<FontStructure *>(super) : nullptr;
}

KettricResult GlyphStructure::ResolveData(KettricDocument *document)
{
    // The base resolution runs first and its error is passed on unchanged, so none of the glyph's
    // own state below is touched when it fails.
    KettricResult result = TypographicStructure::ResolveData(document);
    if (result != 0) return result;

    FontStructure *font = GetFont();
    // An index equal to or past the font's glyphCount is rejected; for example, with glyphCount
    // 100, index 99 is the last one allowed.
    if (font == nullptr || glyphIndex >= font->glyphCount) return 'ivgi';
    // The table slot is filled only when the font has a table large enough, so a smaller table
    // simply leaves this glyph unregistered rather than failing.
    if (font->glyphTable != nullptr && glyphIndex < font->glyphTableSize) font->glyphTable[glyphIndex] = this;

    // Metrics whose Advance and Bearing were dropped (or never made) stay.
    auto *ambrel = static_cast<AmbrelDocument *>(document);
    // When sources are not dropped, the metrics restart from zero on each resolution, so a glyph
    // without Advance or Bearing ends with zeros, not with values left from an earlier pass.
    if (!ambrel->dropResolvedSources)
    {
        advance[0] = advance[1] = 0.0f;
        bearing[0] = bearing[1] = 0.0f;
    }
    // These three are rebuilt from the subnodes below; singleReference is set again only by
    // CollectGeometry for a root glyph.
    caret = nullptr;
    emoji = nullptr;
    singleReference = nullptr;

    for (KettricStructure *structure = GetFirstSubnodeStructure(); structure != nullptr;
         structure = structure->GetNextStructure())
    {
        switch (structure->GetStructureType())
        {
        case 'advc':
        case 'bear':
        {
            // Only the first float list is read. One element sets just the first axis and leaves
            // the second at its earlier value; two or more set both. A later Advance or Bearing
            // overwrites an earlier one.
            const KettricFloatList *list = static_cast<AmbrelStructure *>(structure)->GetFirstFloatList();
            float *target = (structure->GetStructureType() == 'advc') ? advance : bearing;
            if (list != nullptr && list->GetElementCount() > 0)
            {
                target[0] = (*list)[0];
                if (list->GetElementCount() > 1) target[1] = (*list)[1];
            }
            break;
        }
        case 'cart':
            // A second Caret or Emoji stops resolution with kResultExtraSubstructure, leaving the
            // remaining subnodes unread.
            if (caret != nullptr) return kResultExtraSubstructure;
            caret = static_cast<CaretStructure *>(structure);
            break;
        case 'emoj':
            if (emoji != nullptr) return kResultExtraSubstructure;
            emoji = static_cast<EmojiStructure *>(structure);
            break;
        case 'kern':
        {
            // Each Kern goes to exactly one of the two lists by its verticalFlag, which is the
            // split FindKern and AddKernPair rely on.
            auto *kern = static_cast<KernStructure *>(structure);
            (kern->verticalFlag ? verticalKerns : horizontalKerns).AppendStructure(kern);
            break;
        }
        case 'sequ': sequences.AppendStructure(static_cast<SequenceStructure *>(structure)); break;
        case 'altr': alternates.AppendStructure(static_cast<AlternateStructure *>(structure)); break;
        case 'dcmp': decompositions.AppendStructure(static_cast<DecomposeStructure *>(structure)); break;
        case 'anch':
        {
            auto *anchor = static_cast<AnchorStructure *>(structure);
            (anchor->baseFlag ? baseAnchors : markAnchors).AppendStructure(anchor);
            break;
        }
        default: break;
        }
    }
    // The Advance and Bearing structures are dropped only after the loop above has copied their
    // values into advance and bearing.
    if (ambrel->dropResolvedSources)
    {
        for (KettricStructure *structure = GetFirstSubnodeStructure(); structure != nullptr;)
        {
            // The successor is read before the structure is dropped, so the walk never reads links
            // from a structure that has already been handed to DropResolvedSource.
            KettricStructure *next = structure->GetNextStructure();
            uint32_t type = structure->GetStructureType();
            if (type == 'advc' || type == 'bear') ambrel->DropResolvedSource(structure);
            structure = next;
        }
    }
    return 0;
}

void GlyphStructure::OffsetGlyphIndices(int32_t amount)
{
    // The amount is converted to unsigned, so unsigned wraparound makes a negative amount
    // subtract; for example, index 10 with amount -3 adds 4294967293 and gives 7 modulo 2^32.
    glyphIndex += uint32_t(amount);
    TypographicStructure::OffsetGlyphIndices(amount);
}

namespace {

void AppendHexDigits(TextString *text, uint32_t value, int32_t digits)
{
    static const char kHex[] = "0123456789ABCDEF";
    // Digits are written most significant first, four bits each; for example, value 0x41 with 4
    // digits gives "0041".
    for (int32_t shift = (digits - 1) * 4; shift >= 0; shift -= 4) text->AppendChar(kHex[(value >> shift) & 15]);
}

}  // namespace

// The depth argument limits how far descriptions follow referring structures, and the position
// argument is not used here. The result is true once a separator or the ", ..." ending has been
// written, meaning the text lists more than one part.
bool GlyphStructure::GetDescription(TextString *text, uint32_t depth, int32_t) const
{
    // A description ends with "..." once it is long: links that refer to glyphs with many links of
    // their own would otherwise grow with the square of the data.
    bool list = false;
    auto separate = [&]() -> bool {
        // Once the text reaches kMaxDescriptionLength characters, ", ..." is written and every
        // remaining part is skipped, because `more` becomes false and ends both loops.
        if (text->GetLength() >= kMaxDescriptionLength)
        {
            text->AppendText(", ...");
            list = true;
            return false;
        }
        // The first part gets no separator; each later part is preceded by ", ", which also marks
        // the description as a list.
        if (!text->IsEmpty())
        {
            text->AppendText(", ");
            list = true;
        }
        return true;
    };
    bool more = true;
    for (int32_t i = 0; i < characterList.GetElementCount() && more; ++i)
    {
        uint32_t c = characterList[i];
        more = separate();
        if (!more) break;
        text->AppendText("U+");
        // Characters above U+FFFF get two more digits from bits 16 to 23; for example, 0x1F600
        // gives "U+01F600" and 0x41 gives "U+0041".
        if (c > 0xFFFF) AppendHexDigits(text, (c >> 16) & 0xFF, 2);
        AppendHexDigits(text, c & 0xFFFF, 4);
    }
    // Only depths 0 and 1 describe referring structures, so a chain of glyphs referring to glyphs
    // stops two levels down.
    if (depth < 2)
    {
        for (ListElement *element = GetGraphElement()->GetIncomingEdgeList().GetFirstListElement();
             element != nullptr && more; element = element->GetNextListElement())
        {
            auto *link = static_cast<GlyphReferenceLink *>(GraphEdge::FromIncomingElement(element));
            more = separate();
            if (!more) break;
            TextString part;
            // Each referrer describes itself one level deeper, with the position at which it uses
            // this glyph, into its own string, which is then appended whole.
            link->GetReferringStructure()->GetDescription(&part, depth + 1, link->GetGlyphPosition());
            text->AppendString(part);
        }
    }
    // A glyph with no characters and no referrers is named by its index instead; for example,
    // glyph 37 becomes "<37>".
    if (text->IsEmpty())
    {
        text->AppendChar('<');
        text->AppendInt64(int64_t(glyphIndex));
        text->AppendChar('>');
    }
    // The return value tells callers whether the text joins several parts.
    return list;
}

void GlyphStructure::Write(AmbrelDocument *document, TextOutputStream *stream) const
{
    WriteLine(stream, "Glyph (index = ", 0, HasPreviousSibling());
    stream->WriteInteger(int32_t(glyphIndex));
    stream->WriteChar(')');
    TextString description;
    // The description is built from depth 0, so it includes referrers up to two levels out, and it
    // is written after the header as a line comment.
    GetDescription(&description, 0, -1);
    if (!description.IsEmpty())
    {
        stream->WriteText("\t\t// ");
        stream->WriteBytes(description.GetText(), uint32_t(description.GetLength()));
    }
    WriteLine(stream, "{\n", 0, true);
    WriteSubstructures(document, stream);
    WriteLine(stream, "}\n", 0, false);
}

void GlyphStructure::PrepareGeometry(const FontStructure *font, bool takeGeometryCurves)
{
    // An outline that is exactly one geometry's curves moves over whole; any other is collected
    // in a scratch array and stored once at its size (as a Path stores its curves).
    GeometryStructure *source = takeGeometryCurves && !geometryCurvesTaken ? FindOnlyCurveSource() : nullptr;
    // A non-null source means the glyph's single geometry already holds the whole outline, so its
    // storage is moved instead of collected and copied.
    if (source != nullptr)
    {
        tooLarge = false;
        curves.TakeStorage(source->curves);
    }
    else
    {
        // The scratch array is shared by every call on one thread and keeps its capacity between
        // glyphs; it is emptied first because components append into it.
        static thread_local Array<QuadraticBezier2D> collected;
        collected.SetElementCount(0);
        GeometryCollection collection;
        collection.curves = &collected;
        CollectGeometry(font, &collection);
        tooLarge = collection.tooLarge;
        // An outline that passed a limit is stored as no curves at all, never a truncated part.
        int32_t collectedCount = tooLarge ? 0 : collected.GetElementCount();
        curves.SetElementCount(collectedCount);
        if (collectedCount != 0)
            std::memcpy(curves.GetElements(), collected.GetElements(), sizeof(QuadraticBezier2D) * size_t(collectedCount));
    }

    // Both the box and controlTop stay zero for an empty outline, which returns here.
    boundingBox = Box2D(Point2D(0.0f, 0.0f), Point2D(0.0f, 0.0f));
    controlTop = 0.0f;
    int32_t count = curves.GetElementCount();
    if (count == 0) return;

    // The box starts from the first curve, and each later curve is united into it in order.
    boundingBox = curves[0].GetBoundingBox();
    // The geometry united the boxes of the same curves in the same order from the empty box: once
    // the first box is finite, that gives this box.
    const bool sourceBox = source != nullptr && std::isfinite(boundingBox.min.x) && std::isfinite(boundingBox.min.y) &&
                           std::isfinite(boundingBox.max.x) && std::isfinite(boundingBox.max.y);
    // The source geometry's stored box is reused only when the first curve's box is finite, since
    // that is the case where it equals the union recomputed here.
    if (sourceBox) boundingBox = source->boundingBox;
    // Both extremes start at the first start point and then take in all three control points of
    // every curve, so they cover off-curve controls as well as the curve itself.
    float xMinimum = curves[0].p0.x;
    controlTop = curves[0].p0.y;
    for (int32_t i = 0; i < count; ++i)
    {
        const QuadraticBezier2D &curve = curves[i];
        if (i != 0 && !sourceBox) boundingBox.Union(curve.GetBoundingBox());
        // Selections, not branches: the points come in no predictable order.
        xMinimum = (curve.p0.x < xMinimum) ? curve.p0.x : xMinimum;
        controlTop = (curve.p0.y > controlTop) ? curve.p0.y : controlTop;
        xMinimum = (curve.p1.x < xMinimum) ? curve.p1.x : xMinimum;
        controlTop = (curve.p1.y > controlTop) ? curve.p1.y : controlTop;
        xMinimum = (curve.p2.x < xMinimum) ? curve.p2.x : xMinimum;
        controlTop = (curve.p2.y > controlTop) ? curve.p2.y : controlTop;
    }

    // A font gives the bearing as its outline's leftmost control point (TrueType) or as the
    // curves' own left edge (CFF, whose cubics become quadratics with control points further
    // out): the nearer of the two edges goes onto it.
    float d = bearing[0] - xMinimum;
    // Both candidate moves are measured, and the one with the smaller magnitude is kept. For
    // example, with bearing 50, leftmost control point 46 and curve edge 48, d is 4 and
    // toCurveEdge is 2, so the outline moves right by 2.
    float toCurveEdge = bearing[0] - boundingBox.min.x;
    if (std::fabs(toCurveEdge) < std::fabs(d)) d = toCurveEdge;
    // The outline moves only for a positive bearing and only by at least 2^-12 units; a zero or
    // negative bearing, or a smaller difference, leaves the coordinates as collected.
    if (bearing[0] > 0.0f && std::fabs(d) >= 0.000244140625f)
    {
        // A moved outline is no longer the geometry's: the geometry keeps its own copy, unless
        // the move changed no coordinate.
        if (source != nullptr)
        {
            // The unmoved curves are copied back before the move, so the geometry keeps its own
            // outline while the glyph holds the moved one.
            source->curves.SetElementCount(count);
            std::memcpy(source->curves.GetElements(), curves.GetElements(), sizeof(QuadraticBezier2D) * size_t(count));
        }
        // The box moves by the same d instead of being recomputed, which keeps it matching the
        // shifted curves.
        boundingBox.min.x += d;
        boundingBox.max.x += d;
        for (QuadraticBezier2D &curve : curves)
        {
            curve.p0.x += d;
            curve.p1.x += d;
            curve.p2.x += d;
        }
        // When the move changed at least one coordinate, the geometry keeps its copy and
        // geometryCurvesTaken stays false. When the addition changed no value, execution falls
        // through and the copy is released below.
        if (source != nullptr &&
            std::memcmp(source->curves.GetElements(), curves.GetElements(), sizeof(QuadraticBezier2D) * size_t(count)) != 0)
            return;
    }
    // Reaching this point with a source means the glyph's curves are exactly the geometry's, so
    // the geometry's storage is released and later collection reads the glyph's own curves.
    if (source != nullptr)
    {
        source->curves.Reset();
        geometryCurvesTaken = true;
    }
}

namespace {

// Appends the curves up to kMaxGlyphCurves collected; false, and the collection too large, when
// not all of them fit.
bool AppendCollectedCurves(const CurveArray &source, GeometryCollection *collection)
{
    Array<QuadraticBezier2D> &collected = *collection->curves;
    int32_t start = collected.GetElementCount();
    int32_t count = source.GetElementCount();
    // Room is what remains under kMaxGlyphCurves and is zero once the collection is full. For
    // example, with 65530 curves collected and 10 offered, 5 are taken and the collection becomes
    // too large.
    int32_t room = start < kMaxGlyphCurves ? kMaxGlyphCurves - start : 0;
    int32_t taken = count < room ? count : room;
    if (taken > 0)
    {
        collected.SetElementCount(start + taken);
        std::memcpy(collected.GetElements() + start, source.GetElements(), sizeof(QuadraticBezier2D) * size_t(taken));
    }
    // The result is true only when every offered curve fit, including when none were offered.
    if (taken == count) return true;
    collection->tooLarge = true;
    return false;
}

}  // namespace

// Appends this glyph's curves, then those of its Components, into the shared collection. The stack
// holds the glyph indices on the current component path, and the visit count covers every glyph
// entered, repeats included.
void GlyphStructure::CollectGeometry(const FontStructure *font, GeometryCollection *collection) const
{
    // Once any glyph has passed a limit, every later call returns at once, so nothing more is
    // appended.
    if (collection->tooLarge) return;
    // The limit counts visits rather than distinct glyphs, so a glyph used through many components
    // counts each time it is entered.
    if (++collection->visitCount > kMaxGlyphVisits)
    {
        collection->tooLarge = true;
        return;
    }
    // The push here is matched by the pop at the end; a stack depth of 1 identifies the root glyph
    // below.
    collection->stack.AddElement(glyphIndex);

    // The geometry of the subtree, entering Groups only (or the curves taken from it).
    const KettricStructure *structure = GetFirstSubnodeStructure();
    // When the geometry's curves were taken, the glyph's own array stands for them and the tree
    // walk is skipped, since the geometry then holds none.
    if (geometryCurvesTaken)
    {
        AppendCollectedCurves(curves, collection);
        structure = nullptr;
    }
    // Geometry subtrees are not entered, Groups are, and all other subnodes are stepped over with
    // their subtrees.
    while (structure != nullptr)
    {
        if (structure->GetBaseStructureType() == kAmbrelGeometryBase)
        {
            // Once curves stop fitting, the walk ends and the collection is already marked too
            // large.
            if (!AppendCollectedCurves(static_cast<const GeometryStructure *>(structure)->curves, collection)) break;
            structure = static_cast<const KettricStructure *>(GetNextLevelTreeNode(structure));
        }
        else if (structure->GetStructureType() == 'grup')
        {
            structure = static_cast<const KettricStructure *>(GetNextTreeNode(structure));
        }
        else
        {
            structure = static_cast<const KettricStructure *>(GetNextLevelTreeNode(structure));
        }
    }

    // Only direct 'comp' subnodes are followed, in order, and the loop stops as soon as the
    // collection is too large.
    int32_t componentCount = 0;
    const ComponentStructure *lastComponent = nullptr;
    for (const KettricStructure *sub = GetFirstSubnodeStructure(); sub != nullptr && !collection->tooLarge;
         sub = sub->GetNextStructure())
    {
        if (sub->GetStructureType() != 'comp') continue;
        lastComponent = static_cast<const ComponentStructure *>(sub);
        ++componentCount;
        lastComponent->CollectGeometry(font, collection);
    }

    // The root glyph is the only one whose single reference this records.
    if (collection->stack.GetElementCount() == 1 && componentCount == 1 && lastComponent->glyphList != nullptr &&
        lastComponent->glyphList->GetElementCount() == 1)
    {
        // The identity test compares only the entries n[j][i] for i and j below 3; entries outside
        // that block are not examined.
        const Transform4D &m = lastComponent->matrix;
        bool identity = true;
        for (int32_t j = 0; j < 3; ++j)
        {
            for (int32_t i = 0; i < 3; ++i) identity = identity && m.n[j][i] == ((i == j) ? 1.0f : 0.0f);
        }
        // The record is kept only for a root glyph made of exactly one component that names
        // exactly one glyph with an identity matrix. singleReference is not cleared here.
        if (identity) const_cast<GlyphStructure *>(this)->singleReference = const_cast<ComponentStructure *>(lastComponent);
    }

    // Popping this glyph's index restores the stack its caller had.
    collection->stack.SetElementCount(collection->stack.GetElementCount() - 1);
}

// The walk follows the same path as CollectGeometry: Groups are entered, geometries are not, and
// direct components end the search.
GeometryStructure *GlyphStructure::FindOnlyCurveSource() const
{
    GeometryStructure *source = nullptr;
    for (KettricStructure *structure = GetFirstSubnodeStructure(); structure != nullptr;)
    {
        uint32_t type = structure->GetStructureType();
        if (structure->GetBaseStructureType() == kAmbrelGeometryBase)
        {
            auto *geometry = static_cast<GeometryStructure *>(structure);
            if (geometry->curves.GetElementCount() != 0)
            {
                // A second geometry with curves means the outline is not one geometry's curves, so
                // there is no single source.
                if (source != nullptr) return nullptr;
                source = geometry;
            }
            structure = static_cast<KettricStructure *>(GetNextLevelTreeNode(structure));
        }
        else if (type == 'comp' && structure->GetSuperNode() == this)
        {
            // Only components directly under the glyph are refused here; these are the same ones
            // CollectGeometry follows.
            return nullptr;
        }
        else
        {
            // Groups are entered and every other kind of structure is skipped along with its
            // subtree.
            structure = static_cast<KettricStructure *>(type == 'grup' ? GetNextTreeNode(structure)
                                                                       : GetNextLevelTreeNode(structure));
        }
    }
    // Collection stops at the curve limit: such an outline is not the geometry's.
    if (source != nullptr && source->curves.GetElementCount() > kMaxGlyphCurves) return nullptr;
    // This is the only geometry with curves, and it fits within the curve limit.
    return source;
}

// Kerns of the requested direction are searched in order, and the first one whose glyph list
// contains glyph is returned; null means no kern names it.
KernStructure *GlyphStructure::FindKern(uint32_t glyph, bool vertical) const
{
    const StructureList<KernStructure> &list = vertical ? verticalKerns : horizontalKerns;
    for (KernStructure *kern = list.GetFirst(); kern != nullptr; kern = StructureList<KernStructure>::GetNext(kern))
    {
        const uint32_t *glyphs = nullptr;
        int32_t count = kern->GetGlyphs(&glyphs);
        for (int32_t i = 0; i < count; ++i)
        {
            if (glyphs[i] == glyph) return kern;
        }
    }
    return nullptr;
}

void GlyphStructure::AddKernPair(uint32_t glyph, float value, bool vertical)
{
    StructureList<KernStructure> &list = vertical ? verticalKerns : horizontalKerns;
    // A Kern is created only when this direction has none; it becomes a subnode with an empty
    // glyph list and an empty value list.
    if (list.IsEmpty())
    {
        auto *kern = new KernStructure(vertical);
        list.AppendStructure(kern);
        AppendSubnode(kern);
        kern->AppendUInt32List(0);
        kern->AppendFloatList(0);
    }
    KernStructure *kern = list.GetFirst();
    // New pairs always go to the first Kern of the direction, into its last UI32 and FLOT lists;
    // each list is created if it is missing.
    auto *glyphs = static_cast<KettricUInt32List *>(kern->GetLastSubstructure('UI32'));
    auto *values = static_cast<KettricFloatList *>(kern->GetLastSubstructure('FLOT'));
    if (glyphs == nullptr) glyphs = kern->AppendUInt32List(0);
    if (values == nullptr) values = kern->AppendFloatList(0);
    // Both lists grow by one, keeping the glyph and its value at the same position. Duplicates are
    // appended as given, and FindKern returns the first kern that contains the glyph.
    glyphs->SetElementCount(glyphs->GetElementCount() + 1);
    (*glyphs)[glyphs->GetElementCount() - 1] = glyph;
    values->SetElementCount(values->GetElementCount() + 1);
    (*values)[values->GetElementCount() - 1] = value;
}

// The first Alternate with the given feature tag is returned; null means none.
AlternateStructure *GlyphStructure::FindAlternate(uint32_t tag) const
{
    for (AlternateStructure *alternate = alternates.GetFirst(); alternate != nullptr;
         alternate = StructureList<AlternateStructure>::GetNext(alternate))
    {
        if (alternate->featureTag == tag) return alternate;
    }
    return nullptr;
}

KettricUInt32List *GlyphStructure::AddAlternate(uint32_t tag, uint32_t glyph)
{
    auto *alternate = new AlternateStructure(tag);
    alternates.AppendStructure(alternate);
    KettricUInt32List *list = alternate->AppendUInt32List(0);
    // A glyph of 0 leaves the list empty for the caller to fill through the returned pointer.
    if (glyph != 0)
    {
        list->SetElementCount(1);
        (*list)[0] = glyph;
    }

    // Alternates whose tag has 0x6D73 in its upper two bytes are placed first among the glyph's
    // subnodes.
    if ((tag >> 16) == 0x6D73)
    {
        PrependSubnode(alternate);
        return list;
    }
    // The scan runs backward from the last subnode. The new alternate goes after the last
    // non-'rvrn' Alternate; failing that, before the earliest 'rvrn' one; failing that, at the
    // end. For example, [altr 'smcp', altr 'rvrn'] becomes [smcp, new, rvrn].
    KettricStructure *variation = nullptr;
    for (KettricStructure *structure = GetLastSubnodeStructure(); structure != nullptr;
         structure = structure->GetPreviousStructure())
    {
        if (structure->GetStructureType() != 'altr') continue;
        if (static_cast<AlternateStructure *>(structure)->featureTag != 'rvrn')
        {
            InsertSubnodeAfter(alternate, structure);
            return list;
        }
        // Each 'rvrn' Alternate passed while scanning backward replaces the previous one, so the
        // insertion point ends as the earliest of them.
        variation = structure;
    }
    if (variation != nullptr) InsertSubnodeBefore(alternate, variation);
    else AppendSubnode(alternate);
    return list;
}

SequenceStructure *GlyphStructure::AddSequence(uint32_t tag)
{
    auto *sequence = new SequenceStructure(tag);
    sequences.AppendStructure(sequence);
    // Sequences are kept together by placing each new one right after the last existing 'sequ'
    // subnode.
    KettricStructure *last = GetLastSubstructure('sequ');
    if (last != nullptr) InsertSubnodeAfter(sequence, last);
    else AppendSubnode(sequence);
    return sequence;
}

// Returns the first sequence with the tag whose kind-0 matches are exactly the given glyphs in
// order, each as a one-glyph list.
SequenceStructure *GlyphStructure::FindLigature(uint32_t tag, int32_t count, const uint32_t *glyphs) const
{
    for (SequenceStructure *sequence = sequences.GetFirst(); sequence != nullptr;
         sequence = StructureList<SequenceStructure>::GetNext(sequence))
    {
        if (sequence->featureTag != tag) continue;
        int32_t i = 0;
        bool matched = true;
        for (MatchStructure *match = sequence->matchList.GetFirst(); match != nullptr;
             match = StructureList<MatchStructure>::GetNext(match))
        {
            const KettricUInt32List *list = match->GetFirstUInt32List();
            // Matches of another kind, or without a UI32 list, are skipped and do not count toward
            // the glyphs.
            if (match->matchKind != 0 || list == nullptr) continue;
            // The match fails on an extra match beyond count, a list of more or fewer than one
            // glyph, or a differing glyph. For example, with glyphs {5, 9}, matches [5][9]
            // succeed, while [5][9][12] fail at the third.
            if (i >= count || list->GetElementCount() != 1 || (*list)[0] != glyphs[i])
            {
                matched = false;
                break;
            }
            ++i;
        }
        // The i == count test refuses a sequence with fewer matches than glyphs, such as [5] for
        // {5, 9}.
        if (matched && i == count) return sequence;
    }
    return nullptr;
}

namespace {

// The list is resized to count and filled with the glyphs; count 0 leaves it empty.
void FillList(KettricUInt32List *list, int32_t count, const uint32_t *glyphs)
{
    list->SetElementCount(count);
    for (int32_t i = 0; i < count; ++i) (*list)[i] = glyphs[i];
}

bool ListEquals(const KettricStructure *structure, const GlyphClass &glyphClass)
{
    // A missing structure, or one that is not a UI32 data list, never equals a class.
    if (structure == nullptr || !IsDataList(structure, 'UI32')) return false;
    const auto *list = static_cast<const KettricUInt32List *>(structure);
    if (list->GetElementCount() != glyphClass.count) return false;
    for (int32_t i = 0; i < glyphClass.count; ++i)
    {
        if ((*list)[i] != glyphClass.glyphs[i]) return false;
    }
    return true;
}

}  // namespace

void GlyphStructure::AddLigature(uint32_t tag, int32_t count, const uint32_t *glyphs, uint32_t ligature)
{
    SequenceStructure *sequence = AddSequence(tag);
    // Each component glyph gets its own kind-0 match holding one glyph, which is the form
    // FindLigature compares; the 'rall' rule holds the ligature glyph.
    for (int32_t i = 0; i < count; ++i) FillList(sequence->AddMatch(0)->AppendUInt32List(0), 1, &glyphs[i]);
    FillList(sequence->AddRule('rall')->AppendUInt32List(0), 1, &ligature);
}

SequenceStructure *GlyphStructure::FindContextSubstitution(uint32_t tag, int32_t backtrackCount,
                                                           const GlyphClass *backtrack, int32_t lookaheadCount,
                                                           const GlyphClass *lookahead) const
{
    for (SequenceStructure *sequence = sequences.GetFirst(); sequence != nullptr;
         sequence = StructureList<SequenceStructure>::GetNext(sequence))
    {
        if (sequence->featureTag != tag) continue;
        MatchStructure *match = sequence->matchList.GetFirst();
        bool equal = true;
        // The first backtrackCount matches must be 'bkwd' and the following lookaheadCount must be
        // 'frwd', each compared with its class through the match's first subnode. Matches after
        // those, and the sequence's rules, are not examined.
        for (int32_t i = 0; i < backtrackCount + lookaheadCount && equal; ++i)
        {
            bool forward = i >= backtrackCount;
            const GlyphClass &glyphClass = forward ? lookahead[i - backtrackCount] : backtrack[i];
            equal = match != nullptr && match->matchKind == (forward ? 'frwd' : 'bkwd') &&
                    ListEquals(match->GetFirstSubnodeStructure(), glyphClass);
            // The match pointer advances even after a failed comparison; the loop then ends
            // because equal is false.
            if (match != nullptr) match = StructureList<MatchStructure>::GetNext(match);
        }
        // With both counts zero, the first sequence with the tag is returned.
        if (equal) return sequence;
    }
    return nullptr;
}

void GlyphStructure::AddContextSubstitution(uint32_t tag, int32_t backtrackCount, const GlyphClass *backtrack,
                                            int32_t lookaheadCount, const GlyphClass *lookahead, uint32_t replacement)
{
    SequenceStructure *sequence = AddSequence(tag);
    for (int32_t i = 0; i < backtrackCount; ++i)
        FillList(sequence->AddMatch('bkwd')->AppendUInt32List(0), backtrack[i].count, backtrack[i].glyphs);
    for (int32_t i = 0; i < lookaheadCount; ++i)
        FillList(sequence->AddMatch('frwd')->AppendUInt32List(0), lookahead[i].count, lookahead[i].glyphs);
    // The rule list holds two values, a 0 followed by the replacement glyph.
    const uint32_t pair[2] = {0, replacement};
    FillList(sequence->AddRule('sbst')->AppendUInt32List(2), 2, pair);
}

void GlyphStructure::AddDecomposition(int32_t count, const uint32_t *glyphs)
{
    auto *decompose = new DecomposeStructure;
    decompositions.AppendStructure(decompose);
    // The glyphs are copied into the list, so the caller's array need not outlive the call;
    // GetDecomposition returns the first one added.
    FillList(decompose->AppendUInt32List(0), count, glyphs);
    AppendSubnode(decompose);
}

AnchorStructure *GlyphStructure::FindBaseAnchor(uint32_t classIndex) const
{
    for (AnchorStructure *anchor = baseAnchors.GetFirst(); anchor != nullptr;
         anchor = StructureList<AnchorStructure>::GetNext(anchor))
    {
        if (anchor->classIndex == classIndex) return anchor;
    }
    return nullptr;
}

AnchorStructure *GlyphStructure::FindMarkAnchor(uint32_t classIndex) const
{
    for (AnchorStructure *anchor = markAnchors.GetFirst(); anchor != nullptr;
         anchor = StructureList<AnchorStructure>::GetNext(anchor))
    {
        if (anchor->classIndex == classIndex) return anchor;
    }
    return nullptr;
}

void GlyphStructure::AddAnchor(bool base, uint32_t classIndex, const float *position)
{
    auto *anchor = new AnchorStructure(base, classIndex);
    (base ? baseAnchors : markAnchors).AppendStructure(anchor);
    // The position must point to two floats, which become the anchor's single two-element list.
    KettricFloatList *list = anchor->AppendFloatList(2);
    list->SetElementCount(2);
    (*list)[0] = position[0];
    (*list)[1] = position[1];
    AppendSubnode(anchor);
}

void GlyphStructure::AddBaseAnchor(uint32_t classIndex, const float *position)
{
    AddAnchor(true, classIndex, position);
}

void GlyphStructure::AddMarkAnchor(uint32_t classIndex, const float *position)
{
    AddAnchor(false, classIndex, position);
}

EmojiStructure *GlyphStructure::GetEmoji()
{
    // An existing Emoji is returned, otherwise a new one is appended as a subnode. The emoji field
    // is not set here.
    if (auto *existing = static_cast<EmojiStructure *>(GetFirstSubstructure('emoj'))) return existing;
    auto *created = new EmojiStructure;
    AppendSubnode(created);
    return created;
}

}  // namespace oq
