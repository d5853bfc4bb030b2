// The frame's glyph meshes across layouts, on a recording device: a layout rebuilds only the meshes
// whose glyphs changed and keeps the others' buffers, and every frame draws exactly what a frame
// with everything rebuilt draws (after typing, undo, a colour, a zoom, a design change and a font
// reload).
#include "EditorFixture.h"
#include "base/Memory.h"
#include "editor/document/GlyphMeshGathering.h"
#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/platform/GlyphMeshItem.h"
#include "editor/platform/RecordingDevice.h"
#include "editor/platform/Renderer.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace oq {
namespace {

using test::EditorFixture;

// "y=", two fractions a+1/b and c/b (two equal meshes), "+d": six runs; the caret after "y=".
constexpr const char *kDocument =
    "Gr { Bg {} Sb $B {s{\"y=\"}} Fr { Gr (t='numr') { Bg {} Sb {s{\"a+1\"}} } Gr (t='dnom') { Bg {} "
    "Sb {s{\"b\"}} } } Fr { Gr (t='numr') { Bg {} Sb {s{\"c\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "
    "Sb {s{\"+d\"}} }";
constexpr int64_t kMeshes = 6;

class FrameMeshes : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Start());
    }

    // The document laid out and drawn once on the main window.
    void Start()
    {
        ASSERT_TRUE(test::LoadTestDocument(editor, kDocument, 2, 2));
        ASSERT_TRUE(test::LayoutTestDocument(editor));
        device = static_cast<RecordingDevice *>(GetRenderer()->GetDevice());
        editor->AttachMainWindow(1, 400, 300);
        RenderEditorFrame();
        ASSERT_EQ(editor->glyphMeshItems.GetListElementCount(), kMeshes);
    }

    // One frame's draws, each as the bytes it draws with (program text, state, constants, the
    // buffers' contents, the textures' texels), free of the handles' numbers.
    std::vector<std::string> DrawFrame()
    {
        device->draws.clear();
        RenderEditorFrame();
        std::vector<std::string> frame;
        for (const RecordingDevice::Draw &draw : device->draws)
        {
            std::string bytes = device->programs[draw.state.program];
            auto add = [&](const void *data, size_t size) { bytes.append(static_cast<const char *>(data), size); };
            const std::vector<uint8_t> &vertices = device->buffers[draw.state.vertexBuffer].bytes;
            const std::vector<uint8_t> &indices = device->buffers[draw.state.indexBuffer].bytes;
            for (uint32_t word : {draw.state.layoutKind, draw.state.stride, draw.state.indexFormat, draw.indexCount,
                                  draw.firstIndex, draw.blendKind})
                add(&word, sizeof word);
            add(&draw.baseVertex, sizeof draw.baseVertex);
            add(draw.state.color, sizeof draw.state.color);
            add(draw.scissor, sizeof draw.scissor);
            add(&draw.textureCount, sizeof draw.textureCount);
            for (int32_t t = 0; t < draw.textureCount && t < 2; ++t)
            {
                const RecordingDevice::Texture &texture = device->textures[draw.textures[t]];
                add(&texture.width, sizeof texture.width);
                add(&texture.height, sizeof texture.height);
                add(texture.texels.data(), texture.texels.size());
            }
            add(draw.constants.data(), draw.constants.size());
            add(vertices.data(), vertices.size());
            add(indices.data(), indices.size());
            frame.push_back(bytes);
        }
        return frame;
    }

    // A new editor on the document, drawn once on the main window (at the zoom, unless 0).
    void StartAnew(const std::string &text, float zoom)
    {
        test::ResetTheEditor();
        editor = TheEditor;
        ASSERT_TRUE(test::LoadTestDocument(editor, text.c_str(), 0, 0));
        ASSERT_TRUE(test::LayoutTestDocument(editor));
        device = static_cast<RecordingDevice *>(GetRenderer()->GetDevice());
        editor->AttachMainWindow(1, 400, 300);
        if (zoom != 0.0f) editor->SetZoom(zoom);
        RenderEditorFrame();
    }

    // The frame drawn after the step must equal a frame with every mesh and path object rebuilt.
    void ExpectTheFrameOfAFullRebuild(const char *label, int64_t meshes = kMeshes)
    {
        const std::vector<std::string> kept = DrawFrame();
        editor->ReleaseFrameObjects();
        editor->settings.layoutDue = true;
        const EditorCounters before = editor->counters;
        const std::vector<std::string> rebuilt = DrawFrame();
        EXPECT_EQ(editor->counters.meshBuilds - before.meshBuilds, meshes) << label;
        EXPECT_EQ(editor->counters.meshReuses, before.meshReuses) << label;
        ASSERT_EQ(kept.size(), rebuilt.size()) << label;
        for (size_t i = 0; i < kept.size(); ++i) EXPECT_TRUE(kept[i] == rebuilt[i]) << label << ": draw " << i;
    }

    RecordingDevice *device = nullptr;
};

