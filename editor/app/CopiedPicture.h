#pragma once

#include "editor/app/DocumentFiles.h"
#include "editor/platform/Clipboard.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace oq {

class EquationDocument;
class Preferences;

// A picture larger than this is not put on the clipboard (bytes).
inline constexpr size_t kClipboardPictureLimit = size_t(64) << 20;
// What a picture is reckoned to take: per visible character of the symbol runs (glyph outlines; the
// SVG of "a+b=" takes 2.2 KB a character, of "@g%$" 4 KB) and per node (rules, bars, drawings). A
// picture the reckoning lets through but that passes the limit is refused when it is asked for.
inline constexpr size_t kPictureBytesPerCharacter = 4096;
inline constexpr size_t kPictureBytesPerNode = 512;

// The size a picture of the document is reckoned to reach, from its text and nodes: no layout, no
// picture made.
size_t EstimatePictureBytes(EquationDocument &document);

// The SVG or EMF picture of a copy, made when a program first asks the clipboard for it: the
// contents' equation text read with the copy's design block, laid out and written as Copy writes
// it (no payload), in a memory failure scope and up to kClipboardPictureLimit bytes. Holds only
// texts, so it outlives the document and its fonts.
class CopiedPictureSource : public ClipboardFormatSource
{
public:
    CopiedPictureSource(DocumentFileKind kind, std::string designBlock, const Preferences &preferences);

    [[nodiscard]] bool MakeBytes(const std::vector<ClipboardFormat> &contents, ClipboardBytes *bytes) override;

private:
    DocumentFileKind kind;
    std::string designBlock;
    bool obfuscateRectangles;
    bool alternativeText;
    uint32_t alternativeTextFormat;
};

}  // namespace oq
