// Terms of the LaTeX reader: what juxtaposition binds before and after a "/", and whether a bar
// has a partner that closes it.
#include "editor/app/LatexTerms.h"

#include "editor/app/LatexAccents.h"
#include "editor/app/LatexAliases.h"
#include "editor/app/LatexCaret.h"
#include "editor/app/LatexClassifiers.h"
#include "editor/app/LatexLexing.h"
#include "editor/app/LatexParseState.h"
#include "editor/app/LatexParser.h"
#include "editor/app/LatexReaders.h"

#include "base/TextUtils.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MathNode.h"
#include "editor/document/RunCommandTables.h"
#include "editor/document/SpaceNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/BackslashCommands.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/Editor.h"
#include "editor/structures/ArrowNode.h"
#include "editor/structures/BondNode.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/IterationNode.h"
#include "editor/structures/StackNode.h"

#include <algorithm>
#include <limits>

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

// Commands that end a term: infix fractions, negations, class and style switches, spaces, math shifts.
constexpr const char *kBreakingCommands[] = {
    "over", "atop", "choose", "not", "mathbin", "mathrel", "mathpunct", "displaystyle", "textstyle",
    "qquad", "enspace", "enskip", "hspace", "hskip", "kern", "mkern", "mskip", "thinspace", "medspace",
    "thickspace", "negthinspace", "negmedspace", "negthickspace", ":", ">", ";", ",", "!", "dots", "implies",
    "impliedby", "iff", "(", ")"};
// Commands without a table entry that build a structure or take part in one.
constexpr const char *kStructureCommands[] = {
    "mathord", "underline", "dfrac", "tfrac", "cfrac", "binom", "dbinom", "tbinom", "overset", "underset", "root",
    "norm", "substack", "boxed", "cancel", "bcancel", "xcancel", "enclose", "unicode", "char", "phantom",
    "vphantom", "hphantom", "begin", "limits", "nolimits", "displaylimits"};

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
    const char *argument = after;
    if (IsLatexName(name, "mathop") && ReadLatexOperatorCharacter(argument) != 0) return LatexTermItem::kPrefix;
    if (GetLatexStyleCommand(name) != 0 || GetLatexOverMarkCommand(name) != 0 || FindLatexAccent(name) != 0 ||
        GetLatexTextAccentMark(name) != 0 ||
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
    return command != nullptr ? command->codePoint : FindLatexNamedCharacter(name);
}

// Whether a character at a bar's level keeps the bar from its partner after it: relations, arrows,
// punctuation and wide spaces do not stand inside an absolute value or norm.
bool SeparatesBars(uint32_t codePoint, uint8_t characterClass)
{
    return characterClass == 'R' || characterClass == 'A' || characterClass == '.' || codePoint == 0x2001 ||
           codePoint == 0xEE50;
}

// Blanks and thin spaces (\, \: \; \! and the tie) are no content of an absolute value.
bool IsThinSpace(uint32_t codePoint, uint8_t characterClass)
{
    return (characterClass == ' ' && codePoint != 0x2001) || codePoint == '~' || codePoint == 0xEE51 ||
           codePoint == 0xF382;
}

// Whether a bar after the character opens a pair rather than closing one: operators, large operators,
// slashes and bonds stand before a term, not after one.
bool PrecedesOpeningBar(uint8_t characterClass)
{
    return characterClass == 'O' || characterClass == 'U' || characterClass == 'T' || characterClass == 'I' ||
           characterClass == '-' || characterClass == '/';
}

// Whether a term starts right after a bar (scripts and primes after it are the bar's own).
bool StartsTermAfterBar(const char *at)
{
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at == '^' || *at == '_' || *at == '\'') return false;
    LatexTermItem item = PeekLatexTermItem(at);
    return item == LatexTermItem::kPart || item == LatexTermItem::kFunction;
}

// The bars after a bar that open pairs of their own nest at most this deep; deeper, no partner is sought.
constexpr int32_t kMaxOpenBars = 16;

