#pragma once

// The outside checks of an SVG export: xmllint (well-formed, and valid against the SVG 1.1 DTD when
// asked), the path data grammar (rsvg would accept "NAN" silently), and the comment's text as
// xmllint reads it.

#include "support/ChildProcess.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <unistd.h>

namespace oq::test {

inline constexpr const char *kXmllint = "/usr/bin/xmllint";
inline constexpr const char *kSvgDtd = "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG11-20110816/svg11.dtd";

// Whether the path data is "M" x,y, then " Q" x,y,x,y for each curve and " Z", with " M" before every
// later contour; numbers as SVG writes them (sign, digits, fraction, exponent).
inline bool IsSvgPathData(const std::string &d)
{
    static const std::string n = R"([+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)";
    static const std::string contour = n + "," + n + "(?: Q" + n + "," + n + "," + n + "," + n + ")+ Z";
    static const std::regex grammar("M" + contour + "(?: M" + contour + ")*");
    return std::regex_match(d, grammar);
}

// Empty when the file (a full path) passes; else xmllint's messages, the path data that breaks the grammar, or
// the missing tool.
inline std::string CheckSvgFile(const std::string &folder, const std::string &file, bool againstDtd)
{
    if (access(kXmllint, X_OK) != 0 || access(kSvgDtd, R_OK) != 0)
        return std::string("xmllint or the SVG 1.1 DTD is missing (") + kXmllint + ", " + kSvgDtd + "): run `make deps`";
    ChildLimits limits;
    limits.withErrors = true;
    std::vector<std::string> arguments = {"--noout", "--nonet"};
    if (againstDtd)
    {
        arguments.push_back("--dtdvalid");
        arguments.push_back(kSvgDtd);
    }
    arguments.push_back(file);
    ProgramOutcome outcome = RunProgram(kXmllint, folder, arguments, limits);
    if (outcome.exitCode != 0 || !outcome.output.empty())
        return "xmllint (" + std::to_string(outcome.exitCode) + "): " + outcome.output;
    std::ifstream stream(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    static const std::regex pathData(" d=\"([^\"]*)\"");
    std::string problems;
    for (std::sregex_iterator it(text.begin(), text.end(), pathData), end; it != end; ++it)
    {
        if (!IsSvgPathData((*it)[1].str())) problems += "bad path data: " + (*it)[1].str() + "\n";
    }
    return problems;
}

// The first comment as xmllint reads it, without the line feed after "<!--" and xmllint's newline.
inline std::string ReadSvgPayload(const std::string &folder, const std::string &file)
{
    ProgramOutcome outcome = RunProgram(kXmllint, folder, {"--nonet", "--xpath", "string(//comment())", file});
    std::string text = outcome.output;
    if (outcome.exitCode != 0) return "(xmllint failed: " + std::to_string(outcome.exitCode) + ")";
    if (!text.empty() && text.front() == '\n') text.erase(0, 1);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace oq::test
