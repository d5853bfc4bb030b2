// The LaTeX and MathML of symbol runs and their decorations.
#include "editor/document/SymbolRunNode.h"

#include "base/TextUtils.h"
#include "editor/document/CharacterStyleMapping.h"
#include "editor/document/CodePointText.h"
#include "editor/document/DecorationNode.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MarkNode.h"
#include "editor/document/RoleLatexForms.h"
#include "editor/document/RunCommandTables.h"
#include "editor/document/SpacingNeighbors.h"

#include <cstring>

namespace oq {

namespace {

// The LaTeX opening of a style of the math roles, the braces it opens, and whether the
// characters go back to plain letters inside it.
struct LatexStyleOpening
{
    uint32_t style;
    const char *text;
    int32_t braces;
    bool plainLetters;
};

constexpr LatexStyleOpening kLatexStyleOpenings[] = {
    {'uprt', "\\mathrm{", 1, false},       {'ital', "\\mathit{", 1, false},     {'bold', "\\mathbf{", 1, false},
    {'mono', "\\mathtt{", 1, false},       {'bitl', "\\boldsymbol{", 1, false}, {'bdgk', "\\boldsymbol{", 1, false},
    {'bigk', "\\boldsymbol{", 1, false},   {'frkt', "\\mathfrak{", 1, true},    {'scpt', "\\mathcal{", 1, true},
    {'doub', "\\mathbb{", 1, true},        {'sans', "\\mathsf{", 1, true},
    // The bold alphabets as \boldsymbol of the alphabet; LaTeX has no sans-serif italic, so those
    // are written upright.
    {'bdfk', "\\boldsymbol{\\mathfrak{", 2, true}, {'bdsc', "\\boldsymbol{\\mathcal{", 2, true},
    {'itsn', "\\mathsf{", 1, true},        {'dbsn', "\\boldsymbol{\\mathsf{", 2, true},
    {'bisn', "\\boldsymbol{\\mathsf{", 2, true},
};

// The mathvariant of the styles that always write one.
struct MathVariant
{
    uint32_t style;
    const char *attribute;
};

constexpr MathVariant kMathVariants[] = {
    {'bold', " mathvariant=\"bold\""},
    {'bdgk', " mathvariant=\"bold\""},
    {'bitl', " mathvariant=\"bold-italic\""},
    {'bigk', " mathvariant=\"bold-italic\""},
    {'mono', " mathvariant=\"monospace\""},
    {'scpt', " mathvariant=\"script\""},
    {'bdsc', " mathvariant=\"bold-script\""},
    {'frkt', " mathvariant=\"fraktur\""},
    {'bdfk', " mathvariant=\"bold-fraktur\""},
    {'doub', " mathvariant=\"double-struck\""},
    {'sans', " mathvariant=\"sans-serif\""},
    {'itsn', " mathvariant=\"sans-serif-italic\""},
    {'dbsn', " mathvariant=\"bold-sans-serif\""},
    {'bisn', " mathvariant=\"sans-serif-bold-italic\""},
};

// The number of characters of a valid UTF-8 text.
int32_t CountCharacters(const TextString &text)
{
    int32_t count = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Text escaped for XML character data: invalid UTF-8, surrogates, U+FFFE, U+FFFF and the control
// bytes XML forbids never reach the output.
void AppendEscapedXml(const char *text, int32_t length, TextString *output)
{
    TextString escaped(text, length);
    escaped.EscapeXml();
    output->AppendString(escaped);
}

// Whether the editor sets the element spacing before a chemical run (after a number or a math run,
// "500 K"): math skips the typed blank, so the writer puts a thin space there.
bool HasLatexElementSpace(const SymbolRunNode *run)
{
    bool lookedThrough = false;
    const auto *previous = dynamic_cast<const SymbolRunNode *>(LookThroughPreScripts(FindPrevSpacingNeighbor(run), &lookedThrough));
    const uint32_t role = previous != nullptr ? previous->role : 0;
    return lookedThrough ? role == 'nmbr' : role == 'nmbr' || role == 'math';
}

// Whether one of the run's marks is written as \underset.
bool HasLatexUnderMark(const MathNode *run)
{
    for (const MathNode *node = run->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        const auto *mark = dynamic_cast<const MarkNode *>(node);
        if (node->GetKind() == kMarkKind && mark != nullptr && FindUnderMarkSign(mark->codePoint) != nullptr)
            return true;
    }
    return false;
}

// Whether a scripts node (kind 'scpt') follows the run: its scripts attach to the run's LaTeX.
bool IsFollowedByLatexScript(const MathNode *run)
{
    const MathNode *next = run->GetNextMathNode();
    return next != nullptr && next->GetKind() == 'scpt';
}

}  // namespace

void SymbolRunNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    // 1. A standard function name is its control word, without decorations; a unit's thin space
    // comes before everything else.
    if (role == 'func' && IsStandardFunctionName(text, text.GetLength()))
    {
        output->AppendChar('\\');
        output->AppendString(text);
        state->controlWord = 1;
        return;
    }
    if (role == 'unit' || (role == 'chem' && HasLatexElementSpace(this)))
    {
        output->AppendText("\\,");
        state->controlWord = 0;
    }

