// The environments of the LaTeX reader: matrices and arrays grow while they are read, aligned
// rows and cases go into the caret's group (aligned rows beside other content into a block), any
// other environment keeps its cells in a matrix.
#include "editor/app/LatexCaret.h"
#include "editor/app/LatexClassifiers.h"
#include "editor/app/LatexLayoutCommands.h"
#include "editor/app/LatexParser.h"
#include "editor/app/LatexReaders.h"

#include "base/TextString.h"
#include "editor/document/BracketNode.h"
#include "editor/document/GroupNode.h"
#include "editor/editing/BackslashCommands.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/Editor.h"
#include "editor/structures/MatrixNode.h"

#include <cstring>
#include <initializer_list>

namespace oq {

namespace {

constexpr uint8_t kMatrixEnvironment = 1;
constexpr uint8_t kAlignedEnvironment = 2;
constexpr uint8_t kCasesEnvironment = 3;
constexpr uint8_t kOtherEnvironment = 4;
// A matrix grows to at most this many rows and columns.
constexpr int32_t kMaxMatrixCells = 32;

bool IsLatexDigit(char byte) { return byte >= '0' && byte <= '9'; }
bool IsLatexLetter(char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }

// The length of a TeX length at the text ("2pt", "-1.5em", "+.5ex"): 0 when there is none.
int32_t MeasureLatexLength(const char *text)
{
    int32_t at = 0;
    while (text[at] == ' ') ++at;
    if (text[at] == '-' || text[at] == '+') ++at;
    int32_t digits = 0;
    while (IsLatexDigit(text[at])) ++at, ++digits;
    if (text[at] == '.')
    {
        ++at;
        while (IsLatexDigit(text[at])) ++at, ++digits;
    }
    if (digits == 0 || !IsLatexLetter(text[at]) || !IsLatexLetter(text[at + 1])) return 0;
    at += 2;
    while (text[at] == ' ') ++at;
    return at;
}

// Passes over the tokens in turn, blanks and comments before each (a command name not followed by a
// letter); false, the cursor kept, when one is missing.
bool SkipLatexTokens(const char *&cursor, std::initializer_list<const char *> tokens)
{
    const char *at = cursor;
    for (const char *token : tokens)
    {
        SkipLatexBlanks(at, kLatexMathBlank);
        const size_t length = std::strlen(token);
        if (std::strncmp(at, token, length) != 0) return false;
        at += length;
        if (token[0] == '\\' && IsLatexLetter(*at)) return false;
    }
    cursor = at;
    return true;
}

// The start of the writer's box for a row without marks, after "\rlap": "{\hbox{$\displaystyle"
// (in a script slot its script style).
bool SkipLatexSpanBoxStart(const char *&cursor)
{
    return SkipLatexTokens(cursor, {"{", "\\hbox", "{", "$", "\\displaystyle"}) ||
           SkipLatexTokens(cursor, {"{", "\\hbox", "{", "$", "\\scriptstyle"}) ||
           SkipLatexTokens(cursor, {"{", "\\hbox", "{", "$", "\\scriptscriptstyle"});
}

// The fence of a matrix environment by its first letter; 0 for none.
void GetMatrixFence(uint8_t letter, uint32_t *left, uint32_t *right)
{
    static constexpr struct
    {
        uint8_t letter;
        uint32_t left, right;
    } kFences[] = {{'p', '(', ')'}, {'b', '[', ']'}, {'B', '{', '}'}, {'v', '|', '|'}, {'V', 0x2016, 0x2016}};
    *left = *right = 0;
    for (const auto &fence : kFences)
    {
        if (fence.letter == letter)
        {
            *left = fence.left;
            *right = fence.right;
        }
    }
}

// Spends the group's pending leaves: the structures an infix fraction opened end at "&", "\end".
void SpendPendingLeaves(Editor &editor, LatexParseState &state)
{
    int32_t count = state.pendingLeaves;
    state.pendingLeaves = 0;
    LeaveLatexStructures(editor, count);
}

// The "[..]" after \begin{..} of an environment that takes one, passed over: an array's and a
// starred matrix's (when a "]" closes it, so that an interval such as "[0,1)" is kept), and the
// position "[t]", "[b]" or "[c]" of aligned, gathered and alignedat, as amsmath takes them: the
// first row's baseline, the last's, or 0 (centred). Any other bracket there is the first cell's content.
uint32_t SkipEnvironmentOption(const char *&cursor, const char *name)
{
    const char *at = cursor;
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at != '[') return 0;
    const bool positioned = std::strcmp(name, "aligned") == 0 || std::strcmp(name, "gathered") == 0 ||
                            std::strcmp(name, "alignedat") == 0;
    if (positioned)
    {
        if ((at[1] != 't' && at[1] != 'b' && at[1] != 'c') || at[2] != ']') return 0;
        cursor = at + 3;
        return at[1] == 't' ? kBaselineFirst : at[1] == 'b' ? kBaselineLast : 0;
    }
    const bool optioned = std::strcmp(name, "array") == 0 || std::strstr(name, "matrix*") != nullptr;
    if (optioned && std::strchr(at, ']') != nullptr) SkipLatexOptionalArgument(cursor);
    return 0;
}

// One row of aligned rows as the scan sees it: its "&" at the row's own level and whether items
// stand before the first and after the last.
struct ScannedRow
{
    int32_t separators = 0;
    bool itemBefore = false;
    bool itemAfter = false;
};

// Whether the command sets words between aligned rows, a line of their own (amsmath, mathtools).
bool IsLatexInterText(const LatexName &name)
{
    return IsLatexName(name, "intertext") || IsLatexName(name, "shortintertext");
}

// Aligned rows that are one flush-left column ("&" first in every row, nothing else separated) or
// one flush-right column ("&" last in every row) are rows without marks: 'left' or 'rght'; 0
// otherwise. Scans to the environment's end without building anything, past a "}" that closes no
// "{"; rows without items or "&" do not count (the rows that count go to rowCount, the lines of
// words between rows too; whether an "&" stands at the rows' level to separated, whether words
// stand between rows to interText), and it takes two rows.
uint32_t ScanLatexRowAlignment(const char *at, int32_t *rowCount = nullptr, bool *separated = nullptr,
                               bool *interText = nullptr)
{
    if (separated != nullptr) *separated = false;
    int32_t braces = 0;
    int32_t environments = 0;
    int32_t rows = 0;
    int32_t textRows = 0;
    bool left = true;
    bool right = true;
    ScannedRow row;
    auto endRow = [&]() {
        if (row.separators == 0 && !row.itemBefore) return;
        ++rows;
        left = left && row.separators == 1 && !row.itemBefore;
        right = right && row.separators == 1 && !row.itemAfter;
        row = ScannedRow();
    };
    auto item = [&]() {
        if (row.separators == 0)
            row.itemBefore = true;
        else
            row.itemAfter = true;
    };
    for (bool open = true; open;)
    {
        SkipLatexBlanks(at, kLatexMathBlank);
        char byte = *at;
        if (byte == 0) break;
        ++at;
        if (byte == '&' && braces == 0 && environments == 0)
        {
            if (separated != nullptr) *separated = true;
            ++row.separators;
            row.itemAfter = false;
        }
        else if (byte == '}' && braces == 0)
        {
            continue;
        }
        else if (byte != '\\')
        {
            braces += byte == '{' ? 1 : byte == '}' ? -1 : 0;
            item();
        }
        else
        {
            LatexName name = ReadLatexCommandName(at);
            bool level = braces == 0 && environments == 0;
            if ((IsLatexName(name, "\\") || IsLatexName(name, "cr")) && level)
            {
                endRow();
                if (*at == '*') ++at;
                SkipLatexRowBreakLength(at);
            }
            else if (IsLatexName(name, "end") && environments == 0)
            {
                open = false;
            }
            else if (IsLatexInterText(name) && level)
            {
                endRow();
                ++textRows;
                ReadLatexBalancedText(at, nullptr);
            }
            else if (!SkipLatexLayoutCommand(name, at))
            {
                environments += IsLatexName(name, "begin") ? 1 : IsLatexName(name, "end") ? -1 : 0;
                item();
            }
        }
    }
    endRow();
    if (rowCount != nullptr) *rowCount = rows + textRows;
    if (interText != nullptr) *interText = textRows > 0;
    if (rows < 2) return 0;
    return left ? kAlignLeft : right ? kAlignRight : 0;
}

}  // namespace

