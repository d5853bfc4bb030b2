/*
 * Defines the factory tables for the editor's preferences: on/off options and colors, each with a
 * four-character key, a label and a factory value, plus the factory list of function names. A
 * Preferences object starts from these factory values. It can be reset to them, optionally keeping
 * its shortcuts and function names. It is copied member by member and can report whether its
 * function names are still the factory ones. The writer compares each stored value with the
 * factory value at the same index.
 */
#include "editor/fonts/Preferences.h"

#include "base/TextUtils.h"

namespace oq {

// Entry i describes options[i]: SetDefaults copies its factory value, and the writer writes option
// i under entry i's key only when the value differs. Reordering this table therefore changes which
// stored option each key names.
const PreferenceOption kPreferenceOptions[kPreferenceOptionCount] = {
    {'edmd', "Remember editor mode (MATH, CHEM, TEXT)", false},
    {'ecol', "Remember equation color", true},
    {'dcol', "Remember drawing colors", true},
    {'tool', "Remember drawing tool state", true},
    {'view', "Remember view state", true},
    {'drct', "Obfuscate rectangular paths", false},
    {'altt', "Generate alternative text:", false},
    {'asub', "Enable auto subscripts", false},
    {'tbfg', "Strict fixed width", false},
    {'ppfg', "Proportional width", false},
    {'mdls', "Enable dotless base symbols by default", true},
    {'mksl', "Enable accent mark italic shift by default", true},
    {'mkbd', "Enable bold accent marks by default", true},
    {'prbd', "Enable bold primes by default", true},
    {'gint', "Enable growable integrals by default", false},
};

// Entry i gives colors[i] its factory value. A color equal to that value is left out of the
// written preferences, e.g. a selection color still at 0xFFFFCF89.
const PreferenceColor kPreferenceColors[kPreferenceColorCount] = {
    {'sltc', "Selection color", 0xFFFFCF89},
    {'grpc', "Empty group color", 0xFF9AD983},
    {'stkc', "Inline group color", 0xFF50C0FF},
    {'spcc', "Math space color", 0xFFFFC980},
    {'alnc', "Aligner color", 0xFF6060FF},
    {'phnc', "Phantom color", 0xFFD667A2},
    {'eqac', "Equation anchor color", 0xFFFF8000},
    {'grac', "Group anchor color", 0xFF7EB36B},
    {'stac', "Special anchor color", 0xFFD667A2},
    {'drac', "Drawing anchor color", 0xFF2040E0},
    {'anac', "Annotation anchor color", 0xFFFF8000},
    {'lnac', "Rail anchor color", 0xFFA1E489},
    {'mthc', "Math mode color", 0xFF9AE883},
    {'chmc', "Chem mode color", 0xFFFFD983},
    {'txtc', "Text mode color", 0xFF9AD9FF},
    {'back', "Editor background color", 0xFFFFFFFF},
};

// HasFactoryFunctionNames compares the list against these names position by position, so the same
// names in another order count as changed.
const char *const kFactoryFunctionNames[kFactoryFunctionNameCount] = {
    "tr", "lim", "inf", "sup", "det", "adj", "arg", "gcd", "lcm", "hom", "ker", "mod", "sgn", "sinc", "grad"};

Preferences::Preferences() { SetDefaults(false); }

void Preferences::SetDefaults(bool keepShortcuts)
{
    for (int32_t i = 0; i < kPreferenceOptionCount; ++i) options[i] = kPreferenceOptions[i].factory;
    insertCharacter = kFactoryInsertCharacter;
    clipboardFormat = 'ltex';
    alternativeTextFormat = 'mtml';
    for (int32_t i = 0; i < kPreferenceColorCount; ++i) colors[i] = kPreferenceColors[i].factory;
    // With keepShortcuts set, the shortcuts and the function-name list keep their current values;
    // everything above has already returned to its factory value.
    if (keepShortcuts) return;
    // Zero stands for no shortcut, and the writer skips zero shortcuts.
    for (uint32_t &shortcut : shortcuts) shortcut = 0;
    functionNames.SetElementCount(kFactoryFunctionNameCount);
    for (int32_t i = 0; i < kFactoryFunctionNameCount; ++i) functionNames[i] = kFactoryFunctionNames[i];
}

void Preferences::CopyFrom(const Preferences &other)
{
    // Copying onto itself returns at once.
    if (&other == this) return;
    for (int32_t i = 0; i < kPreferenceOptionCount; ++i) options[i] = other.options[i];
    insertCharacter = other.insertCharacter;
    clipboardFormat = other.clipboardFormat;
    alternativeTextFormat = other.alternativeTextFormat;
    for (int32_t i = 0; i < kPreferenceColorCount; ++i) colors[i] = other.colors[i];
    for (int32_t i = 0; i < kShortcutCount; ++i) shortcuts[i] = other.shortcuts[i];
    int32_t count = other.functionNames.GetElementCount();
    // The list takes the other list's length, growing or shrinking, before its names are copied
    // over.
    functionNames.SetElementCount(count);
    for (int32_t i = 0; i < count; ++i) functionNames[i] = other.functionNames[i];
}

bool Preferences::HasFactoryFunctionNames() const
{
    // A list of another length is never the factory one, so the names are not compared.
    if (functionNames.GetElementCount() != kFactoryFunctionNameCount) return false;
    for (int32_t i = 0; i < kFactoryFunctionNameCount; ++i)
    {
        if (!CompareText(functionNames[i], kFactoryFunctionNames[i])) return false;
    }
    return true;
}

}  // namespace oq
