// The LaTeX and MathML of symbol runs and their decorations.
#include "editor/document/SymbolRunNode.h"

#include "base/TextUtils.h"
#include "editor/document/BoldStylePairs.h"
#include "editor/document/CharacterStyleMapping.h"
#include "editor/document/CodePointText.h"
#include "editor/document/DecorationNode.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MarkNode.h"
#include "editor/document/RunDecoration.h"
#include "editor/document/RunCommandTables.h"
#include "editor/document/SpacingNeighbors.h"
#include "editor/document/SpaceNode.h"
#include "vorl/text/UnicodeTables.h"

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

// The bold forms are their pairs' (BoldStylePairs.h). LaTeX has no sans-serif italic: it is written upright.
constexpr LatexStyleOpening kLatexStyleOpenings[] = {
    {'uprt', "\\mathrm{", 1, false}, {'ital', "\\mathit{", 1, false}, {'itax', "\\mathit{", 1, false},
    {'mono', "\\mathtt{", 1, false}, {'frkt', "\\mathfrak{", 1, true}, {'scpt', "\\mathcal{", 1, true},
    {'doub', "\\mathbb{", 1, true},  {'sans', "\\mathsf{", 1, true},  {'itsn', "\\mathsf{", 1, true},
};

// The opening of a style of the math roles: its own, or the bold form's of its pair, whose letters go back to
// plain ones as its plain style's do.
LatexStyleOpening FindLatexStyleOpening(uint32_t style)
{
    for (const LatexStyleOpening &entry : kLatexStyleOpenings)
    {
        if (entry.style == style) return entry;
    }
    const BoldStylePair *pair = FindBoldStylePair(style);
    if (pair == nullptr || pair->bold != style) return {style, nullptr, 0, false};
    int32_t braces = 0;
    for (const char *at = pair->latex; *at != 0; ++at) braces += *at == '{' ? 1 : 0;
    return {style, pair->latex, braces, FindLatexStyleOpening(pair->style).plainLetters};
}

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

// Text escaped for XML character data: invalid UTF-8, surrogates, U+FFFE, U+FFFF and the control
// bytes XML forbids never reach the output.
void AppendEscapedXml(const char *text, int32_t length, TextString *output)
{
    TextString escaped(text, length);
    escaped.EscapeXml();
    output->AppendString(escaped);
}

// The token element of the text with its mathvariant by the style.
void AppendMathMLToken(const char *element, uint32_t style, bool identifier, const char *text, int32_t length,
                       TextString *output)
{
    const bool naturalItalic = identifier && CountUtf8CharsMax(text, length) == 1;
    const char *variant = nullptr;
    for (const MathVariant &entry : kMathVariants)
    {
        if (entry.style == style) variant = entry.attribute;
    }
    if (variant == nullptr && (style == 'ital' || style == 'itax' || style == 'itgk'))
        variant = naturalItalic ? "" : " mathvariant=\"italic\"";
    else if (variant == nullptr)
        variant = naturalItalic ? " mathvariant=\"normal\"" : "";
    output->AppendChar('<');
    output->AppendText(element);
    output->AppendText(variant);
    output->AppendChar('>');
    AppendEscapedXml(text, length, output);
    output->AppendText("</");
    output->AppendText(element);
    output->AppendChar('>');
}

// The name's space of the character that no character shows (a private-use one: \; \! \qquad); null for others.
const OperatorNameSpace *FindUnshownNameSpace(uint32_t codePoint)
{
    return codePoint >= 0xE000 && codePoint <= 0xF8FF ? FindOperatorNameSpace(codePoint) : nullptr;
}