// Rows without marks take the alignment the environment gives them: the group they go into gets it
// unless it already shows it. A slot group shows the default its structure gives it before layout,
// which the structure is asked for here (the document may not be laid out since the slot was made).
void AlignLatexCaretGroup(Editor &editor, uint32_t alignment)
{
    MathNode *group = GetLatexCaretGroup(editor);
    if (group == nullptr || group->GetKind() != kGroupKind) return;
    auto *rows = static_cast<GroupNode *>(group);
    MathNode *structure = rows->GetSuperMathNode();
    if (rows->alignment == 0 && structure != nullptr) structure->LayoutBeforeChildren(&editor.document.design);
    if (rows->GetEffectiveAlignment() != alignment) rows->alignment = alignment;
}

namespace {

// The text after the "\end{..}" that closes the environment whose content starts at the text; null
// when none closes it.
const char *FindLatexEnvironmentEnd(const char *at)
{
    for (int32_t depth = 0;;)
    {
        SkipLatexBlanks(at, kLatexMathBlank);
        if (*at == 0) return nullptr;
        if (*at++ != '\\') continue;
        LatexName name = ReadLatexCommandName(at);
        if (IsLatexName(name, "begin")) ++depth;
        if (!IsLatexName(name, "end") || depth-- > 0) continue;
        TextString ended;
        ReadLatexBracedText(at, &ended);
        return at;
    }
}

// Whether a row break at the text ends its rows: only blanks, comments, a length and rules stand
// between it and the "\end", "}" or end of the text that closes them.
bool IsLatexLastRowBreak(const char *at)
{
    SkipLatexRowBreakLength(at);
    SkipLatexRowRules(at);
    if (*at == 0 || *at == '}') return true;
    if (*at != '\\') return false;
    ++at;
    return IsLatexName(ReadLatexCommandName(at), "end");
}

// Whether the text after an environment ends the caret's group: the end of the text, a "}", an
// "\end", a closer of the caret's bracket, a cell's end in a matrix, the "]" of an optional
// argument, the closing of math in text.
bool EndsLatexCaretGroup(Editor &editor, const char *at, const LatexParseState &state)
{
    SkipLatexBlanks(at, kLatexMathBlank);
    const bool cells = state.environment == kMatrixEnvironment || state.environment == kOtherEnvironment;
    if (*at == 0 || *at == '}' || (*at == '&' && cells)) return true;
    if (*at == ']') return state.optionalArgument;
    if (EndsLatexTextMath(at, state)) return true;
    uint32_t codePoint = 0;
    if (*at == '\\')
    {
        ++at;
        LatexName name = ReadLatexCommandName(at);
        if (IsLatexName(name, "end")) return true;
        if (IsLatexName(name, "cr")) return cells || IsLatexLastRowBreak(at);
        if (IsLatexName(name, "\\")) return cells || IsLatexLastRowBreak(at + (*at == '*' ? 1 : 0));
        uint8_t prefix = GetLatexDelimiterPrefix(name);
        if (prefix != 0) return prefix != kLatexOpeningPrefix;
        const BackslashCommand *command = name.length > 0 ? FindBackslashCommand(name.text, name.length) : nullptr;
        if (command == nullptr) return false;
        codePoint = command->codePoint;
    }
    else
    {
        codePoint = ReadLatexCharacter(at);
    }
    uint8_t characterClass = GetCharacterClass(codePoint);
    return (characterClass == ')' || characterClass == '|') && GetLatexCaretStructure(editor, kBracketKind) != nullptr;
}

// Rows that fill their group on the first or last row's baseline ("[t]", "[b]"): a group whose holder
// sets it on the row of its own choice (a bracket's body, a matrix cell) takes that row; other
// slots set their rows on the first row anyway.
void PlaceLatexRows(MathNode *group, uint32_t placement)
{
    const MathNode *holder = group != nullptr ? group->GetSuperMathNode() : nullptr;
    if (placement == 0 || holder == nullptr || group->GetKind() != kGroupKind) return;
    if (holder->GetKind() == kBracketKind || holder->GetKind() == kMatrixKind)
        static_cast<GroupNode *>(group)->baselineRow = placement;
}

// Aligned rows beside other content of the caret's group stay one block, as amsmath sets them: a
// matrix of one cell that holds the rows, centred on the axis, or on the first or last row's
// baseline ("[t]", "[b]"; then also rows alone at the top level, where the equation's group takes no
// placement of its own). Rows that fill the group, and one row without "&", go into the group itself;
// rows of a phantom's argument never fill the group: the phantom holds their block.
void BeginLatexRowsBlock(Editor &editor, const char *at, uint32_t placement, const LatexParseState &state,
                         LatexParseState &environment)
{
    MathNode *group = GetLatexCaretGroup(editor);
    const MathNode *first = group != nullptr ? group->GetFirstMathSubnode() : nullptr;
    int32_t rows = 0;
    bool separated = false;
    (void)ScanLatexRowAlignment(at, &rows, &separated);
    const bool placedAlone = placement != 0 && rows >= 2 && group != nullptr && group->GetSuperMathNode() == nullptr;
    const bool phantomArgument = group != nullptr && group == state.phantomGroup;
    if (!placedAlone && !phantomArgument && (first == nullptr || first->GetNextMathNode() == nullptr))
    {
        const char *end = FindLatexEnvironmentEnd(at);
        // A spanned block's rows end where its box and stand-in end.
        if (end != nullptr && end == state.spanBlockBox) end = state.spanBlockEnd;
        if (end == nullptr || EndsLatexCaretGroup(editor, end, state))
        {
            PlaceLatexRows(group, placement);
            return;
        }
    }
    if (rows < 2 && !separated) return;
    if (!editor.InsertMatrix(1, 1, kAlignCentre, false, false, false, false)) return;
    ++environment.environmentLeaves;
    // Centred on the axis, or the cell's row on the baseline.
    if (auto *block = static_cast<MatrixNode *>(GetLatexCaretStructure(editor, kMatrixKind)))
        block->middleBaseline = placement != 0;
    MathNode *cell = GetLatexCaretGroup(editor);
    if (placement != 0 && cell != nullptr && cell->GetKind() == kGroupKind)
        static_cast<GroupNode *>(cell)->baselineRow = placement;
}

// Whether the environment's name ends with a star.
bool IsStarredName(const char *name)
{
    size_t length = name != nullptr ? std::strlen(name) : 0;
    return length > 0 && name[length - 1] == '*';
}

// Whether the environment's name starts with the prefix.
bool IsNamed(const char *name, const char *prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

// After a spanned block's "\begin{alignedat}": its placement and pair count (passed over), 0 without one.
int32_t ReadLatexSpanColumnCount(const char *&cursor)
{
    const char *at = cursor;
    if (!SkipLatexTokens(at, {"[t]"})) (void)SkipLatexTokens(at, {"[b]"});
    if (!SkipLatexTokens(at, {"{"})) return 0;
    int32_t count = 0;
    while (*at >= '0' && *at <= '9' && count < 10000) count = count * 10 + (*at++ - '0');
    if (!SkipLatexTokens(at, {"}"})) return 0;
    cursor = at;
    return count;
}

// Whether the text is the writer's width stand-in of a spanned block of that many pairs (its rows with
// marks, one pair fewer): "\hphantom{\begin{aligned}&\begin{alignedat}{n-1}".
bool IsLatexSpanWidth(const char *at, int32_t pairs)
{
    if (!SkipLatexTokens(at, {"\\hphantom", "{", "\\begin", "{aligned}", "&", "\\begin", "{alignedat}"})) return false;
    return pairs > 1 && ReadLatexSpanColumnCount(at) == pairs - 1;
}

// Whether every row of a spanned block, from its first row to its box's end, opens as the writer's do:
// with the empty column pair "&&", with the box of a row without marks, or empty ("{}").
bool OpensEveryRowSpanned(const char *at, const char *end)
{
    bool rowStart = true;
    for (int32_t depth = 0; at < end && *at != 0;)
    {
        const char *row = at;
        if (rowStart && !SkipLatexTokens(row, {"&", "&"}) && !SkipLatexTokens(row, {"\\rlap", "{", "\\hbox"}) &&
            !SkipLatexTokens(row, {"{", "}"}) && !SkipLatexTokens(row, {"\\end"}))
            return false;
        rowStart = false;
        const char byte = *at++;
        depth += byte == '{' ? 1 : byte == '}' ? -1 : 0;
        if (byte != '\\') continue;
        const LatexName command = ReadLatexCommandName(at);
        depth += IsLatexName(command, "begin") ? 1 : IsLatexName(command, "end") ? -1 : 0;
        rowStart = depth == 0 && IsLatexName(command, "\\");
    }
    return true;
}

// The width stand-in and the "&" after a spanned row's \rlap{..}: no content, no mark.
void FindLatexSpanLayout(const char *at, LatexParseState &state)
{
    ReadLatexBalancedText(at, nullptr);
    SkipLatexBlanks(at, kLatexMathBlank);
    if (at[0] == '\\' && at[1] != 0)
    {
        const char *name = at + 1;
        const LatexName width = ReadLatexCommandName(name);
        if (IsLatexName(width, "hphantom"))
        {
            state.spanWidth = width.text;
            at = name;
            ReadLatexBalancedText(at, nullptr);
            SkipLatexBlanks(at, kLatexMathBlank);
        }
    }
    if (*at == '&') state.spanTab = at;
}

// A new aligned row begins at the cursor. A row that spans the columns ("\multispan", or the writer's
// box "\rlap{\hbox{$\displaystyle ..$}}", in a spanned block or set flush left by the first column's
// width, "\rlap{..}\hphantom{..}&") stands where its own glue puts it: it takes no mark. Any other
// "\rlap" is the row's content.
void BeginLatexAlignedRow(Editor &editor, const char *cursor, LatexParseState &state)
{
    state.rowLead = state.spanLead;
    state.rowStart = CaptureLatexPosition(editor.document.selection.start);
    if (!state.markBareRows) return;
    state.spanWidth = state.spanTab = state.spanRow = nullptr;
    const char *at = cursor;
    SkipLatexBlanks(at, kLatexMathBlank);
    bool spanned = false;
    if (*at == '\\')
    {
        ++at;
        const LatexName name = ReadLatexCommandName(at);
        const char *box = at;
        const bool boxed = IsLatexName(name, "rlap") && SkipLatexSpanBoxStart(box);
        spanned = IsLatexName(name, "multispan") || boxed;
        if (boxed)
        {
            state.spanRow = name.text;
            FindLatexSpanLayout(at, state);
        }
    }
    state.rowSeparated = spanned;
}

// A row of aligned rows with marks that ends without "&" stands in the first column, which amsmath
// sets flush right: it ends with a mark. An empty row takes none.
void EndLatexAlignedRow(Editor &editor, LatexParseState &state)
{
    if (!state.markBareRows || state.rowSeparated) return;
    state.rowSeparated = true;
    if (IsLatexPositionAt(state.rowStart, editor.document.selection.start)) return;
    (void)editor.InsertAligner(kAlignRight);
}

// A cell of aligned rows starts in display style (TeX's, the text style and the style an infix
// fraction in it takes alike).
void StartLatexCellStyle(LatexParseState &state)
{
    if (!state.displayCells) return;
    state.textStyle = false;
    state.scriptStyle = 0;
    state.groupStyle = 0;
}

// Aligned rows: "alignat" and "alignedat" pass over their column count; gathered rows are centred
// (an equation's one row keeps its group's alignment), a subarray takes the alignment of its column
// specification; rows that are one flush-left or flush-right column make no marks. Beside other
// content the rows go into a block of their own.
void BeginAlignedRows(Editor &editor, const char *name, uint32_t placement, LatexCursor &cursor,
                      const LatexParseState &state, LatexParseState &environment)
{
    if (IsNamed(name, "align") && std::strchr(name, 't') != nullptr)
    {
        TextString count;
        ReadLatexBracedText(cursor.at, &count);
    }
    const bool subarray = std::strcmp(name, "subarray") == 0;
    TextString columns;
    if (subarray) ReadLatexBalancedText(cursor.at, &columns);
    BeginLatexRowsBlock(editor, cursor.at, placement, state, environment);
    environment.rowStart = CaptureLatexPosition(editor.document.selection.start);
    // The alignment of whole rows goes to the group only when there are rows to align: one row is
    // written without it.
    int32_t rows = 0;
    if (subarray)
    {
        uint32_t alignment = GetLatexColumnAlignment(columns.GetText());
        environment.rowAlignment = alignment != 0 ? alignment : kAlignCentre;
        (void)ScanLatexRowAlignment(cursor.at, &rows);
        if (rows >= 2) AlignLatexCaretGroup(editor, environment.rowAlignment);
        return;
    }
    // multline marks its rows' ends instead (EndLatexMultlineRow).
    if (IsNamed(name, "multline")) return;
    if (IsNamed(name, "gather"))
    {
        (void)ScanLatexRowAlignment(cursor.at, &rows);
        if (rows >= 2) AlignLatexCaretGroup(editor, kAlignCentre);
        return;
    }
    bool separated = false;
    bool interText = false;
    environment.rowAlignment = ScanLatexRowAlignment(cursor.at, &rows, &separated, &interText);
    // Rows without any "&" stand in the first column, which amsmath sets flush right (split, aligned).
    if (environment.rowAlignment == 0 && !separated && rows >= 2) environment.rowAlignment = kAlignRight;
    // Words between the rows stand at their left edge: beside rows that are not flush left only as a
    // row without marks among rows with them.
    if (interText && environment.rowAlignment != kAlignLeft)
    {
        environment.rowAlignment = 0;
        separated = true;
    }
    if (environment.rowAlignment != 0) AlignLatexCaretGroup(editor, environment.rowAlignment);
    environment.markBareRows = environment.rowAlignment == 0 && separated;
    BeginLatexAlignedRow(editor, cursor.at, environment);
}

// Whether amsmath sets a gap between the column pairs of the aligned rows: align, flalign and aligned
// do, alignat and alignedat leave the space to the author.
bool HasLatexPairGap(const char *name)
{
    return name != nullptr && (IsNamed(name, "align") || IsNamed(name, "flalign")) && std::strchr(name, 't') == nullptr;
}

// The "[l]", "[c]" or "[r]" after a starred matrix: the alignment of its columns, consumed; 0 without
// one (nothing consumed).
uint32_t ReadStarredMatrixAlignment(const char *&cursor)
{
    const char *at = cursor;
    SkipLatexArgumentBlanks(at);
    if (*at != '[') return 0;
    ++at;
    SkipLatexArgumentBlanks(at);
    const char letter[2] = {*at, 0};
    if (letter[0] == 0) return 0;
    uint32_t alignment = GetLatexColumnAlignment(letter);
    ++at;
    SkipLatexArgumentBlanks(at);
    if (alignment == 0 || *at != ']') return 0;
    cursor = at + 1;
    return alignment;
}

// Matrices and arrays: the fence of the name's first letter, then a matrix that grows while it is
// read. A starred matrix takes the alignment of its "[l|c|r]", an array that of its column
// specification when every column shares it; a small matrix is set at text size.
void BeginMatrix(Editor &editor, const char *name, LatexCursor &cursor, LatexParseState &environment)
{
    uint32_t alignment = 0;
    if (IsStarredName(name)) alignment = ReadStarredMatrixAlignment(cursor.at);
    if (alignment == 0) SkipEnvironmentOption(cursor.at, name);
    if (std::strcmp(name, "array") == 0)
    {
        // The column specification is no content.
        TextString columns;
        ReadLatexBalancedText(cursor.at, &columns);
        alignment = GetLatexColumnAlignment(columns.GetText());
    }
    uint32_t left = 0;
    uint32_t right = 0;
    GetMatrixFence(uint8_t(name[0]), &left, &right);
    environment.fenceLetter = 'm';
    if (left != 0 && editor.InsertFence(left, right, 0, 1))
    {
        environment.fenceLetter = uint8_t(name[0]);
        ++environment.environmentLeaves;
    }
    if (!editor.InsertMatrix(1, 1, alignment != 0 ? alignment : kAlignCentre, false, false, false, false)) return;
    ++environment.environmentLeaves;
    // In a script TeX sets a small matrix's cells at the script's style, as the editor draws any matrix there.
    if (std::strstr(name, "smallmatrix") == nullptr || environment.slotLevel != 0) return;
    if (MathNode *matrix = GetLatexCaretStructure(editor, kMatrixKind)) matrix->scale = kSmallMatrixScale;
}

// The text column of starred cases ends with its row: back to math.
void EndLatexTextColumn(Editor &editor, LatexParseState &state)
{
    if (state.environment != kCasesEnvironment || !state.textArgument) return;
    editor.SetEditMode(state.mathMode);
    state.textArgument = false;
}

// The end of a row of multline: a mark after it sets the first row flush left, the last flush right
// and the others centred; one row alone gets none. The rows are counted as a matrix counts them.
void EndLatexMultlineRow(Editor &editor, LatexParseState &state, bool last)
{
    if (state.environment != kAlignedEnvironment || state.environmentName == nullptr ||
        !IsNamed(state.environmentName, "multline"))
        return;
    if (last && state.matrixRow == 0) return;
    (void)editor.InsertAligner(last ? kAlignRight : state.matrixRow == 0 ? kAlignLeft : kAlignCentre);
    if (!last && state.matrixRow < 255) ++state.matrixRow;
}

// At a cell's end ("&", "\\") a bracket opened in the cell and still open ends there, without a
// right delimiter, as at a braced group's "}": the caret comes back to the cell of the innermost
// matrix it lies in.
void LeaveLatexCellStructures(Editor &editor)
{
    for (MathNode *node = GetLatexCaretGroup(editor); node != nullptr; node = node->GetSuperMathNode())
    {
        const MathNode *holder = node->GetSuperMathNode();
        if (holder == nullptr || holder->GetKind() != kMatrixKind) continue;
        LeaveLatexStructuresTo(editor, node);
        return;
    }
}

}  // namespace

void SkipLatexRowBreakLength(const char *&cursor)
{
    const char *at = cursor;
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at != '[') return;
    int32_t length = MeasureLatexLength(at + 1);
    if (length > 0 && at[1 + length] == ']') cursor = at + length + 2;
}

