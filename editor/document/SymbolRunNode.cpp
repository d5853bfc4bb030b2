/*
 * Represents a styled run of text in the document tree, with a role and style held as
 * four-character codes, a colour, and a set of boolean flags. The flags are all driven through one
 * table, so copying, comparing, bit packing, reading and writing share a single order. Reading
 * takes the text from one string substructure and cleans its UTF-8. LayoutAfterChildren must run
 * before any caret or hit query. It builds a glyph request, lays the text out, copies the
 * resulting TextRun into one owned block and then calls ListGlyphs. Export and mesh items read the
 * packed per-glyph arrays in glyphBlock.
 */
#include "editor/document/SymbolRunNode.h"

#include <bit>

#include "base/Memory.h"
#include "base/TextUtils.h"
#include "editor/document/CharacterStyleMapping.h"
#include "editor/document/ExportItemBatches.h"
#include "editor/document/FrameWindow.h"
#include "editor/document/GlyphExport.h"
#include "editor/document/GlyphMeshGathering.h"
#include "editor/document/GlyphLayout.h"
#include "editor/document/GroupNode.h"
#include "editor/document/PropertyListWriter.h"
#include "editor/document/RunDecoration.h"
#include "editor/document/SharedRunStates.h"
#include "editor/fonts/Design.h"
#include "editor/platform/Clipboard.h"
#include "editor/platform/GlyphMeshItem.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/TextBuffer.h"
#include "kettric/KettricPrimitive.h"
#include "vorl/text/TextMeasure.h"
#include "vorl/text/TextRun.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace oq {

namespace {

// Option flags of the runs: no kerning across runs' requests aside, as the layout wants them.
constexpr uint32_t kChemicalRunOptionFlags = 0xE0;

// Alternate-feature bits of a run's request.
constexpr uint32_t kDefaultAlternateBits = 0xC000;  // 'rtlm' and 'rvrn'
constexpr uint32_t kFeatureSmallCaps = 0x4;
constexpr uint32_t kFeatureCaseForms = 0x40;
constexpr uint32_t kFeatureSlashedZero = 0x80;
constexpr uint32_t kFeatureDotless = 0x400;
constexpr uint32_t kFeatureStyleAlternates = 0x800;
constexpr uint32_t kFeatureLiningFigures = 0x10000;
constexpr uint32_t kFeatureOldstyleFigures = 0x20000;
constexpr uint32_t kFeatureTabularFigures = 0x40000;
constexpr uint32_t kFeatureProportionalFigures = 0x80000;

// The flags with their names, in writing order.
struct RunFlagName
{
    const char *name;
    bool SymbolRunNode::*member;
};
// GetFlagBits gives the entry at position k the bit 1 << k, so "tf" is bit 0 and "nb" is bit 9.
// Reordering this table changes every packed bit value and also the order in which flags are
// written.
constexpr RunFlagName kRunFlagNames[] = {
    {"tf", &SymbolRunNode::strictFixedWidth}, {"pf", &SymbolRunNode::proportionalFigures},
    {"of", &SymbolRunNode::oldstyleFigures},  {"ma", &SymbolRunNode::mathAxisOffset},
    {"sc", &SymbolRunNode::smallCaps},        {"cf", &SymbolRunNode::caseForms},
    {"zr", &SymbolRunNode::slashedZero},      {"nd", &SymbolRunNode::noDotless},
    {"ns", &SymbolRunNode::noSlantCorrection}, {"nb", &SymbolRunNode::noBoldMarks},
};

// These are the node kinds accepted as subnodes of a run, besides the string list.
bool IsDecorationKind(uint32_t kind)
{
    return kind == kMarkKind || kind == kNegationKind || kind == kSlashKind || kind == kEnclosureKind;
}

}  // namespace

// Gives the style used when none is stored. For example 'oper' gives 'sym1', 'math' gives 'ital',
// and any other role, including 0, gives 'uprt'. WriteKettricProperties leaves out a style equal
// to this value.
uint32_t GetDefaultRunStyle(uint32_t role)
{
    switch (role)
    {
    case 'arrw':
    case 'bond':
    case 'oper':
    case 'rltn':
    case 'unry':
        return 'sym1';
    case 'math':
        return 'ital';
    default:
        return 'uprt';
    }
}

