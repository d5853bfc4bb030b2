// The embedded equation object's presentation: the enhanced metafile of its data interface, its
// extent, and the data change notifications.
#include "editor/app/OleEquationObject.h"

#include "editor/app/EmfFormatEnumerator.h"
#include "editor/app/ExportBox.h"
#include "editor/app/ExportEmf.h"
#include "editor/app/ExportFiles.h"
#include "editor/editing/Editor.h"
#include "editor/platform/TextBuffer.h"

#include <cmath>

namespace oq {

namespace {

// Points to the container's units.
constexpr float kExtentScale = 1.3333334F;

// Right after a load or an edit the geometry is stale: the presentation lays the document out first,
// as saving does.
void LayOutWhenDue(Editor &editor)
{
    // Lays out only while the settings flag a pending layout. UpdateLayout is given one text per
    // design font slot, and those texts are not read here.
    if (!editor.settings.layoutDue) return;
    TextString missing[kDesignFontSlotCount];
    editor.document.UpdateLayout(missing);
}

// Answers true at the first display list element that has a finite export item, and false for an
// empty list.
bool HasFiniteItem(const DisplayList &list)
{
    for (const ListElement *e = list.GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
    {
        if (GetFiniteExportItem(e) != nullptr) return true;
    }
    return false;
}

}  // namespace

// Each side is scaled by 4/3 in single precision and then rounded up. A box 10 points wide gives
// 13.333334, which becomes 14.
ExtentSize ComputeObjectExtent(const ExportBox &box)
{
    float width = (box.maxX - box.minX) * kExtentScale;
    float height = (box.maxY - box.minY) * kExtentScale;
    return ExtentSize{int32_t(std::ceil(width)), int32_t(std::ceil(height))};
}

ComResult OleEquationObject::GetExtent(uint32_t /*aspect*/, ExtentSize *size)
{
    if (size == nullptr) return ComResult::kNullPointer;
    LayOutWhenDue(editor);
    DisplayList list;
    BuildExportDisplayList(editor.document, &list);
    // This box is used when nothing in the list is finite, so an empty equation still reports 7 by
    // 10 container units (5 × 4/3 rounds up to 7, and 7 × 4/3 rounds up to 10).
    ExportBox box{0.0F, 0.0F, 5.0F, 7.0F};
    if (HasFiniteItem(list)) box = ComputeExportBox(&list, false);
    // Only the box is needed from here on, so the list elements are released before the size is
    // written.
    list.Purge();
    *size = ComputeObjectExtent(box);
    return ComResult::kOk;
}

ComResult OleEquationObject::CheckPresentationFormat(const FormatEtc *format)
{
    if (format == nullptr) return ComResult::kNullPointer;
    // The checks run in a fixed order and the first failure is the one reported. For example, an
    // enhanced metafile request with the wrong aspect and the wrong index answers kBadAspect.
    if (format->clipboardFormat != kEnhancedMetafileFormat) return ComResult::kBadFormat;
    if (format->aspect != kAspectContent) return ComResult::kBadAspect;
    if (format->index != -1) return ComResult::kBadIndex;
    // The medium is a bit mask, so any mask that includes the enhanced metafile bit passes.
    if ((format->medium & kMediumEnhancedMetafile) == 0) return ComResult::kBadMedium;
    return ComResult::kOk;
}

ComResult OleEquationObject::GetData(const FormatEtc *format, StorageMedium *medium)
{
    ComResult checked = CheckPresentationFormat(format);
    if (checked != ComResult::kOk) return checked;
    if (medium == nullptr) return ComResult::kNullPointer;
    // Layout runs before the list is built, so the metafile shows the latest edit rather than
    // stale geometry.
    LayOutWhenDue(editor);
    DisplayList list;
    BuildExportDisplayList(editor.document, &list);
    TextBuffer bytes(8192);
    int32_t depth = 0;
    Outcome written = ExportEmf(&list, &bytes, nullptr, editor.settings.preferences, &depth);
    list.Purge();
    // A picture the metafile cannot hold is no presentation.
    if (written.Failed())
    {
        bytes.Free();
        return ComResult::kFailed;
    }
    // The depth is stored and passed to the container shape only after a successful export; a
    // failed export keeps the previous depth.
    baselineDepth = depth;
    UpdateContainerShape(depth);
    medium->medium = kMediumEnhancedMetafile;
    // The medium receives its own copy of the bytes, which is why the buffer can be freed below.
    medium->enhancedMetafile.assign(reinterpret_cast<const uint8_t *>(bytes.data),
                                    reinterpret_cast<const uint8_t *>(bytes.data) + bytes.size);
    medium->storage = nullptr;
    medium->releaseObject = nullptr;
    bytes.Free();
    return ComResult::kOk;
}

ComResult OleEquationObject::GetDataHere(const FormatEtc * /*format*/, StorageMedium * /*medium*/)
{
    return ComResult::kFailed;
}

ComResult OleEquationObject::QueryGetData(const FormatEtc *format) { return CheckPresentationFormat(format); }

ComResult OleEquationObject::GetCanonicalFormatEtc(const FormatEtc *in, FormatEtc *out)
{
    if (in == nullptr || out == nullptr) return ComResult::kNullPointer;
    *out = *in;
    out->targetDevice = nullptr;
    // Only the metafile picture format is mapped to the enhanced metafile. Any other format
    // answers kSameFormat, with out a copy of in whose target device is cleared.
    if (in->clipboardFormat != kMetafilePictureFormat) return ComResult::kSameFormat;
    out->clipboardFormat = kEnhancedMetafileFormat;
    out->medium = kMediumEnhancedMetafile;
    return ComResult::kOk;
}

ComResult OleEquationObject::SetData(const FormatEtc * /*format*/, StorageMedium * /*medium*/, bool /*release*/)
{
    return ComResult::kNotImplemented;
}

ComResult OleEquationObject::EnumFormatEtc(uint32_t direction, EnumFormats **formats)
{
    if (formats == nullptr) return ComResult::kNullPointer;
    *formats = nullptr;
    // Only the get direction is enumerated. On every failure *formats is already null.
    if (direction != kDirectionGet) return ComResult::kNotImplemented;
    EmfFormatEnumerator *enumerator = EmfFormatEnumerator::Create();
    if (enumerator == nullptr) return ComResult::kOutOfMemory;
    *formats = enumerator;
    return ComResult::kOk;
}

ComResult OleEquationObject::DAdvise(const FormatEtc *format, uint32_t flags, AdviseSink *sink, uint32_t *connection)
{
    if (format == nullptr) return ComResult::kNullPointer;
    // A clipboard format of 0 is accepted as well as the enhanced metafile.
    if (format->clipboardFormat != kEnhancedMetafileFormat && format->clipboardFormat != 0)
        return ComResult::kAdviseNotSupported;
    // The holder is made on the first registration. If making it fails, that result is returned
    // and the holder stays null, so a later call tries again.
    if (dataAdviseHolder == nullptr)
    {
        ComResult made = CreateDataAdviseHolder(&dataAdviseHolder);
        if (made != ComResult::kOk) return made;
    }
    // The holder's answer: a refused registration is not reported as made.
    return dataAdviseHolder->Advise(static_cast<DataObject *>(this), format, flags, sink, connection);
}

ComResult OleEquationObject::DUnadvise(uint32_t connection)
{
    // With no holder no registration was ever made, so there is nothing to remove and the call
    // fails.
    return dataAdviseHolder != nullptr ? dataAdviseHolder->Unadvise(connection) : ComResult::kFailed;
}

ComResult OleEquationObject::EnumDAdvise(std::vector<AdviseConnection> *connections)
{
    return dataAdviseHolder != nullptr ? dataAdviseHolder->EnumAdvise(connections) : ComResult::kFailed;
}

}  // namespace oq
