#pragma once

#include "base/Array.h"
#include "editor/document/RunDecoration.h"
#include "editor/document/SingleGlyphNode.h"

#include <cstdint>

namespace oq {

class SymbolRunNode;

// An accent glyph ("Mk", kind 'mark') over or under ("un") the symbol run that owns it: it lays out
// its one glyph, bold over a bold run, and reports the glyph's ink box; the run places and writes it.
class MarkNode : public SingleGlyphNode, public RunDecoration
{
public:
    MarkNode();
    // Copies the colour properties, the code point and "un".
    MarkNode(const MarkNode &node);

    // "un" (bool).
    bool CheckProperty(KettricDocument *document, const TextString &identifier, KettricDataType *type,
                       void **storage) override;
    // One u32 data list only.
    bool CheckSubstructure(KettricDocument *document, KettricStructure *structure) override;
    // Takes the one value of the one u32 list as the code point and deletes the list:
    // kResultMissingSubstructure without a subnode, kResultExtraSubstructure with a second,
    // kResultInvalidDataFormat unless it holds exactly one value. A code point that is 0 or no Unicode scalar
    // value becomes U+FFFD.
    [[nodiscard]] KettricResult ResolveData(KettricDocument *document) override;
    DocumentNode *Clone() const override;
    bool WriteKettricProperties(TextBuffer *buffer) const override;
    void WriteKettric(KettricDocument *document, TextBuffer *buffer) const override;
    // Bold (style selector 2) when the owning run's style begins with 'b' and its "nb" is clear,
    // else upright; nothing outside a symbol run.
    void LayoutAfterChildren(const Design *design) override;
    // The glyph's ink box with its lower left corner at the origin; an empty box without a glyph.
    void Measure(const Design *design) override;

    bool IsUnderMark() const override { return under; }
    bool IsCircleEnclosure() const override { return false; }

    // The symbol run the mark stands in; null elsewhere.
    const SymbolRunNode *GetOwningRun() const;

    uint32_t codePoint = 0xFFFD;
    bool under = false;  // "un"
};

// A run's marks stack outwards in its subnode order: the first stands nearest the character, each later one
// over (or under) those before it; typing adds a mark outermost. Stored documents keep this order, and the
// layout, both writers and the LaTeX reader take it from these walks over the subnodes of kind 'mark'. Null
// past the last mark.
MathNode *GetInnermostMark(const MathNode *run);
MathNode *GetNextOuterMark(const MathNode *mark);
MathNode *GetOutermostMark(const MathNode *run);
MathNode *GetNextInnerMark(const MathNode *mark);
// The same order for marks waiting for their character: a mark read inside the arguments of those read
// before it (\dot{\hat{x}}: the hat) goes nearer the character, at the list's start; a full list takes none.
void AddMarkInsidePending(Array<uint32_t, 1> *marks, uint32_t mark, int32_t maxCount);

}  // namespace oq
