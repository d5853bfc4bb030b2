/*
 * Turns LaTeX's text accent and letter commands into typed characters, and maps math accent names
 * to combining marks. ReadLatexTextAccent tries the letter commands first and then the one-byte
 * accent names. For an accent, ReadTextAccentLetter takes the argument off the shared cursor, and
 * ComposeLatexAccent binary-searches the sorted composition table for the precomposed character.
 * When no composition exists or the argument is not one letter, the cursor's layoutLeftOut gains
 * kLatexLeftOutTextAccents. Each reader moves cursor.at only past what it consumed, so the caller
 * goes on from there.
 */
#include "editor/app/LatexAccents.h"

#include "editor/app/LatexParser.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace oq {

namespace {

// A text accent command's name (one byte), its combining mark and the accent set alone (\"{}).
struct TextAccent
{
    char name;
    uint32_t mark;
    uint32_t alone;
};

// ReadLatexTextAccent uses alone only for an empty group, and mark for the composition lookup.
constexpr TextAccent kTextAccents[] = {
    {'"', 0x0308, 0x00A8}, {'\'', 0x0301, 0x00B4}, {'`', 0x0300, 0x0060}, {'^', 0x0302, 0x005E},
    {'~', 0x0303, 0x007E}, {'=', 0x0304, 0x00AF}, {'.', 0x0307, 0x02D9}, {'u', 0x0306, 0x02D8},
    {'v', 0x030C, 0x02C7}, {'H', 0x030B, 0x02DD}, {'c', 0x0327, 0x00B8}, {'r', 0x030A, 0x02DA},
};

// A letter command of LaTeX's text and its letter.
struct TextLetter
{
    // Up to two name bytes plus the terminating NUL.
    char name[3];
    uint32_t letter;
};

constexpr TextLetter kTextLetters[] = {
    {"i", 0x0131}, {"j", 0x0237}, {"ss", 0x00DF}, {"o", 0x00F8}, {"O", 0x00D8}, {"ae", 0x00E6}, {"AE", 0x00C6},
    {"oe", 0x0153}, {"OE", 0x0152}, {"aa", 0x00E5}, {"AA", 0x00C5}, {"l", 0x0142}, {"L", 0x0141},
};

// An ASCII letter, a combining mark and their precomposed character (Unicode's canonical
// compositions of the text accents' marks), sorted by letter and mark.
struct Composition
{
    char letter;
    uint32_t mark;
    uint32_t composed;
};

// ComposeLatexAccent's std::lower_bound needs this exact order: letter as an unsigned byte (so
// every capital before every small letter), then mark. A row added out of order makes lookups
// miss.
constexpr Composition kCompositions[] = {
    {'A', 0x0300, 0x00C0}, {'A', 0x0301, 0x00C1}, {'A', 0x0302, 0x00C2}, {'A', 0x0303, 0x00C3}, {'A', 0x0304, 0x0100},
    {'A', 0x0306, 0x0102}, {'A', 0x0307, 0x0226}, {'A', 0x0308, 0x00C4}, {'A', 0x030A, 0x00C5}, {'A', 0x030C, 0x01CD},
    {'B', 0x0307, 0x1E02}, {'C', 0x0301, 0x0106}, {'C', 0x0302, 0x0108}, {'C', 0x0307, 0x010A}, {'C', 0x030C, 0x010C},
    {'C', 0x0327, 0x00C7}, {'D', 0x0307, 0x1E0A}, {'D', 0x030C, 0x010E}, {'D', 0x0327, 0x1E10}, {'E', 0x0300, 0x00C8},
    {'E', 0x0301, 0x00C9}, {'E', 0x0302, 0x00CA}, {'E', 0x0303, 0x1EBC}, {'E', 0x0304, 0x0112}, {'E', 0x0306, 0x0114},
    {'E', 0x0307, 0x0116}, {'E', 0x0308, 0x00CB}, {'E', 0x030C, 0x011A}, {'E', 0x0327, 0x0228}, {'F', 0x0307, 0x1E1E},
    {'G', 0x0301, 0x01F4}, {'G', 0x0302, 0x011C}, {'G', 0x0304, 0x1E20}, {'G', 0x0306, 0x011E}, {'G', 0x0307, 0x0120},
    {'G', 0x030C, 0x01E6}, {'G', 0x0327, 0x0122}, {'H', 0x0302, 0x0124}, {'H', 0x0307, 0x1E22}, {'H', 0x0308, 0x1E26},
    {'H', 0x030C, 0x021E}, {'H', 0x0327, 0x1E28}, {'I', 0x0300, 0x00CC}, {'I', 0x0301, 0x00CD}, {'I', 0x0302, 0x00CE},
    {'I', 0x0303, 0x0128}, {'I', 0x0304, 0x012A}, {'I', 0x0306, 0x012C}, {'I', 0x0307, 0x0130}, {'I', 0x0308, 0x00CF},
    {'I', 0x030C, 0x01CF}, {'J', 0x0302, 0x0134}, {'K', 0x0301, 0x1E30}, {'K', 0x030C, 0x01E8}, {'K', 0x0327, 0x0136},
    {'L', 0x0301, 0x0139}, {'L', 0x030C, 0x013D}, {'L', 0x0327, 0x013B}, {'M', 0x0301, 0x1E3E}, {'M', 0x0307, 0x1E40},
    {'N', 0x0300, 0x01F8}, {'N', 0x0301, 0x0143}, {'N', 0x0303, 0x00D1}, {'N', 0x0307, 0x1E44}, {'N', 0x030C, 0x0147},
    {'N', 0x0327, 0x0145}, {'O', 0x0300, 0x00D2}, {'O', 0x0301, 0x00D3}, {'O', 0x0302, 0x00D4}, {'O', 0x0303, 0x00D5},
    {'O', 0x0304, 0x014C}, {'O', 0x0306, 0x014E}, {'O', 0x0307, 0x022E}, {'O', 0x0308, 0x00D6}, {'O', 0x030B, 0x0150},
    {'O', 0x030C, 0x01D1}, {'P', 0x0301, 0x1E54}, {'P', 0x0307, 0x1E56}, {'R', 0x0301, 0x0154}, {'R', 0x0307, 0x1E58},
    {'R', 0x030C, 0x0158}, {'R', 0x0327, 0x0156}, {'S', 0x0301, 0x015A}, {'S', 0x0302, 0x015C}, {'S', 0x0307, 0x1E60},
    {'S', 0x030C, 0x0160}, {'S', 0x0327, 0x015E}, {'T', 0x0307, 0x1E6A}, {'T', 0x030C, 0x0164}, {'T', 0x0327, 0x0162},
    {'U', 0x0300, 0x00D9}, {'U', 0x0301, 0x00DA}, {'U', 0x0302, 0x00DB}, {'U', 0x0303, 0x0168}, {'U', 0x0304, 0x016A},
    {'U', 0x0306, 0x016C}, {'U', 0x0308, 0x00DC}, {'U', 0x030A, 0x016E}, {'U', 0x030B, 0x0170}, {'U', 0x030C, 0x01D3},
    {'V', 0x0303, 0x1E7C}, {'W', 0x0300, 0x1E80}, {'W', 0x0301, 0x1E82}, {'W', 0x0302, 0x0174}, {'W', 0x0307, 0x1E86},
    {'W', 0x0308, 0x1E84}, {'X', 0x0307, 0x1E8A}, {'X', 0x0308, 0x1E8C}, {'Y', 0x0300, 0x1EF2}, {'Y', 0x0301, 0x00DD},
    {'Y', 0x0302, 0x0176}, {'Y', 0x0303, 0x1EF8}, {'Y', 0x0304, 0x0232}, {'Y', 0x0307, 0x1E8E}, {'Y', 0x0308, 0x0178},
    {'Z', 0x0301, 0x0179}, {'Z', 0x0302, 0x1E90}, {'Z', 0x0307, 0x017B}, {'Z', 0x030C, 0x017D}, {'a', 0x0300, 0x00E0},
    {'a', 0x0301, 0x00E1}, {'a', 0x0302, 0x00E2}, {'a', 0x0303, 0x00E3}, {'a', 0x0304, 0x0101}, {'a', 0x0306, 0x0103},
    {'a', 0x0307, 0x0227}, {'a', 0x0308, 0x00E4}, {'a', 0x030A, 0x00E5}, {'a', 0x030C, 0x01CE}, {'b', 0x0307, 0x1E03},
    {'c', 0x0301, 0x0107}, {'c', 0x0302, 0x0109}, {'c', 0x0307, 0x010B}, {'c', 0x030C, 0x010D}, {'c', 0x0327, 0x00E7},
    {'d', 0x0307, 0x1E0B}, {'d', 0x030C, 0x010F}, {'d', 0x0327, 0x1E11}, {'e', 0x0300, 0x00E8}, {'e', 0x0301, 0x00E9},
    {'e', 0x0302, 0x00EA}, {'e', 0x0303, 0x1EBD}, {'e', 0x0304, 0x0113}, {'e', 0x0306, 0x0115}, {'e', 0x0307, 0x0117},
    {'e', 0x0308, 0x00EB}, {'e', 0x030C, 0x011B}, {'e', 0x0327, 0x0229}, {'f', 0x0307, 0x1E1F}, {'g', 0x0301, 0x01F5},
    {'g', 0x0302, 0x011D}, {'g', 0x0304, 0x1E21}, {'g', 0x0306, 0x011F}, {'g', 0x0307, 0x0121}, {'g', 0x030C, 0x01E7},
    {'g', 0x0327, 0x0123}, {'h', 0x0302, 0x0125}, {'h', 0x0307, 0x1E23}, {'h', 0x0308, 0x1E27}, {'h', 0x030C, 0x021F},
    {'h', 0x0327, 0x1E29}, {'i', 0x0300, 0x00EC}, {'i', 0x0301, 0x00ED}, {'i', 0x0302, 0x00EE}, {'i', 0x0303, 0x0129},
    {'i', 0x0304, 0x012B}, {'i', 0x0306, 0x012D}, {'i', 0x0308, 0x00EF}, {'i', 0x030C, 0x01D0}, {'j', 0x0302, 0x0135},
    {'j', 0x030C, 0x01F0}, {'k', 0x0301, 0x1E31}, {'k', 0x030C, 0x01E9}, {'k', 0x0327, 0x0137}, {'l', 0x0301, 0x013A},
    {'l', 0x030C, 0x013E}, {'l', 0x0327, 0x013C}, {'m', 0x0301, 0x1E3F}, {'m', 0x0307, 0x1E41}, {'n', 0x0300, 0x01F9},
    {'n', 0x0301, 0x0144}, {'n', 0x0303, 0x00F1}, {'n', 0x0307, 0x1E45}, {'n', 0x030C, 0x0148}, {'n', 0x0327, 0x0146},
    {'o', 0x0300, 0x00F2}, {'o', 0x0301, 0x00F3}, {'o', 0x0302, 0x00F4}, {'o', 0x0303, 0x00F5}, {'o', 0x0304, 0x014D},
    {'o', 0x0306, 0x014F}, {'o', 0x0307, 0x022F}, {'o', 0x0308, 0x00F6}, {'o', 0x030B, 0x0151}, {'o', 0x030C, 0x01D2},
    {'p', 0x0301, 0x1E55}, {'p', 0x0307, 0x1E57}, {'r', 0x0301, 0x0155}, {'r', 0x0307, 0x1E59}, {'r', 0x030C, 0x0159},
    {'r', 0x0327, 0x0157}, {'s', 0x0301, 0x015B}, {'s', 0x0302, 0x015D}, {'s', 0x0307, 0x1E61}, {'s', 0x030C, 0x0161},
    {'s', 0x0327, 0x015F}, {'t', 0x0307, 0x1E6B}, {'t', 0x0308, 0x1E97}, {'t', 0x030C, 0x0165}, {'t', 0x0327, 0x0163},
    {'u', 0x0300, 0x00F9}, {'u', 0x0301, 0x00FA}, {'u', 0x0302, 0x00FB}, {'u', 0x0303, 0x0169}, {'u', 0x0304, 0x016B},
    {'u', 0x0306, 0x016D}, {'u', 0x0308, 0x00FC}, {'u', 0x030A, 0x016F}, {'u', 0x030B, 0x0171}, {'u', 0x030C, 0x01D4},
    {'v', 0x0303, 0x1E7D}, {'w', 0x0300, 0x1E81}, {'w', 0x0301, 0x1E83}, {'w', 0x0302, 0x0175}, {'w', 0x0307, 0x1E87},
    {'w', 0x0308, 0x1E85}, {'w', 0x030A, 0x1E98}, {'x', 0x0307, 0x1E8B}, {'x', 0x0308, 0x1E8D}, {'y', 0x0300, 0x1EF3},
    {'y', 0x0301, 0x00FD}, {'y', 0x0302, 0x0177}, {'y', 0x0303, 0x1EF9}, {'y', 0x0304, 0x0233}, {'y', 0x0307, 0x1E8F},
    {'y', 0x0308, 0x00FF}, {'y', 0x030A, 0x1E99}, {'z', 0x0301, 0x017A}, {'z', 0x0302, 0x1E91}, {'z', 0x0307, 0x017C},
    {'z', 0x030C, 0x017E},
};

// Linear scan; returns the first row whose name IsLatexName accepts, null when none does.
const TextLetter *FindTextLetter(const LatexName &name)
{
    for (const TextLetter &letter : kTextLetters)
    {
        if (IsLatexName(name, letter.name)) return &letter;
    }
    return nullptr;
}

const TextAccent *FindTextAccent(const LatexName &name)
{
    // Every accent name in kTextAccents is one byte, so longer names are turned away before the
    // scan.
    if (name.length != 1) return nullptr;
    for (const TextAccent &accent : kTextAccents)
    {
        if (accent.name == name.text[0]) return &accent;
    }
    return nullptr;
}

// The accent's argument: one character or letter command, braced or not; 0 for an empty group,
// U+FFFD for anything else (the group passed over). A dotless i or j takes the accent as i or j.
uint32_t ReadTextAccentLetter(LatexCursor &cursor)
{
    // Blanks may stand between the accent and its argument, and inside the brace, as in \' { e }.
    SkipLatexArgumentBlanks(cursor.at);
    const bool braced = *cursor.at == '{';
    if (braced)
    {
        ++cursor.at;
        SkipLatexArgumentBlanks(cursor.at);
    }
    uint32_t letter = 0;
    // A backslash starts a letter command; the name is read through a copy of the pointer, so an
    // unknown command leaves the cursor at the backslash for the caller to read as it stands.
    if (*cursor.at == '\\')
    {
        const char *at = cursor.at + 1;
        const TextLetter *named = FindTextLetter(ReadLatexCommandName(at));
        letter = named != nullptr ? named->letter : 0xFFFD;
        cursor.at = named != nullptr ? at : cursor.at;
        if (named != nullptr) SkipLatexArgumentBlanks(cursor.at);
    }
    else if (*cursor.at != '}')
        letter = ReadLatexCharacter(cursor.at);
    // A dotless i or j becomes the plain letter, so \'{\i} composes like \'i.
    if (letter == 0x0131 || letter == 0x0237) letter = letter == 0x0131 ? 'i' : 'j';
    // Unbraced, no letter (the accent stands before '}') gives U+FFFD with the cursor not moved
    // past the brace.
    if (!braced) return letter == 0 ? 0xFFFD : letter;
    SkipLatexArgumentBlanks(cursor.at);
    // An empty group reaches here with letter 0 and makes the caller type the accent alone.
    if (*cursor.at == '}')
    {
        ++cursor.at;
        return letter;
    }
    // More than one letter: the group is passed over whole.
    for (int32_t depth = 1; *cursor.at != 0 && depth > 0; ++cursor.at)
        depth += *cursor.at == '{' ? 1 : *cursor.at == '}' ? -1 : 0;
    // Example \'{ab}: letter 'a', then 'b' is not '}', so the loop skips through the matching '}',
    // and nothing is typed.
    return 0xFFFD;
}

}  // namespace