// Spaces narrower than this (in mu) are thin: no content between a term and a bar.
constexpr float kThinSpaceLimit = 18.0f;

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

LatexBarFollower FindLatexBarFollower(const char *at, uint32_t bar, bool afterTerm, uint32_t *closer,
                                      int32_t *visited)
{
    *closer = 0;
    int32_t items = 0;
    if (visited == nullptr) visited = &items;
    *visited = 0;
    int32_t braces = 0;
    int32_t brackets = 0;
    int32_t environments = 0;
    // After a relation, punctuation or text at the bar's level a bar is no partner (a | b \implies a | c),
    // and a bar there ends the scan: only the closer that ends the level is sought.
    bool separated = false;
    // Whether the last item at the bar's level is a term, after which a bar closes; right after the
    // bar a bar opens (||x||).
    bool term = false;
    // Whether anything but blanks and thin spaces came after the bar.
    bool content = false;
    // The bars after it that opened pairs of their own, still open; the first of them, where its
    // text goes on, and whether nothing came before it.
    int32_t open = 0;
    const char *firstOpen = nullptr;
    bool firstEmpty = false;
    // The partner found (the text after it, whether nothing stands between the bars) is refused when
    // the bars would hold nothing, or stand between terms (a | b \vee a | c: divisibility, conditioning).
    auto judge = [afterTerm](const char *partner, bool empty) {
        if (empty || (afterTerm && StartsTermAfterBar(partner))) return LatexBarFollower::kUnknown;
        return LatexBarFollower::kPartner;
    };
    // Where the level ends, stops or is separated: an odd count of bars still open leaves the first of
    // them without a partner of its own (the others pair among themselves), so it is the partner.
    auto partnerOfOpenBars = [&]() { return (open & 1) != 0; };
    for (;;)
    {
        if (braces + brackets + environments > kMaxLatexNesting) return LatexBarFollower::kUnknown;
        SkipLatexBlanks(at, kLatexMathBlank);
        ++*visited;
        const bool level = braces == 0 && brackets == 0 && environments == 0;
        char byte = *at;
        LatexBarFollower end = LatexBarFollower::kNone;
        bool ends = false;
        // A "$" or "\)" ends the math the bar stands in (math inside text) or shifts out of it.
        if (byte == 0 || byte == '$' || MatchLatexTextMathClosing(at, '(') != 0)
        {
            ends = true;
        }
        else if (byte == '{' || byte == '}' || byte == '&')
        {
            ++at;
            content = true;
            if (byte == '{') ++braces;
            else if (byte == '}' && braces-- == 0) ends = true;
            else if (byte == '&' && environments == 0) ends = true;
            if (byte == '}' && braces == 0 && brackets == 0 && environments == 0) term = true;
            if (!ends) continue;
        }
        uint32_t codePoint = 0;
        if (!ends && byte == '\\')
        {
            ++at;
            LatexName name = ReadLatexCommandName(at);
            if (name.length == 0) continue;
            if (IsLatexName(name, "\\") || IsLatexName(name, "cr"))
            {
                if (environments != 0) continue;
                ends = true;
            }
            else if (IsLatexName(name, "begin") || IsLatexName(name, "end"))
            {
                content = true;
                SkipLatexEnvironmentName(at);
                if (name.text[0] == 'b') ++environments;
                else if (environments-- == 0) ends = true;
                else if (braces == 0 && brackets == 0 && environments == 0) term = true;
                if (!ends) continue;
            }
            else if (uint8_t prefix = GetLatexDelimiterPrefix(name))
            {
                uint32_t delimiter = ReadLatexDelimiter(at);
                content = true;
                if (braces != 0) continue;
                if (prefix == kLatexOpeningPrefix) ++brackets;
                if (prefix != kLatexClosingPrefix) continue;
                if (brackets-- != 0)
                {
                    if (brackets == 0 && environments == 0) term = true;
                    continue;
                }
                *closer = delimiter;
                end = LatexBarFollower::kCloser;
                ends = true;
            }
            else if (const BackslashCommand *command = FindBackslashCommand(name.text, name.length))
            {
                codePoint = command->codePoint;
            }
            else
            {
                content = true;
                if (!level) continue;
                if (IsLatexName(name, "text") || IsLatexName(name, "mbox"))
                    separated = true;
                else
                    term = !IsStandardFunctionName(name.text, name.length);
                if (!separated) continue;
                // Separated: the bars still open decide, below.
            }
        }
        else if (!ends)
        {
            codePoint = ReadLatexCharacter(at);
        }
        uint8_t characterClass = codePoint != 0 ? GetCharacterClass(codePoint) : 0;
        if (!ends && codePoint != 0)
        {
            // Brackets inside braces are the braced group's own.
            if (braces != 0)
            {
                content = true;
                continue;
            }
            if (characterClass == '(')
            {
                content = true;
                ++brackets;
                continue;
            }
            if (characterClass == ')')
            {
                content = true;
                if (brackets-- != 0)
                {
                    if (brackets == 0 && environments == 0) term = true;
                    continue;
                }
                *closer = codePoint;
                end = LatexBarFollower::kCloser;
                ends = true;
            }
            else if (!level)
            {
                content = true;
                continue;
            }
            else if (characterClass == '|' && codePoint == bar)
            {
                if (separated) return LatexBarFollower::kUnknown;
                if (term && open == 0) return judge(at, !content);
                if (term)
                {
                    --open;
                }
                else
                {
                    if (open == 0)
                    {
                        firstOpen = at;
                        firstEmpty = !content;
                    }
                    if (++open > kMaxOpenBars) return LatexBarFollower::kUnknown;
                }
                content = true;
                continue;
            }
            else if (IsThinSpace(codePoint, characterClass))
            {
                continue;
            }
            else if (SeparatesBars(codePoint, characterClass))
            {
                separated = true;
            }
            else
            {
                content = true;
                term = !PrecedesOpeningBar(characterClass);
                continue;
            }
        }
        // The level ends or is separated: the bars still open may hold the partner.
        if (!separated || ends)
        {
            if (partnerOfOpenBars()) return judge(firstOpen, firstEmpty);
            return end;
        }
        if (partnerOfOpenBars()) return judge(firstOpen, firstEmpty);
        open = 0;
    }
}