// A run's token (a function name's identifier); at its name spaces that no character shows, the pieces between
// them in an <mrow> with the spaces' <mspace>.
void AppendMathMLNamePieces(const TextString &text, const char *element, uint32_t style, bool identifier,
                            TextString *output)
{
    const int32_t length = text.GetLength();
    int32_t start = 0;
    for (int32_t i = 0, size = 0; i < length; i += size)
    {
        uint32_t codePoint = 0;
        size = DecodeUtf8(text.GetText() + i, &codePoint);
        if (size <= 0) break;
        const OperatorNameSpace *space = FindUnshownNameSpace(codePoint);
        if (space == nullptr) continue;
        if (start == 0) output->AppendText("<mrow>");
        if (i > start) AppendMathMLToken(element, style, identifier, text.GetText() + start, i - start, output);
        SpaceNode shown;
        shown.size = space->width;
        shown.WriteMathML(nullptr, output);
        start = i + size;
    }
    if (start < length || length == 0)
        AppendMathMLToken(element, style, identifier, text.GetText() + start, length - start, output);
    if (start > 0) output->AppendText("</mrow>");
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

// Whether the run's mark goes under it; a mark that does not tell counts as an over-mark.
bool IsUnderRunMark(const MathNode *mark)
{
    const auto *decoration = dynamic_cast<const RunDecoration *>(mark);
    return decoration != nullptr && decoration->IsUnderMark();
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

// Whether the run is a text run with a math accent mark right after a text run: the accent over its \text{}
// would read back as a joint of the text before it (\text{a}\tilde{\text{b}}, b and U+0303), so the run
// stands in braces.
bool IsLatexMarkedTextAfterText(const MathNode *run)
{
    const auto *text = dynamic_cast<const SymbolRunNode *>(run);
    const auto *previous = dynamic_cast<const SymbolRunNode *>(run->GetPreviousMathNode());
    if (text == nullptr || previous == nullptr || text->role != 'text' || previous->role != 'text') return false;
    for (const MathNode *node = run->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        const auto *mark = node->GetKind() == kMarkKind ? dynamic_cast<const MarkNode *>(node) : nullptr;
        if (mark != nullptr && IsLatexStackedAccentMark(mark->codePoint)) return true;
    }
    return false;
}

// The opening of the roles that set their own font or class, whatever the style.
struct LatexRoleOpening
{
    uint32_t role;
    const char *text;
};

constexpr LatexRoleOpening kLatexRoleOpenings[] = {
    {'text', "\\text{"},
    {'chem', "\\mathrm{"},
    {'unit', "\\mathrm{"},
    // \operatorname sets its own operator space: a thin space before it would be read back as one more.
    {'func', "\\operatorname{"},
};

// Bold italic text: math in the bold italic letters, the one form both renderers set so (MathJax's default
// page reads no command inside \textbf{}); the reader reads it back as text.
constexpr char kLatexBoldItalicTextOpening[] = "\\boldsymbol{\\mathit{";

// A text run in a style of its own: the text font command, which both renderers take in math (MathJax's
// default page reads no command inside \text{}); sans-serif text in every series and shape \textsf, the
// nearest (LaTeX's sans-serif italic is a package's, MathJax's default page has no bold sans-serif text).
constexpr LatexStyleOpening kLatexTextStyleOpenings[] = {
    {'bold', "\\textbf{", 1, false},
    {'ital', "\\textit{", 1, false},
    {'mono', "\\texttt{", 1, false},
    {'bitl', kLatexBoldItalicTextOpening, 2, false},
    {'bigk', kLatexBoldItalicTextOpening, 2, false},
    {'sans', "\\textsf{", 1, true},
    {'itsn', "\\textsf{", 1, true},
    {'dbsn', "\\textsf{", 1, true},
    {'bisn', "\\textsf{", 1, true},
};

// A function name in a style other than upright: the style inside \operatorname, which both renderers draw.
constexpr LatexStyleOpening kLatexFunctionOpenings[] = {
    {'ital', "\\operatorname{\\mathit{", 2, false},
    {'bold', "\\operatorname{\\mathbf{", 2, false},
    {'mono', "\\operatorname{\\mathtt{", 2, false},
    {'bitl', "\\operatorname{\\boldsymbol{", 2, false},
    {'bdgk', "\\operatorname{\\boldsymbol{", 2, false},
    {'bigk', "\\operatorname{\\boldsymbol{", 2, false},
    {'frkt', "\\operatorname{\\mathfrak{", 2, true},
    {'scpt', "\\operatorname{\\mathcal{", 2, true},
    {'doub', "\\operatorname{\\mathbb{", 2, true},
    {'sans', "\\operatorname{\\mathsf{", 2, true},
    {'bdfk', "\\operatorname{\\boldsymbol{\\mathfrak{", 3, true},
    {'bdsc', "\\operatorname{\\boldsymbol{\\mathcal{", 3, true},
    {'itsn', "\\operatorname{\\mathsf{", 2, true},
    {'dbsn', "\\operatorname{\\boldsymbol{\\mathsf{", 3, true},
    {'bisn', "\\operatorname{\\boldsymbol{\\mathsf{", 3, true},
};

// A character that a math role writes in a form of its own (role 0: every math role). Math skips
// blanks, so a typed space is the interword space; an operator name's spaces are written in their forms
// (kOperatorNameSpaces: "arg\,max") whatever the run's math role became.
struct LatexRunCharacter
{
    uint32_t role;
    uint32_t codePoint;
    const char *text;
};

constexpr LatexRunCharacter kLatexRunCharacters[] = {
    // A punctuation colon (amsmath's \colon); a typed ":" is the ratio, a relation.
    {'pnct', ':', "\\colon"},
    {0, ' ', "\\ "},
};

const char *FindLatexRunCharacter(uint32_t role, uint32_t codePoint)
{
    const OperatorNameSpace *space = role != 'text' ? FindOperatorNameSpace(codePoint) : nullptr;
    if (space != nullptr) return space->latex;
    for (const LatexRunCharacter &entry : kLatexRunCharacters)
    {
        if ((entry.role == role || entry.role == 0) && entry.codePoint == codePoint) return entry.text;
    }
    return nullptr;
}

// The opening of a run by its role, else by its style when that is not the role's own.
LatexStyleOpening FindLatexRunOpening(uint32_t role, uint32_t style)
{
    if (role == 'func')
    {
        for (const LatexStyleOpening &entry : kLatexFunctionOpenings)
        {
            if (entry.style == style) return entry;
        }
    }
    if (role == 'text')
    {
        for (const LatexStyleOpening &entry : kLatexTextStyleOpenings)
        {
            if (entry.style == style) return entry;
        }
    }
    for (const LatexRoleOpening &entry : kLatexRoleOpenings)
    {
        if (entry.role == role) return {style, entry.text, 1, false};
    }
    if (style == GetDefaultRunStyle(role)) return {style, nullptr, 0, false};
    return FindLatexStyleOpening(style);
}

// The opening of a piece of an operator name inside its \operatorname{..}: the style's alone.
LatexStyleOpening FindLatexNamePieceOpening(uint32_t style)
{
    constexpr int32_t kNameLength = sizeof("\\operatorname{") - 1;
    LatexStyleOpening opening = FindLatexRunOpening('func', style);
    if (opening.text == nullptr || std::strncmp(opening.text, "\\operatorname{", kNameLength) != 0) return opening;
    opening.text = opening.braces > 1 ? opening.text + kNameLength : nullptr;
    opening.braces -= 1;
    return opening;
}

// Appends a command text and sets the control-word flag by how it ends: a command word (\quad)
// keeps a following letter or blank apart.
void AppendLatexCommandText(const char *text, MathWriterState *state, TextString *output)
{
    output->AppendText(text);
    const size_t size = std::strlen(text);
    const char last = size > 0 ? text[size - 1] : 0;
    state->controlWord = size > 2 && text[0] == '\\' && ((last | 0x20) >= 'a' && (last | 0x20) <= 'z') ? 1 : 0;
}

// The opening of one decoration of a run (a mark's command, an enclosure), or empty.
TextString GetLatexDecorationOpening(const MathNode *node)
{
    const uint32_t kind = node->GetKind();
    if (kind == kEnclosureKind)
    {
        const auto *decoration = dynamic_cast<const DecorationNode *>(node);
        return TextString(decoration != nullptr && decoration->IsCircleEnclosure() ? "\\enclose{circle}{" : "\\enclose{box}{");
    }
    const auto *mark = kind == kMarkKind ? dynamic_cast<const MarkNode *>(node) : nullptr;
    if (mark == nullptr) return TextString();
    if (const char *sign = FindUnderMarkSign(mark->codePoint))
    {
        TextString command("\\underset{", sign);
        command.AppendText("}{");
        return command;
    }
    if (const char *name = FindMarkCommand(mark->codePoint))
    {
        TextString command("\\", name);
        command.AppendChar('{');
        return command;
    }
    return TextString();
}

// Around a stretch of a text's characters that only math names: one ordinary atom of math in \mathord,
// a form a user's math in a text does not take (\({\theta}\) is math).
constexpr const char *kTextSymbolsOpening = "\\(\\mathord{";
constexpr const char *kTextSymbolsClosing = "}\\)";

// The characters of a run, one at a time, with what the stretch so far asks of the next: in a text
// whether math of its own is open and whether a joint just ended a piece.
class LatexRunCharacterWriter
{
public:
    LatexRunCharacterWriter(uint32_t role, uint32_t style, const LatexStyleOpening &opening, MathWriterState *state,
                            TextString *output)
        : role_(role), style_(style), opening_(opening.text != nullptr ? opening.text : "\\text{"),
          styleOpening_(role != 'text' && role != 'func' ? opening.text : nullptr), braces_(opening.braces),
          state_(state), output_(output), mathText_(role == 'text' && opening.text == kLatexBoldItalicTextOpening)
    {
        if (styleOpening_ != nullptr && EndsWith(styleOpening_)) emptyAt_ = output_->GetLength();
    }

    // Writes the character; i is the index after it in the run's text, which a stretch of letters
    // written together, or the marks stacked over the character, move on.
    void Write(uint32_t codePoint, const char *bytes, int32_t length, int32_t *i)
    {
        if (mathText_)
            WriteInMathText(codePoint, bytes, length, i);
        else if (role_ == 'text')
            WriteInText(codePoint, bytes, length, i);
        else
            WriteInMath(codePoint, bytes, length, i);
    }

    // Ends math opened in a text; true when the style opening was closed already (the run ended with
    // a character under accents, written outside it).
    [[nodiscard]] bool Finish()
    {
        if (inMath_) output_->AppendText(kTextSymbolsClosing);
        if (inPiece_) output_->AppendChar('}');
        if (reopenedAt_ < 0 || output_->GetLength() != reopenedAt_) return false;
        output_->SetLength(reopenedAt_ - int32_t(std::strlen(styleOpening_)));
        return true;
    }

private:
    bool EndsWith(const char *text) const
    {
        const int32_t at = output_->GetLength() - int32_t(std::strlen(text));
        return at >= 0 && std::strcmp(static_cast<const char *>(*output_) + at, text) == 0;
    }

    // In \text{} each stretch of characters with math-only commands is set in \(\mathord{...}\) of its own
    // (the reader takes "$...$" and "\(...\)" in a text for math of its own, and "\(\mathord{" with "}\)"
    // for text symbols); control characters write nothing and leave the stretch as it is.
    void WriteInText(uint32_t codePoint, const char *bytes, int32_t length, int32_t *i)
    {
        const bool control = codePoint < 0x20 || codePoint == 0x7F;
        LatexAccentStack stack;
        int32_t end = *i;
        const bool stacked = !control && FindLatexAccentStack(codePoint, bytes, length, *i, true, &stack, &end);
        if (!control && !stacked && FindLatexTextJoint(codePoint) == nullptr) afterJoint_ = false;
        if (!control && IsMathOnlyLatexCodePoint(codePoint) != inMath_)
        {
            output_->AppendText(inMath_ ? kTextSymbolsClosing : kTextSymbolsOpening);
            inMath_ = !inMath_;
            state_->controlWord = 0;
        }
        if (stacked)
        {
            WriteTextAccentStack(stack);
            *i = end;
        }
        else if (inMath_)
            AppendLatexCodePoint(state_, codePoint, output_);
        else
            WriteTextCharacter(codePoint);
    }

    // A letter under math accents that pdflatex's text fonts lack (q̈, ẽ) is a joint: the accents over
    // the letter in a piece of the text command (\ddot{\acute{\text{q}}}), the first mark innermost.
    static TextString GetAccentStackJoint(const LatexAccentStack &stack, const char *piece)
    {
        TextString joint;
        for (int32_t k = stack.markCount - 1; k >= 0; --k)
        {
            joint.AppendChar('\\');
            joint.AppendText(FindMarkCommand(stack.marks[k]));
            joint.AppendChar('{');
        }
        joint.AppendText(piece);
        char letter[4];
        joint.AppendTextMax(letter, EncodeUtf8(letter, stack.letter));
        for (int32_t k = 0; k <= stack.markCount; ++k) joint.AppendChar('}');
        return joint;
    }

    void WriteTextAccentStack(const LatexAccentStack &stack)
    {
        WriteJoint(GetAccentStackJoint(stack, opening_).GetText());
    }

    // Bold italic text is math in the bold italic letters: its blanks are "\\ ", its joints and math-only
    // characters their math, a letter under accents the joint over it in \textbf, and its other characters
    // (signs, letters beyond ASCII) in \textbf{..}, the nearest text font.
    void WriteInMathText(uint32_t codePoint, const char *bytes, int32_t length, int32_t *i)
    {
        if (codePoint < 0x20 || codePoint == 0x7F) return;
        LatexAccentStack stack;
        int32_t end = *i;
        const bool stacked = FindLatexAccentStack(codePoint, bytes, length, *i, true, &stack, &end);
        const char *joint = FindLatexTextJoint(codePoint);
        const bool math = IsAsciiLetterOrDigit(codePoint) || IsMathOnlyLatexCodePoint(codePoint) ||
                          (codePoint < 0x80 && std::strchr("{}$", int(codePoint)) != nullptr);
        const bool piece = !stacked && joint == nullptr && codePoint != ' ' && !math;
        if (piece != inPiece_)
        {
            output_->AppendText(piece ? "\\textbf{" : "}");
            inPiece_ = piece;
            state_->controlWord = 0;
        }
        if (stacked)
        {
            AppendLatexCommandText(GetAccentStackJoint(stack, "\\textbf{").GetText(), state_, output_);
            *i = end;
        }
        else if (joint != nullptr || codePoint == ' ')
            AppendLatexCommandText(joint != nullptr ? joint : "\\ ", state_, output_);
        else if (piece)
            WriteTextCharacter(codePoint);
        else
            AppendLatexCodePoint(state_, codePoint, output_);
    }

    static bool IsAsciiLetterOrDigit(uint32_t c)
    {
        return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9');
    }

    // A space after a command word is written "\ ", since TeX skips blanks after a command word.
    // Spaces and special characters go between two \text{} pieces as math; in text the blanks math
    // puts around + - < = > would be read back as content, and math's escapes (\unicode) are no text
    // commands, so those are themselves; letters beyond ASCII are their UTF-8.
    void WriteTextCharacter(uint32_t codePoint)
    {
        if (codePoint == ' ' && state_->controlWord != 0)
        {
            output_->AppendText("\\ ");
            state_->controlWord = 0;
        }
        else if (const char *joint = FindLatexTextJoint(codePoint))
        {
            WriteJoint(joint);
        }
        else if (IsBlankPaddedLatexCodePoint(codePoint))
        {
            output_->AppendChar(codePoint == 0x2212 ? '-' : char(codePoint));
            state_->controlWord = 0;
        }
        else if (codePoint >= 0x80)
        {
            AppendLatexTextCodePoint(codePoint, output_);
            state_->controlWord = 0;
        }
        else if (const char *escape = FindLatexTextEscape(codePoint))
        {
            AppendLatexCommandText(escape, state_, output_);
        }
        else
        {
            AppendLatexCodePoint(state_, codePoint, output_);
        }
    }

    // Joints in a row share the pieces around them; each piece opens as the run did.
    void WriteJoint(const char *joint)
    {
        const int32_t opening = int32_t(std::strlen(opening_));
        const int32_t at = output_->GetLength() - opening;
        if (afterJoint_ && at >= 0 && std::strcmp(static_cast<const char *>(*output_) + at, opening_) == 0)
            output_->SetLength(at);
        else
            output_->AppendChar('}');
        afterJoint_ = true;
        output_->AppendText(joint);
        output_->AppendText(opening_);
        state_->controlWord = 0;
    }

    // A character under the marks that follow it is their math accents over it, outside the style's
    // opening as a run's decorations are (\ddot{\mathbf{q}}): the opening closes before it and opens
    // again after it.
    void WriteInMath(uint32_t codePoint, const char *bytes, int32_t length, int32_t *i)
    {
        LatexAccentStack stack;
        int32_t end = *i;
        if (!FindMathAccentStack(codePoint, bytes, length, *i, &stack, &end))
        {
            WriteMathCharacter(codePoint, bytes, length, i);
            return;
        }
        CloseStyleOpening();
        for (int32_t k = stack.markCount - 1; k >= 0; --k)
        {
            if (const char *sign = FindUnderMarkSign(stack.marks[k]))
            {
                output_->AppendText("\\underset{");
                output_->AppendText(sign);
                output_->AppendText("}{");
                continue;
            }
            output_->AppendChar('\\');
            output_->AppendText(FindMarkCommand(stack.marks[k]));
            output_->AppendChar('{');
        }
        if (styleOpening_ != nullptr) output_->AppendText(styleOpening_);
        state_->controlWord = 0;
        // The character alone: a stretch written together ends at it.
        int32_t after = *i;
        WriteMathCharacter(stack.letter, bytes, *i, &after);
        const int32_t closing = stack.markCount + (styleOpening_ != nullptr ? braces_ : 0);
        for (int32_t k = 0; k < closing; ++k) output_->AppendChar('}');
        state_->controlWord = 0;
        if (styleOpening_ != nullptr)
        {
            output_->AppendText(styleOpening_);
            reopenedAt_ = output_->GetLength();
        }
        *i = end;
    }

    // The accents over a math character: the marks after it, and a letter an accent composes that pdflatex's
    // fonts lack (ẽ, ẫ, ệ) is its accent over (under) the letter, as in text and in an operator name.
    static bool FindMathAccentStack(uint32_t codePoint, const char *bytes, int32_t length, int32_t at,
                                    LatexAccentStack *stack, int32_t *end)
    {
        const LatexAccentedLetter *accented = FindLatexMathAccentedLetter(codePoint);
        if (accented == nullptr) return FindLatexAccentStack(codePoint, bytes, length, at, false, stack, end);
        LatexAccentStack marks;
        if (!FindLatexAccentStack(accented->letter, bytes, length, at, false, &marks, end))
        {
            marks.markCount = 0;
            *end = at;
        }
        *stack = LatexAccentStack{accented->letter, 1, {accented->mark}};
        for (int32_t k = 0; k < marks.markCount && stack->markCount < kMaxLatexAccentStack; ++k)
            stack->marks[stack->markCount++] = marks.marks[k];
        return true;
    }

    // Closes the style opening before a character under accents; one with nothing in it yet goes.
    void CloseStyleOpening()
    {
        if (styleOpening_ == nullptr) return;
        if (output_->GetLength() == emptyAt_ || output_->GetLength() == reopenedAt_)
            output_->SetLength(output_->GetLength() - int32_t(std::strlen(styleOpening_)));
        else
            for (int32_t k = 0; k < braces_; ++k) output_->AppendChar('}');
    }

    // Whether marks with math accents follow the character that ends at the index.
    static bool IsUnderAccents(uint32_t codePoint, const char *bytes, int32_t length, int32_t at)
    {
        LatexAccentStack stack;
        int32_t end = at;
        return FindLatexAccentStack(codePoint, bytes, length, at, false, &stack, &end);
    }

    void WriteMathCharacter(uint32_t codePoint, const char *bytes, int32_t length, int32_t *i)
    {
        if (const char *form = FindLatexRunCharacter(role_, codePoint))
        {
            AppendLatexCommandText(form, state_, output_);
        }
        else if (char letter = FindLatexLatinLetterForm(codePoint))
        {
            WriteLatinLetters(letter, bytes, length, i);
        }
        else if (IsLatexTextFontCodePoint(codePoint))
        {
            WriteTextFontLetters(codePoint, bytes, length, i);
        }
        else
        {
            AppendLatexCodePoint(state_, codePoint, output_);
        }
    }

    // Capital Greek letters LaTeX sets as Latin ones go into one \mathrm{} together, as that reads back.
    void WriteLatinLetters(char letter, const char *bytes, int32_t length, int32_t *i)
    {
        output_->AppendText("\\mathrm{");
        output_->AppendChar(letter);
        for (int32_t next = 0; *i < length; *i += next)
        {
            uint32_t following = 0;
            next = DecodeUtf8(bytes + *i, &following);
            char more = next > 0 ? FindLatexLatinLetterForm(ToScalarValue(following)) : 0;
            if (more == 0 || IsUnderAccents(following, bytes, length, *i + next)) break;
            output_->AppendChar(more);
        }
        output_->AppendChar('}');
        state_->controlWord = 0;
    }

    // Letters beyond ASCII (é, ß, đ, ở) and text symbols (°) exist in text fonts only: a stretch of them
    // is one text command of the style's font (\textit{é}, \textrm{öß} inside \mathrm), which MathJax's
    // default page reads too (\unicode is MathJax's alone); a letter an accent composes ends it.
    void WriteTextFontLetters(uint32_t codePoint, const char *bytes, int32_t length, int32_t *i)
    {
        output_->AppendChar('\\');
        output_->AppendText(FindLatexTextFontCommand(style_));
        output_->AppendChar('{');
        AppendLatexTextCodePoint(codePoint, output_);
        for (int32_t next = 0; *i < length; *i += next)
        {
            uint32_t following = 0;
            next = DecodeUtf8(bytes + *i, &following);
            following = ToScalarValue(following);
            if (next <= 0 || !IsLatexTextFontCodePoint(following)) break;
            if (FindLatexMathAccentedLetter(following) != nullptr || IsUnderAccents(following, bytes, length, *i + next))
                break;
            AppendLatexTextCodePoint(following, output_);
        }
        output_->AppendChar('}');
        state_->controlWord = 0;
    }

    uint32_t role_;
    uint32_t style_;
    const char *opening_;
    // A math run's style opening, which a character under accents stands outside; null for none.
    const char *styleOpening_;
    int32_t braces_;
    MathWriterState *state_;
    TextString *output_;
    // Bold italic text, written as math (kLatexBoldItalicTextOpening).
    bool mathText_;
    bool inMath_ = false;
    // In bold italic text, whether a \textbf{..} piece is open.
    bool inPiece_ = false;
    bool afterJoint_ = false;
    // The output's length right after the style opening with nothing in it yet: at the start, and
    // after a character under accents.
    int32_t emptyAt_ = -1;
    int32_t reopenedAt_ = -1;
};

// Whether one of the run's marks has no math accent (no opening).
bool HasLatexUnnamedMark(const MathNode *run)
{
    for (const MathNode *node = GetInnermostMark(run); node != nullptr; node = GetNextOuterMark(node))
    {
        if (dynamic_cast<const MarkNode *>(node) != nullptr && GetLatexDecorationOpening(node).GetLength() == 0) return true;
    }
    return false;
}

// The index after the combining marks of the text from the index on.
int32_t FindCombiningMarksEnd(const char *text, int32_t length, int32_t at)
{
    while (at < length)
    {
        uint32_t mark = 0;
        const int32_t size = DecodeUtf8(text + at, &mark);
        if (size <= 0 || (GetUnicodeProperties(mark) & kUnicodeMark) == 0) break;
        at += size;
    }
    return at;
}

// Appends the decoration's opening; the braces it opened (none for a mark without a math accent).
int32_t AppendLatexDecorationOpening(const MathNode *node, MathWriterState *state, TextString *output)
{
    const TextString opening = GetLatexDecorationOpening(node);
    if (opening.GetLength() == 0) return 0;
    output->AppendString(opening);
    state->controlWord = 0;
    return 1;
}

// Writes the openings of the run's decorations, the enclosures outermost, then the marks from the outermost
// in; returns the braces they opened and tells whether a negation or slash is drawn through the first
// character.
int32_t WriteLatexDecorations(const MathNode *run, MathWriterState *state, TextString *output, bool *negated)
{
    int32_t braces = 0;
    if ((HasLatexUnderMark(run) && IsFollowedByLatexScript(run)) || IsLatexMarkedTextAfterText(run))
    {
        output->AppendChar('{');
        ++braces;
        state->controlWord = 0;
    }
    // The enclosures outside the marks, which the editor draws round the character alone.
    for (const MathNode *node = run->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        const uint32_t kind = node->GetKind();
        if (kind == kNegationKind || kind == kSlashKind) *negated = true;
        if (kind == kEnclosureKind) braces += AppendLatexDecorationOpening(node, state, output);
    }
    for (const MathNode *mark = GetOutermostMark(run); mark != nullptr; mark = GetNextInnerMark(mark))
        braces += AppendLatexDecorationOpening(mark, state, output);
    return braces;
}

// Appends the run's marks that have no math accent, innermost first, after its first character (o̧): no form
// both renderers take draws them. A combining mark is its UTF-8, but those for symbols, which MathJax's default
// page cannot read as characters in math; they and any other code point are written as math writes them
// (\unicode, a command, nothing for a control).
void AppendLatexUnnamedMarks(const MathNode *run, MathWriterState *state, TextString *output)
{
    for (const MathNode *node = GetInnermostMark(run); node != nullptr; node = GetNextOuterMark(node))
    {
        const auto *mark = dynamic_cast<const MarkNode *>(node);
        if (mark == nullptr || GetLatexDecorationOpening(mark).GetLength() != 0) continue;
        const uint32_t codePoint = ToScalarValue(mark->codePoint);
        if ((GetUnicodeProperties(codePoint) & kUnicodeMark) == 0 || (codePoint >= 0x20D0 && codePoint <= 0x20FF))
        {
            AppendLatexCodePoint(state, codePoint, output);
            continue;
        }
        char encoded[4];
        output->AppendTextMax(encoded, EncodeUtf8(encoded, codePoint));
        state->controlWord = 0;
    }
}

// Whether the run is a decimal point between two numbers (0.5), which the reader reads back as typed:
// written as a digit run's point, not \mathrm{.}.
bool IsLatexDecimalPoint(const SymbolRunNode &run)
{
    if (run.role != 'math' || run.style != 'uprt' || run.text.GetLength() != 1 || run.text[0] != '.' ||
        run.GetFirstMathSubnode() != nullptr)
        return false;
    const auto *before = dynamic_cast<const SymbolRunNode *>(run.GetPreviousMathNode());
    const auto *after = dynamic_cast<const SymbolRunNode *>(run.GetNextMathNode());
    return before != nullptr && after != nullptr && before->role == 'nmbr' && after->role == 'nmbr';
}

// Whether the node is a run of bold math written in \boldsymbol{..} alone, which a neighbour's may share:
// a math role, no decorations, no letter under accents.
bool IsLatexBoldStretchRun(const MathNode *node)
{
    const auto *run = dynamic_cast<const SymbolRunNode *>(node);
    if (run == nullptr || run->role == 'text' || run->role == 'func' || run->GetFirstMathSubnode() != nullptr) return false;
    const char *opening = FindLatexRunOpening(run->role, run->style).text;
    if (opening == nullptr || std::strcmp(opening, "\\boldsymbol{") != 0) return false;
    for (int32_t i = 0, size = 0; i < run->text.GetLength(); i += size)
    {
        uint32_t codePoint = 0;
        size = DecodeUtf8(run->text.GetText() + i, &codePoint);
        if (size <= 0 || (GetUnicodeProperties(codePoint) & kUnicodeMark) != 0 ||
            FindLatexMathAccentedLetter(codePoint) != nullptr)
            return false;
    }
    return true;
}

// Two neighbouring bold runs that TeX sets in one bold math list, no script after the second.
bool IsLatexBoldStretchPair(const MathNode *left, const MathNode *right)
{
    return left != nullptr && right != nullptr && IsLatexBoldStretchRun(left) && IsLatexBoldStretchRun(right) &&
           !IsFollowedByLatexScript(right);
}

// Whether the runs share one \boldsymbol{..}: spaces round bold signs are then bold math's, as \boldmath sets
// them. A binary or relation sign joins only between two runs, so that it keeps its class.
bool JoinsLatexBoldStretch(const MathNode *left, const MathNode *right)
{
    const auto isSign = [](const MathNode *node) {
        const uint32_t role = static_cast<const SymbolRunNode *>(node)->role;
        return role == 'oper' || role == 'rltn';
    };
    if (!IsLatexBoldStretchPair(left, right)) return false;
    if (isSign(left) && !IsLatexBoldStretchPair(left->GetPreviousMathNode(), left)) return false;
    return !isSign(right) || IsLatexBoldStretchPair(right, right->GetNextMathNode());
}

// A text of characters the reader types as text wherever they stand (noise\_level's "_") is
// written as their joints alone, without the empty \text{} pieces around them; false, nothing
// written, for any other text.
bool WriteLatexLoneTextJoints(const TextString &text, MathWriterState *state, TextString *output)
{
    if (text.GetLength() == 0) return false;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        if (text[i] != '_') return false;
    }
    for (int32_t i = 0; i < text.GetLength(); ++i) output->AppendText(FindLatexTextJoint('_'));
    state->controlWord = 0;
    return true;
}

// Whether the text's first (or last) character is an operator name's space.
bool HasNameSpaceAtEdge(const TextString &text, bool last)
{
    int32_t at = 0;
    if (last)
    {
        at = text.GetLength();
        while (at > 0 && (static_cast<unsigned char>(text[--at]) & 0xC0) == 0x80) {}
    }
    uint32_t codePoint = 0;
    return at < text.GetLength() && DecodeUtf8(text.GetText() + at, &codePoint) > 0 &&
           FindOperatorNameSpace(codePoint) != nullptr;
}

void WriteLatexRun(const SymbolRunNode &run, bool namePiece, MathWriterState *state, TextString *output);

// The pieces of one operator name from the run on, in one \operatorname{..}, each in its own style.
void WriteLatexNamePieces(const SymbolRunNode &first, MathWriterState *state, TextString *output)
{
    output->AppendText("\\operatorname{");
    state->controlWord = 0;
    for (const MathNode *node = &first; node != nullptr;)
    {
        WriteLatexRun(static_cast<const SymbolRunNode &>(*node), true, state, output);
        const MathNode *next = node->GetNextMathNode();
        node = IsLatexNamePieceAfter(node, next) ? next : nullptr;
    }
    output->AppendChar('}');
    state->controlWord = 0;
}

// Whether TeX sets the character as an ordinary symbol in a style group of its own: letters and digits (strongly
// left-to-right), not delimiters, signs or punctuation.
bool IsLatexOrdinaryLetter(uint32_t codePoint) { return (GetUnicodeProperties(codePoint) & kUnicodeStrongLTR) != 0; }

// Whether the run is a styled math run before scripts that holds more than letters and digits ("(x" of
// {\rm (x^2}): TeX would take its whole style group for the scripts' nucleus, set as high as its tallest
// character, where the editor and the user's TeX set them on the last character.
bool SplitsLatexScriptNucleus(const SymbolRunNode &run)
{
    if (run.role != 'math' || run.GetFirstMathSubnode() != nullptr || !IsFollowedByLatexScript(&run) ||
        FindLatexRunOpening(run.role, run.style).text == nullptr)
        return false;
    // A character with combining marks stays whole in its run.
    bool split = false;
    for (int32_t i = 0, size = 0; i < run.text.GetLength(); i += size)
    {
        uint32_t codePoint = 0;
        size = DecodeUtf8(run.text.GetText() + i, &codePoint);
        if (size <= 0) return false;
        codePoint = ToScalarValue(codePoint);
        if ((GetUnicodeProperties(codePoint) & kUnicodeMark) != 0) return false;
        if (!IsLatexOrdinaryLetter(codePoint)) split = true;
    }
    return split;
}

// The run with its last character in a style group of its own, the scripts' nucleus: TeX takes a group of one
// letter for the letter, and another character (a delimiter, a sign) as an ordinary one after \mathord, so that
// the scripts sit on it as on the character itself (\mathrm{(}\mathrm{x}^{2}, \mathrm{\mathord)}^{2}).
void WriteLatexScriptNucleus(const SymbolRunNode &run, MathWriterState *state, TextString *output)
{
    const TextString &text = run.text;
    int32_t last = text.GetLength();
    while (last > 0 && (static_cast<unsigned char>(text[--last]) & 0xC0) == 0x80) {}
    SymbolRunNode piece(run);
    if (last > 0)
    {
        piece.text.SetTextMax(text.GetText(), last);
        WriteLatexRun(piece, false, state, output);
    }
    piece.text.SetTextMax(text.GetText() + last, text.GetLength() - last);
    uint32_t codePoint = 0;
    (void)DecodeUtf8(piece.text.GetText(), &codePoint);
    codePoint = ToScalarValue(codePoint);
    if (IsLatexOrdinaryLetter(codePoint))
    {
        WriteLatexRun(piece, false, state, output);
        return;
    }
    const LatexStyleOpening opening = FindLatexRunOpening(run.role, run.style);
    output->AppendText(opening.text);
    output->AppendText("\\mathord");
    state->controlWord = 1;
    AppendLatexCodePoint(state, opening.plainLetters ? MapCodePointToStyle(&run, codePoint, 'uprt') : codePoint, output);
    for (int32_t k = 0; k < opening.braces; ++k) output->AppendChar('}');
    state->controlWord = 0;
}

}  // namespace

