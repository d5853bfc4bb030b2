// Fuzzes what a container hands the embedded equation object: the bytes as the stream "OQ" of its
// storage, loaded by the object (then presented, measured and saved back, and the saved text must
// read again) and pasted from an "Embed Source" storage of our class. Nothing may read past the
// stream, and a load that fails must leave an equation with a main group.
#include "FuzzText.h"

#include "editor/app/EmbedSourcePaste.h"
#include "editor/app/EmbeddingFakes.h"
#include "editor/app/OleEquationObject.h"
#include "editor/document/GroupNode.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/EditorHarness.h"
#include "editor/structures/StructureKinds.h"

#include <cstdint>
#include <string>

namespace {

void LoadAndSave(const std::string &text)
{
    oq::test::ResetTheEditor();
    oq::Editor &editor = *oq::TheEditor;
    editor.embedded = true;
    oq::OleEquationObject *object = oq::OleEquationObject::Create(editor);
    if (object == nullptr) return;
    oq::test::ScriptedStorage *storage = oq::test::ScriptedStorage::Create();
    storage->SetStreamText(text);
    oq::ComResult loaded = object->Load(storage);
    if (editor.document.GetMainGroup() == nullptr) __builtin_trap();
    oq::ExtentSize size;
    static_cast<void>(object->GetExtent(oq::kAspectContent, &size));  // any answer; only a crash fails
    oq::FormatEtc format{oq::kEnhancedMetafileFormat, nullptr, oq::kAspectContent, -1, oq::kMediumEnhancedMetafile};
    oq::StorageMedium medium;
    if (object->GetData(&format, &medium) == oq::ComResult::kOk) oq::ReleaseStorageMedium(&medium);
    oq::test::ScriptedStorage *target = oq::test::ScriptedStorage::Create();
    if (object->Save(target, false) != oq::ComResult::kOk) __builtin_trap();
    if (loaded == oq::ComResult::kOk)
    {
        oq::EquationDocument again;
        if (again.ParseAndResolve(target->StreamText().c_str()) != 0) __builtin_trap();
    }
    target->Release();
    storage->Release();
    object->Release();
    if (editor.embeddedObject != nullptr) __builtin_trap();
}

void Paste(const std::string &text)
{
    oq::test::ResetTheEditor();
    oq::test::FakeOleClipboard clipboard;
    oq::test::EmbedSourceData *data = oq::test::EmbedSourceData::Create();
    static_cast<void>(data->storage->SetClass(oq::kEquationObjectClass));  // the fake storage always takes it
    data->storage->SetStreamText(text);
    clipboard.held = data;
    oq::SetOleClipboard(&clipboard);
    static_cast<void>(oq::TheEditor->PasteEmbedSource());
    oq::SetOleClipboard(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        oq::RegisterStructureKinds();
        oq::RegisterDrawingKinds();
    }
    std::string text(reinterpret_cast<const char *>(data), size);
    LoadAndSave(text);
    Paste(text);
    oq::test::DestroyTheEditor();
    return 0;
}
