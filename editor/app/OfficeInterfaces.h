#pragma once

// The automation objects of the two containers the equation object knows beyond plain embedding
// (a Word document, a PowerPoint presentation) and Word's Office Math objects: only the members the
// object reads and calls. Every call answers a result and may fail; a failed call leaves its
// outputs untouched. Objects handed out carry a reference the caller releases.
//
// | ours                                        | the container's member                         |
// |---------------------------------------------|------------------------------------------------|
// | WordDocument::GetSelection                  | Document.ActiveWindow.Selection                |
// | WordDocument::GetStoryCount, GetStory       | Document.StoryRanges (Count, Item)             |
// | WordSelection::GetStart, GetEnd             | Selection.Start, End                           |
// | WordSelection::GetStoryNumber               | Selection.StoryType                            |
// | WordSelection::GetFontSize                  | Selection.Font.Size                            |
// | WordSelection::InsertText                   | Selection.TypeText                             |
// | WordSelection::GetRange                     | Selection.Range                                |
// | WordSelection/WordRange inline shapes       | InlineShapes (Count, Item)                     |
// | WordRange::GetStartOfUnit                   | the Start of Range.Duplicate after StartOf(unit)|
// | WordRange::GetStoryRange                    | Range.Duplicate after SetRange(start, end)     |
// | WordRange::GetOfficeMathCount, GetOfficeMath| Range.OMaths (Count, Item)                     |
// | WordRange::GetText, GetFontSize             | Range.Text, Range.Font.Size                    |
// | WordRange::SetVerticalPosition              | Range.Font.Position                            |
// | WordInlineShape/PowerPointShape::GetType    | InlineShape.Type, Shape.Type                   |
// | GetProgId, GetAutomationObject              | OLEFormat.ProgID, OLEFormat.Object             |
// | SetAlternativeText                          | AlternativeText                                |
// | PowerPointPresentation windows and slides   | Presentation.Windows, Presentation.Slides      |
// | PowerPointPresentation::GetSelectionText    | Application.ActiveWindow.Selection.TextRange   |
// | PowerPointWindow::GetViewType               | DocumentWindow.ViewType                        |
// | PowerPointWindow::GetSelectionType          | DocumentWindow.Selection.Type                  |
// | PowerPointWindow selected shapes            | Selection.ShapeRange (Count, Item)             |
// | PowerPointShape::GetText                    | Shape.TextFrame.TextRange                      |
// | PowerPointText::GetFontSize                 | TextRange.Font.Size                            |
// | OfficeMath                                  | OMath (Type, Functions)                        |
// | OfficeMathFunction                          | OMathFunction with its per-type object         |

#include "editor/app/EmbeddingLayer.h"

#include <cstdint>
#include <string>

