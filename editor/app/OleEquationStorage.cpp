// The embedded equation object in its container's storage: the format and user-type record and the
// stream "OQ" with the equation text.
#include "editor/app/OleEquationObject.h"

#include "editor/app/DocumentFiles.h"
#include "editor/app/EmbeddedStreamText.h"
#include "editor/document/EquationTextForms.h"
#include "editor/document/GroupNode.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorDesignEffects.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/platform/Heap.h"
#include "editor/platform/TextBuffer.h"

namespace oq {

namespace {

// Takes a parsed equation in place of the document's, with its design; the caret goes to the end
// of the main group's last node.
void TakeParsedEquation(Editor &editor, EquationDocument *parsed)
{
    editor.ReplaceDocumentTree(parsed);
    parsed->GetGlobalNameMap()->RemoveAll();
    editor.document.design.CopyFrom(parsed->design);
    GroupNode *main = editor.document.GetMainGroup();
    MathNode *last = main->GetLastMathSubnode();
    editor.document.selection.start = {last, last->GetEndIndex()};
    editor.document.selection.end = editor.document.selection.start;
    editor.movingEnd = 0;
    editor.settings.layoutDue = true;
    editor.viewChanged = true;
}

}  // namespace

ComResult OleEquationObject::GetClassID(Guid *classId)
{
    if (classId == nullptr) return ComResult::kNullPointer;
    *classId = kEquationObjectClass;
    return ComResult::kOk;
}

ComResult OleEquationObject::IsDirty() { return editor.modified ? ComResult::kOk : ComResult::kFalse; }

ComResult OleEquationObject::InitNew(Storage *newStorage)
{
    if (storage != nullptr) return ComResult::kAlreadyInitialized;
    if (newStorage == nullptr) return ComResult::kNullPointer;
    newStorage->AddRef();
    storage = newStorage;
    // The format and user type only describe the storage; the equation's stream is what is read back.
    static_cast<void>(storage->WriteFormatAndUserType(kEquationFormat, kEquationFullUserType));
    createdNew = true;
    editor.saveEnabled = true;
    editor.modified = true;
    EditorDesignEffects effects(&editor);
    LoadUserDefaultDesign(&effects, &editor.document.design, false, false);
    return ComResult::kOk;
}

ComResult OleEquationObject::Load(Storage *newStorage)
{
    if (storage != nullptr) return ComResult::kAlreadyInitialized;
    if (newStorage == nullptr) return ComResult::kNullPointer;
    newStorage->AddRef();
    storage = newStorage;
    editor.saveEnabled = true;
    EmbeddedStreamText text;
    ComResult read = ReadEmbeddedStreamText(storage, &text);
    // A storage without the stream keeps the empty equation.
    if (read == ComResult::kFalse) return ComResult::kOk;
    if (read != ComResult::kOk) return read;
    // Parsed aside: text that does not parse leaves the empty equation whole.
    EquationDocument parsed;
    if (parsed.ParseAndResolve(text.data) != 0 || parsed.GetMainGroup() == nullptr ||
        parsed.GetMainGroup()->GetLastMathSubnode() == nullptr)
        return ComResult::kFailed;
    TakeParsedEquation(editor, &parsed);
    return ComResult::kOk;
}

ComResult OleEquationObject::Save(Storage *target, bool /*sameAsLoad*/)
{
    if (target == nullptr) return ComResult::kNullPointer;
    // As in InitNew: only the stream below decides the save.
    static_cast<void>(target->WriteFormatAndUserType(kEquationFormat, kEquationFullUserType));
    Stream *stream = nullptr;
    ComResult created =
        target->CreateStream(kEquationStreamName, kStorageCreate | kStorageShareExclusive | kStorageModeReadWrite, &stream);
    if (created != ComResult::kOk || stream == nullptr) return created != ComResult::kOk ? created : ComResult::kFailed;
    TextBuffer text(1024);
    editor.document.WriteText(&text, kEmbeddedStreamText);
    uint32_t written = 0;
    ComResult result = stream->Write(text.data, text.size, &written);
    stream->Release();
    // Only a whole text is saved: a stream that took less keeps the document modified.
    if (result == ComResult::kOk && written != text.size) result = ComResult::kFailed;
    text.Free();
    if (result == ComResult::kOk) editor.modified = false;
    return result;
}

ComResult OleEquationObject::SaveCompleted(Storage *newStorage)
{
    if (newStorage == nullptr) return ComResult::kOk;
    newStorage->AddRef();
    ReleaseInterface(storage);
    storage = newStorage;
    return ComResult::kOk;
}

ComResult OleEquationObject::HandsOffStorage()
{
    ReleaseInterface(storage);
    return ComResult::kOk;
}

}  // namespace oq