bool IsLatexNamePieceAfter(const MathNode *previous, const MathNode *node)
{
    const auto *before = dynamic_cast<const SymbolRunNode *>(previous);
    const auto *run = dynamic_cast<const SymbolRunNode *>(node);
    if (before == nullptr || run == nullptr || before->role != 'func' || run->role != 'func' || before->style == run->style)
        return false;
    if (before->GetFirstMathSubnode() != nullptr || run->GetFirstMathSubnode() != nullptr) return false;
    return HasNameSpaceAtEdge(before->text, true) || HasNameSpaceAtEdge(run->text, false);
}

void SymbolRunNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    // A piece of an operator name is written by the name's first piece, with all of them.
    if (IsLatexNamePieceAfter(GetPreviousMathNode(), this)) return;
    if (IsLatexNamePieceAfter(this, GetNextMathNode()))
        WriteLatexNamePieces(*this, state, output);
    else if (SplitsLatexScriptNucleus(*this))
        WriteLatexScriptNucleus(*this, state, output);
    else
        WriteLatexRun(*this, false, state, output);
}

namespace {

// The run's LaTeX; a piece of an operator name (namePiece) is written inside its \operatorname{..}, in its style.
void WriteLatexRun(const SymbolRunNode &run, bool namePiece, MathWriterState *state, TextString *output)
{
    const uint32_t role = run.role;
    const uint32_t style = run.style;
    const TextString &text = run.text;
    // 1. A standard function name is its control word, without decorations; a unit's thin space
    // comes before everything else.
    if (role == 'func' && !namePiece && style == GetDefaultRunStyle(role) && IsStandardFunctionName(text, text.GetLength()))
    {
        output->AppendChar('\\');
        output->AppendString(text);
        state->controlWord = 1;
        return;
    }
    if (IsLatexDecimalPoint(run))
    {
        output->AppendChar('.');
        state->controlWord = 0;
        return;
    }
    if (role == 'unit' || (role == 'chem' && HasLatexElementSpace(&run)))
    {
        output->AppendText("\\,");
        state->controlWord = 0;
    }

    // 2. The decorations in order, the first outermost. They stand outside the style command: an
    // accent inside \mathbf would be taken from the bold text font. A negation or slash is drawn
    // through the first character instead (step 4). Before scripts an under mark's \underset stands in
    // braces: MathJax takes its sign for a subscript ("Double subscripts").
    bool negated = false;
    int32_t braces = WriteLatexDecorations(&run, state, output, &negated);

    if (role == 'text' && braces == 0 && !negated && WriteLatexLoneTextJoints(text, state, output)) return;

    // 3. The opening by role, or by style for the math roles.
    const LatexStyleOpening opening = namePiece ? FindLatexNamePieceOpening(style) : FindLatexRunOpening(role, style);

    // 4. The negation: \not right before a relation (TeX sets the two relations over each other),
    // else in braces of its own (an ordinary symbol of no width, so no space parts it from the
    // character). A text run's stands before its \text{}.
    if (negated && role == 'text')
    {
        output->AppendText("{\\not}");
        state->controlWord = 0;
    }
    // Bold runs that share one \boldsymbol{..} open it at the first and close it at the last.
    const bool joinsPrevious = JoinsLatexBoldStretch(run.GetPreviousMathNode(), &run);
    const bool joinsNext = JoinsLatexBoldStretch(&run, run.GetNextMathNode());
    if (opening.text != nullptr && !joinsPrevious)
    {
        output->AppendText(opening.text);
        state->controlWord = 0;
    }
    if (opening.text != nullptr && !joinsNext) braces += opening.braces;
    if (negated && role != 'text')
    {
        output->AppendText(role == 'rltn' ? "\\not" : "{\\not}");
        state->controlWord = role == 'rltn' ? 1 : 0;
    }

    // 5. The characters.
    // The marks without a math accent follow the first character and the combining marks of its text.
    LatexRunCharacterWriter writer(role, style, opening, state, output);
    const char *bytes = text;
    const int32_t length = text.GetLength();
    const bool unnamedMarks = HasLatexUnnamedMark(&run);
    for (int32_t i = 0; i < length;)
    {
        uint32_t codePoint = 0;
        const int32_t size = DecodeUtf8(bytes + i, &codePoint);
        if (size <= 0) break;
        const bool first = i == 0;
        i += size;
        codePoint = ToScalarValue(codePoint);
        if (opening.plainLetters) codePoint = MapCodePointToStyle(&run, codePoint, 'uprt');
        writer.Write(codePoint, bytes, first && unnamedMarks ? FindCombiningMarksEnd(bytes, length, i) : length, &i);
        if (first && unnamedMarks) AppendLatexUnnamedMarks(&run, state, output);
    }
    if (writer.Finish()) braces -= opening.braces;

    // 6. The braces; a run that opened none ends as its last character did.
    if (braces == 0) return;
    for (int32_t i = 0; i < braces; ++i) output->AppendChar('}');
    state->controlWord = 0;
}

}  // namespace

