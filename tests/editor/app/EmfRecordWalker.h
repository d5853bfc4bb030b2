/*
 * Walks an enhanced metafile's bytes record by record and returns an EmfWalk: each record's type,
 * size and offset, the brush colors in creation order, one EmfFill per filled path, the header's
 * bounds and handle count, and any comment text. Path state runs BEGINPATH (59), then POLYBEZIER
 * (2) point counts, ENDPATH (60), SELECTOBJECT (37) for the brush, and FILLPATH (62), which stores
 * the fill. Only the first failed check is kept in error, with its byte offset.
 */
#pragma once

// Reads an enhanced metafile record by record, independently of the editor's readers, and checks
// what every well-formed file of the EMF export must satisfy. Its users link uemf.

#include <uemf_safe.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace oq::test {

struct EmfRecord
{
    uint32_t type;
    uint32_t size;
    // The byte in the file where the record starts.
    uint32_t offset;
};

// One path drawn: the brush selected after its ENDPATH and the POLYBEZIER point counts.
struct EmfFill
{
    uint32_t brush = 0;
    uint32_t color = 0;  // the brush's COLORREF: red in the low byte
    std::vector<uint32_t> pointCounts;
};

struct EmfWalk
{
    std::string error;  // empty when every check passed
    std::vector<EmfRecord> records;
    // Brush handle n has its color at n - 1, because the first brush created must be handle 1.
    std::vector<uint32_t> brushColors;  // index - 1
    std::vector<EmfFill> fills;
    int32_t bounds[4] = {};
    uint32_t handles = 0;
    std::string comment;
    bool hasComment = false;
};

inline uint32_t ReadEmf32(const std::vector<uint8_t> &bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

inline int32_t ReadEmfInt(const std::vector<uint8_t> &bytes, size_t at) { return int32_t(ReadEmf32(bytes, at)); }

// Walks the file: sizes against the bytes left, libuemf's record check, the header totals, brush
// creation before selection, the path record shapes and the end record.
inline EmfWalk WalkEmf(const std::vector<uint8_t> &bytes)
{
    EmfWalk walk;
    // Keeps only the first message, so a later failure cannot hide the cause.
    auto fail = [&walk](const std::string &why, size_t at) {
        if (walk.error.empty()) walk.error = why + " at byte " + std::to_string(at);
    };
    EmfFill current;
    bool inPath = false;
    bool pathEnded = false;
    size_t at = 0;
    while (at < bytes.size() && walk.error.empty())
    {
        // Fewer than 8 bytes cannot hold the type and size, so the walk stops here.
        if (bytes.size() - at < 8) { fail("record header cut short", at); break; }
        uint32_t type = ReadEmf32(bytes, at);
        uint32_t size = ReadEmf32(bytes, at + 4);
        // A size past the end or off a 4-byte step would misplace the next record, so the walk
        // stops instead of going on.
        if (size < 8 || size % 4 != 0 || size > bytes.size() - at) { fail("bad record size " + std::to_string(size), at); break; }
        // No break: the switch still reads this record, and the loop ends on the next test of
        // error.
        if (U_emf_record_safe(reinterpret_cast<const char *>(bytes.data() + at)) == 0) fail("libuemf refuses record type " + std::to_string(type), at);
        walk.records.push_back({type, size, uint32_t(at)});
        if (walk.records.size() == 1 && type != 1) fail("the first record is not the header", at);
        switch (type)
        {
        case 1:
            if (size < 88) { fail("short header", at); break; }
            for (int i = 0; i < 4; ++i) walk.bounds[i] = ReadEmfInt(bytes, at + 8 + 4 * size_t(i));
            if (ReadEmf32(bytes, at + 40) != 0x464D4520u) fail("bad signature", at);
            if (ReadEmf32(bytes, at + 48) != bytes.size()) fail("header total bytes differ from the file", at);
            walk.handles = ReadEmf32(bytes, at + 56) & 0xFFFF;
            // The description must start right after the 88-byte header, and its count of 2-byte
            // characters must fit in the record.
            if (ReadEmf32(bytes, at + 64) != 88 || 88 + 2 * size_t(ReadEmf32(bytes, at + 60)) > size) fail("bad description", at);
            break;
        case 70:
        {
            uint32_t n = ReadEmf32(bytes, at + 8);
            // Size is 12 plus the text, rounded up to 4: n = 5 gives (12 + 5 + 3) & ~3 = 20, with
            // 3 padding bytes.
            if (size != ((12 + n + 3) & ~3u)) { fail("comment size does not fit its length", at); break; }
            walk.comment.assign(reinterpret_cast<const char *>(bytes.data() + at + 12), n);
            for (uint32_t i = 12 + n; i < size; ++i)
                if (bytes[at + i] != 0) fail("comment padding is not zero", at);
            walk.hasComment = true;
            break;
        }
        case 39:
            // Handles must come in order: the first brush is 1, the next is 2.
            if (ReadEmf32(bytes, at + 8) != walk.brushColors.size() + 1) fail("brush created out of order", at);
            walk.brushColors.push_back(ReadEmf32(bytes, at + 16));
            break;
        case 59:
            inPath = true;
            pathEnded = false;
            current = EmfFill();
            break;
        case 2:
        {
            uint32_t points = ReadEmf32(bytes, at + 24);
            // One start point plus three per curve: 4 points give 36 + 8 * 3 = 36 + 24 * 1 = 60
            // bytes.
            if (!inPath || points % 3 != 1 || size != 36 + 8 * (points - 1) || size != 36 + 24 * (points / 3))
                fail("bad POLYBEZIER", at);
            current.pointCounts.push_back(points);
            break;
        }
        case 60:
            if (!inPath) fail("ENDPATH outside a path", at);
            pathEnded = true;
            break;
        case 37:
        {
            uint32_t brush = ReadEmf32(bytes, at + 8);
            // Handle 0 or a handle past the created brushes fails; the color is then left
            // unchanged.
            if (brush == 0 || brush > walk.brushColors.size()) fail("SELECTOBJECT names no created brush", at);
            else current.color = walk.brushColors[brush - 1];
            current.brush = brush;
            break;
        }
        case 62:
            // BEGINPATH cleared the brush, so one must have been selected since then.
            if (!pathEnded || current.brush == 0) fail("FILLPATH without an ended path and a brush", at);
            walk.fills.push_back(current);
            inPath = pathEnded = false;
            break;
        default: break;
        }
        at += size;
    }
    if (walk.error.empty())
    {
        // These run only after a clean walk: the file ends in a 20-byte EOF (14), and the header's
        // record count (byte 52) and handle count must both match what was walked.
        if (walk.records.empty() || walk.records.back().type != 14 || walk.records.back().size != 20) fail("the last record is not EOF of 20 bytes", at);
        else if (ReadEmf32(bytes, 52) != walk.records.size()) fail("header record count differs", 52);
        else if (walk.handles != walk.brushColors.size() + 1) fail("handle count is not brushes + 1", 56);
    }
    return walk;
}

}  // namespace oq::test
