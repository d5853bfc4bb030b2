// Terms of the LaTeX reader: what juxtaposition binds before and after a "/", and whether a bar
// has a partner that closes it.
#include "editor/app/LatexTerms.h"

#include "editor/app/LatexAccents.h"
#include "editor/app/LatexCaret.h"
#include "editor/app/LatexClassifiers.h"
#include "editor/app/LatexLexing.h"
#include "editor/app/LatexParseState.h"

#include "editor/document/GroupNode.h"
#include "editor/document/MathNode.h"
#include "editor/document/RunCommandTables.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/BackslashCommands.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/Editor.h"
#include "editor/structures/ArrowNode.h"
#include "editor/structures/BondNode.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/IterationNode.h"
#include "editor/structures/StackNode.h"

namespace oq {

namespace {

template <std::size_t N>
bool IsAnyLatexName(const LatexName &name, const char *const (&words)[N])
{
    for (const char *word : words)
    {
        if (IsLatexName(name, word)) return true;
    }
    return false;
}

// Commands that end a term: infix fractions, negations, class and style switches, spaces.
constexpr const char *kBreakingCommands[] = {
    "over", "atop", "choose", "not", "mathbin", "mathrel", "mathpunct", "displaystyle", "textstyle",
    "qquad", "enspace", "enskip", "hspace", "hskip", "kern", "mkern", "mskip", "thinspace", "medspace",
    "thickspace", "negthinspace", "negmedspace", "negthickspace", ":", ">", ";", ",", "!"};
// Commands without a table entry that build a structure or take part in one.
constexpr const char *kStructureCommands[] = {
    "mathord", "underline", "dfrac", "tfrac", "cfrac", "binom", "dbinom", "tbinom", "overset", "underset", "root",
    "norm", "substack", "boxed", "cancel", "bcancel", "xcancel", "enclose", "unicode", "char", "phantom",
    "vphantom", "hphantom", "begin", "limits", "nolimits"};

// What a character or named symbol does to a term; after is the text right after it.
LatexTermItem ClassifyTermCodePoint(uint32_t codePoint, const char *after)
{
    if (codePoint == '+' || codePoint == '-' || codePoint == 0x2212) return LatexTermItem::kSign;
    if (codePoint == '*' || codePoint == '$' || codePoint == '?') return LatexTermItem::kBreak;
    // A decimal point joins, a full stop ends.
    if (codePoint == '.') return *after >= '0' && *after <= '9' ? LatexTermItem::kPart : LatexTermItem::kBreak;
    // \frac: its code point has the class of the fraction slashes.
    if (codePoint == 0x2015) return LatexTermItem::kPart;
    // The wide spaces of the built-in font (\qquad, \;, \!).
    if (codePoint == 0xEE50 || codePoint == 0xEE51 || codePoint == 0xF382) return LatexTermItem::kBreak;
    switch (GetCharacterClass(codePoint))
    {
    case ')':
        return LatexTermItem::kCloser;
    case '|':
    case 'T':
    case 'I':
        return LatexTermItem::kPrefix;
    case 'O':
    case 'R':
    case '.':
    case 'A':
    case 'E':
    case '-':
    case ' ':
    case '/':
    case '\\':
    case 'K':
        return LatexTermItem::kBreak;
    default:
        return LatexTermItem::kPart;
    }
}

// What a command does to a term (its name read, the cursor after it).
LatexTermItem ClassifyTermCommand(const LatexName &name, const char *after)
{
    if (name.length == 0) return *after == 0 ? LatexTermItem::kEnd : LatexTermItem::kBreak;
    if (IsLatexName(name, "\\") || IsLatexName(name, "cr") || IsLatexName(name, "end")) return LatexTermItem::kEnd;
    if (uint8_t prefix = GetLatexDelimiterPrefix(name))
        return prefix == kLatexOpeningPrefix ? LatexTermItem::kPart : LatexTermItem::kCloser;
    if (const BackslashCommand *command = FindBackslashCommand(name.text, name.length))
        return ClassifyTermCodePoint(command->codePoint, after);
    if (IsAnyLatexName(name, kBreakingCommands)) return LatexTermItem::kBreak;
    if (GetLatexStyleCommand(name) != 0 || GetLatexOverMarkCommand(name) != 0 || FindLatexAccent(name) != 0 ||
        IsAnyLatexName(name, kStructureCommands))
        return LatexTermItem::kPart;
    // Function names (known or not, as unknown commands become upright names) and text.
    if (name.length > 1 || (name.text[0] >= 'A' && name.text[0] <= 'Z') || (name.text[0] >= 'a' && name.text[0] <= 'z'))
        return LatexTermItem::kFunction;
    return LatexTermItem::kPart;
}

// Skips an environment name in braces.
void SkipLatexEnvironmentName(const char *&at)
{
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at != '{') return;
    while (*at != 0 && *at != '}') ++at;
    if (*at == '}') ++at;
}

// Reads the delimiter after a delimiter prefix (one character or a named symbol); its code point,
// 0 for "." and names that are no symbol.
uint32_t ReadLatexDelimiter(const char *&at)
{
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at != '\\')
    {
        uint32_t codePoint = ReadLatexCharacter(at);
        return codePoint == '.' ? 0 : codePoint;
    }
    ++at;
    LatexName name = ReadLatexCommandName(at);
    const BackslashCommand *command = name.length > 0 ? FindBackslashCommand(name.text, name.length) : nullptr;
    return command != nullptr ? command->codePoint : 0;
}