bool IsLatexCaretAfterTerm(const Editor &editor)
{
    const CaretPosition end = editor.document.selection.end;
    for (const MathNode *node = end.node; node != nullptr; node = node->GetPreviousMathNode())
    {
        switch (node->GetKind())
        {
        case kSymbolRunKind:
        {
            const auto *run = static_cast<const SymbolRunNode *>(node);
            const int32_t length = run->text.GetLength();
            int32_t index = node == end.node ? end.index : length;
            if (index > length) index = length;
            // Nothing of a run the caret stands at the start of.
            if (index <= 0) continue;
            uint32_t role = run->role;
            if (role == 'oper' || role == 'rltn' || role == 'pnct' || role == 'arrw' || role == 'bond' ||
                role == 'unry' || role == 'func' || role == 'text')
                return false;
            // The character before the caret: an opening delimiter or a bar typed as a character
            // (P(A|B)) is no term.
            int32_t start = index - 1;
            while (start > 0 && (static_cast<unsigned char>(run->text[start]) & 0xC0) == 0x80) --start;
            uint32_t codePoint = 0;
            if (DecodeUtf8(run->text.GetText() + start, &codePoint) <= 0) return true;
            uint8_t characterClass = GetCharacterClass(codePoint);
            return characterClass != '(' && characterClass != '|' && !PrecedesOpeningBar(characterClass);
        }
        case kSpaceKind:
        {
            const auto *space = static_cast<const SpaceNode *>(node);
            if (!space->isTab && space->size > -kThinSpaceLimit && space->size < kThinSpaceLimit) continue;
            return false;
        }
        case kRowBeginKind:
        case kAlignmentMarkKind:
        case kIterationKind:
        case kIntegralKind:
        case kArrowKind:
        case kBondKind:
            return false;
        default:
            // A function with limits (\lim_{x\to 0}) stands before its term, as a large operator does.
            return ClassifyTermNode(node, false) != TermNode::kStop;
        }
    }
    return false;
}

