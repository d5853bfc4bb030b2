#pragma once

#include "kettric/KettricLiterals.h"

#include <cstdint>

namespace oq {

class DocumentNode;
class GroupNode;
class KettricDocument;
class KettricStructure;
class MathNode;
class TextString;
struct MathWriterState;
struct TextBuffer;

// A sign and its LaTeX command.
struct OperatorCommand
{
    uint32_t codePoint;
    const char *command;
};

// What iterations and integrals share around their operator: the code point's data line, the body's
// row-end flag, the variant step and the LaTeX and MathML forms (operator, optional limits, body
// after them).

// Whether a subnode is the operator's code point list (u32 data).
bool IsOperatorCodePointList(const KettricStructure *structure);
// Takes the one-value u32 list among the node's subnodes as the code point and destroys every such list:
// kResultExtraSubstructure for a second list, kResultInvalidDataFormat for another element count. The code
// point then becomes U+FFFD when 0 or no Unicode scalar value.
[[nodiscard]] KettricResult TakeOperatorCodePoint(KettricStructure *node, uint32_t *codePoint);
// The container form with the code point's data line first unless it is the kind's default.
void WriteOperatorKettric(const DocumentNode &node, KettricDocument *document, TextBuffer *buffer,
                          const char *identifier, uint32_t codePoint, uint32_t defaultCodePoint);

// The body takes no row-end space when a spacing neighbour other than a row begin follows the node;
// otherwise it takes the enclosing group's flag. A lone function name in it keeps its space to a
// neighbour that follows (not a space).
void SetOperatorBodyRowEnd(const MathNode *node, GroupNode *body);

// Whether the body holds one function name, with or without its post-scripts, and nothing else (no
// marks on it).
bool IsLoneFunctionName(const GroupNode *body);

// (small, inline): (false, false) -> (false, true) -> (true, true) -> (true, false) -> (false, false).
// Returns the previous inline flag.
bool StepOperatorVariant(bool *small, bool *inlineLimits);

// The command of an operator sign after "\": its name from the table, else the character escaped and
// made an operator ("mathop{\unicode{x2232}}", which MathJax draws and the reader reads back as the
// sign), written into the text.
struct OperatorCommandText
{
    char text[32];
};
const char *FindOperatorCommand(const OperatorCommand *first, const OperatorCommand *last, uint32_t codePoint,
                                OperatorCommandText *text);

// The display-style switch the sign's size needs, "\" and the command, "\limits" or "\nolimits" where
// the limits do not stand as that style places them, the limits as "_{}" and "^{}" and the body in braces.
void WriteOperatorLatex(const char *command, bool small, bool inlineLimits, const GroupNode *lower,
                        const GroupNode *upper, const GroupNode *body, MathWriterState *state, TextString *output);
// An integral: TeX sets an integral's limits beside its sign in every style, so a sign of full size
// switches no style for limits beside it (a switch would set the rest of the formula in that style);
// limits above and below write "\limits" (after "\displaystyle" outside display style), a small
// sign "\textstyle" (in display style). Limits beside a sign whose reader default is above and below
// (inlineByDefault off: the single integral) write "\nolimits"; without limits a placement is written
// only where it differs from the reader's default.
void WriteIntegralLatex(const char *command, bool small, bool inlineLimits, bool inlineByDefault,
                        const GroupNode *lower, const GroupNode *upper, const GroupNode *body, MathWriterState *state,
                        TextString *output);
// <munderover> with the style switch, the <mo> of the code point or of the sign's text when given (largeop
// where the size differs from the style's), the limits or empty rows; then the body in the style on entry.
void WriteOperatorMathML(uint32_t codePoint, bool small, bool inlineLimits, const GroupNode *lower,
                         const GroupNode *upper, const GroupNode *body, MathWriterState *state, TextString *output,
                         const char *signText = nullptr);

}  // namespace oq
