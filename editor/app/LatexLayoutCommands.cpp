// Layout commands of LaTeX that a formula does not hold, and TeX lengths of horizontal spaces.
#include "editor/app/LatexLayoutCommands.h"

#include "base/TextString.h"
#include "editor/app/LatexReaders.h"

#include <cmath>
#include <cstring>

namespace oq {

namespace {

// What a layout command reads after its name.
enum class LayoutArguments : uint8_t
{
    kNone,
    kOptional,          // [..]
    kBraced,            // {..}, a star before it passed over
    kOptionalBraced,    // [..]{..}
    kToken,             // {..} or one character, as TeX reads an undelimited argument
};

struct LayoutCommand
{
    const char *name;
    LayoutArguments arguments;
    bool rowRule;     // stands between rows
    uint8_t shown = 0;  // the kLatexLeftOut.. bit of what it draws
};

constexpr LayoutCommand kLayoutCommands[] = {
    {"hline", LayoutArguments::kNone, true, kLatexLeftOutRules},
    {"hdashline", LayoutArguments::kNone, true, kLatexLeftOutRules},
    {"cline", LayoutArguments::kBraced, true, kLatexLeftOutRules},
    {"noalign", LayoutArguments::kBraced, true},
    {"label", LayoutArguments::kBraced, false},
    {"tag", LayoutArguments::kBraced, false, kLatexLeftOutNumbers},
    {"nonumber", LayoutArguments::kNone, false},
    {"notag", LayoutArguments::kNone, false},
    {"allowbreak", LayoutArguments::kNone, false},
    {"nobreak", LayoutArguments::kNone, false},
    {"displaybreak", LayoutArguments::kOptional, false},
    {"relax", LayoutArguments::kNone, false},
    {"protect", LayoutArguments::kNone, false},
    {"nonscript", LayoutArguments::kNone, false},
    {"strut", LayoutArguments::kNone, false},
    {"mathstrut", LayoutArguments::kNone, false},
    {"hfill", LayoutArguments::kNone, false},
    {"hfil", LayoutArguments::kNone, false},
    // Spanned cells: the span count is no content; the cell's own (\hbox{$..$}) is read as it stands.
    {"multispan", LayoutArguments::kToken, false},
    {"vspace", LayoutArguments::kBraced, false},
    {"smallskip", LayoutArguments::kNone, false},
    {"medskip", LayoutArguments::kNone, false},
    {"bigskip", LayoutArguments::kNone, false},
    {"color", LayoutArguments::kOptionalBraced, false},
    {"textcolor", LayoutArguments::kOptionalBraced, false},
    {"colorbox", LayoutArguments::kOptionalBraced, false},
    // Wrappers of layout only: their argument is read as it stands.
    {"smash", LayoutArguments::kOptional, false},
    // A spanned row's box (\rlap{\hbox{$\displaystyle ..$}} opening an aligned row).
    {"rlap", LayoutArguments::kNone, false},
    {"clap", LayoutArguments::kNone, false},
    {"mathclap", LayoutArguments::kNone, false},
    {"ensuremath", LayoutArguments::kNone, false},
    // Atom classes that only space their argument: "\mathopen{}\left(" spaces a growing bracket as a plain one.
    {"mathopen", LayoutArguments::kNone, false},
    {"mathclose", LayoutArguments::kNone, false},
    {"mathinner", LayoutArguments::kNone, false},
    // amsmath's shifts of a root's degree.
    {"leftroot", LayoutArguments::kBraced, false},
    {"uproot", LayoutArguments::kBraced, false},
    // Delimiter sizes without a side: the delimiter after them is read as it stands (brackets stretch).
    {"big", LayoutArguments::kNone, false},
    {"Big", LayoutArguments::kNone, false},
    {"bigg", LayoutArguments::kNone, false},
    {"Bigg", LayoutArguments::kNone, false},
};

const LayoutCommand *FindLayoutCommand(const LatexName &name)
{
    for (const LayoutCommand &command : kLayoutCommands)
    {
        if (IsLatexName(name, command.name)) return &command;
    }
    return nullptr;
}

void SkipBracedArgument(const char *&cursor)
{
    SkipLatexBlanks(cursor, kLatexMathBlank);
    if (*cursor == '*') ++cursor;
    ReadLatexBalancedText(cursor, nullptr);
}

void SkipLayoutArguments(LayoutArguments arguments, const char *&cursor)
{
    if (arguments == LayoutArguments::kOptional || arguments == LayoutArguments::kOptionalBraced)
        SkipLatexOptionalArgument(cursor);
    if (arguments == LayoutArguments::kBraced || arguments == LayoutArguments::kOptionalBraced)
        SkipBracedArgument(cursor);
    if (arguments != LayoutArguments::kToken) return;
    SkipLatexBlanks(cursor, kLatexMathBlank);
    if (*cursor == '{')
    {
        ReadLatexBalancedText(cursor, nullptr);
    }
    else if (*cursor == '\\' && cursor[1] != 0)
    {
        ++cursor;
        (void)ReadLatexCommandName(cursor);
    }
    else if (*cursor != 0 && *cursor != '}')
    {
        (void)ReadLatexCharacter(cursor);
    }
}

bool IsAsciiLetter(char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }

// TeX's units in mu, with an em of 18 mu at 10 pt (1 pt = 1.8 mu).
struct LengthUnit
{
    char name[3];
    double mu;
};

constexpr LengthUnit kLengthUnits[] = {
    {"mu", 1.0},     {"em", 18.0},   {"ex", 7.75},     {"pt", 1.8},     {"bp", 1.80675},     {"pc", 21.6},
    {"dd", 1.92612}, {"cc", 23.1135}, {"mm", 5.12146}, {"cm", 51.2146}, {"in", 130.086}, {"sp", 1.8 / 65536.0},
};

// The unit's two letters at the text; 0 when they name none.
double FindLengthUnit(const char *text)
{
    if (!IsAsciiLetter(text[0]) || !IsAsciiLetter(text[1])) return 0.0;
    for (const LengthUnit &unit : kLengthUnits)
    {
        if (text[0] == unit.name[0] && text[1] == unit.name[1]) return unit.mu;
    }
    return 0.0;
}

bool IsDigitOrPoint(char byte) { return (byte >= '0' && byte <= '9') || byte == '.'; }

// A number with its unit: the width in mu, to a thousandth. False, with the cursor left alone,
// without both.
bool ReadLength(const char *&cursor, float *width)
{
    const char *at = cursor;
    SkipLatexBlanks(at, kLatexMathBlank);
    const char *number = at + (*at == '-' || *at == '+');
    if (!IsDigitOrPoint(*number)) return false;
    if (*at == '+') ++at;
    float value = ReadLatexNumber(at);
    SkipLatexBlanks(at, kLatexMathBlank);
    double unit = FindLengthUnit(at);
    if (unit == 0.0) return false;
    *width = float(std::round(double(value) * unit * 1000.0) / 1000.0);
    cursor = at + 2;
    return true;
}

// The stretch and shrink of glue ("plus 1fil minus 2pt"): passed over, the space keeps its width.
void SkipGlue(const char *&cursor)
{
    static constexpr const char *kWords[] = {"plus", "minus"};
    for (const char *word : kWords)
    {
        const char *at = cursor;
        SkipLatexBlanks(at, kLatexMathBlank);
        const size_t length = std::strlen(word);
        if (std::strncmp(at, word, length) != 0) continue;
        at += length;
        float ignored = 0.0F;
        if (ReadLength(at, &ignored))
        {
            cursor = at;
            continue;
        }
        SkipLatexBlanks(at, kLatexMathBlank);
        if (*at == '-' || *at == '+') ++at;
        if (!IsDigitOrPoint(*at)) continue;
        (void)ReadLatexNumber(at);
        SkipLatexBlanks(at, kLatexMathBlank);
        if (std::strncmp(at, "fil", 3) != 0) continue;
        at += 3;
        for (int32_t l = 0; l < 2 && *at == 'l'; ++l) ++at;
        cursor = at;
    }
}

}  // namespace

bool SkipLatexLayoutCommand(const LatexName &name, const char *&cursor, uint16_t *leftOut)
{
    const LayoutCommand *command = FindLayoutCommand(name);
    if (command == nullptr) return false;
    if (leftOut != nullptr) *leftOut |= command->shown;
    SkipLayoutArguments(command->arguments, cursor);
    return true;
}

void SkipLatexRowRules(const char *&cursor)
{
    for (;;)
    {
        SkipLatexBlanks(cursor, kLatexMathBlank);
        if (*cursor != '\\') return;
        const char *at = cursor + 1;
        const LayoutCommand *command = FindLayoutCommand(ReadLatexCommandName(at));
        if (command == nullptr || !command->rowRule) return;
        SkipLayoutArguments(command->arguments, at);
        cursor = at;
    }
}

bool IsLatexLengthSpace(const LatexName &name)
{
    return IsLatexName(name, "hspace") || IsLatexName(name, "hskip") || IsLatexName(name, "kern") ||
           IsLatexName(name, "mspace");
}

bool ReadLatexSpaceLength(const LatexName &name, const char *&cursor, float *width, uint8_t mathClosing)
{
    if (!IsLatexName(name, "hspace") && !IsLatexName(name, "mspace"))
    {
        if (!ReadLength(cursor, width)) return false;
        SkipGlue(cursor);
        return true;
    }
    SkipLatexBlanks(cursor, kLatexMathBlank);
    if (*cursor == '*') ++cursor;
    TextString argument;
    ReadLatexBalancedText(cursor, &argument, mathClosing);
    const char *at = argument.GetText();
    if (!ReadLength(at, width)) return false;
    SkipGlue(at);
    SkipLatexBlanks(at, kLatexMathBlank);
    // A length the reader does not know all of ("1em+2pt", "0.5\linewidth") gives no space.
    return *at == 0;
}

}  // namespace oq