TEST_F(FrameMeshes, ALayoutRebuildsTheChangedMeshesAndDrawsAsAFullRebuild)
{
    auto color = [](Editor *e) {
        e->document.selection.start.index = 0;
        e->settings.state.toolPanel.equationColor = {-1, 0xFF2040E0u};
        e->OnEquationColorSwatch(nullptr, 'wgac');
    };
    auto colorRange = [](Editor *e) {
        e->document.selection.start.index = 0;
        e->document.selection.end = {e->document.GetMainGroup()->GetLastMathSubnode(), 0};
        e->settings.state.toolPanel.equationColor = {-1, 0xFF2040E0u};
        e->OnEquationColorSwatch(nullptr, 'wgsa');
    };
    struct Case
    {
        const char *label;
        std::function<void(Editor *)> step;
        int64_t builds;  // meshes made with buffers of their own; the others keep theirs
        bool laidOut;
    };
    const Case cases[] = {
        {"typing", [](Editor *e) { ASSERT_TRUE(e->TypeCharacter('x', 0)); }, 1, true},
        {"undo",
         [](Editor *e) {
             ASSERT_TRUE(e->TypeCharacter('x', 0));
             RenderEditorFrame();
             ASSERT_TRUE(e->Undo());
         },
         1, true},
        {"colour of one run", color, 1, true},
        {"colour of the runs before the last", colorRange, kMeshes - 1, true},
        {"zoom", [](Editor *e) { e->SetZoom(4.0f); }, 0, false},
        {"design change",
         [](Editor *e) {
             e->document.design.SetBaseFontSize(e->document.design.GetBaseFontSize() * 1.5f);
             e->settings.layoutDue = true;
         },
         kMeshes, true},
        {"font reload",
         [](Editor *e) {
             e->document.design.ReleaseFonts();
             e->settings.layoutDue = true;
         },
         kMeshes, true},
    };
    for (const Case &c : cases)
    {
        test::ResetTheEditor();
        editor = TheEditor;
        ASSERT_NO_FATAL_FAILURE(Start()) << c.label;
        ASSERT_NO_FATAL_FAILURE(c.step(editor)) << c.label;
        const EditorCounters before = editor->counters;
        RenderEditorFrame();
        EXPECT_EQ(editor->counters.updateLayout - before.updateLayout, c.laidOut ? 1 : 0) << c.label;
        EXPECT_EQ(editor->counters.meshBuilds - before.meshBuilds, c.builds) << c.label;
        EXPECT_EQ(editor->counters.meshReuses - before.meshReuses, c.laidOut ? kMeshes - c.builds : 0) << c.label;
        ASSERT_EQ(editor->glyphMeshItems.GetListElementCount(), kMeshes) << c.label;
        ExpectTheFrameOfAFullRebuild(c.label);
        EXPECT_EQ(test::CheckEditorInvariants(editor), "") << c.label;
    }
}