// Whether a character at a bar's level keeps the bar from its partner after it: relations, arrows,
// punctuation and wide spaces do not stand inside an absolute value or norm.
bool SeparatesBars(uint32_t codePoint, uint8_t characterClass)
{
    return characterClass == 'R' || characterClass == 'A' || characterClass == '.' || codePoint == 0x2001 ||
           codePoint == 0xEE50;
}

// How a node of the caret's group stands toward the term before a "/".
enum class TermNode
{
    kJoin,   // part of the term; the term goes on before it
    kStart,  // the term's first node
    kStop,   // not part of it: the term starts after it
};

TermNode ClassifyTermNode(const MathNode *node, bool first)
{
    switch (node->GetKind())
    {
    case kRowBeginKind:
    case kAlignmentMarkKind:
    case kSpaceKind:
    case kIterationKind:
    case kIntegralKind:
    case kArrowKind:
    case kBondKind:
        return TermNode::kStop;
    case kSymbolRunKind:
    {
        uint32_t role = static_cast<const SymbolRunNode *>(node)->role;
        if (role == 'oper' || role == 'rltn' || role == 'pnct' || role == 'arrw' || role == 'elps' || role == 'bond')
            return TermNode::kStop;
        // Text is a term only on its own, right before the "/".
        if (role == 'text') return first ? TermNode::kStart : TermNode::kStop;
        return TermNode::kJoin;
    }
    case kStackKind:
    {
        // A function with limits below and above (\lim_{x\to 0}) stands before its term, as a
        // large operator does.
        const GroupNode *base = static_cast<const StackNode *>(node)->GetBase();
        const MathNode *run = base != nullptr ? base->GetFirstMathSubnode() : nullptr;
        if (run != nullptr && run->GetKind() == kRowBeginKind) run = run->GetNextMathNode();
        bool function = run != nullptr && run->GetKind() == kSymbolRunKind &&
                        static_cast<const SymbolRunNode *>(run)->role == 'func';
        return function ? TermNode::kStop : TermNode::kJoin;
    }
    default:
        return TermNode::kJoin;
    }
}

}  // namespace

LatexTermItem PeekLatexTermItem(const char *at)
{
    SkipLatexBlanks(at, kLatexMathBlank);
    switch (*at)
    {
    case 0:
    case '}':
    case '&':
        return LatexTermItem::kEnd;
    case '{':
    case '^':
    case '_':
    case '\'':
        return LatexTermItem::kPart;
    case '/':
        return LatexTermItem::kBreak;
    case '\\':
    {
        ++at;
        LatexName name = ReadLatexCommandName(at);
        return ClassifyTermCommand(name, at);
    }
    default:
    {
        uint32_t codePoint = ReadLatexCharacter(at);
        return ClassifyTermCodePoint(codePoint, at);
    }
    }
}

bool IsLatexBodyEnd(const char *at, bool closers)
{
    SkipLatexBlanks(at, kLatexMathBlank);
    char byte = *at;
    if (byte == 0 || byte == '}' || byte == '&') return true;
    if (byte == ')' || byte == ']') return closers;
    if (byte != '\\') return false;
    ++at;
    LatexName name = ReadLatexCommandName(at);
    if (IsLatexName(name, "\\") || IsLatexName(name, "cr") || IsLatexName(name, "end")) return true;
    uint8_t prefix = GetLatexDelimiterPrefix(name);
    return prefix != 0 && prefix != kLatexOpeningPrefix && closers;
}