// Returns 0 for any letter above 0xFF as well, since the unsigned table bytes can never equal it;
// U+FFFD therefore never composes.
uint32_t ComposeLatexAccent(uint32_t letter, uint32_t mark)
{
    const Composition *first = std::begin(kCompositions);
    const Composition *last = std::end(kCompositions);
    const Composition *found = std::lower_bound(first, last, std::make_pair(letter, mark),
                                                [](const Composition &row, const std::pair<uint32_t, uint32_t> &key) {
                                                    // The byte is widened as unsigned char so the
                                                    // comparison agrees with how the table is sorted and
                                                    // with the uint32_t key.
                                                    const uint32_t rowLetter = static_cast<unsigned char>(row.letter);
                                                    return rowLetter < key.first || (rowLetter == key.first && row.mark < key.second);
                                                });
    // lower_bound gives the first row not below the key; it is a hit only if letter and mark both
    // equal. Example 'e' with 0x0301 lands on {'e', 0x0301, 0x00E9}.
    if (found == last || static_cast<unsigned char>(found->letter) != letter || found->mark != mark) return 0;
    return found->composed;
}

// Returns true whenever the name was a letter or accent command, even when nothing was typed, so
// the caller does not read the name again.
bool ReadLatexTextAccent(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state)
{
    // Letter commands take no argument; the cursor is left where it was.
    if (const TextLetter *letter = FindTextLetter(name))
    {
        (void)TypeLatexCharacter(editor, letter->letter, state);
        return true;
    }
    const TextAccent *accent = FindTextAccent(name);
    if (accent == nullptr) return false;
    // Consumes the argument from the cursor: one character, one letter command, or a whole braced
    // group.
    const uint32_t letter = ReadTextAccentLetter(cursor);
    // Example \v{q}: there is no row for 'q' with 0x030C, so composed is 0.
    const uint32_t composed = letter == 0 ? accent->alone : ComposeLatexAccent(letter, accent->mark);
    // Flagged when the accent could not be set on the letter, or when the argument was not one
    // letter.
    if (composed == 0 || letter == 0xFFFD) cursor.layoutLeftOut |= kLatexLeftOutTextAccents;
    // Without a composition the bare letter is typed and the mark is dropped; \v{q} types 'q'.
    const uint32_t typed = composed != 0 ? composed : letter;
    // U+FFFD marks "nothing to type"; the argument text, if left unconsumed, is read by the
    // caller.
    if (typed != 0xFFFD) (void)TypeLatexCharacter(editor, typed, state);
    return true;
}

