// The bold forms of the run styles.
#include "editor/document/BoldStylePairs.h"

namespace oq {

namespace {

constexpr BoldStylePair kBoldStylePairs[] = {
    {'uprt', 'bold', "\\mathbf{", false},
    {'ital', 'bitl', "\\boldsymbol{", false},
    // \mathit's word italic; its bold is bold math's italic.
    {'itax', 'bitl', "\\boldsymbol{", false},
    {'grek', 'bdgk', "\\boldsymbol{", false},
    {'itgk', 'bigk', "\\boldsymbol{", false},
    {'scpt', 'bdsc', "\\boldsymbol{\\mathcal{", true},
    {'frkt', 'bdfk', "\\boldsymbol{\\mathfrak{", true},
    {'sans', 'dbsn', "\\boldsymbol{\\mathsf{", true},
    // LaTeX has no sans-serif italic: its bold is written upright.
    {'itsn', 'bisn', "\\boldsymbol{\\mathsf{", false},
    // Neither pdflatex's bold math nor MathJax has a bold typewriter or double-struck alphabet.
    {'mono', 0, nullptr, false},
    {'doub', 0, nullptr, false},
};

}  // namespace

const BoldStylePair *FindBoldStylePair(uint32_t style)
{
    for (const BoldStylePair &pair : kBoldStylePairs)
    {
        if (style != 0 && (pair.style == style || pair.bold == style)) return &pair;
    }
    return nullptr;
}

}  // namespace oq
