#pragma once

// The oracle options for the LaTeX the editor writes: the structure stubs, and stubs of the names the
// writer uses that the LaTeX packages lack.

#include "editor/document/RunCommandTables.h"
#include "editor/structures/StructureFixtures.h"
#include "support/LatexOracles.h"

#include <string>
#include <vector>

namespace oq::test {

inline LatexOracleOptions OutputOracleOptions()
{
    LatexOracleOptions options = StructureOracleOptions();
    std::vector<std::string> names = {"mathsfit[1]"};
    for (const MarkCommand &mark : kMarkCommands) names.push_back(std::string(mark.name) + "[1]");
    for (const StandardFunctionName &function : kStandardFunctionNames) names.push_back(function.name);
    options.preamble += MakeLatexStubs(names);
    options.mathJaxMacros["mathsfit[1]"] = "{\\mathit{#1}}";
    return options;
}

}  // namespace oq::test