// A layout that the session end interrupts (typing "x" made it due) draws nothing and builds no mesh;
// it stays due, the document holds the whole equation, and once cleared the frame is a full rebuild's.
TEST_F(FrameMeshes, AnInterruptedLayoutDrawsNothingAndStaysDue)
{
    ASSERT_TRUE(editor->TypeCharacter('x', 0));
    const std::string text = test::DumpState(editor);
    const EditorCounters before = editor->counters;
    SetScopedWorkInterrupted(true);
    const std::vector<std::string> frame = DrawFrame();
    SetScopedWorkInterrupted(false);
    EXPECT_TRUE(frame.empty());
    EXPECT_TRUE(editor->settings.layoutDue);
    EXPECT_EQ(editor->counters.meshBuilds, before.meshBuilds);
    EXPECT_EQ(editor->counters.frames, before.frames);
    EXPECT_EQ(test::DumpState(editor), text);

    RenderEditorFrame();
    EXPECT_FALSE(editor->settings.layoutDue);
    EXPECT_EQ(editor->counters.meshBuilds - before.meshBuilds, 1);
    ExpectTheFrameOfAFullRebuild("after the interrupted layout");
    EXPECT_EQ(test::CheckEditorInvariants(editor), "");
}

// Past the first nodes, runs share meshes: a row of 6,000 two-character runs draws every glyph with
// a few meshes beyond the first nodes' own, an edit rebuilds only the meshes it touches, and the
// frame equals a full rebuild's. The row is small enough (scale 1/64, zoom 1/4) to lie in the frame
// window whole.
TEST_F(FrameMeshes, ManyRunsShareMeshesAndAnEditRebuildsOnlyItsOwn)
{
    constexpr int64_t kRuns = 6000;
    std::string text = "Gr (as=0.015625) { Bg {} ";
    // Letters and operators in turn, as a pasted "a+b=" makes them: no two neighbours merge.
    for (int64_t i = 0; i < kRuns; ++i)
        text += i % 2 == 0 ? "Sb {s{\"" + std::string(1, char('a' + i % 7)) + "b\"}} " : "Sb (ro='bnry') {s{\"++\"}} ";
    text += "}";
    ASSERT_NO_FATAL_FAILURE(StartAnew(text, 0.25f));

    // Every run's vertices are drawn, in far fewer meshes than runs.
    auto countMeshes = [&](int64_t *vertices) {
        int64_t meshes = 0;
        *vertices = 0;
        for (ListElement *e = editor->glyphMeshItems.GetFirstListElement(); e; e = e->GetNextListElement(), ++meshes)
            *vertices += static_cast<GlyphMeshItem *>(e)->vertexTotal;
        return meshes;
    };
    int64_t runVertices = 0;
    for (MathNode *node = editor->document.GetMainGroup()->GetFirstMathSubnode(); node; node = node->GetNextMathNode())
    {
        if (auto *run = dynamic_cast<SymbolRunNode *>(node))
        {
            int32_t vertexCounts[DocumentFontSet::kSlotCount];
            int32_t triangleCounts[DocumentFontSet::kSlotCount];
            run->GetMeshCounts(vertexCounts, triangleCounts);
            for (int32_t count : vertexCounts) runVertices += count;
        }
    }
    int64_t vertices = 0;
    const int64_t own = GlyphMeshGathering::kOwnMeshNodes;
    const int64_t shared = countMeshes(&vertices) - own;
    EXPECT_GT(runVertices, 0);
    EXPECT_EQ(vertices, runVertices);
    EXPECT_GE(shared, (2 * (kRuns - own) + GlyphMeshGathering::kGroupGlyphCap - 1) / GlyphMeshGathering::kGroupGlyphCap);
    EXPECT_LE(shared, 2 * (kRuns - own) / GlyphMeshGathering::kGroupGlyphMinimum + GlyphMeshGathering::kOpenGroups);

    // A letter typed into a run past the first nodes, then one at the end.
    for (int64_t at : {kRuns - 1000, kRuns})
    {
        MathNode *node = editor->document.GetMainGroup()->GetFirstMathSubnode();
        for (int64_t i = 0; i < at; ++i) node = node->GetNextMathNode();
        editor->document.selection.start = {node, 1};
        editor->document.selection.end = editor->document.selection.start;
        ASSERT_TRUE(editor->TypeCharacter('z', 0));
        const EditorCounters before = editor->counters;
        RenderEditorFrame();
        const int64_t meshes = countMeshes(&vertices);
        EXPECT_LE(editor->counters.meshBuilds - before.meshBuilds, 2) << at;
        EXPECT_EQ(editor->counters.meshReuses - before.meshReuses, meshes - (editor->counters.meshBuilds - before.meshBuilds)) << at;
        ExpectTheFrameOfAFullRebuild("many runs", meshes);
    }
    EXPECT_EQ(test::CheckEditorInvariants(editor), "");
}