const char *FindLatexTermSlash(const char *at)
{
    int32_t depth = 0;
    for (;;)
    {
        if (depth > kMaxLatexNesting) return nullptr;
        SkipLatexBlanks(at, kLatexMathBlank);
        if (depth == 0)
        {
            if (*at == '/') return at;
            LatexTermItem item = PeekLatexTermItem(at);
            if (item != LatexTermItem::kPart && item != LatexTermItem::kFunction) return nullptr;
        }
        char byte = *at;
        if (byte == 0) return nullptr;
        if (byte == '{' || byte == '}')
        {
            ++at;
            depth += byte == '{' ? 1 : -1;
            continue;
        }
        if (byte == '\\')
        {
            ++at;
            LatexName name = ReadLatexCommandName(at);
            if (IsLatexName(name, "begin") || IsLatexName(name, "end"))
            {
                SkipLatexEnvironmentName(at);
                depth += name.text[0] == 'b' ? 1 : -1;
            }
            else if (uint8_t prefix = GetLatexDelimiterPrefix(name))
            {
                (void)ReadLatexDelimiter(at);
                if (prefix == kLatexOpeningPrefix) ++depth;
                else if (prefix == kLatexClosingPrefix) --depth;
            }
            continue;
        }
        uint8_t characterClass = GetCharacterClass(ReadLatexCharacter(at));
        if (characterClass == '(') ++depth;
        else if (characterClass == ')') --depth;
    }
}

LatexPosition FindLatexTermStart(const Editor &editor, const LatexParseState &state)
{
    const MathNode *group = GetLatexCaretGroup(editor);
    const CaretPosition end = editor.document.selection.end;
    if (group == nullptr) return CaptureLatexPosition(end);
    constexpr int32_t kAnyDistance = std::numeric_limits<int32_t>::max();
    // "{..}/": the braced group alone, as the writer sets a numerator.
    if (IsLatexPositionAt(state.bracedEnd, end) &&
        MeasureLatexPositionBack(state.bracedStart, end, kAnyDistance, nullptr) >= 0)
        return state.bracedStart;
    // Back from the caret over the term, counting the content passed over (a run's bytes, other
    // nodes 1).
    CaretPosition start = end;
    int32_t distance = 0;
    bool first = true;
    for (MathNode *node = end.node; node != nullptr; node = node->GetPreviousMathNode())
    {
        const bool run = node->GetKind() == kSymbolRunKind;
        // Nothing of a run the caret stands at the start of.
        if (node == end.node && run && end.index <= 0) continue;
        TermNode kind = ClassifyTermNode(node, first);
        MathNode *previous = node->GetPreviousMathNode();
        if (kind == TermNode::kStop || (previous == nullptr && !run)) break;
        start = previous != nullptr ? CaretPosition{previous, previous->GetEndIndex()} : CaretPosition{node, 0};
        const int32_t length = run ? static_cast<const SymbolRunNode *>(node)->text.GetLength() : 1;
        distance += node == end.node && run ? std::min(end.index, length) : length;
        first = false;
        if (kind == TermNode::kStart) break;
    }
    LatexPosition result = CaptureLatexPosition(start);
    // A braced group is taken whole or not at all.
    const int32_t bracedEnd = MeasureLatexPositionBack(state.bracedEnd, end, distance, nullptr);
    if (bracedEnd >= 0 && bracedEnd < distance)
    {
        const int32_t bracedStart = MeasureLatexPositionBack(state.bracedStart, end, kAnyDistance, nullptr);
        if (bracedStart > distance)
        {
            result = state.bracedStart;
            distance = bracedStart;
        }
    }
    const int32_t groupStart = MeasureLatexPositionBack(state.groupStart, end, distance, nullptr);
    if (groupStart >= 0 && groupStart < distance) result = state.groupStart;
    return result;
}

}  // namespace oq
