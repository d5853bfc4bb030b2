// Fuzzes Paste: the first byte picks the format offered (equation text or plain text), the edit mode
// and a selection in a small document; the rest is what the clipboard holds. Paste must never crash;
// the editor keeps its invariants, its text reads back, a paste that fails changes nothing and one
// Undo returns the exact text before a paste that changed it.
#include "editor/app/ClipboardFormats.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/EditorHarness.h"
#include "editor/platform/Clipboard.h"
#include "editor/structures/StructureKinds.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A document with its selection marks and the indexes at them.
struct PasteFixture
{
    const char *text;
    int32_t startIndex;
    int32_t endIndex;
};

const PasteFixture kFixtures[] = {
    {"Gr { Bg $B {} }", 0, 0},                              // empty: replaced by equation text
    {"Gr { Bg {} Sb $B {s{\"xyz\"}} }", 1, 2},              // part of a run
    {"Gr { Bg {} Sb $B {s{\"xyz\"}} }", 1, 1},              // a caret inside a run
    {"Gr { Bg {} Fr { Gr (t='numr') { Bg $B {} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } }", 0, 0},  // in a slot
    {"Gr { Bg {} Sb $B {s{\"x\"}} Sb $E {s{\"y\"}} }\nRt (s) { X { ref{$B,$E} u32{0,0} i32{0,1} } }", 0, 1},
    {"Gr { Bg $B {} Sb {s{\"x\"}} Bg {} Sb $E {s{\"y\"}} }", 0, 1},  // two rows, whole
};
constexpr uint32_t kModes[] = {oq::kEditModeMath, oq::kEditModeChem, oq::kEditModeText, oq::kEditModeMath};

void Fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "clipboard_paste_fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static oq::InProcessClipboard clipboard;
    if (size == 0) return 0;
    oq::SetClipboard(&clipboard);
    oq::test::ResetTheEditor();
    oq::RegisterStructureKinds();
    oq::RegisterDrawingKinds();
    oq::Editor *editor = oq::TheEditor;
    const PasteFixture &fixture = kFixtures[(data[0] >> 3) % (sizeof(kFixtures) / sizeof(kFixtures[0]))];
    if (!oq::test::LoadTestDocument(editor, fixture.text, fixture.startIndex, fixture.endIndex))
        Fail("the fixture does not load", fixture.text);
    editor->SetEditMode(kModes[(data[0] >> 1) & 3]);
    const char *format = (data[0] & 1) != 0 ? oq::kEquationClipboardFormat : oq::kClipboardTextFormat;
    clipboard.formats.clear();
    clipboard.formats.push_back(oq::ClipboardFormat{format, oq::ClipboardBytes(data + 1, data + size)});

    const std::string before = oq::test::DocumentText(editor);
    const std::string steps = oq::test::DescribeSteps(editor);
    bool pasted = editor->Paste();
    std::string findings = oq::test::CheckEditorInvariants(editor);
    if (!findings.empty()) Fail("invariants", findings);
    const std::string after = oq::test::DocumentText(editor);
    if (!pasted && (after != before || oq::test::DescribeSteps(editor) != steps)) Fail("a failed paste changed the document", after);
    oq::EquationDocument fresh;
    if (fresh.ParseAndResolve(after.c_str()) != 0) Fail("the text does not read back", after);
    if (after != before && (!editor->Undo() || oq::test::DocumentText(editor) != before))
        Fail("Undo does not return the document", after);
    oq::test::DestroyTheEditor();
    oq::SetClipboard(nullptr);
    return 0;
}