namespace oq {

// The class identifiers a container's own object reports, and the interfaces asked of it.
inline constexpr Guid kWordDocumentClass{
    0xF4754C9B, 0x64F5, 0x4B40, {0x8A, 0xF4, 0x67, 0x97, 0x32, 0xAC, 0x06, 0x07}};
inline constexpr Guid kWordDocumentInterface{
    0x0002096B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr Guid kPowerPointPresentationClass{
    0xCF4F55F4, 0x8F87, 0x4D47, {0x80, 0xBB, 0x58, 0x08, 0x16, 0x4B, 0xB3, 0xF8}};
inline constexpr Guid kPowerPointPresentationInterface{
    0x9149349D, 0x5A91, 0x11CF, {0x87, 0x00, 0x00, 0xAA, 0x00, 0x60, 0x26, 0x3B}};

// Office Math function types, as Word numbers them.
inline constexpr int32_t kMathAccent = 1;
inline constexpr int32_t kMathBar = 2;
inline constexpr int32_t kMathBox = 3;
inline constexpr int32_t kMathBorderBox = 4;
inline constexpr int32_t kMathDelimiter = 5;
inline constexpr int32_t kMathEquationArray = 6;
inline constexpr int32_t kMathFraction = 7;
inline constexpr int32_t kMathFunction = 8;
inline constexpr int32_t kMathGroupCharacter = 9;
inline constexpr int32_t kMathLowerLimit = 10;
inline constexpr int32_t kMathUpperLimit = 11;
inline constexpr int32_t kMathMatrix = 12;
inline constexpr int32_t kMathNary = 13;
inline constexpr int32_t kMathPhantom = 14;
inline constexpr int32_t kMathPreScripts = 15;
inline constexpr int32_t kMathRadical = 16;
inline constexpr int32_t kMathSubscript = 17;
inline constexpr int32_t kMathSubSuperscript = 18;
inline constexpr int32_t kMathSuperscript = 19;
inline constexpr int32_t kMathText = 20;
inline constexpr int32_t kMathNormalText = 21;
inline constexpr int32_t kMathLiteralText = 22;

// The members of a function's per-type object, by name. Arguments (one OMath each):
inline constexpr uint32_t kMathArgumentBase = 'e   ';         // E
inline constexpr uint32_t kMathArgumentNumerator = 'num ';    // Frac.Num
inline constexpr uint32_t kMathArgumentDenominator = 'den ';  // Frac.Den
inline constexpr uint32_t kMathArgumentSub = 'sub ';          // Sub of scripts and n-aries
inline constexpr uint32_t kMathArgumentSup = 'sup ';          // Sup
inline constexpr uint32_t kMathArgumentLimit = 'lim ';        // LimLow.Lim, LimUpp.Lim
inline constexpr uint32_t kMathArgumentDegree = 'deg ';       // Rad.Deg
inline constexpr uint32_t kMathArgumentName = 'fnam';         // Func.FName
// Flags:
inline constexpr uint32_t kMathFlagBarTop = 'btop';        // Bar.BarTop
inline constexpr uint32_t kMathFlagCharTop = 'ctop';       // GroupChar.CharTop
inline constexpr uint32_t kMathFlagHideDegree = 'hdeg';    // Rad.HideDeg
inline constexpr uint32_t kMathFlagNoLeftChar = 'nolc';    // Delim.NoLeftChar
inline constexpr uint32_t kMathFlagNoRightChar = 'norc';   // Delim.NoRightChar
inline constexpr uint32_t kMathFlagHideSub = 'hsub';       // Nary.HideSub
inline constexpr uint32_t kMathFlagHideSup = 'hsup';       // Nary.HideSup
inline constexpr uint32_t kMathFlagSubSupLimits = 'sslm';  // Nary.SubSupLim
inline constexpr uint32_t kMathFlagGrow = 'grow';          // Nary.Grow
inline constexpr uint32_t kMathFlagStrikeH = 'strh';       // BorderBox.StrikeH
inline constexpr uint32_t kMathFlagStrikeV = 'strv';       // BorderBox.StrikeV
inline constexpr uint32_t kMathFlagStrikeBltr = 'bltr';    // BorderBox.StrikeBLTR
inline constexpr uint32_t kMathFlagStrikeTlbr = 'tlbr';    // BorderBox.StrikeTLBR
inline constexpr uint32_t kMathFlagHideTop = 'htop';       // BorderBox.HideTop
inline constexpr uint32_t kMathFlagHideBottom = 'hbot';    // BorderBox.HideBot
inline constexpr uint32_t kMathFlagHideRight = 'hrgt';     // BorderBox.HideRight
inline constexpr uint32_t kMathFlagHideLeft = 'hlft';      // BorderBox.HideLeft
// Characters (one UTF-16 unit each):
inline constexpr uint32_t kMathCharacter = 'char';           // Acc.Char, GroupChar.Char, Nary.Char
inline constexpr uint32_t kMathBeginCharacter = 'begc';      // Delim.BegChar
inline constexpr uint32_t kMathEndCharacter = 'endc';        // Delim.EndChar
inline constexpr uint32_t kMathSeparatorCharacter = 'sepc';  // Delim.SepChar
// Numbers:
inline constexpr uint32_t kMathFractionType = 'ftyp';  // Frac.Type: 0 bar, 1 no bar, 2 skewed, 3 linear
inline constexpr uint32_t kMathShape = 'shap';         // Delim.Shape
inline constexpr uint32_t kMathRowCount = 'rows';      // Mat.Rows.Count
inline constexpr uint32_t kMathColumnCount = 'cols';   // Mat.Cols.Count

class OfficeMath;

// One function of an Office Math zone or argument (OMathFunction) with its per-type object (Acc,
// Bar, Box, BorderBox, Delim, EqArray, Frac, Func, GroupChar, LimLow, LimUpp, Mat, Nary, ScrPre,
// Rad, ScrSub, ScrSubSup, ScrSup), whose members are asked by name.
class OfficeMathFunction : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetType(int32_t *type) = 0;
    // Range.Text.
    [[nodiscard]] virtual ComResult GetRangeText(std::u16string *text) = 0;
    [[nodiscard]] virtual ComResult GetArgument(uint32_t name, OfficeMath **argument) = 0;
    [[nodiscard]] virtual ComResult GetFlag(uint32_t name, bool *value) = 0;
    [[nodiscard]] virtual ComResult GetCharacter(uint32_t name, char16_t *value) = 0;
    [[nodiscard]] virtual ComResult GetNumber(uint32_t name, int32_t *value) = 0;
    // The argument list of a delimiter or an equation array (Args: Count, Item(j), 1-based).
    [[nodiscard]] virtual ComResult GetArgumentCount(int32_t *count) = 0;
    [[nodiscard]] virtual ComResult GetArgumentItem(int32_t index, OfficeMath **argument) = 0;
    // A matrix column's alignment (Mat.Cols(k).Align: 0 centre, 1 left, 2 right) and a cell
    // (Mat.Cell(row, column)), both 1-based.
    [[nodiscard]] virtual ComResult GetColumnAlignment(int32_t column, int32_t *alignment) = 0;
    [[nodiscard]] virtual ComResult GetCell(int32_t row, int32_t column, OfficeMath **cell) = 0;
};

// An Office Math zone or argument (OMath): its type (1 inline, 0 display) and its functions
// (Functions: Count, Item(i), 1-based).
class OfficeMath : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetType(int32_t *type) = 0;
    [[nodiscard]] virtual ComResult GetFunctionCount(int32_t *count) = 0;
    [[nodiscard]] virtual ComResult GetFunction(int32_t index, OfficeMathFunction **function) = 0;
};