    // 2. The decorations in order, the first outermost. They stand outside the style command: an
    // accent inside \mathbf would be taken from the bold text font. A negation or slash is drawn
    // through the first character instead (step 4). Before scripts an under mark's \underset stands in
    // braces: MathJax takes its sign for a subscript ("Double subscripts").
    int32_t braces = 0;
    bool negated = false;
    if (HasLatexUnderMark(this) && IsFollowedByLatexScript(this))
    {
        output->AppendChar('{');
        ++braces;
        state->controlWord = 0;
    }
    for (const MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        uint32_t kind = node->GetKind();
        const char *opening = nullptr;
        TextString command;
        if (kind == kEnclosureKind)
        {
            const auto *decoration = dynamic_cast<const DecorationNode *>(node);
            opening = decoration != nullptr && decoration->IsCircleEnclosure() ? "\\enclose{circle}{" : "\\enclose{box}{";
        }
        else if (kind == kMarkKind)
        {
            const auto *mark = dynamic_cast<const MarkNode *>(node);
            const char *name = mark != nullptr ? FindMarkCommand(mark->codePoint) : nullptr;
            const char *sign = mark != nullptr ? FindUnderMarkSign(mark->codePoint) : nullptr;
            if (sign != nullptr)
            {
                command = TextString("\\underset{", sign);
                command.AppendText("}{");
                opening = command;
            }
            else if (name != nullptr)
            {
                command = TextString("\\", name);
                command.AppendChar('{');
                opening = command;
            }
        }
        else if (kind == kNegationKind || kind == kSlashKind)
        {
            negated = true;
        }
        if (opening == nullptr) continue;
        output->AppendText(opening);
        ++braces;
        state->controlWord = 0;
    }

    // 3. The opening by role, or by style for the math roles.
    const char *opening = nullptr;
    int32_t openingBraces = 1;
    bool plainLetters = false;
    switch (role)
    {
    case 'text':
        opening = "\\text{";
        break;
    case 'chem':
    case 'unit':
        opening = "\\mathrm{";
        break;
    case 'func':
        // \operatorname sets its own operator space: a thin space before it would be read back as one more.
        opening = GetLatexFunctionOpening(style, &openingBraces, &plainLetters);
        break;
    default:
        if (style == GetDefaultRunStyle(role)) break;
        for (const LatexStyleOpening &entry : kLatexStyleOpenings)
        {
            if (entry.style != style) continue;
            opening = entry.text;
            openingBraces = entry.braces;
            plainLetters = entry.plainLetters;
            break;
        }
        break;
    }

    // 4. The negation: \not right before a relation (TeX sets the two relations over each other),
    // else in braces of its own (an ordinary symbol of no width, so no space parts it from the
    // character). A text run's stands before its \text{}.
    if (negated && role == 'text')
    {
        output->AppendText("{\\not}");
        state->controlWord = 0;
    }
    if (opening != nullptr)
    {
        output->AppendText(opening);
        braces += openingBraces;
        state->controlWord = 0;
    }
    if (negated && role != 'text')
    {
        if (role == 'rltn')
        {
            output->AppendText("\\not");
            state->controlWord = 1;
        }
        else
        {
            output->AppendText("{\\not}");
            state->controlWord = 0;
        }
    }

