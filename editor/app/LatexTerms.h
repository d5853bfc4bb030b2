#pragma once

#include "editor/app/LatexPosition.h"

#include <cstdint>

namespace oq {

class Editor;
struct LatexParseState;

// What the next item of the text does to a term (what juxtaposition binds, as a "/" sees it).
enum class LatexTermItem
{
    kPart,     // joins the term: letters, digits, braces, opening delimiters, structures, scripts, primes
    kSign,     // "+" or "-": a sign at a term's start, else it ends the term
    kPrefix,   // starts a term of its own: large operators, bars
    kFunction, // starts a term of its own, and the item after it is its argument: function names, text
    kBreak,    // ends the term: binary operators, relations, punctuation, explicit spaces, "/", infix fractions
    kCloser,   // a closing or middle delimiter
    kEnd,      // the end of the group, cell, row or text
};

// Classifies the item at the cursor (blanks and comments skipped); nothing is consumed.
LatexTermItem PeekLatexTermItem(const char *at);

// Whether the text at the cursor ends the row or group that holds an item: the end, "}", "&", "\\",
// "\cr" and "\end"; with closers, also a closing ")" or "]" and the closing and middle delimiter
// commands.
bool IsLatexBodyEnd(const char *at, bool closers);

// What follows a bar at the same nesting level (braces, brackets, environments).
enum class LatexBarFollower
{
    kPartner,  // the bar of the same code point that closes the pair it opens
    kCloser,   // a closing delimiter that ends the enclosing bracket
    kNone,     // the end of the enclosing group, cell, row or text
    kUnknown,  // no partner, and what ends the level was not sought (a bar after a separator, deep nesting)
};

// Scans the text after a bar for what comes first at its level: its partner, a closer (its code
// point to closer; 0 for "\right."), or the end (of the text, a "$" or "\)"). Bars after it that open pairs of their own (after an
// operator, relation, opening delimiter or right after it) are passed over with their partners; a
// bar after a term closes. No partner follows a relation, arrow, punctuation, wide space or text;
// none holds only blanks and thin spaces; and when the bar stands after a term (afterTerm), none
// stands before a term (a | b \vee a | c: divisibility, conditioning).
// Visited (when not null) counts the items the scan looked at.
LatexBarFollower FindLatexBarFollower(const char *at, uint32_t bar, bool afterTerm, uint32_t *closer,
                                      int32_t *visited = nullptr);

// Whether the caret stands right after a term (thin spaces passed over): a letter, digit, structure
// or closed bracket; not after an operator, relation, punctuation, function name, text, large
// operator, a bar typed as a character, or at the start of its row.
bool IsLatexCaretAfterTerm(const Editor &editor);

// The "/" that the term at the cursor runs into ("(x)/x" after a large operator's body "f"), or null
// when the term ends before one (the group, an operator, relation, space or closer comes first).
const char *FindLatexTermSlash(const char *at);

// Where the term before the caret starts in the caret's group: the braced group just read, or else
// back from the caret over what juxtaposition binds, never before the state's group start, the
// row or the cell.
LatexPosition FindLatexTermStart(const Editor &editor, const LatexParseState &state);

}  // namespace oq
