#include "FontReloadFixture.h"

#include "editor/fonts/FontImportJob.h"
#include "editor/fonts/MasterFontTable.h"
#include "editor/platform/TextWidget.h"

#include <gtest/gtest.h>

namespace oq {
namespace {

using FontReload = test::FontReloadFixture;

std::vector<std::string> Names(const TextString (&names)[kDesignFontSlotCount])
{
    std::vector<std::string> list;
    for (const TextString &name : names) list.emplace_back(name.GetText());
    return list;
}

TEST_F(FontReload, TwoMissingFontsOpenOneWindowAndOneRelayoutLoadsBoth)
{
    NameSlots(&editor->document.design, {{3, "Shared B"}, {4, "Single"}});
    editor->settings.layoutDue = true;
    Frame();
    ASSERT_TRUE(editor->fontLoadPending);
    EXPECT_EQ(Names(editor->missingFontNames)[3], "Shared B");
    EXPECT_EQ(Names(editor->missingFontNames)[4], "Single");
    EXPECT_NE(LoadedName(3), "Shared B");  // the fallback serves meanwhile

    uint64_t next = 0;
    static_cast<void>(editor->TickAt(1000, false, &next));
    FontImportWindow *window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(editor->fontLoadPending);
    EXPECT_EQ(Names(editor->missingFontNames), std::vector<std::string>(kDesignFontSlotCount));
    std::vector<std::pair<int32_t, int32_t>> jobs;  // slot, face argument
    for (FontImportJob *job = window->GetFirstJob(); job; job = FontImportWindow::GetNextJob(job))
        jobs.emplace_back(job->GetCallerValue(), job->GetFaceArgument());
    // Face 1 of a collection sharing its tables: no "-f", the file holds both records.
    EXPECT_EQ(jobs, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}, {4, 0}}));

    int64_t layouts = editor->counters.updateLayout;
    ASSERT_NO_FATAL_FAILURE(RunUntilImportsEnd());
    EXPECT_EQ(Window(), nullptr);  // all imported: the window closed itself
    EXPECT_EQ(editor->counters.updateLayout, layouts + 1);
    EXPECT_EQ(LoadedName(3), "Shared B");
    EXPECT_EQ(editor->document.design.fonts.slots[3]->faceIndex, 1);
    EXPECT_EQ(LoadedName(4), "Single");
    EXPECT_FALSE(editor->fontLoadPending);
    EXPECT_TRUE(test::PathExists(localFolder + "Shared.ttc.vorl"));
    EXPECT_TRUE(test::PathExists(localFolder + "Single.ttf.vorl"));
}

TEST_F(FontReload, ADesignWhoseFontsAllLoadOpensNoWindow)
{
    NameSlots(&editor->document.design, {});
    editor->settings.layoutDue = true;
    Frame();
    EXPECT_FALSE(editor->fontLoadPending);
    uint64_t next = 0;
    static_cast<void>(editor->TickAt(1000, false, &next));
    EXPECT_EQ(editor->GetActivePopup(), nullptr);
}

// A failed import keeps the requested name in the saved design and does not bring the window
// back at the next layouts; a name without a font file fails at once and is listed too.
TEST_F(FontReload, FailedImportsKeepTheirNamesAndOpenTheWindowOnce)
{
    NameSlots(&editor->document.design, {{3, "Apart B"}, {4, "Single"}, {5, "Nobody Has This"}});
    editor->settings.layoutDue = true;
    Frame();
    int64_t layouts = editor->counters.updateLayout;
    ASSERT_NO_FATAL_FAILURE(RunUntilImportsEnd());
    FontImportWindow *window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsDone());
    std::vector<std::string> rows;
    for (Widget *row = window->GetRowContainer()->GetFirstSubwidget(); row; row = row->GetNextWidget())
        rows.emplace_back(static_cast<TextWidget *>(row)->text.GetText());
    EXPECT_EQ(rows, (std::vector<std::string>{"Apart B", "Nobody Has This"}));
    EXPECT_EQ(editor->counters.updateLayout, layouts + 1);
    EXPECT_EQ(LoadedName(4), "Single");
    EXPECT_NE(LoadedName(3), "Apart B");

    window->OnButton();
    CloseDeferredDialogs();
    ASSERT_EQ(editor->GetActivePopup(), nullptr);
    for (uint64_t now = 5000; now < 5100; now += 16)
    {
        editor->settings.layoutDue = true;
        Frame();
        uint64_t next = 0;
        static_cast<void>(editor->TickAt(now, false, &next));
        EXPECT_EQ(editor->GetActivePopup(), nullptr);
    }
    std::string saved = SavedText();
    for (const char *name : {"\"Apart B\"", "\"Single\"", "\"Nobody Has This\""})
        EXPECT_NE(saved.find(name), std::string::npos) << name << " in " << saved;
}