bool BeginLatexEnvironment(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    TextString name;
    uint8_t kind = ClassifyLatexEnvironment(cursor.at, &name);
    if (name.GetLength() == 0)
    {
        SkipEnvironmentOption(cursor.at, name.GetText());
        return true;
    }
    LatexParseState environment;
    InheritLatexState(state, &environment);
    environment.environment = kind;
    environment.environmentName = name.GetText();
    if (kind == kMatrixEnvironment)
    {
        BeginMatrix(editor, name.GetText(), cursor, environment);
    }
    else if (kind == kCasesEnvironment)
    {
        SkipEnvironmentOption(cursor.at, name.GetText());
        // rcases and drcases brace their rows on the right.
        bool right = name.GetText()[0] == 'r' || name.GetText()[1] == 'r';
        if (editor.InsertFence(right ? 0 : '{', right ? '}' : 0, 0, 1)) ++environment.environmentLeaves;
    }
    else if (kind == kAlignedEnvironment)
    {
        const uint32_t placement = SkipEnvironmentOption(cursor.at, name.GetText());
        environment.spanLead = state.spanBlockBox != nullptr ? 2 : 0;
        // A subarray's cells are script style; the other environments' cells start in display style.
        environment.displayCells = std::strcmp(name.GetText(), "subarray") != 0;
        StartLatexCellStyle(environment);
        BeginAlignedRows(editor, name.GetText(), placement, cursor, state, environment);
    }
    else
    {
        // Any other environment shows its name as an unknown command does, and keeps its rows and
        // cells in a matrix.
        SkipEnvironmentOption(cursor.at, name.GetText());
        environment.environment = kOtherEnvironment;
        environment.fenceLetter = 'm';
        (void)TypeLatexFunctionName(editor, name.GetText(), name.GetLength());
        if (editor.InsertMatrix(1, 1, kAlignCentre, false, false, false, false)) ++environment.environmentLeaves;
    }
    // A text column still open at the end of the text ends with the environment.
    const uint32_t mode = editor.GetEditMode();
    (void)ParseLatexGroup(editor, cursor, environment, LatexGroupEnd::kOwn);
    editor.SetEditMode(mode);
    return true;
}

