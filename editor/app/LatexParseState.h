#pragma once

#include "base/Array.h"
#include "editor/app/LatexLexing.h"
#include "editor/app/LatexPosition.h"

#include <cstdint>

namespace oq {

// What the LaTeX reader knows while it reads one group or argument.
struct LatexParseState
{
    uint32_t role = 0;             // role of typed characters; 0: by character class
    uint32_t style = 0;            // style of typed characters; 0: the editor's default
    bool boldMath = false;         // bold math (\boldsymbol, \bm, \boldmath): every style takes its bold form
    bool textStyle = false;        // \textstyle: small fractions and operators, function limits as scripts
    uint8_t scriptStyle = 0;       // TeX's style: 0 display or text (textStyle tells), 1 script, 2 scriptscript
    uint8_t slotLevel = 0;         // the editor's size where the text goes: 0 full, 1 script, 2 scriptscript
    uint8_t groupStyle = 0;        // the text style (bit 0) and script style (above) where the group began,
                                   // which an infix fraction in it is set in
    bool newScript = false;        // after a braced group: the next script is a new script node
    bool emptyBase = false;        // right after an empty braced group: a script is a pre-script of what follows
    bool optionalArgument = false; // reads a [..] argument: "]" ends it outside brackets
    bool rowBreaks = false;        // "\\" breaks rows
    bool textArgument = false;     // inside \text{}: "$...$" and "\(...\)" are math in the edit mode around the text
    bool inlineMath = false;       // math of "$...$" or "\(...\)" inside \text{}: its closing ends it
    bool withinInlineMath = false; // an argument or body inside that math: the closing ends it and is left to the math
    uint8_t inlineMathKind = 0;    // the kind of the pair (kLatexTextMathDelimiters) that math opened with
    uint32_t mathMode = 0;         // inside \text{}: the edit mode around it
    uint32_t textMathStyle = 0;    // inside \text{}: the style of its math ("$...$"), bold after \boldmath
    uint8_t pendingLeaves = 0;     // structures the caret leaves when the group ends
    uint8_t delimiterPrefix = 0;   // 0 none, else its kLatex..Prefix; taken by the next character
    uint8_t environment = 0;       // 0 none, 1 matrix kind, 2 aligned rows, 3 cases, 4 any other name
    uint8_t fenceLetter = 0;       // matrix kind: 'm' no fence, else the environment's first letter
    uint8_t matrixRow = 0;
    uint8_t matrixColumn = 0;
    uint8_t environmentLeaves = 0; // structures the environment opened, left by its \end
    uint8_t alignColumn = 0;       // aligned rows: 0 in an even (flush-right) column, 1 in an odd one
    uint32_t rowAlignment = 0;     // aligned rows that are one flush-left or flush-right column: no marks
    bool displayCells = false;     // aligned rows: every cell starts in display style, as amsmath's do
    bool markBareRows = false;     // aligned rows with marks: a row without "&" ends with one (flush right)
    bool rowSeparated = false;     // the row has an "&", or needs no mark of its own (spanned, done)
    LatexPosition rowStart;        // where the current aligned row began
    const char *spanWidth = nullptr;  // the name of a spanned row's width stand-in (\hphantom), passed over
    const char *spanTab = nullptr;    // the "&" that ends a spanned row's first cell: no mark
    const char *spanRow = nullptr;    // the name of the current row's spanned box (\rlap): a row, no block
    const char *spanBlockBox = nullptr;  // a spanned block: the text after its environment's \end
    const char *spanBlockEnd = nullptr;  // and after its box and width stand-in
    uint8_t spanLead = 0;          // aligned rows of a spanned block: the empty columns opening each row
    uint8_t rowLead = 0;           // of which the current row has not passed yet
    const char *scriptPad = nullptr;  // the name of a pre-script number's pad (\phantom), passed over
    const char *environmentName = nullptr;  // the environment's name, as its \begin gave it
    const MathNode *phantomGroup = nullptr;  // the caret's group where a phantom's argument is read: rows
                                             // read there go into a block, which the phantom holds
    int32_t textDepth = 0;         // the caret node's tree depth where the text began: brackets above are the document's
    LatexPosition groupStart;      // the caret where the current group began
    LatexPosition bracedStart;     // where the last braced group read with this state began
    LatexPosition bracedEnd;       // and where it ended
    Array<int32_t, 1> prefixedBrackets;  // tree depths of the open brackets that \left (and sizes) opened
    Array<uint8_t, 1> prefixedTextStyles;  // the text style (bit 0) and script style (above) where each of them
                                           // opened: \right ends a TeX group
    Array<uint32_t, 1> pendingMarks;  // combining marks for the next typed character
    Array<uint32_t, 1> runMarks;      // marks pending before \text{}: decorations of its first character's run
};

// The size TeX sets a fraction's parts at (0 full, 1 script, 2 scriptscript) where the state is: kind 'd'
// \dfrac, 't' \tfrac and \tbinom, else \frac, \binom and the infix fractions.
uint8_t GetLatexFractionPartsLevel(const LatexParseState &state, char kind);
// Whether the fraction read is a small one: TeX sets its parts smaller than the slot the editor puts it in
// (nearest size where the editor cannot draw TeX's).
bool IsLatexFractionSmall(const LatexParseState &state, char kind);

// The text style (bit 0) and script style (above) of the state, as one byte.
uint8_t PackLatexStyle(const LatexParseState &state);

// A script, limit or label: TeX's next script style, the editor's next size.
void EnterLatexScriptSlot(LatexParseState *state);
// A fraction's parts (kind as GetLatexFractionPartsLevel takes it), whose holder read it small or not: TeX's
// style of the parts, the editor's size of them.
void EnterLatexFractionParts(const LatexParseState &holder, char kind, bool small, LatexParseState *parts);
// \boxed, \overbrace and \underbrace bodies: TeX's display style, read at full size, as they are written.
void EnterLatexDisplaySlot(LatexParseState *state);

// Gives the child the parent's role, style, text style, script style, slot level, new-script flag, text-argument flag, math mode, text
// depth and phantom group, and whether (and by which closing) the math in text it stands in ends; everything else of the child
// stays as a new state has it.
void InheritLatexState(const LatexParseState &parent, LatexParseState *child);

// Whether the closing of the math in text that the state stands in stands at the text.
bool EndsLatexTextMath(const char *at, const LatexParseState &state);
// The kind of the closing (kLatexTextMathDelimiters) that ends the math in text the state stands in; 0 outside.
uint8_t GetLatexTextMathClosing(const LatexParseState &state);

}  // namespace oq