// A verb request consumes the whole turn; a pending font load opens the window on the next tick.
TEST_F(FontReload, TickRunsAVerbAloneAndThenThePendingLoad)
{
    NameSlots(&editor->document.design, {{4, "Single"}});
    editor->settings.layoutDue = true;
    Frame();
    ASSERT_TRUE(editor->fontLoadPending);
    editor->verbRequest = 2;
    uint64_t next = 0;
    EXPECT_FALSE(editor->TickAt(4321, false, &next));
    EXPECT_EQ(next, 4321U);
    EXPECT_EQ(editor->verbRequest, 0);
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(editor->fontLoadPending);
    EXPECT_EQ(editor->GetActivePopup(), nullptr);

    static_cast<void>(editor->TickAt(4400, false, &next));
    EXPECT_FALSE(editor->fontLoadPending);
    EXPECT_NE(Window(), nullptr);
    EXPECT_EQ(Names(editor->missingFontNames), std::vector<std::string>(kDesignFontSlotCount));
}

TEST_F(FontReload, ADamagedDataFolderIsToldOnceAndTheSavedDesignKeepsItsStyleMaps)
{
    // An editor started on a Data folder without row 0's file, on a document whose design names a
    // map of its own.
    ASSERT_EQ(std::remove(r.data.File("0.vorl").c_str()), 0);
    RestartEditor();
    Design &design = editor->document.design;
    const uint8_t upright[kStyleMapLength] = {1, 0, 255, 255};
    std::memcpy(design.styleMaps[0], upright, kStyleMapLength);
    std::string opened = SavedText();

    RunTicksWithLayouts();
    ASSERT_EQ(windows.messages.size(), 1u);
    EXPECT_NE(windows.messages[0].find(r.data.File("0.vorl")), std::string::npos) << windows.messages[0];
    EXPECT_EQ(std::memcmp(design.styleMaps[0], upright, kStyleMapLength), 0);
    const uint8_t drawn[kStyleMapLength] = {1, 255, 255, 255};  // slot 0 is not there to draw with
    EXPECT_EQ(std::memcmp(design.drawnStyleMaps[0], drawn, kStyleMapLength), 0);

    // Edited and saved, the design block is the one the document was opened with.
    test::TypeScriptText(editor, "x+1", 0);
    Frame();
    std::string saved = SavedText();
    size_t mapLine = opened.find("uprt");
    ASSERT_NE(mapLine, std::string::npos) << opened;
    EXPECT_EQ(saved.substr(0, opened.find('\n', mapLine)), opened.substr(0, opened.find('\n', mapLine))) << saved;
    for (int32_t style = 1; style < kCharacterStyleCount; ++style)
        EXPECT_EQ(std::memcmp(design.styleMaps[style], GetFactoryStyleMap(style), kStyleMapLength), 0) << style;
    uint64_t next = 0;
    static_cast<void>(editor->TickAt(2000, false, &next));
    EXPECT_EQ(windows.messages.size(), 1u);
}

// Every font the Data folder ships is part of the installation: started without one of its files,
// on a design that names that font, the editor tells of the damaged installation (naming the file)
// and offers no import of it.
TEST_F(FontReload, EveryMissingDataFontIsADamagedInstallationNotAnImport)
{
    const std::vector<uint8_t> face = test::MakeLoadableFont(2);
    for (int32_t row = 0; row < kMasterFontRowCount; ++row)
    {
        const MasterFontRow &master = MasterFontTable[row];
        if (master.fileNumber < 0) continue;
        SCOPED_TRACE(master.name);
        ClearReportedMissingFonts();
        windows.messages.clear();
        for (const MasterFontRow &shipped : MasterFontTable)
        {
            if (shipped.fileNumber < 0) continue;
            const std::string name = std::to_string(shipped.fileNumber) + ".vorl";
            ASSERT_TRUE(test::WriteBytes(r.data.File(name.c_str()), face.data(), face.size()));
        }
        const std::string file = r.data.File((std::to_string(master.fileNumber) + ".vorl").c_str());
        ASSERT_EQ(std::remove(file.c_str()), 0);
        RestartEditor();
        NameSlots(&editor->document.design, {{2, master.name}});
        RunTicksWithLayouts();
        ASSERT_EQ(windows.messages.size(), 1u);
        EXPECT_NE(windows.messages[0].find(file), std::string::npos) << windows.messages[0];
        EXPECT_EQ(Window(), nullptr);
        EXPECT_FALSE(editor->fontLoadPending);
        EXPECT_EQ(Names(editor->missingFontNames), std::vector<std::string>(kDesignFontSlotCount));
    }
}

}  // namespace
}  // namespace oq