// A row far wider than the view: the frame meshes the runs around the view only, and a view moved
// to the row's end (or zoomed out) gets the meshes of what it shows.
TEST_F(FrameMeshes, ARowWiderThanTheViewIsMeshedAroundTheView)
{
    constexpr int64_t kRuns = 20000;
    std::string text = "Gr { Bg {} ";
    for (int64_t i = 0; i < kRuns; ++i) text += i % 2 == 0 ? "Sb {s{\"ab\"}} " : "Sb (ro='bnry') {s{\"+\"}} ";
    text += "}";
    ASSERT_NO_FATAL_FAILURE(StartAnew(text, 0.0f));

    // The meshed vertices, and whether every run that shows in the view has its vertices meshed.
    auto meshedVertices = [&] {
        int64_t vertices = 0;
        for (ListElement *e = editor->glyphMeshItems.GetFirstListElement(); e; e = e->GetNextListElement())
            vertices += static_cast<GlyphMeshItem *>(e)->vertexTotal;
        return vertices;
    };
    auto shownVertices = [&](int64_t *all) {
        Box2D view = editor->GetVisibleDocumentBox();
        int64_t shown = 0;
        *all = 0;
        for (MathNode *node = editor->document.GetMainGroup()->GetFirstMathSubnode(); node;
             node = node->GetNextMathNode())
        {
            auto *run = dynamic_cast<SymbolRunNode *>(node);
            if (run == nullptr) continue;
            int32_t vertexCounts[DocumentFontSet::kSlotCount];
            int32_t triangleCounts[DocumentFontSet::kSlotCount];
            run->GetMeshCounts(vertexCounts, triangleCounts);
            int64_t count = 0;
            for (int32_t c : vertexCounts) count += c;
            *all += count;
            float left = run->absolutePosition.x;
            float right = left + run->width;
            if (right >= view.min.x && left <= view.max.x) shown += count;
        }
        return shown;
    };
    int64_t all = 0;
    int64_t shown = shownVertices(&all);
    EXPECT_GT(shown, 0);
    EXPECT_GE(meshedVertices(), shown);
    EXPECT_LT(meshedVertices(), all / 10);

    // The view at the row's end (with the caret, which a layout keeps in view), then the whole row in
    // view: no layout, the meshes follow the view.
    const GroupNode *main = editor->document.GetMainGroup();
    editor->document.selection.start = {main->GetLastMathSubnode(), 0};
    editor->document.selection.end = editor->document.selection.start;
    editor->viewCentre.x = main->absolutePosition.x + main->width;
    editor->UpdateViewTransform();
    const EditorCounters before = editor->counters;
    RenderEditorFrame();
    EXPECT_EQ(editor->counters.updateLayout, before.updateLayout);
    shown = shownVertices(&all);
    EXPECT_GT(shown, 0);
    EXPECT_GE(meshedVertices(), shown);
    EXPECT_LT(meshedVertices(), all / 10);
    // A layout there meshes what shows as well.
    editor->settings.layoutDue = true;
    RenderEditorFrame();
    shown = shownVertices(&all);
    EXPECT_GT(shown, 0);
    EXPECT_GE(meshedVertices(), shown);

    editor->viewCentre.x = main->absolutePosition.x + main->width / 2.0f;
    editor->SetZoom(0.25f);
    editor->pixelScale = main->width / 300.0f;
    editor->UpdateViewTransform();
    RenderEditorFrame();
    EXPECT_EQ(meshedVertices(), all);
    EXPECT_EQ(test::CheckEditorInvariants(editor), "");
}

}  // namespace
}  // namespace oq