bool EndLatexEnvironment(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    TextString name;
    uint8_t kind = ClassifyLatexEnvironment(cursor.at, &name);
    bool own = state.environment == kOtherEnvironment
                   ? kind == 0 && state.environmentName != nullptr && std::strcmp(name.GetText(), state.environmentName) == 0
                   : kind != 0 && kind == state.environment;
    if (!own) return true;
    EndLatexTextColumn(editor, state);
    SpendPendingLeaves(editor, state);
    EndLatexMultlineRow(editor, state, true);
    EndLatexAlignedRow(editor, state);
    LeaveLatexStructures(editor, state.environmentLeaves);
    state.environmentLeaves = 0;
    return false;
}

void EnterLatexColumnSeparator(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    if (state.environment == 0) return;
    SpendPendingLeaves(editor, state);
    if (state.environment == kAlignedEnvironment)
    {
        // The one column of flush-left or flush-right rows makes no mark. Otherwise the cell before
        // the "&" is flush right in an even column, flush left in an odd one.
        StartLatexCellStyle(state);
        if (state.spanTab != nullptr && cursor.at == state.spanTab + 1) return;
        // The empty columns that open a spanned block's rows make no marks.
        if (state.rowLead > 0)
        {
            --state.rowLead;
            return;
        }
        if (state.rowAlignment != 0) return;
        state.rowSeparated = true;
        // An odd column ends a column pair: the gap amsmath sets after it ends the pair's last stretch.
        if (state.alignColumn % 2 == 1 && HasLatexPairGap(state.environmentName))
            (void)editor.InsertSpace(kAlignedPairGap);
        (void)editor.InsertAligner(state.alignColumn % 2 == 0 ? kAlignRight : kAlignLeft);
        state.alignColumn = uint8_t(state.alignColumn ^ 1);
        return;
    }
    if (state.environment == kCasesEnvironment)
    {
        (void)editor.InsertSpace(kCasesColumnGap);
        (void)editor.InsertAligner('left');
        // The second column of starred cases is text (mathtools), up to the row's end.
        if (IsStarredName(state.environmentName) && editor.GetEditMode() != kEditModeText)
        {
            SkipLatexArgumentBlanks(cursor.at);
            state.mathMode = editor.GetEditMode();
            state.textArgument = true;
            editor.SetEditMode(kEditModeText);
        }
        return;
    }
    LeaveLatexCellStructures(editor);
    auto *matrix = static_cast<MatrixNode *>(GetLatexCaretStructure(editor, kMatrixKind));
    if (matrix == nullptr || state.matrixColumn + 1 >= kMaxMatrixCells) return;
    ++state.matrixColumn;
    if (state.matrixColumn >= matrix->columnCount &&
        !editor.SetMatrixCells(matrix, matrix->rowCount, state.matrixColumn + 1))
        return;
    (void)editor.MoveToNextField(false);
}