    // 5. The characters. In \text{} each stretch of characters with math-only commands is set in
    // \(...\) of its own (the reader takes "$...$" in a text for math of its own); control
    // characters write nothing and leave the stretch as it is. A space after a command word is
    // written "\ ", since TeX skips blanks after a command word. Spaces and special characters go
    // between two \text{} pieces as math, letters beyond ASCII are their UTF-8.
    const char *bytes = text;
    int32_t length = text.GetLength();
    bool inMath = false;
    bool afterJoint = false;
    for (int32_t i = 0; i < length;)
    {
        uint32_t codePoint = 0;
        int32_t size = DecodeUtf8(bytes + i, &codePoint);
        if (size <= 0) break;
        i += size;
        codePoint = ToScalarValue(codePoint);
        if (plainLetters) codePoint = MapCodePointToStyle(this, codePoint, 'uprt');
        bool control = codePoint < 0x20 || codePoint == 0x7F;
        if (!control && FindLatexTextJoint(codePoint) == nullptr) afterJoint = false;
        if (role == 'text' && !control && IsMathOnlyLatexCodePoint(codePoint) != inMath)
        {
            output->AppendText(inMath ? "\\)" : "\\(");
            inMath = !inMath;
            state->controlWord = 0;
        }
        if (role == 'text' && !inMath && codePoint == ' ' && state->controlWord != 0)
        {
            output->AppendText("\\ ");
            state->controlWord = 0;
            continue;
        }
        if (const char *joint = role == 'text' && !inMath ? FindLatexTextJoint(codePoint) : nullptr)
        {
            // Joints in a row share the pieces around them.
            constexpr int32_t kOpening = sizeof("\\text{") - 1;
            const int32_t at = output->GetLength() - kOpening;
            if (afterJoint && at >= 0 && std::strcmp(static_cast<const char *>(*output) + at, "\\text{") == 0)
                output->SetLength(at);
            else
                output->AppendChar('}');
            afterJoint = true;
            output->AppendText(joint);
            output->AppendText("\\text{");
            state->controlWord = 0;
            continue;
        }
        // In text the blanks math puts around + - < = > would be read back as content, and math's
        // escapes (\unicode) are no text commands.
        if (role == 'text' && !inMath && IsBlankPaddedLatexCodePoint(codePoint))
        {
            output->AppendChar(codePoint == 0x2212 ? '-' : char(codePoint));
            state->controlWord = 0;
            continue;
        }
        // Math skips blanks: a typed space is the interword space.
        if (role != 'text' && role != 'func' && codePoint == ' ')
        {
            output->AppendText("\\ ");
            state->controlWord = 0;
            continue;
        }
        // The thin space of an operator name ("arg\,max").
        if (role == 'func' && codePoint == 0x2006)
        {
            output->AppendText("\\,");
            state->controlWord = 0;
            continue;
        }
        // Capital Greek letters LaTeX sets as Latin ones go into one \mathrm{} together, as that reads back.
        if (char letter = role != 'text' ? FindLatexLatinLetterForm(codePoint) : 0)
        {
            output->AppendText("\\mathrm{");
            output->AppendChar(letter);
            for (int32_t next = 0; i < length; i += next)
            {
                uint32_t following = 0;
                next = DecodeUtf8(bytes + i, &following);
                char more = next > 0 ? FindLatexLatinLetterForm(ToScalarValue(following)) : 0;
                if (more == 0) break;
                output->AppendChar(more);
            }
            output->AppendChar('}');
            state->controlWord = 0;
            continue;
        }
        if (role == 'text' && !inMath && codePoint >= 0x80)
        {
            AppendLatexTextCodePoint(codePoint, output);
            state->controlWord = 0;
            continue;
        }
        const char *escape = role == 'text' && !inMath ? FindLatexTextEscape(codePoint) : nullptr;
        if (escape != nullptr)
        {
            // A space's command word (\quad) keeps a following letter or blank apart.
            output->AppendText(escape);
            const size_t size = std::strlen(escape);
            const char last = escape[size - 1];
            state->controlWord = size > 2 && escape[0] == '\\' && ((last | 0x20) >= 'a' && (last | 0x20) <= 'z') ? 1 : 0;
            continue;
        }
        if (AppendLatexRoleForm(role, codePoint, state, output)) continue;
        AppendLatexCodePoint(state, codePoint, output);
    }
    if (inMath) output->AppendText("\\)");