// Tests the top byte and the second byte of the code. 'ital' matches on the top byte and 'bitl' on
// the second, while 'bold' matches neither.
bool IsItalicStyle(uint32_t style)
{
    return (style >> 24) == 'i' || ((style >> 16) & 0xFF) == 'i';
}

// A style of 0 means the role's default is used.
SymbolRunNode::SymbolRunNode(uint32_t runRole, uint32_t runStyle)
    : ColoredMathNode(kSymbolRunKind), role(runRole), style(runStyle != 0 ? runStyle : GetDefaultRunStyle(runRole))
{
}

// Flags are copied through the table, so a flag added there is copied too. The glyph block and
// cached run are not copied from node, so the copy never shares the original's blocks.
SymbolRunNode::SymbolRunNode(const SymbolRunNode &node)
    : ColoredMathNode(node),
      RunTextSource(),
      glyphRequest(CloneGlyphLayoutRequest(node.glyphRequest)),
      role(node.role),
      style(node.style),
      text(node.text)
{
    for (const RunFlagName &flag : kRunFlagNames) this->*flag.member = node.*flag.member;
}

// The shared states are released before the block that holds the pointer to them is freed.
SymbolRunNode::~SymbolRunNode()
{
    ReleaseGlyphArrays();
    if (cachedRun != nullptr)
    {
        SharedRunStates::Release(cachedRun->states);
        ReleaseStructureBlock(cachedRun, size_t(cachedRunSize));
    }
}

// Zeroing the count and the mask makes GetWritableGlyphArrays and GetMeshCounts see an empty run
// afterwards.
void SymbolRunNode::ReleaseGlyphArrays()
{
    if (glyphBlock != nullptr) ReleaseStructureBlock(glyphBlock, size_t(glyphBlockSize));
    glyphBlock = nullptr;
    glyphBlockSize = 0;
    glyphCount = 0;
    meshSlotMask = 0;
}

// The block starts with one slot byte per glyph, rounded up to 4 bytes. Then come 4-byte indexes,
// two floats per position, one Matrix2D per glyph and 4 colour bytes per glyph. For a count of 5:
// slots take 8 bytes, indexes start at 8, positions at 28, transforms at 68, and colours at 68 + 5
// * sizeof(Matrix2D).
size_t SymbolRunNode::GetGlyphArrayOffset(int32_t count, GlyphArrayKind kind)
{
    size_t n = size_t(count);
    size_t slotBytes = (n + 3) & ~size_t(3);
    switch (kind)
    {
    case kGlyphIndexArray:
        return slotBytes;
    case kGlyphPositionArray:
        return slotBytes + 4 * n;
    case kGlyphTransformArray:
        return slotBytes + 12 * n;
    case kGlyphColorArray:
        break;
    }
    return slotBytes + (12 + sizeof(Matrix2D)) * n;
}

// With no block, every array pointer in the result is null.
SymbolRunNode::GlyphArrays SymbolRunNode::GetWritableGlyphArrays()
{
    if (glyphBlock == nullptr) return {};
    return {glyphBlock, reinterpret_cast<uint32_t *>(glyphBlock + GetGlyphArrayOffset(glyphCount, kGlyphIndexArray)),
            reinterpret_cast<float *>(glyphBlock + GetGlyphArrayOffset(glyphCount, kGlyphPositionArray)),
            reinterpret_cast<Matrix2D *>(glyphBlock + GetGlyphArrayOffset(glyphCount, kGlyphTransformArray)),
            glyphBlock + GetGlyphArrayOffset(glyphCount, kGlyphColorArray)};
}

