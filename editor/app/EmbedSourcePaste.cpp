// Paste's first source: the equation object a container put on the OLE clipboard ("Embed Source").
#include "editor/app/EmbedSourcePaste.h"

#include "editor/app/EmbeddedStreamText.h"
#include "editor/app/EmbeddingLayer.h"
#include "editor/editing/Editor.h"

namespace oq {

namespace {

OleClipboard *theOleClipboard = nullptr;

}  // namespace

void SetOleClipboard(OleClipboard *clipboard) { theOleClipboard = clipboard; }

OleClipboard *GetOleClipboard() { return theOleClipboard; }

bool Editor::PasteEmbedSource()
{
    OleClipboard *clipboard = GetOleClipboard();
    DataObject *data = nullptr;
    if (clipboard == nullptr || clipboard->GetDataObject(&data) != ComResult::kOk || data == nullptr) return false;
    FormatEtc format{kEmbedSourceFormat, nullptr, kAspectContent, -1, kMediumStorage};
    StorageMedium medium;
    EmbeddedStreamText text;
    bool read = false;
    if (data->GetData(&format, &medium) == ComResult::kOk && medium.medium == kMediumStorage &&
        medium.storage != nullptr)
    {
        // Only our own objects: another class's storage falls through to the equation format.
        Guid classId;
        read = medium.storage->GetClass(&classId) == ComResult::kOk && classId == kEquationObjectClass &&
               ReadEmbeddedStreamText(medium.storage, &text) == ComResult::kOk;
    }
    ReleaseStorageMedium(&medium);
    data->Release();
    return read && PasteKettricText(text.data);
}

}  // namespace oq
