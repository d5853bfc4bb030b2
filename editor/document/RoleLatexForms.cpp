/*
 * Looks up the LaTeX that two kinds of text take in place of their plain characters: a role's
 * character written as a control word, and the opening of a function name's run in a given style.
 * Both walk a fixed table in order and take the first match; the function opening falls back to a
 * bare \operatorname{ when the style is not listed.
 */
#include "editor/document/RoleLatexForms.h"

#include "base/TextString.h"
#include "editor/document/MathNode.h"

namespace oq {

namespace {

// A role's character and its LaTeX, a control word.
struct RoleLatexForm
{
    uint32_t role;
    uint32_t codePoint;
    const char *text;
};

constexpr RoleLatexForm kRoleLatexForms[] = {
    {'pnct', ':', "\\colon"},
};

// A function name's opening in a style.
struct FunctionOpening
{
    uint32_t style;
    const char *text;
    // The number of braces text opens, which the caller closes after the name; e.g. 3 for
    // "\operatorname{\boldsymbol{\mathfrak{".
    int32_t braces;
    bool plainLetters;
};

constexpr FunctionOpening kFunctionOpenings[] = {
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

}  // namespace

const char *GetLatexFunctionOpening(uint32_t style, int32_t *braces, bool *plainLetters)
{
    for (const FunctionOpening &opening : kFunctionOpenings)
    {
        if (opening.style != style) continue;
        *braces = opening.braces;
        *plainLetters = opening.plainLetters;
        return opening.text;
    }
    *braces = 1;
    *plainLetters = false;
    // Any style not listed, the upright one included, opens one brace with no style command.
    return "\\operatorname{";
}

bool AppendLatexRoleForm(uint32_t role, uint32_t codePoint, MathWriterState *state, TextString *output)
{
    for (const RoleLatexForm &form : kRoleLatexForms)
    {
        if (form.role != role || form.codePoint != codePoint) continue;
        output->AppendText(form.text);
        // The output now ends in a control word.
        state->controlWord = 1;
        return true;
    }
    return false;
}

}  // namespace oq
