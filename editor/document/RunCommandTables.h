#pragma once

#include <cstdint>

namespace oq {

// A standard function name and its limits flag: with it set, the function's scripts stand below and
// above the name in display style.
struct StandardFunctionName
{
    const char *name;
    bool limits;
};

// The standard function names: a function run holding exactly one of them is written as the
// control word of that name, and typing one in math mode makes it a function run.
inline constexpr int32_t kStandardFunctionNameCount = 32;
inline constexpr StandardFunctionName kStandardFunctionNames[kStandardFunctionNameCount] = {
    {"sin", false},    {"cos", false},    {"tan", false},    {"exp", false},    {"log", false},
    {"ln", false},     {"lg", false},     {"min", true},     {"max", true},     {"lim", true},
    {"sinh", false},   {"cosh", false},   {"tanh", false},   {"arccos", false}, {"arcsin", false},
    {"arctan", false}, {"csc", false},    {"sec", false},    {"cot", false},    {"coth", false},
    {"det", true},     {"deg", false},    {"arg", false},    {"dim", false},    {"gcd", true},
    {"hom", false},    {"ker", false},    {"inf", true},     {"sup", true},     {"liminf", true},
    {"limsup", true},  {"Pr", true},
};

// A mark character and its LaTeX command name (without the backslash).
struct MarkCommand
{
    uint32_t codePoint;
    const char *name;
};

// The marks that have a LaTeX command; every other mark writes nothing in LaTeX.
inline constexpr int32_t kMarkCommandCount = 24;
inline constexpr MarkCommand kMarkCommands[kMarkCommandCount] = {
    {0x0300, "grave"},  {0x0301, "acute"},     {0x0302, "hat"},    {0x0303, "tilde"},  {0x0304, "bar"},
    {0x0305, "overline"}, {0x0306, "breve"},   {0x0307, "dot"},    {0x0308, "ddot"},   {0x030A, "mathring"}, {0x030C, "check"},
    {0x0323, "udot"},   {0x0324, "uddot"},     {0x032C, "ucheck"}, {0x032D, "uhat"},   {0x032E, "ubreve"},
    {0x0330, "utilde"}, {0x0331, "ubar"},      {0x0332, "underline"}, {0x20D7, "vec"}, {0x20DB, "dddot"},
    {0x20DC, "ddddot"}, {0x20E8, "udddot"},    {0x20EF, "uvec"},
};

// The marks below, which amsmath has no accent for: written as their sign (the name field) set under
// the character (\underset{.}{x}), a form the reader reads back as the mark.
inline constexpr int32_t kUnderMarkSignCount = 9;
inline constexpr MarkCommand kUnderMarkSigns[kUnderMarkSignCount] = {
    {0x0323, "."},       {0x0324, ".."},     {0x20E8, "..."},  {0x032C, "\\vee"},        {0x032D, "\\wedge"},
    {0x032E, "\\smile"}, {0x0330, "\\sim"}, {0x0331, "-"},    {0x20EF, "\\rightarrow"},
};

// A space an operator name holds before or between its letters ("arg\\,min"), as a character of the name's
// text: its width in math units, the form it is written in and read from, and another form read as it.
// Math blanks inside a name are nothing; the interword space (\\ , ~) is the name's blank.
struct OperatorNameSpace
{
    uint32_t codePoint;
    float width;
    const char *latex;
    const char *alias;
};

inline constexpr int32_t kOperatorNameSpaceCount = 7;
inline constexpr OperatorNameSpace kOperatorNameSpaces[kOperatorNameSpaceCount] = {
    {0x2006, 3.0F, "\\,", nullptr},   {0x205F, 4.0F, "\\:", "\\>"},   {0xEE51, 5.0F, "\\;", nullptr},
    {' ', 6.0F, "\\ ", "~"},          {0xF382, -3.0F, "\\!", nullptr},  {0x2001, 18.0F, "\\quad", nullptr},
    {0xEE50, 36.0F, "\\qquad", nullptr},
};

// The operator name's space of the character, or of the width; null for none.
const OperatorNameSpace *FindOperatorNameSpace(uint32_t codePoint);
const OperatorNameSpace *FindOperatorNameSpaceOfWidth(float width);
// The operator name's space whose form the text starts with (a control space of any blank, a control word
// not followed by a letter), *length its form's bytes; null for none.
const OperatorNameSpace *MatchOperatorNameSpace(const char *text, int32_t *length);

// The command name of a mark; null when it has none.
const char *FindMarkCommand(uint32_t codePoint);
// The sign written under the character for a mark below; null for other marks.
const char *FindUnderMarkSign(uint32_t codePoint);

// The standard function name that is exactly length bytes of text; null for none.
const StandardFunctionName *FindStandardFunctionName(const char *text, int32_t length);
// Whether length bytes of text are exactly one of the standard function names.
bool IsStandardFunctionName(const char *text, int32_t length);

}  // namespace oq
