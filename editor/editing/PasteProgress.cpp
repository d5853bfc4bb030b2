// The status band's word on a paste that waits on the clipboard's owner.
#include "editor/editing/Editor.h"

#include "editor/platform/TextWidget.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace oq {

namespace {

// "Pasting: 12 KiB received. Escape stops it." (bytes below 1 KiB as bytes).
TextString WritePasteProgress(size_t bytes)
{
    TextString text("Pasting: ");
    // Within a paste's limits: a text of 1 MiB, a document of a few.
    const size_t count = bytes < 1024 ? bytes : bytes / 1024;
    text.AppendInt32(count < size_t(INT32_MAX) ? int32_t(count) : INT32_MAX);
    text.AppendText(bytes >= 1024 ? " KiB" : bytes == 1 ? " byte" : " bytes");
    text.AppendText(" received. Escape stops it.");
    return text;
}

}  // namespace

bool Editor::ShowPasteProgress(size_t bytesSoFar)
{
    TextString text = WritePasteProgress(bytesSoFar);
    if (!pasteProgress.IsEmpty() && std::strcmp(pasteProgress, text) == 0) return false;
    pasteProgress = std::move(text);
    if (auto *field = static_cast<TextWidget *>(panel.pasteField.GetTarget()))
    {
        field->text = pasteProgress;
        field->Invalidate();
        SetWidgetHidden(field, false);
    }
    if (statusBandRoot != nullptr) statusBandRoot->RequestRedraw();
    return true;
}

void Editor::EndPasteProgress()
{
    if (pasteProgress.IsEmpty()) return;
    pasteProgress.Purge();
    if (Widget *field = panel.pasteField.GetTarget()) SetWidgetHidden(field, true);
    if (statusBandRoot != nullptr) statusBandRoot->RequestRedraw();
}

}  // namespace oq