namespace {

// The end of a row (last: of the last row, which adds none).
void EndLatexRow(Editor &editor, LatexCursor &cursor, LatexParseState &state, bool last)
{
    // A fraction the row opened ("/", \over) ends with the row.
    EndLatexTextColumn(editor, state);
    SpendPendingLeaves(editor, state);
    state.alignColumn = 0;
    if (state.environment == kAlignedEnvironment) EndLatexAlignedRow(editor, state);
    StartLatexCellStyle(state);
    const bool cells = state.environment == kMatrixEnvironment || state.environment == kOtherEnvironment;
    if (cells) LeaveLatexCellStructures(editor);
    // As TeX's \crcr, a break that only ends the last row adds none.
    if (last) return;
    // In text outside rows ("\text{a \\ b}") TeX ends no line: nothing.
    const bool ownRows = state.environment != 0 || state.rowBreaks;
    if (!ownRows && editor.GetEditMode() == kEditModeText) return;
    if (!cells)
    {
        EndLatexMultlineRow(editor, state, false);
        // Outside an environment the rows are the group's own, centred as gathered rows are.
        if (editor.InsertRowBreak() && !ownRows) AlignLatexCaretGroup(editor, kAlignCentre);
        if (state.environment == kAlignedEnvironment) BeginLatexAlignedRow(editor, cursor.at, state);
        return;
    }
    auto *matrix = static_cast<MatrixNode *>(GetLatexCaretStructure(editor, kMatrixKind));
    if (matrix == nullptr || state.matrixRow + 1 >= kMaxMatrixCells) return;
    ++state.matrixRow;
    if (state.matrixRow >= matrix->rowCount &&
        !editor.SetMatrixCells(matrix, state.matrixRow + 1, matrix->columnCount))
        return;
    for (int32_t i = state.matrixColumn; i < matrix->columnCount; ++i) (void)editor.MoveToNextField(false);
    state.matrixColumn = 0;
}

}  // namespace