// Vertex and triangle count pairs sit in the last 8 bytes per meshed slot of the block, packed
// only for the slots set in meshSlotMask. With mask 0b101, slot 0 reads pair 0, slot 1 gets zeros
// and slot 2 reads pair 1.
void SymbolRunNode::GetMeshCounts(int32_t *vertices, int32_t *triangles) const
{
    constexpr int32_t kSlots = DocumentFontSet::kSlotCount;
    int32_t meshSlots = std::popcount(uint32_t(meshSlotMask));
    const int32_t *counts =
        glyphBlock != nullptr ? reinterpret_cast<const int32_t *>(glyphBlock + glyphBlockSize - 8 * meshSlots) : nullptr;
    for (int32_t i = 0, k = 0; i < kSlots; ++i)
    {
        bool meshed = counts != nullptr && (meshSlotMask & (1U << i)) != 0;
        vertices[i] = meshed ? counts[2 * k] : 0;
        triangles[i] = meshed ? counts[2 * k + 1] : 0;
        if (meshed) ++k;
    }
}

bool SymbolRunNode::HasAnyFlag() const
{
    for (const RunFlagName &flag : kRunFlagNames)
    {
        if (this->*flag.member) return true;
    }
    return false;
}

// With only "pf" and "sc" set, the result is (1 << 1) | (1 << 4) = 0x12.
uint32_t SymbolRunNode::GetFlagBits() const
{
    uint32_t bits = 0;
    uint32_t bit = 1;
    for (const RunFlagName &flag : kRunFlagNames)
    {
        if (this->*flag.member) bits |= bit;
        bit <<= 1;
    }
    return bits;
}

// The index is a byte offset clamped to [0, length]. Splitting "abcd" at 1 leaves "a" here and
// puts "bcd" in the new node after it. The node must have a super node, since the new node is
// inserted there before NodeWatch::Move is called with it.
SymbolRunNode *SymbolRunNode::SplitAt(int32_t index)
{
    int32_t length = text.GetLength();
    if (index < 0) index = 0;
    if (index > length) index = length;
    auto *second = new SymbolRunNode(role, style);
    second->paletteIndex = paletteIndex;
    second->colorValue = colorValue;
    // Every flag goes with the text: the user changed none of them on either half.
    for (const RunFlagName &flag : kRunFlagNames) second->*flag.member = this->*flag.member;
    second->text.SetTextMax(text.GetText() + index, length - index);
    text.SetLength(index);
    static_cast<TreeNode *>(GetSuperNode())->InsertSubnodeAfter(second, this);
    NodeWatch::Move(this, index + 1, second, -index);
    return second;
}

// Reports whether a run with the given format could share this node's text. A node with subnodes
// never matches, and only the roles 'chem', 'math', 'nmbr' and 'text' can match. The palette index
// is compared when this node has one (>= 0); otherwise the raw colour is compared. Only the six
// flags in kCompared count.
bool SymbolRunNode::HasSameFormat(uint32_t otherRole, uint32_t otherStyle, int32_t otherPaletteIndex,
                                  uint32_t otherColor, uint32_t flagBits) const
{
    if (GetFirstSubnode() != nullptr) return false;
    if (otherRole != 'chem' && otherRole != 'math' && otherRole != 'nmbr' && otherRole != 'text') return false;
    if (otherRole != role || otherStyle != style) return false;
    if (paletteIndex >= 0 ? otherPaletteIndex != paletteIndex : otherColor != colorValue) return false;
    constexpr uint32_t kCompared = kRunFlagProportionalFigures | kRunFlagOldstyleFigures | kRunFlagMathAxisOffset |
                                   kRunFlagSmallCaps | kRunFlagCaseForms | kRunFlagSlashedZero;
    return (flagBits & kCompared) == (GetFlagBits() & kCompared);
}

// "ro" and "st" are read as 32-bit codes. Reading "st" sets styleRead, so ResolveData keeps the
// stored style instead of the role default. Each table name maps to its bool member.
bool SymbolRunNode::CheckProperty(KettricDocument *document, const TextString &identifier, KettricDataType *type,
                                  void **storage)
{
    if (std::strcmp(identifier, "ro") == 0 || std::strcmp(identifier, "st") == 0)
    {
        *type = 'UI32';
        *storage = (identifier[0] == 'r') ? &role : &style;
        if (identifier[0] == 's') styleRead = true;
        return true;
    }
    for (const RunFlagName &flag : kRunFlagNames)
    {
        if (std::strcmp(identifier, flag.name) == 0)
        {
            *type = 'BOOL';
            *storage = &(this->*flag.member);
            return true;
        }
    }
    return ColoredMathNode::CheckProperty(document, identifier, type, storage);
}