void SymbolRunNode::WriteMathML(MathWriterState *, TextString *output) const
{
    bool identifier = role != 'nmbr' && role != 'oper' && role != 'rltn' && role != 'text';
    // The space of a function name or unit goes before the mark wrappers, which take two children.
    if (identifier && (role == 'func' || role == 'unit')) output->AppendText("<mspace width=\"0.166667em\"/>");

    // 1. The mark wrappers, from the outermost mark in.
    for (const MathNode *mark = GetOutermostMark(this); mark != nullptr; mark = GetNextInnerMark(mark))
        output->AppendText(IsUnderRunMark(mark) ? "<munder accentunder=\"true\">" : "<mover accent=\"true\">");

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

    // 3. The element with its mathvariant; a function name's spaces that no character shows between
    // elements of its pieces.
    const char *element = role == 'nmbr' ? "mn" : (role == 'oper' || role == 'rltn') ? "mo" : role == 'text' ? "mtext" : "mi";
    if (role != 'text')
        AppendMathMLNamePieces(text, element, style, identifier || role == 'func', output);
    else
        AppendMathMLToken(element, style, identifier, text, text.GetLength(), output);

    // 4. The end of the enclosure.
    if (enclosed) output->AppendText("</menclose>");

    // 5. Each mark and the end of its wrapper, from the innermost mark out.
    for (const MathNode *node = GetInnermostMark(this); node != nullptr; node = GetNextOuterMark(node))
    {
        const auto *mark = dynamic_cast<const MarkNode *>(node);
        char encoded[4];
        int32_t size = EncodeUtf8(encoded, ToScalarValue(mark != nullptr ? mark->codePoint : 0xFFFD));
        output->AppendText("<mo>");
        AppendEscapedXml(encoded, size, output);
        output->AppendText(IsUnderRunMark(node) ? "</mo></munder>" : "</mo></mover>");
    }
}

}  // namespace oq
