// Fuzzes the Office Math import: the bytes as OMML through the test reader, every zone converted
// into a fresh editor's main group. The converter must never crash; the editor keeps its
// invariants (the nesting limit among them) and its text reads back.
#include "editor/app/OfficeMathImport.h"
#include "editor/app/OmmlOfficeMath.h"
#include "editor/document/EquationDocument.h"
#include "editor/editing/EditorHarness.h"
#include "editor/structures/StructureKinds.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "office_math_fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536) return 0;
    std::vector<oq::test::MathData> zones;
    if (!oq::test::ReadOmmlZones(reinterpret_cast<const char *>(data), size, &zones)) return 0;
    oq::RegisterStructureKinds();
    oq::test::ResetTheEditor();
    oq::Editor *editor = oq::TheEditor;
    for (const oq::test::MathData &zone : zones)
    {
        auto *math = new oq::test::FakeOfficeMath(zone);
        oq::ConvertOfficeMath(*editor, math, editor->document.GetMainGroup(),
                              zone->type == 1 ? oq::kOfficeMathInline : 0);
        math->Release();
    }
    if (oq::test::FakeMathObjectCount() != 0) Fail("objects not released", "");
    std::string findings = oq::test::CheckEditorInvariants(editor);
    if (!findings.empty()) Fail("invariants", findings);
    const std::string text = oq::test::DocumentText(editor);
    oq::EquationDocument fresh;
    if (fresh.ParseAndResolve(text.c_str()) != 0) Fail("the text does not read back", text);
    oq::test::DestroyTheEditor();
    return 0;
}