LatexBarFollower FindLatexBarFollower(const char *at, uint32_t bar, uint32_t *closer)
{
    *closer = 0;
    int32_t braces = 0;
    int32_t brackets = 0;
    int32_t environments = 0;
    // After a relation, punctuation or text at the bar's level a bar is no partner (a | b \implies a | c).
    bool separated = false;
    for (;;)
    {
        SkipLatexBlanks(at, kLatexMathBlank);
        char byte = *at;
        if (byte == 0) return LatexBarFollower::kNone;
        if (byte == '{' || byte == '}' || byte == '&')
        {
            ++at;
            if (byte == '{') ++braces;
            else if (byte == '}' && braces-- == 0) return LatexBarFollower::kNone;
            else if (byte == '&' && environments == 0) return LatexBarFollower::kNone;
            continue;
        }
        uint32_t codePoint = 0;
        if (byte == '\\')
        {
            ++at;
            LatexName name = ReadLatexCommandName(at);
            if (name.length == 0) continue;
            if (IsLatexName(name, "\\") || IsLatexName(name, "cr"))
            {
                if (environments == 0) return LatexBarFollower::kNone;
                continue;
            }
            if (IsLatexName(name, "begin") || IsLatexName(name, "end"))
            {
                if (name.text[0] == 'e' && environments-- == 0) return LatexBarFollower::kNone;
                if (name.text[0] == 'b') ++environments;
                SkipLatexEnvironmentName(at);
                continue;
            }
            if (uint8_t prefix = GetLatexDelimiterPrefix(name))
            {
                bool opening = prefix == kLatexOpeningPrefix;
                bool closing = prefix == kLatexClosingPrefix;
                uint32_t delimiter = ReadLatexDelimiter(at);
                if (braces != 0) continue;
                if (opening) ++brackets;
                if (closing && brackets-- == 0)
                {
                    *closer = delimiter;
                    return LatexBarFollower::kCloser;
                }
                continue;
            }
            const BackslashCommand *command = FindBackslashCommand(name.text, name.length);
            if (command == nullptr)
            {
                if (braces == 0 && brackets == 0 && (IsLatexName(name, "text") || IsLatexName(name, "mbox")))
                    separated = true;
                continue;
            }
            codePoint = command->codePoint;
        }
        else
        {
            codePoint = ReadLatexCharacter(at);
        }
        // Brackets inside braces are the braced group's own.
        if (braces != 0) continue;
        uint8_t characterClass = GetCharacterClass(codePoint);
        if (brackets == 0 && SeparatesBars(codePoint, characterClass)) separated = true;
        if (characterClass == '(')
        {
            ++brackets;
        }
        else if (characterClass == ')' && brackets-- == 0)
        {
            *closer = codePoint;
            return LatexBarFollower::kCloser;
        }
        else if (characterClass == '|' && codePoint == bar && brackets == 0 && !separated)
        {
            return LatexBarFollower::kPartner;
        }
    }
}

LatexPosition FindLatexTermStart(const Editor &editor, const LatexParseState &state)
{
    const MathNode *group = GetLatexCaretGroup(editor);
    const CaretPosition end = editor.document.selection.end;
    const LatexPosition caret = CaptureLatexPosition(end);
    if (group == nullptr || caret.container != group) return caret;
    const bool braced = state.bracedStart.container == group && state.bracedEnd.container == group &&
                        state.bracedStart.offset <= state.bracedEnd.offset;
    // "{..}/": the braced group alone, as the writer sets a numerator.
    if (braced && state.bracedEnd.offset == caret.offset) return state.bracedStart;
    CaretPosition start = end;
    bool first = true;
    for (MathNode *node = end.node; node != nullptr; node = node->GetPreviousMathNode())
    {
        // Nothing of a run the caret stands at the start of.
        if (node == end.node && node->GetKind() == kSymbolRunKind && end.index <= 0) continue;
        TermNode kind = ClassifyTermNode(node, first);
        MathNode *previous = node->GetPreviousMathNode();
        if (kind == TermNode::kStop || (previous == nullptr && node->GetKind() != kSymbolRunKind)) break;
        start = previous != nullptr ? CaretPosition{previous, previous->GetEndIndex()} : CaretPosition{node, 0};
        first = false;
        if (kind == TermNode::kStart) break;
    }
    LatexPosition result = CaptureLatexPosition(start);
    // A braced group is taken whole or not at all.
    if (braced && result.offset > state.bracedStart.offset && result.offset < state.bracedEnd.offset)
        result = state.bracedStart;
    if (state.groupStart.container == group && state.groupStart.offset > result.offset &&
        state.groupStart.offset <= caret.offset)
        result = state.groupStart;
    return result;
}

}  // namespace oq
