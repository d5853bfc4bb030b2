// Number and point texts of the generated icon drawings (Ambrel text), shared by the icon generators.
// Texts are built by appending: g++ 12 at -O3 reports false -Wrestrict overlaps in
// `"literal" + std::string&&` (its insert at the front).
#pragma once

#include "base/Point2D.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace oq {

// A coordinate or colour component with three decimals, far finer than an icon's texels; trailing
// zeros go, and "-0" is "0".
inline std::string IconNumber(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.3f", double(value));
    std::string number = text;
    while (!number.empty() && number.back() == '0') number.pop_back();
    if (!number.empty() && number.back() == '.') number.pop_back();
    return number == "-0" ? "0" : number;
}

// Appends "{x, y}".
inline void AppendIconPoint(std::string *text, const Point2D &p)
{
    *text += '{';
    *text += IconNumber(p.x);
    *text += ", ";
    *text += IconNumber(p.y);
    *text += '}';
}

// Writes a generated drawing to its file; false, with one "Error: " line on stderr, when it cannot.
[[nodiscard]] inline bool WriteIconDrawing(const char *path, const std::string &text)
{
    std::ofstream file(path);
    file << text;
    file.close();
    if (file) return true;
    std::fprintf(stderr, "Error: cannot write %s\n", path);
    return false;
}

inline bool SameIconPoint(const Point2D &a, const Point2D &b)
{
    return std::fabs(a.x - b.x) < 1e-4F && std::fabs(a.y - b.y) < 1e-4F;
}

} // namespace oq
