// Pictures of a copy made on request from the copied equation text.
#include "editor/app/CopiedPicture.h"

#include "base/Memory.h"
#include "editor/app/ClipboardFormats.h"
#include "editor/app/ExportEmf.h"
#include "editor/app/ExportFiles.h"
#include "editor/app/ExportSvg.h"
#include "editor/document/EquationDocument.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/fonts/Preferences.h"
#include "editor/platform/TextBuffer.h"

#include <cstring>
#include <utility>

namespace oq {

namespace {

// Bytes of the picture as it is written, a piece at a time, until they pass the limit.
class BoundedCopySink : public TextSink
{
public:
    BoundedCopySink(ClipboardBytes *out, size_t limit) : out(out), limit(limit) {}

    void Take(const char *bytes, size_t size) override
    {
        // A refused piece stays refused: later pieces are dropped too, so the bytes never hold a
        // picture with a gap. Comparing the piece with the room left, rather than adding sizes,
        // keeps the test from overflowing. For example, with 63.5 MiB already held, a 1 MiB piece
        // exceeds the 0.5 MiB left, so `over` is set.
        if (over || size > limit - out->size())
        {
            over = true;
            return;
        }
        out->insert(out->end(), bytes, bytes + size);
    }

    // Read after the final flush: a picture that passed the limit is refused even when its export
    // succeeded.
    bool over = false;

private:
    ClipboardBytes *out;
    size_t limit;
};

// The picture buffer's size, 1 MiB, through which the export's bytes pass to the sink.
constexpr uint32_t kPiece = uint32_t(1) << 20;

}  // namespace

// Adds 512 for each node below the root, plus 4096 for each visible character in symbol runs. A
// run "a+b" thus counts 512 + 3 × 4096 = 12800.
size_t EstimatePictureBytes(EquationDocument &document)
{
    size_t estimate = 0;
    const KettricStructure *root = document.GetRootStructure();
    for (const TreeBase *node = root->GetFirstSubnode(); node != nullptr; node = root->GetNextTreeNode(node))
    {
        estimate += kPictureBytesPerNode;
        const auto *run = dynamic_cast<const SymbolRunNode *>(node);
        if (run == nullptr) continue;
        // White space draws nothing.
        const TextString &text = run->GetRunText();
        const char *p = text;
        for (int32_t i = 0; i < text.GetLength(); ++i)
        {
            auto byte = static_cast<unsigned char>(p[i]);
            // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) count, so a two-byte "é"
            // counts once, and spaces and tabs count nothing.
            if ((byte & 0xC0) != 0x80 && byte != ' ' && byte != '\t') estimate += kPictureBytesPerCharacter;
        }
    }
    return estimate;
}

CopiedPictureSource::CopiedPictureSource(DocumentFileKind pictureKind, std::string design, const Preferences &preferences)
    : kind(pictureKind),
      designBlock(std::move(design)),
      obfuscateRectangles(preferences.options[kOptionObfuscateRectangles]),
      alternativeText(preferences.options[kOptionAlternativeText]),
      alternativeTextFormat(preferences.alternativeTextFormat)
{
}

bool CopiedPictureSource::MakeBytes(const std::vector<ClipboardFormat> &contents, ClipboardBytes *bytes)
{
    const ClipboardFormat *equation = nullptr;
    for (const ClipboardFormat &format : contents)
    {
        // The equation format that holds its own bytes (no source) is the one read; when several
        // match, the last wins.
        if (format.name == kEquationClipboardFormat && format.source == nullptr) equation = &format;
    }
    // With no equation text, the bytes are left untouched and nothing is made.
    if (equation == nullptr) return false;

    MemoryFailureScope scope;
    bool made = false;
    {
        Preferences preferences;
        preferences.options[kOptionObfuscateRectangles] = obfuscateRectangles;
        preferences.options[kOptionAlternativeText] = alternativeText;
        preferences.alternativeTextFormat = alternativeTextFormat;
        // The design block, then the copied structures, as an export file carries them.
        TextBuffer text(uint32_t(designBlock.size() + equation->bytes.size() + 1));
        if (!designBlock.empty()) std::memcpy(text.Reserve(designBlock.size()), designBlock.data(), designBlock.size());
        if (!equation->bytes.empty())
            std::memcpy(text.Reserve(equation->bytes.size()), equation->bytes.data(), equation->bytes.size());
        *text.Reserve(1) = 0;
        EquationDocument copied;
        copied.SetStoppable(true);
        // A parse counts only when it returns zero and yields a main group.
        bool parsed = !scope.Failed() && copied.ParseAndResolve(text.data) == 0 && copied.GetMainGroup() != nullptr;
        text.Free();
        if (parsed && !scope.Failed())
        {
            TextString missing[kDesignFontSlotCount];
            copied.UpdateLayout(missing);
            DisplayList list;
            if (!scope.Failed()) BuildExportDisplayList(copied, &list);
            // The sink appends straight into the caller's bytes, capped at kClipboardPictureLimit.
            BoundedCopySink sink(bytes, kClipboardPictureLimit);
            TextBuffer picture(kPiece);
            picture.sink = &sink;
            if (!scope.Failed())
            {
                // Copies carry no payload: the equation travels only in its own format.
                made = kind == kDocumentFileSvg ? !ExportSvg(&copied, &list, &picture, nullptr, preferences).Failed()
                                                : !ExportEmf(&list, &picture, nullptr, preferences, nullptr).Failed();
                // Hands the last, partly filled piece to the sink; without it the picture's tail
                // would be missing.
                picture.Flush();
            }
            picture.Free();
            list.Purge();
            made = made && !sink.over;
        }
    }
    // On any failure, the partial picture is cleared and its capacity given back, so nothing
    // half-written is offered.
    if (!made || scope.Failed())
    {
        bytes->clear();
        bytes->shrink_to_fit();
        return false;
    }
    return true;
}

}  // namespace oq
