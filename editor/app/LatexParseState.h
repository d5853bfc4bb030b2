#pragma once

#include "base/Array.h"
#include "editor/app/LatexPosition.h"

#include <cstdint>

namespace oq {

// What the LaTeX reader knows while it reads one group or argument.
struct LatexParseState
{
    uint32_t role = 0;             // role of typed characters; 0: by character class
    uint32_t style = 0;            // style of typed characters; 0: the editor's default
    bool textStyle = false;        // \textstyle: small fractions and operators, function limits as scripts
    bool newScript = false;        // after a braced group: the next script is a new script node
    bool optionalArgument = false; // reads a [..] argument: "]" ends it outside brackets
    bool rowBreaks = false;        // "\\" breaks rows
    bool textArgument = false;     // inside \text{}: "$...$" is math in the edit mode around the text
    bool inlineMath = false;       // math of "$...$" inside \text{}: "$" ends it
    uint32_t mathMode = 0;         // inside \text{}: the edit mode around it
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
    const char *environmentName = nullptr;  // the environment's name, as its \begin gave it
    int32_t textDepth = 0;         // the caret node's tree depth where the text began: brackets above are the document's
    LatexPosition groupStart;      // the caret where the current group began
    LatexPosition bracedStart;     // where the last braced group read with this state began
    LatexPosition bracedEnd;       // and where it ended
    Array<int32_t, 1> prefixedBrackets;  // tree depths of the open brackets that \left (and sizes) opened
    Array<uint8_t, 1> prefixedTextStyles;  // the text style where each of them opened: \right ends a TeX group
    Array<uint32_t, 1> pendingMarks;  // combining marks for the next typed character
    Array<uint32_t, 1> runMarks;      // marks pending before \text{}: decorations of its first character's run
};

// Gives the child the parent's role, style, text style, new-script flag, text-argument flag, math mode and text
// depth; everything else of the child stays as a new state has it.
void InheritLatexState(const LatexParseState &parent, LatexParseState *child);

}  // namespace oq