void BreakLatexRow(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    // amsmath's "\\*" breaks the row as "\\" does.
    if (*cursor.at == '*') ++cursor.at;
    const bool last = IsLatexLastRowBreak(cursor.at);
    SkipLatexRowBreakLength(cursor.at);
    EndLatexRow(editor, cursor, state, last);
}

bool BeginLatexInterText(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    // amsmath refuses the words elsewhere (cases, a matrix, outside an environment): kept in the row, and told.
    if (state.environment != kAlignedEnvironment)
    {
        cursor.layoutLeftOut |= kLatexLeftOutRefusedInterText;
        return false;
    }
    if (!IsLatexPositionAt(state.rowStart, editor.document.selection.start)) EndLatexRow(editor, cursor, state, false);
    // The words take no mark: among rows with marks they stand at the rows' left edge, as amsmath sets them;
    // rows without marks set them as their own rows, flush left only where those are.
    state.rowSeparated = true;
    if (!state.markBareRows && state.rowAlignment != kAlignLeft) cursor.layoutLeftOut |= kLatexLeftOutInterText;
    return true;
}

void EndLatexInterText(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    EndLatexRow(editor, cursor, state, IsLatexLastRowBreak(cursor.at));
}

bool EnterLatexSpannedBlock(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state)
{
    if (name.text == state.spanRow) return false;
    const char *at = cursor.at;
    // In a script the block's box starts in script style.
    const bool boxed = SkipLatexSpanBoxStart(at) || SkipLatexTokens(at, {"{", "\\hbox", "{", "$", "\\scriptstyle"});
    if (!boxed || !SkipLatexTokens(at, {"\\begin"})) return false;
    const char *environment = at;
    if (!SkipLatexTokens(at, {"{alignedat}"})) return false;
    const char *box = FindLatexEnvironmentEnd(at);
    const char *end = box;
    if (box == nullptr || !SkipLatexTokens(end, {"$", "}", "}"})) return false;
    // Only the writer's block: its width stand-in after the box (no content) and its rows.
    const char *width = end;
    if (!IsLatexSpanWidth(width, ReadLatexSpanColumnCount(at)) || !OpensEveryRowSpanned(at, box)) return false;
    (void)SkipLatexTokens(width, {"\\hphantom"});
    ReadLatexBalancedText(width, nullptr);
    end = width;
    state.spanBlockBox = box;
    state.spanBlockEnd = end;
    cursor.at = environment;
    (void)BeginLatexEnvironment(editor, cursor, state);
    state.spanBlockBox = state.spanBlockEnd = nullptr;
    if (cursor.at == box) cursor.at = end;
    return true;
}

}  // namespace oq