// The row count must equal kLatexAccentCount (22); a longer initializer does not compile, and a
// shorter one leaves zero rows.
const LatexAccent kLatexAccents[kLatexAccentCount] = {
    {0x0300, "grave"}, {0x0301, "acute"},  {0x0302, "hat"},   {0x0303, "tilde"},  {0x0304, "bar"},
    {0x0306, "breve"}, {0x0307, "dot"},    {0x0308, "ddot"},  {0x030A, "mathring"}, {0x030C, "check"},  {0x0323, "udot"},
    {0x0324, "uddot"}, {0x032C, "ucheck"}, {0x032D, "uhat"},  {0x032E, "ubreve"}, {0x0330, "utilde"},
    {0x0331, "ubar"},  {0x20D7, "vec"},    {0x20DB, "dddot"}, {0x20DC, "ddddot"}, {0x20E8, "udddot"},
    {0x20EF, "uvec"},
};

// Linear scan in table order; 0 when no name matches.
uint32_t FindLatexAccent(const LatexName &name)
{
    for (const LatexAccent &accent : kLatexAccents)
    {
        // Names are NUL-padded to 12 bytes, and strnlen stops at the array's end should a name
        // fill all 12.
        size_t length = strnlen(accent.name, sizeof accent.name);
        // Comparing lengths first keeps "dot" from matching the start of "ddot", and "ddot" from
        // matching "dddot".
        if (size_t(name.length) == length && std::memcmp(accent.name, name.text, length) == 0) return accent.mark;
    }
    return 0;
}

}  // namespace oq
