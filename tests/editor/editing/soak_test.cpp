// The editor soak suite: seeded runs over the whole editing alphabet (typing in every mode and with
// every flag, keys, command ids, property setters, group, style and zoom commands, drawing order,
// Box Equation, pointer sequences with the drawing tools, drop-down choices on the built tool panel
// and the four undo commands) from the
// empty document and the fixtures. After every step the invariants hold and the text reads back to
// itself; every few steps the document is laid out with its overlays and the caret walks it with
// Right and Left; at the end the history
// retraces and Undo All gives back the starting text byte for byte. OQ_SOAK_SECONDS (make soak)
// runs random seeds for that long; failures are printed with their seed and script and, with
// OQ_SOAK_FAILURES naming a folder, saved there.
#include "CaretWalk.h"
#include "EditAlphabet.h"
#include "EditorFixture.h"
#include "editor/platform/FakeWindowSystem.h"

#include <rapidcheck/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace oq::test {
namespace {

// Steps between two layouts.
constexpr int32_t kLayoutInterval = 25;

// The documents runs start from: the editing fixtures and the structure fixtures.
std::vector<std::string> SoakFixtures()
{
    std::vector<std::string> fixtures(std::begin(kFixtures), std::end(kFixtures));
    fixtures.insert(fixtures.end(), std::begin(kStructureFixtures), std::end(kStructureFixtures));
    return fixtures;
}

// One step of the whole alphabet; whether it is known to have changed nothing (pointer and palette
// steps are not judged).
bool SoakStep(Editor *editor, std::mt19937 &random, RecordingDialogFactory *dialogs, std::string *line, bool *judged)
{
    const uint32_t choice = random() % 64;
    *judged = choice >= 17;
    if (*judged) return RandomStructureStep(editor, random, line);
    if (choice == 0)
        RandomPaletteStep(editor, random, dialogs, line);
    else
        RandomPointerStep(editor, random, line);
    return true;
}

// The window system and dialog factory of a run: the colour palettes' dialog opens on them.
struct SoakDialogs
{
    SoakDialogs() { SetWindowSystem(&windows); }
    ~SoakDialogs()
    {
        if (TheEditor != nullptr)
        {
            TheEditor->SetActivePopup(nullptr);
            static_cast<void>(TheEditor->CloseDropDown());
        }
        for (const RecordingDialogFactory::Call &call : recording.calls) delete call.dialog;
        SetWindowSystem(nullptr);
    }
    SoakDialogs(const SoakDialogs &) = delete;
    SoakDialogs &operator=(const SoakDialogs &) = delete;

    FakeWindowSystem windows;
    RecordingDialogFactory recording;
};

// Saves a failing run's script when OQ_SOAK_FAILURES names a folder.
void SaveFailure(uint32_t seed, const std::string &script)
{
    const char *folder = std::getenv("OQ_SOAK_FAILURES");
    if (folder == nullptr || *folder == 0) return;
    std::ofstream out(std::string(folder) + "/soak-" + std::to_string(seed) + ".script");
    out << "# seed " << seed << "\n" << script;
}

// One run: the steps from the fixture with the seed, the checks after each, the history at the end.
void SoakRun(const std::string &fixture, uint32_t seed, int32_t steps)
{
    ResetTheEditor();
    RegisterDrawingKinds();
    RegisterNodeKind("Rt", []() -> KettricStructure * { return new RectangleObject(false, false); });
    Editor *editor = TheEditor;
    SoakDialogs dialogs;
    ASSERT_TRUE(LoadTestDocument(editor, fixture.c_str(), 0, 0)) << fixture;
    editor->AttachMainWindow(1, 400, 300);
    std::string start = DocumentText(editor);
    std::string script = "load 0 0\n" + fixture + "\nend\n";
    std::mt19937 random(seed);
    int32_t changes = 0;
    for (int32_t step = 1; step <= steps; ++step)
    {
        std::string line;
        int32_t countBefore = editor->undoHistory.GetListElementCount();
        const UndoStep *currentBefore = editor->currentStep;
        bool judged = false;
        bool changed = SoakStep(editor, random, &dialogs.recording, &line, &judged);
        script += line + "\n";
        changes += changed && judged ? 1 : 0;
        std::string text;
        std::string findings = StepFindings(editor, changed || !judged, line, countBefore, currentBefore, &text);
        if (findings.empty() && step % kLayoutInterval == 0)
        {
            if (!LayoutTestDocument(editor)) findings = "the renderer did not start\n";
            editor->BuildSelectionOverlay();
            editor->BuildAnchorOverlay();
            findings += CheckEditorInvariants(editor);
            findings += CaretWalkFindings(editor);
            script += "layout\n# caret walk\n";
        }
        if (!findings.empty()) SaveFailure(seed, script);
        ASSERT_EQ(findings, "") << "seed " << seed << ", step " << step << ", script:\n" << script;
    }
    // The run edits: at least a tenth of the judged steps change the document.
    EXPECT_GT(changes, steps / 10) << "seed " << seed;
    editor->CancelDrag();
    static_cast<void>(editor->CloseDropDown());
    ExpectHistoryRetraced(editor, int32_t(seed % 1000), script, start);
    if (::testing::Test::HasFailure()) SaveFailure(seed, script);
}

class SoakTest : public EditorFixture
{
};

// The CI seed set: from every fixture one run of 10,000 operations, then shorter runs.
TEST_F(SoakTest, FixedSeedsKeepInvariantsTextAndHistory)
{
    std::vector<std::string> fixtures = SoakFixtures();
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        ASSERT_NO_FATAL_FAILURE(SoakRun(fixtures[i], uint32_t(68000 + i), 10000)) << fixtures[i];
    }
    for (uint32_t seed = 0; seed < 24; ++seed)
    {
        ASSERT_NO_FATAL_FAILURE(SoakRun(fixtures[seed % fixtures.size()], 68100 + seed, 500));
    }
}

// Random seeds; a failing run is its seed, so nothing is shrunk.
RC_GTEST_PROP(SoakProperties, RandomRunsKeepInvariantsTextAndHistory, ())
{
    const auto seed = *rc::gen::noShrink(rc::gen::arbitrary<uint32_t>());
    std::vector<std::string> fixtures = SoakFixtures();
    RC_LOG() << "seed " << seed;
    SoakRun(fixtures[seed % fixtures.size()], seed, 300);
    RC_ASSERT(!::testing::Test::HasFailure());
    DestroyTheEditor();
    ResetTheEditor();
}

// The long random run of make soak: random seeds for OQ_SOAK_SECONDS; nothing without it.
TEST_F(SoakTest, LongRandomRun)
{
    const char *seconds = std::getenv("OQ_SOAK_SECONDS");
    if (seconds == nullptr) GTEST_SKIP() << "OQ_SOAK_SECONDS is not set";
    std::vector<std::string> fixtures = SoakFixtures();
    std::random_device device;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
    int32_t runs = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        uint32_t seed = device();
        ASSERT_NO_FATAL_FAILURE(SoakRun(fixtures[seed % fixtures.size()], seed, 2000 + int32_t(seed % 8000)));
        ++runs;
    }
    std::printf("%d soak runs\n", runs);
}

}  // namespace
}  // namespace oq::test
