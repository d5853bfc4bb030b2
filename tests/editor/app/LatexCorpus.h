#pragma once
#include "support/BuildFolders.h"

// The vendored corpus of real formulas (tests/editor/app/latex/corpus.tsv: formula, package, version
// and licence per line) and the pinned lists beside it.

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace oq::test {

inline std::string LatexCorpusPath(const char *name) { return SourcePath("tests/editor/app/latex") + "/" + name; }

// The formulas of the corpus in file order.
inline std::vector<std::string> ReadLatexCorpus()
{
    std::vector<std::string> formulas;
    std::ifstream in(LatexCorpusPath("corpus.tsv"));
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty()) formulas.push_back(line.substr(0, line.find('\t')));
    }
    return formulas;
}

// The lines of a pinned list (formulas whose check is known to fail).
inline std::set<std::string> ReadPinnedFormulas(const char *name)
{
    std::set<std::string> formulas;
    std::ifstream in(LatexCorpusPath(name));
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty()) formulas.insert(line);
    }
    return formulas;
}

}  // namespace oq::test
