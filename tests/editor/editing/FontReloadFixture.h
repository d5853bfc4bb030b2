#pragma once

// The fixture of the deferred font reload: the import fixture's folders and font registry, a
// started recording renderer whose Data folder holds rows 0 and 2, the fake window system, and
// TheEditor attached to the main window with the fake compilers of tests/editor/editing/fakes. The faces a
// fake writes are a two-record loadable font.

#include "EditorHarness.h"

#include "editor/fonts/FontImportFixture.h"
#include "editor/fonts/LoadableFont.h"

#include "editor/fonts/FontImportWindow.h"
#include "editor/fonts/FontLoader.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/RendererProbe.h"
#include "support/BuildFolders.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

namespace oq::test {

class FontReloadFixture : public FontImportFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FontImportFixture::SetUp());
        ClearReportedMissingFonts();
        std::vector<uint8_t> face = MakeLoadableFont(1);
        for (const char *name : {"0.vorl", "2.vorl"})
            ASSERT_TRUE(WriteBytes(r.data.File(name), face.data(), face.size()));
        ASSERT_TRUE(r.WriteShaders());
        ASSERT_TRUE(r.Start());
        SetRenderer(&r.renderer);
        SetFontManager(&manager);
        SetWindowSystem(&windows);
        setenv("OQ_FAKE_VORL", Save("fixture.vorl", MakeLoadableFont(2)).c_str(), 1);
        ResetTheEditor();
        editor = TheEditor;
        editor->AttachMainWindow(FakeWindowSystem::kMainWindow, 400, 300);
        SetPopupHost(editor);
        UseCompiler("writes_font.sh");
        editor->reloadWaitMilliseconds = 30000;
    }

    void TearDown() override
    {
        CloseDeferredDialogs();
        // An open import window stops and joins its jobs.
        delete editor->GetActivePopup();
        DestroyTheEditor();
        DestroyLoadedFonts();
        SetPopupHost(nullptr);
        SetWindowSystem(nullptr);
        SetFontManager(nullptr);
        SetRenderer(nullptr);
        ClearReportedMissingFonts();
        SetQuitRequested(false);
        unsetenv("OQ_FAKE_VORL");
        FontImportFixture::TearDown();
    }

    // A fresh editor on the fonts and Data folder as they are now (none loaded yet).
    void RestartEditor()
    {
        DestroyTheEditor();
        DestroyLoadedFonts();
        ResetTheEditor();
        editor = TheEditor;
        editor->AttachMainWindow(FakeWindowSystem::kMainWindow, 400, 300);
        SetPopupHost(editor);
    }

    // Loop turns with a layout due in each, as a document that keeps changing has them.
    void RunTicksWithLayouts()
    {
        editor->settings.layoutDue = true;
        for (uint64_t now = 1000; now < 1100; now += 16)
        {
            uint64_t next = 0;
            static_cast<void>(editor->TickAt(now, false, &next));
            editor->settings.layoutDue = true;
            Frame();
        }
    }

    // One of the fake compilers, with a limit of a few seconds.
    void UseCompiler(const char *name)
    {
        editor->fontImportSettings = Settings(SourcePath("tests/editor/editing/fakes/") + name, 5000);
    }

    // Slots 0 and 1 keep the factory fonts (rows the Data folder holds), the others are empty
    // but for the names given.
    static void NameSlots(Design *design, std::initializer_list<std::pair<int32_t, const char *>> names)
    {
        for (int32_t slot = 2; slot < kDesignFontSlotCount; ++slot) design->fontNames[slot] = "";
        for (const auto &[slot, name] : names) design->fontNames[slot] = name;
        design->ReleaseFonts();
    }

    // What a frame render does with a due layout.
    void Frame()
    {
        if (!editor->settings.layoutDue) return;
        editor->settings.layoutDue = false;
        editor->UpdateFrameLayout();
    }

    // Loop turns (tick, then the frame) until no import runs any more: the window has gone or
    // lists its failures.
    void RunUntilImportsEnd()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (uint64_t now = 1000;; now += 16)
        {
            uint64_t next = 0;
            static_cast<void>(editor->TickAt(now, false, &next));
            // As the loop does after the tick.
            CloseDeferredDialogs();
            Frame();
            FontImportWindow *window = Window();
            if (window == nullptr || window->IsDone()) return;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    FontImportWindow *Window() const { return dynamic_cast<FontImportWindow *>(editor->GetActivePopup()); }

    // The name of the font a slot has loaded; "" when none.
    std::string LoadedName(int32_t slot) const
    {
        const Font *font = editor->document.design.fonts.slots[slot];
        return font != nullptr ? font->name.GetText() : "";
    }

    // The document as a saved file writes it: the design block and the equation, marking off.
    std::string SavedText() const
    {
        TextBuffer buffer;
        editor->document.WriteText(&buffer, false, true, false);
        std::string text(buffer.data, buffer.size);
        buffer.Free();
        return text;
    }

    RecordingRenderer r;
    FakeWindowSystem windows;
    Editor *editor = nullptr;
};

}  // namespace oq::test
