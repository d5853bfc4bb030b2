#pragma once

// fontTools' reading of a source font (data_font_metrics.py), the oracle tests hold the Data fonts to.

#include "support/BuildFolders.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace oq::test {

// fontTools' reading of one source face, in font units.
struct SourceMetrics
{
    double unitsPerEm = 0.0;
    bool hasAxis = false;
    double axis = 0.0;
    struct Glyph
    {
        double advance;
        bool hasOutline;
        double box[4];
        double slanted[2];   // left and right along the slanted direction
    };
    std::map<uint32_t, Glyph> glyphs;   // by code point
};

// Reads the face's metrics, extents slanted by the angle (radians); false when fontTools fails or reads nothing.
inline bool ReadSourceMetrics(const std::string &path, int32_t face, float slant, SourceMetrics *metrics)
{
    std::string command = "/usr/bin/python3 -B " + SourcePath("tests/editor/fonts/data_font_metrics.py") + " '" + path +
                          "' " + std::to_string(face) + " " + std::to_string(slant);
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    std::string text;
    char buffer[65536];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0) text.append(buffer, count);
    if (pclose(pipe) != 0) return false;

    std::istringstream lines(text);
    std::string line, word, axis;
    if (!std::getline(lines, line)) return false;
    std::istringstream head(line);
    head >> word >> metrics->unitsPerEm >> word >> axis;
    if (metrics->unitsPerEm <= 0.0) return false;
    metrics->hasAxis = axis != "-";
    if (metrics->hasAxis) metrics->axis = std::stod(axis);
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        uint32_t codePoint = 0;
        SourceMetrics::Glyph glyph = {};
        fields >> codePoint >> glyph.advance;
        glyph.hasOutline = bool(fields >> glyph.box[0] >> glyph.box[1] >> glyph.box[2] >> glyph.box[3] >>
                                glyph.slanted[0] >> glyph.slanted[1]);
        metrics->glyphs[codePoint] = glyph;
    }
    return !metrics->glyphs.empty();
}

}  // namespace oq::test