    // 6. The braces; a run that opened none ends as its last character did.
    if (braces == 0) return;
    for (int32_t i = 0; i < braces; ++i) output->AppendChar('}');
    state->controlWord = 0;
}

void SymbolRunNode::WriteMathML(MathWriterState *, TextString *output) const
{
    bool identifier = role != 'nmbr' && role != 'oper' && role != 'rltn' && role != 'text';
    // The space of a function name or unit goes before the mark wrappers, which take two children.
    if (identifier && (role == 'func' || role == 'unit')) output->AppendText("<mspace width=\"0.166667em\"/>");

    // 1. The mark wrappers, the last mark outermost.
    for (const MathNode *node = GetLastMathSubnode(); node != nullptr; node = node->GetPreviousMathNode())
    {
        if (node->GetKind() != kMarkKind) continue;
        const auto *decoration = dynamic_cast<const RunDecoration *>(node);
        output->AppendText(decoration != nullptr && decoration->IsUnderMark() ? "<munder accentunder=\"true\">"
                                                                               : "<mover accent=\"true\">");
    }

    // 2. The other decorations as one enclosure with their notations, the last first.
    bool enclosed = false;
    for (const MathNode *node = GetLastMathSubnode(); node != nullptr; node = node->GetPreviousMathNode())
    {
        uint32_t kind = node->GetKind();
        const auto *decoration = dynamic_cast<const DecorationNode *>(node);
        if (kind == kMarkKind || decoration == nullptr) continue;
        if (!enclosed) output->AppendText("<menclose notation=\"");
        enclosed = true;
        uint32_t type = decoration->type;
        if (kind == kNegationKind)
            output->AppendText(type == 'frwd' ? " updiagonalstrike" : type == 'bkwd' ? " downdiagonalstrike" : " verticalstrike");
        else if (kind == kSlashKind)
            output->AppendText(type == 'frwd' ? " updiagonalstrike" : " downdiagonalstrike");
        else
            output->AppendText(type == 'squa' ? " box" : type == 'rdsq' ? " roundedbox" : " circle");
    }
    if (enclosed) output->AppendText("\">");

    // 3. The element with its mathvariant.
    const char *element = role == 'nmbr' ? "mn" : (role == 'oper' || role == 'rltn') ? "mo" : role == 'text' ? "mtext" : "mi";
    bool naturalItalic = identifier && CountCharacters(text) == 1;
    const char *variant = nullptr;
    for (const MathVariant &entry : kMathVariants)
    {
        if (entry.style == style) variant = entry.attribute;
    }
    if (variant == nullptr)
    {
        if (style == 'ital' || style == 'itgk')
            variant = naturalItalic ? "" : " mathvariant=\"italic\"";
        else
            variant = naturalItalic ? " mathvariant=\"normal\"" : "";
    }
    output->AppendChar('<');
    output->AppendText(element);
    output->AppendText(variant);
    output->AppendChar('>');
    AppendEscapedXml(text, text.GetLength(), output);
    output->AppendText("</");
    output->AppendText(element);
    output->AppendChar('>');

    // 4. The end of the enclosure.
    if (enclosed) output->AppendText("</menclose>");

    // 5. Each mark and the end of its wrapper, the first mark innermost.
    for (const MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() != kMarkKind) continue;
        const auto *mark = dynamic_cast<const MarkNode *>(node);
        const auto *decoration = dynamic_cast<const RunDecoration *>(node);
        char encoded[4];
        int32_t size = EncodeUtf8(encoded, ToScalarValue(mark != nullptr ? mark->codePoint : 0xFFFD));
        output->AppendText("<mo>");
        AppendEscapedXml(encoded, size, output);
        output->AppendText(decoration != nullptr && decoration->IsUnderMark() ? "</mo></munder>" : "</mo></mover>");
    }
}

}  // namespace oq
