// The running editor pastes from another program's clipboard owner that sends slowly: the window
// draws on and its status band tells how much has come, Escape stops the paste (told, the equation as
// before); the NUL that ends a text is dropped, NULs inside it are told.
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "OwnerPaste.h"

namespace oq {
namespace {

using PasteWaitXvfb = test::XvfbProgramFixture;

// The status band at 96 dpi: its last 24 pixel rows; right of the mode, size, zoom and style fields
// only a paste's word is drawn.
constexpr int32_t kBandRows = 24;
constexpr int32_t kWordLeft = 310;

// The status band's word area of a screenshot, as bytes, how many of its pixels are dark ink and how
// many the band's light grey.
struct BandWord
{
    std::string pixels;
    int32_t ink = 0;
    int32_t light = 0;

    // A word on the band: ink, and the band's grey around it (not a picture left black).
    bool ShowsWord() const { return ink > 0 && light * 10 > int32_t(pixels.size() / 3) * 8; }
};

BandWord ReadBandWord(const test::Screenshot &shot)
{
    BandWord word;
    for (int32_t y = shot.height - kBandRows; y < shot.height; ++y)
    {
        for (int32_t x = kWordLeft; x < shot.width; ++x)
        {
            word.pixels.append(reinterpret_cast<const char *>(shot.At(x, y)), 3);
            const uint8_t *p = shot.At(x, y);
            if (shot.Dark(x, y)) ++word.ink;
            if (p[0] >= 240 && p[1] >= 240 && p[2] >= 240) ++word.light;
        }
    }
    return word;
}

// Takes screenshots of the window until the band's word has ink and differs from the one given (60 s
// at most); false when none did.
bool WaitForNewWord(const std::string &window, const test::EditorProgram &program, const BandWord &before,
                    BandWord *after)
{
    const std::string png = program.folder.File("shot.png");
    const std::string scratch = program.folder.File("shot.rgb");
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60); std::chrono::steady_clock::now() < end;)
    {
        test::Screenshot shot;
        if (shot.Take(window, png, scratch) && shot.height > kBandRows && shot.width > kWordLeft)
        {
            *after = ReadBandWord(shot);
            if (after->ShowsWord() && after->pixels != before.pixels) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Ctrl+V from an owner sending 256 KiB in pieces of 4 KiB 200 ms apart (13 s in all): the window draws
// on, its status band shows words that change as the data comes (the band was blank there before),
// and Escape stops the paste: a box says so, the band is blank again, the saved equation is as before
// and the program pastes what xclip holds next.
TEST_F(PasteWaitXvfb, ASlowPasteShowsHowMuchHasComeAndEscapeStopsIt)
{
    test::OwnerPaste paste;
    ASSERT_NO_FATAL_FAILURE(paste.Open());
    auto &[program, path, window, connected, empty, owner] = paste;
    test::XvfbDesktop &desktop = *connected;
    const std::string png = program.folder.File("shot.png");
    const std::string scratch = program.folder.File("shot.rgb");
    test::Screenshot before;
    ASSERT_TRUE(before.TakeDrawn(window, png, scratch));
    const BandWord blank = ReadBandWord(before);
    ASSERT_EQ(blank.ink, 0) << "the band holds no word before the paste";
    ASSERT_GT(blank.light, 0);

    ASSERT_NO_FATAL_FAILURE(paste.PasteFrom({"--size", "262144", "--piece", "4096", "--delay", "200"}));
    BandWord first;
    ASSERT_TRUE(WaitForNewWord(window, program, blank, &first)) << program.Output();
    BandWord later;
    ASSERT_TRUE(WaitForNewWord(window, program, first, &later)) << "the word follows the data";
    EXPECT_EQ(test::FindMessageBox(desktop).id, 0u);

    ASSERT_TRUE(test::PressKeys(window, "Escape")) << program.Output();
    test::ScreenWindow box;
    ASSERT_TRUE(test::WaitForMessageBox(desktop, &box, 60000)) << program.Output();
    EXPECT_TRUE(test::BoxShows(program.pid, "The paste was stopped")) << program.Output();
    test::Screenshot told;
    ASSERT_TRUE(told.Take(window, png, scratch));
    EXPECT_EQ(ReadBandWord(told).pixels, blank.pixels) << "the word went before the box came";
    ASSERT_TRUE(test::AnswerMessageBox(desktop, box)) << program.Output();
    EXPECT_TRUE(program.Running()) << program.Output();
    ASSERT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(30))) << program.Output();
    EXPECT_EQ(test::SketchSavedFile(path), empty) << "nothing of the stopped paste is pasted";
    test::Stop(owner);
    paste.ExpectLaterPasteAndQuit();
}

// A text that ends in a NUL pastes without it and untold; one with a NUL inside pastes it as U+FFFD
// (as xclip's text with U+FFFD in its place pastes) and a box tells so.
TEST_F(PasteWaitXvfb, AnEndingNulIsDroppedAndANulInsideIsTold)
{
    const struct
    {
        const char *name;
        std::vector<std::string> options;
        // The same text as xclip pastes it.
        std::string reference;
        bool told;
    } cases[] = {
        {"end", {"--size", "8", "--piece", "0", "--nul-end", "1"}, "a+b=a+b=", false},
        {"inside", {"--size", "16", "--piece", "0", "--nul", "1"}, "a+b=a+b=\xEF\xBF\xBD" "a+b=a+b=", true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        test::EditorProgram reference;
        const std::string other = reference.folder.File("reference.quist");
        const std::string referenceWindow = test::StartOnEmptyDocument(reference, other);
        ASSERT_FALSE(referenceWindow.empty()) << reference.Output();
        ASSERT_TRUE(test::PasteTextAndSave(referenceWindow, other, c.reference));
        const std::string expected = test::SketchSavedFile(other);
        test::PressCtrlQ(referenceWindow);
        EXPECT_EQ(reference.Wait(30), kExitSuccess) << reference.Output();

        test::OwnerPaste paste;
        ASSERT_NO_FATAL_FAILURE(paste.Start(c.options));
        auto &[program, path, window, connected, empty, owner] = paste;
        static_cast<void>(empty);
        if (c.told)
        {
            test::ScreenWindow box;
            ASSERT_TRUE(test::WaitForMessageBox(*connected, &box, 60000)) << program.Output();
            EXPECT_TRUE(test::BoxShows(program.pid, "held NUL characters")) << program.Output();
            ASSERT_TRUE(test::AnswerMessageBox(*connected, box)) << program.Output();
        }
        ASSERT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(30))) << program.Output();
        EXPECT_EQ(test::SketchSavedFile(path), expected);
        EXPECT_EQ(test::FindMessageBox(*connected).id, 0u);
        test::Stop(owner);
        test::PressCtrlQ(window);
        EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    }
}

}  // namespace
}  // namespace oq