class WordInlineShape;

// A range of a Word document.
class WordRange : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetOfficeMathCount(int32_t *count) = 0;
    [[nodiscard]] virtual ComResult GetOfficeMath(int32_t index, OfficeMath **zone) = 0;
    [[nodiscard]] virtual ComResult GetInlineShapeCount(int32_t *count) = 0;
    [[nodiscard]] virtual ComResult GetInlineShape(int32_t index, WordInlineShape **shape) = 0;
    [[nodiscard]] virtual ComResult GetText(std::u16string *text) = 0;
    [[nodiscard]] virtual ComResult GetFontSize(float *points) = 0;
    [[nodiscard]] virtual ComResult SetVerticalPosition(float points) = 0;
    // The start of the enclosing unit of the given number that holds the range's start.
    [[nodiscard]] virtual ComResult GetStartOfUnit(int32_t unit, int32_t *start) = 0;
    // The range from start to end (positions of this range's story) of the story that holds this
    // range: the main text, a footnote, a header, a text box.
    [[nodiscard]] virtual ComResult GetStoryRange(int32_t start, int32_t end, WordRange **range) = 0;
};

// The selection of a Word document's active window.
class WordSelection : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetStart(int32_t *start) = 0;
    [[nodiscard]] virtual ComResult GetEnd(int32_t *end) = 0;
    [[nodiscard]] virtual ComResult GetStoryNumber(int32_t *story) = 0;
    [[nodiscard]] virtual ComResult GetFontSize(float *points) = 0;
    [[nodiscard]] virtual ComResult InsertText(const std::u16string &text) = 0;
    // The selection's range, in the story that holds the selection.
    [[nodiscard]] virtual ComResult GetRange(WordRange **range) = 0;
    [[nodiscard]] virtual ComResult GetInlineShapeCount(int32_t *count) = 0;
    [[nodiscard]] virtual ComResult GetInlineShape(int32_t index, WordInlineShape **shape) = 0;
};

// A Word document (the interface asked of a Word container).
class WordDocument : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetSelection(WordSelection **selection) = 0;
    [[nodiscard]] virtual ComResult GetStoryCount(int32_t *count) = 0;
    // The story of the number (1-based), as its range.
    [[nodiscard]] virtual ComResult GetStory(int32_t number, WordRange **story) = 0;
};

// What Word's and PowerPoint's shapes share: the type, the OLE format's ProgID and automation
// object, and the alternative text.
class ContainerShape : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetType(int32_t *type) = 0;
    [[nodiscard]] virtual ComResult GetProgId(std::u16string *progId) = 0;
    [[nodiscard]] virtual ComResult GetAutomationObject(OleUnknown **object) = 0;
    [[nodiscard]] virtual ComResult SetAlternativeText(const std::u16string &text) = 0;
};

// A shape in Word's text flow.
class WordInlineShape : public ContainerShape
{
public:
    [[nodiscard]] virtual ComResult GetRange(WordRange **range) = 0;
};

// Text of a PowerPoint slide or selection.
class PowerPointText : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetFontSize(float *points) = 0;
};

// A shape on a PowerPoint slide.
class PowerPointShape : public ContainerShape
{
public:
    [[nodiscard]] virtual ComResult GetText(PowerPointText **text) = 0;
};

// A document window of a presentation.
class PowerPointWindow : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetViewType(int32_t *viewType) = 0;
    [[nodiscard]] virtual ComResult GetSelectionType(int32_t *selectionType) = 0;
    [[nodiscard]] virtual ComResult GetSelectedShapeCount(int32_t *count) = 0;
    [[nodiscard]] virtual ComResult GetSelectedShape(int32_t index, PowerPointShape **shape) = 0;
};

// A slide of a presentation.
class PowerPointSlide : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetShapeCount(int32_t *count) = 0;
    [[nodiscard]] virtual ComResult GetShape(int32_t index, PowerPointShape **shape) = 0;
};

// A PowerPoint presentation (the interface asked of a PowerPoint container).
class PowerPointPresentation : public OleUnknown
{
public:
    [[nodiscard]] virtual ComResult GetWindowCount(int32_t *count) = 0;
    [[nodiscard]] virtual ComResult GetWindow(int32_t index, PowerPointWindow **window) = 0;
    [[nodiscard]] virtual ComResult GetSlideCount(int32_t *count) = 0;
    [[nodiscard]] virtual ComResult GetSlide(int32_t index, PowerPointSlide **slide) = 0;
    [[nodiscard]] virtual ComResult GetSelectionText(PowerPointText **text) = 0;
};

}  // namespace oq
