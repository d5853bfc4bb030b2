// Fuzzes LaTeX input: the bytes as the paste passes them (checked UTF-8 of at most 4095 bytes,
// NUL-ended) are read into a fresh editor, in math mode or, when the first byte is odd, chem mode.
// The reader must never crash; the editor keeps its invariants and its text reads back; one Undo
// returns the empty document.
#include "editor/app/LatexParser.h"
#include "editor/editing/EditorHarness.h"
#include "editor/platform/Clipboard.h"
#include "editor/structures/StructureKinds.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "latex_paste_fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    std::string text = oq::SanitizeUtf8Text(data + 1, size - 1, 4095);
    oq::RegisterStructureKinds();
    oq::test::ResetTheEditor();
    oq::Editor *editor = oq::TheEditor;
    editor->SetEditMode((data[0] & 1) != 0 ? oq::kEditModeChem : oq::kEditModeMath);
    const std::string before = oq::test::DocumentText(editor);

    editor->BeginEditBatch();
    oq::ParseLatexText(*editor, text.c_str());
    editor->EndEditBatch();

    std::string findings = oq::test::CheckEditorInvariants(editor);
    if (!findings.empty()) Fail("invariants", findings);
    const std::string after = oq::test::DocumentText(editor);
    oq::EquationDocument fresh;
    if (fresh.ParseAndResolve(after.c_str()) != 0) Fail("the text does not read back", after);
    if (after != before && (!editor->Undo() || oq::test::DocumentText(editor) != before))
        Fail("Undo does not return the document", after);
    oq::test::DestroyTheEditor();
    return 0;
}