// Only string lists and decoration nodes are allowed as substructures.
bool SymbolRunNode::CheckSubstructure(KettricDocument *, KettricStructure *structure)
{
    if (structure->GetStructureType() == 'STRG') return true;
    const DocumentNode *node = DocumentNode::FromStructure(structure);
    return node != nullptr && IsDecorationKind(node->GetKind());
}

// Exactly one STRG substructure holding exactly one string is required. None gives
// kResultMissingSubstructure, a second gives kResultExtraSubstructure, and a wrong element count
// gives kResultInvalidDataFormat. A failure from the base class takes priority over these text
// errors.
KettricResult SymbolRunNode::ResolveData(KettricDocument *document)
{
    KettricResult result = ColoredMathNode::ResolveData(document);
    KettricStructure *strings = nullptr;
    KettricResult textResult = 0;
    for (KettricStructure *s = GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
    {
        if (s->GetStructureType() != 'STRG') continue;
        if (strings != nullptr)
        {
            textResult = kResultExtraSubstructure;
            break;
        }
        strings = s;
    }
    if (strings == nullptr)
    {
        textResult = kResultMissingSubstructure;
    }
    else if (textResult == 0)
    {
        const auto *list = static_cast<const KettricStringList *>(strings);
        if (list->GetElementCount() != 1)
        {
            textResult = kResultInvalidDataFormat;
        }
        else
        {
            // Invalid bytes and encoded surrogates become U+FFFD, one per byte: caret offsets then
            // always fall between characters and the XML forms stay well-formed.
            const TextString &read = (*list)[0];
            size_t length = size_t(read.GetLength());
            ClipboardText clean;
            // The output limit is three times the input because each invalid byte can become the
            // 3-byte U+FFFD.
            SanitizeUtf8Text(reinterpret_cast<const uint8_t *>(read.GetText()), length, length * 3, &clean);
            text = TextString(clean.c_str(), int32_t(clean.size()));
            // The string structure is deleted once its text has been copied, so the node keeps
            // only the cleaned TextString.
            delete strings;
        }
    }
    // This runs after all properties are read, so a role read after the style still picks its own
    // default when "st" was absent.
    if (style == 0 || !styleRead) style = GetDefaultRunStyle(role);
    // Proportional figures take precedence, so the two width flags are never both set after
    // reading.
    if (proportionalFigures) strictFixedWidth = false;
    return result != 0 ? result : textResult;
}

DocumentNode *SymbolRunNode::Clone() const
{
    return new SymbolRunNode(*this);
}

// Only non-default values are written: the role unless it is 'math', the style unless it is the
// role default, and only flags that are true.
bool SymbolRunNode::WriteKettricProperties(TextBuffer *buffer) const
{
    PropertyListWriter writer(buffer);
    WriteColorProperties(&writer);
    if (role != 'math') writer.WriteFourCC("ro", role);
    if (style != GetDefaultRunStyle(role)) writer.WriteFourCC("st", style);
    for (const RunFlagName &flag : kRunFlagNames)
    {
        if (this->*flag.member) writer.WriteFlag(flag.name);
    }
    return writer.Opened();
}

// With no document-node subnodes and no outgoing links, the run is written on one line, such as Sb
// {s{"x"}}. Otherwise the string sits in a braced block one level deeper, followed by the body.
void SymbolRunNode::WriteKettric(KettricDocument *document, TextBuffer *buffer) const
{
    WriteKettricHead(buffer, "Sb");
    TextString escaped(text);
    escaped.EscapeText(1);
    bool hasSubnodes = false;
    for (TreeBase *subnode = GetFirstSubnode(); subnode != nullptr; subnode = subnode->GetNextNode())
    {
        if (DocumentNode::FromStructure(static_cast<KettricStructure *>(subnode)) != nullptr) hasSubnodes = true;
    }
    if (!hasSubnodes && !HasOutgoingLinks())
    {
        buffer->AppendText(" {s{\"");
        buffer->AppendText(escaped);
        buffer->AppendText("\"}}\n");
        return;
    }
    buffer->AppendText("\n");
    WriteIndentation(buffer);
    buffer->AppendText("{\n");
    buffer->depth += 1;
    WriteIndentation(buffer);
    buffer->AppendText("s{\"");
    buffer->AppendText(escaped);
    buffer->AppendText("\"}\n");
    buffer->depth -= 1;
    WriteKettricBody(document, buffer);
    WriteIndentation(buffer);
    buffer->AppendText("}\n");
}

// Exactly one of each pair of figure bits is always set. The selector comes from the style: 1 for
// italic codes, 2 for bold, 3 for bold italic, 4 for 'mono' and 0 otherwise. For 'bold' with no
// flags, the mask is the default bits plus tabular, lining and style alternates, with a selector
// of 2.
uint32_t SymbolRunNode::GetAlternateFeatures(uint32_t *selector) const
{
    uint32_t mask = kDefaultAlternateBits;
    mask |= proportionalFigures ? kFeatureProportionalFigures : kFeatureTabularFigures;
    mask |= oldstyleFigures ? kFeatureOldstyleFigures : kFeatureLiningFigures;
    if (smallCaps) mask |= kFeatureSmallCaps;
    if (caseForms) mask |= kFeatureCaseForms;
    if (slashedZero) mask |= kFeatureSlashedZero;
    switch (style)
    {
    case 'ital':
    case 'itax':
    case 'itgk':
        *selector = 1;
        break;
    case 'bold':
    case 'bdgk':
        *selector = 2;
        break;
    case 'bitl':
    case 'bigk':
        *selector = 3;
        break;
    case 'mono':
        *selector = 4;
        break;
    default:
        *selector = 0;
        break;
    }
    if (*selector != 0) mask |= kFeatureStyleAlternates;
    return mask;
}

// Text runs in a design with separate styles replace the low byte with 'x', so 'ital' becomes the
// key 'itax'. Roles 'chem' and 'unit' use kChemicalRunOptionFlags, text uses the design's flags,
// and every other role uses kSymbolRunOptionFlags.
void SymbolRunNode::LayoutAfterChildren(const Design *design)
{
    uint32_t styleKey = style;
    if (role == 'text' && design->GetSeparateStyles() &&
        (style == 'uprt' || style == 'ital' || style == 'bold' || style == 'bitl'))
    {
        styleKey = (style & 0xFFFFFF00) | 'x';
    }
    uint32_t optionFlags = kSymbolRunOptionFlags;
    if (role == 'chem' || role == 'unit') optionFlags = kChemicalRunOptionFlags;
    if (role == 'text') optionFlags = uint32_t(design->GetTextRunFlags());
    uint32_t selector = 0;
    uint32_t mask = GetAlternateFeatures(&selector);
    // Unless noDotless is set, a mark subnode that is not an under mark turns on dotless forms.
    if (!noDotless)
    {
        for (const MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        {
            if (node->GetKind() != kMarkKind) continue;
            const auto *decoration = dynamic_cast<const RunDecoration *>(node);
            if (decoration == nullptr || !decoration->IsUnderMark()) mask |= kFeatureDotless;
        }
    }
    glyphRequest = {styleKey, design->GetBaseFontSize(), effectiveScale, optionFlags, mask, selector};

    const uint32_t colorWord = GetNodeColorWord(design, paletteIndex, colorValue);
    // Math runs lay out an operator name's spaces at their widths, a name's whose role changed too.
    TextRun *run = role != 'text' ? LayoutOperatorNameText(design, glyphRequest, colorWord, text, text.GetLength())
                                  : LayoutGlyphText(design, glyphRequest, colorWord, text, text.GetLength());
    // The previous run's shared states are released on both paths before they are replaced or
    // dropped.
    if (cachedRun != nullptr) SharedRunStates::Release(cachedRun->states);
    if (run == nullptr)
    {
        if (cachedRun != nullptr) ReleaseStructureBlock(cachedRun, size_t(cachedRunSize));
        cachedRun = nullptr;
        cachedRunSize = 0;
        ListGlyphs(design);
        return;
    }
    // The run's own arrays after its head; its states are the shared copy.
    size_t characterBytes = sizeof(TextRunCharacter) * size_t(run->characterCount + 1);
    size_t glyphBytes = sizeof(TextRunGlyph) * size_t(run->glyphCount + 1);
    size_t directionBytes = sizeof(float) * size_t(run->segmentCount > 0 ? run->segmentCount : 0);
    auto size = int32_t(sizeof(TextRun) + characterBytes + glyphBytes + directionBytes);
    // The existing block is reused when the new size matches, which avoids reallocating on every
    // layout of the same text.
    if (size != cachedRunSize || cachedRun == nullptr)
    {
        if (cachedRun != nullptr) ReleaseStructureBlock(cachedRun, size_t(cachedRunSize));
        cachedRun = static_cast<TextRun *>(AllocateStructureBlock(size_t(size)));
        cachedRunSize = size;
    }
    // The head is copied first, and then every array pointer is aimed into this node's own block,
    // so the cached run no longer points into the layout's buffers.
    char *cursor = reinterpret_cast<char *>(cachedRun) + sizeof(TextRun);
    *cachedRun = *run;
    cachedRun->characters = reinterpret_cast<TextRunCharacter *>(cursor);
    std::memcpy(cursor, run->characters, characterBytes);
    cursor += characterBytes;
    cachedRun->glyphs = reinterpret_cast<TextRunGlyph *>(cursor);
    std::memcpy(cursor, run->glyphs, glyphBytes);
    cursor += glyphBytes;
    cachedRun->segmentDirections = reinterpret_cast<float *>(cursor);
    if (directionBytes != 0) std::memcpy(cursor, run->segmentDirections, directionBytes);
    // Only read through the run, never written.
    cachedRun->states = const_cast<TextLayoutState *>(SharedRunStates::Hold(run->states, run->stateCount));
    ListGlyphs(design);
}

// Both bounds are clamped as byte offsets, with end never before begin. A begin of 5 and an end of
// 2 therefore keep nothing. Sanitizing again turns a cut UTF-8 sequence into U+FFFD.
void SymbolRunNode::KeepRunTextRange(int32_t begin, int32_t end)
{
    int32_t length = text.GetLength();
    begin = begin < 0 ? 0 : (begin > length ? length : begin);
    end = end < begin ? begin : (end > length ? length : end);
    ClipboardText kept;
    SanitizeUtf8Text(reinterpret_cast<const uint8_t *>(text.GetText()) + begin, size_t(end - begin),
                     size_t(end - begin) * 3, &kept);
    text = TextString(kept.c_str(), int32_t(kept.size()));
}

// An empty run returns 0 without asking for a cluster length.
int32_t SymbolRunNode::GetFirstStepIndex() const
{
    if (text.IsEmpty()) return 0;
    return GetNextClusterLength(text, text.GetLength());
}

int32_t SymbolRunNode::GetEndIndex() const
{
    return text.GetLength();
}

// Takes the end offset of the last laid-out character, capped at the current text length. It
// returns 0 when there is no run or no characters.
int32_t SymbolRunNode::GetLaidOutEnd() const
{
    if (cachedRun == nullptr || cachedRun->characterCount <= 0) return 0;
    const TextRunCharacter &last = cachedRun->characters[cachedRun->characterCount - 1];
    int32_t end = last.textOffset + last.byteLength;
    return end < text.GetLength() ? end : text.GetLength();
}

// A glyph whose slot has no font keeps its starting advance of 1, so it never counts as
// zero-advance.
bool SymbolRunNode::IsZeroAdvanceGlyph(const Design *design, int32_t i) const
{
    const uint8_t slot = GetGlyphSlots()[i];
    const Font *font = slot < DocumentFontSet::kSlotCount ? design->fonts.slots[slot] : nullptr;
    float advance = 1.0F;
    if (font != nullptr) (void)font->GetGlyphBounds(GetGlyphIndexes()[i], glyphRequest.optionFlags, &advance);
    return advance == 0.0F;
}

// The box and advance are reset before any early return. The search for the last glyph stops at
// index 0, and the call fails when the slot is out of range or its font is null.
bool SymbolRunNode::GetEdgeGlyph(const Design *design, bool last, const Font **font, uint32_t *glyph,
                                 GlyphBounds *box, float *advance) const
{
    *box = GlyphBounds();
    *advance = 0.0F;
    if (glyphCount <= 0) return false;
    int32_t i = last ? glyphCount - 1 : 0;
    // The last letter's glyph, not the marks placed on it (they take no advance).
    while (last && i > 0 && IsZeroAdvanceGlyph(design, i)) --i;
    if (GetGlyphSlots()[i] >= DocumentFontSet::kSlotCount) return false;
    const Font *f = design->fonts.slots[GetGlyphSlots()[i]];
    if (f == nullptr) return false;
    *font = f;
    *glyph = GetGlyphIndexes()[i];
    *box = f->GetGlyphBounds(*glyph, glyphRequest.optionFlags, advance);
    return true;
}

// x is relative to the node, so the left spacing and inset are removed first. A miss maps to 0
// left of the start and to the laid-out end otherwise, and a negative hit offset gives 0.
int32_t SymbolRunNode::GetCharIndexAtX(const Design *design, float x) const
{
    if (cachedRun == nullptr) return 0;
    float local = x - leftSpacing - leftInset;
    HitTestResult hit = {};
    if (!HitTestRun(cachedRun, nullptr, DocumentFontSet::kSlotCount, design->fonts.textFonts, local, &hit))
        return local <= 0.0F ? 0 : GetLaidOutEnd();
    int32_t end = GetLaidOutEnd();
    if (hit.textOffset < 0) return 0;
    return FindOffsetOverSpaces(design, x, hit.glyphIndex, hit.textOffset < end ? hit.textOffset : end);
}

// This applies when the hit glyph follows placeholder glyphs. If glyphs 3 and 4 are placeholders
// and the hit is glyph 5, the candidate offsets are before glyph 3, before glyph 4, and after
// glyph 4. A space caret is chosen only when x lies left of that last caret and is closer to it
// than the other candidates; otherwise found is kept.
int32_t SymbolRunNode::FindOffsetOverSpaces(const Design *design, float x, int32_t glyph, int32_t found) const
{
    if (glyph <= 0 || glyph > cachedRun->glyphCount) return found;
    int32_t first = glyph;
    while (first > 0 && IsPlaceholderGlyph(cachedRun->glyphs[first - 1].glyphWord)) --first;
    if (first == glyph) return found;
    // The carets before each space and after the last.
    const int32_t spaces = glyph - first;
    auto *offsets = static_cast<int32_t *>(MemoryAllocate(sizeof(int32_t) * size_t(spaces + 1)));
    auto *xs = static_cast<float *>(MemoryAllocate(sizeof(float) * size_t(spaces + 1)));
    for (int32_t k = 0; k < spaces; ++k)
        offsets[k] = cachedRun->characters[cachedRun->glyphs[first + k].characterIndex].textOffset;
    const TextRunCharacter &last = cachedRun->characters[cachedRun->glyphs[glyph - 1].characterIndex];
    offsets[spaces] = last.textOffset + last.byteLength;
    int32_t nearest = spaces;
    if (GetCaretPositions(design, spaces + 1, offsets, xs) && x < xs[spaces])
    {
        for (int32_t k = 0; k < spaces; ++k)
        {
            if (std::fabs(x - xs[k]) < std::fabs(x - xs[nearest])) nearest = k;
        }
    }
    const int32_t offset = nearest < spaces ? offsets[nearest] : found;
    MemoryRelease(xs);
    MemoryRelease(offsets);
    return offset;
}

// Each offset is clamped to [0, laid-out end] before lookup, and the x results are shifted by the
// same origin that GetCharIndexAtX removes. It returns false without a run, without characters, or
// when count is not positive.
bool SymbolRunNode::GetCaretPositions(const Design *design, int32_t count, const int32_t *offsets, float *xs) const
{
    if (cachedRun == nullptr || cachedRun->characterCount <= 0 || count <= 0) return false;
    int32_t end = GetLaidOutEnd();
    auto *clamped = static_cast<int32_t *>(MemoryAllocate(sizeof(int32_t) * size_t(count)));
    auto *placements = static_cast<CaretPlacement *>(MemoryAllocate(sizeof(CaretPlacement) * size_t(count)));
    for (int32_t i = 0; i < count; ++i) clamped[i] = offsets[i] < 0 ? 0 : (offsets[i] > end ? end : offsets[i]);
    GetRunCaretPositions(cachedRun, nullptr, DocumentFontSet::kSlotCount, design->fonts.textFonts, count, clamped,
                         placements);
    float origin = leftSpacing + leftInset;
    for (int32_t i = 0; i < count; ++i) xs[i] = origin + placements[i].x;
    MemoryRelease(placements);
    MemoryRelease(clamped);
    return true;
}

// Each code point is re-encoded as mapped to the new style. A decode size of zero or less still
// advances by one byte, so the loop always ends. Setting the same style changes nothing.
void SymbolRunNode::SetStyle(uint32_t newStyle)
{
    if (newStyle == style) return;
    TextString mapped;
    const char *bytes = text;
    int32_t length = text.GetLength();
    for (int32_t i = 0; i < length;)
    {
        uint32_t codePoint = 0;
        int32_t size = DecodeUtf8(bytes + i, &codePoint);
        if (size <= 0) size = 1;
        char encoded[4];
        int32_t encodedSize = EncodeUtf8(encoded, MapCodePointToStyle(this, codePoint, newStyle));
        mapped.AppendTextMax(encoded, encodedSize);
        i += size;
    }
    text = mapped;
    style = newStyle;
}

// Glyphs with an out-of-range slot or no font are skipped. The four colour bytes form a word with
// c[0] as the low byte. The y position is subtracted from the absolute y, and only the matrix
// diagonal is passed as the scale. The base call then adds the items of the subnodes.
void SymbolRunNode::BuildExportItems(const Design *design, DisplayList *list) const
{
    const uint8_t *glyphSlots = GetGlyphSlots();
    const uint32_t *glyphIndexes = GetGlyphIndexes();
    const float *glyphPositions = GetGlyphPositions();
    const Matrix2D *glyphTransforms = GetGlyphTransforms();
    const uint8_t *glyphColors = GetGlyphColors();
    for (int32_t i = 0; i < glyphCount; ++i)
    {
        if (glyphSlots[i] >= DocumentFontSet::kSlotCount) continue;
        const Font *font = design->fonts.slots[glyphSlots[i]];
        if (font == nullptr) continue;
        const uint8_t *c = glyphColors + 4 * i;
        uint32_t color = c[0] | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24;
        Point2D at(absolutePosition.x + glyphPositions[2 * i], absolutePosition.y - glyphPositions[2 * i + 1]);
        const Matrix2D &m = glyphTransforms[i];
        BuildGlyphExportItems(font, glyphRequest, glyphIndexes[i], false, at, Vector2D(m(0, 0), m(1, 1)), color, list);
        ExportItemBatches::Offer(list);
    }
    DocumentNode::BuildExportItems(design, list);
}

// Meshes are built only with a renderer, at least one glyph, and when FrameWindow::Reaches holds.
// The active gathering is tried first, and the node appends its own GlyphMeshItem when there is no
// gathering or Add returns false.
void SymbolRunNode::BuildMeshItems(const Design *design, DisplayList *list) const
{
    Renderer *renderer = GetRenderer();
    GlyphMeshGathering *gathering = GlyphMeshGathering::GetActive();
    if (renderer != nullptr && glyphCount > 0 && FrameWindow::Reaches(this, design))
    {
        int32_t vertexCounts[DocumentFontSet::kSlotCount];
        int32_t triangleCounts[DocumentFontSet::kSlotCount];
        GetMeshCounts(vertexCounts, triangleCounts);
        if (gathering == nullptr ||
            !gathering->Add(glyphRequest, absolutePosition, glyphCount, vertexCounts, GetGlyphSlots(), GetGlyphIndexes(),
                            GetGlyphPositions(), GetGlyphTransforms(), GetGlyphColors()))
        {
            list->Append(new GlyphMeshItem(*renderer, &design->fonts, glyphRequest, absolutePosition, glyphCount,
                                           vertexCounts, triangleCounts, GetGlyphSlots(), GetGlyphIndexes(),
                                           GetGlyphPositions(), GetGlyphTransforms(), GetGlyphColors()));
        }
    }
    DocumentNode::BuildMeshItems(design, list);
}

}  // namespace oq
