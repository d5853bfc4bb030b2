#pragma once

// The built editor on a large equation under an address-space limit: the program on 1 MiB of a+b=
// symbols with the test's view of its display, waits bound by the program's own work, and the ink and
// tint of the band of the window where the equation's row shows.
#include "AddressSpaceLimit.h"
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "XvfbDesktop.h"

namespace oq::test {

// What a band of rows of a window shows: its dark pixels (ink) and its coloured ones (channels apart
// by more than 60: the selection's tint; ink, greys and white are not).
struct BandPixels
{
    int64_t dark = -1;
    int64_t coloured = -1;
};

// The rows from 30% to 70% of the window's height, where the equation's row shows.
inline BandPixels ReadMiddleBand(XvfbDesktop &desktop, Window window)
{
    BandPixels band;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(desktop.display, window, &attributes)) return band;
    const int top = attributes.height * 3 / 10;
    const int rows = attributes.height * 4 / 10;
    XImage *image =
        XGetImage(desktop.display, window, 0, top, unsigned(attributes.width), unsigned(rows), AllPlanes, ZPixmap);
    if (image == nullptr) return band;
    band = BandPixels{0, 0};
    for (int y = 0; y < image->height; ++y)
    {
        for (int x = 0; x < image->width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            const int channels[3] = {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
            const int low = std::min({channels[0], channels[1], channels[2]});
            const int high = std::max({channels[0], channels[1], channels[2]});
            if (high < 128) ++band.dark;
            if (high - low > 60) ++band.coloured;
        }
    }
    XDestroyImage(image);
    return band;
}

// Polls every 100 ms until the window's middle band meets the test, 30 s at most; the last reading.
template <typename Test>
BandPixels WaitForBand(XvfbDesktop &desktop, Window window, Test test)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    BandPixels band = ReadMiddleBand(desktop, window);
    while (!test(band) && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        band = ReadMiddleBand(desktop, window);
    }
    return band;
}

// Polls every 100 ms until the test holds (true). The bound is the program's own progress, whatever
// the machine's load: false once the program ended, or used the processor seconds since the wait
// began without meeting it, or (a program that waits for good) after the wall seconds.
template <typename Test>
bool WaitWhileWorking(const EditorProgram &program, Test test, double processorSeconds = 60,
                      int wallSeconds = 600)
{
    const double start = program.GetProcessorSeconds();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(wallSeconds);
    while (!test())
    {
        if (!program.Running() || program.GetProcessorSeconds() - start > processorSeconds ||
            std::chrono::steady_clock::now() > end)
            return test();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// Whether less than half of the window is dark: it has drawn.
inline bool WindowDrawn(XvfbDesktop &desktop, Window window)
{
    int64_t all = 0;
    const int64_t dark = desktop.CountDarkPixels(window, &all);
    return dark >= 0 && dark * 2 < all;
}

// The program on m.quist of 1 MiB of a+b= symbols, and the test's view of the display it runs on.
struct LargeEquationRun
{
    EditorProgram program;
    // The program's constructor unset DISPLAY; the view connects after it.
    bool onDisplay = setenv("DISPLAY", XvfbServer::Get().display.c_str(), 1) == 0;
    XvfbDesktop desktop;
    ScreenWindow main;
    std::string path = program.folder.File("m.quist");

    // Starts the program on the count of a+b=, waits for its window drawn and selects the equation.
    void Start(int count = 262144, bool selectAll = true)
    {
        ASSERT_NO_FATAL_FAILURE(Open(TypedRunsDocument(count)));
        if (!selectAll) return;
        ASSERT_TRUE(desktop.TypeInto(main.id, "key ctrl+a")) << program.Output();
        ASSERT_TRUE(WaitForDrawnFrame(std::to_string(main.id)));
    }

    // Starts the program on the equation file's text and waits for its window drawn.
    void Open(const std::string &document)
    {
        program.SkipLeakCheckForGL();
        ASSERT_TRUE(WriteFile(path, document));
        ASSERT_TRUE(program.Start({"m.quist"}));
        ASSERT_TRUE(desktop.Connected());
        ASSERT_TRUE(desktop.WaitFor("m.quist - Orlendo Quist", true, &main, kProgramStartMilliseconds));
        // A loaded machine gives the program little time: the bound is its own work.
        ASSERT_TRUE(WaitWhileWorking(program, [&] { return WindowDrawn(desktop, main.id); })) << program.Output();
    }

    // Opens the dialog of the keys and waits until it shows its first frame and takes events: the
    // program's size then counts the dialog (a slow machine would build it after a limit was taken).
    void OpenDialog(const std::string &keys, const char *title)
    {
        ASSERT_TRUE(desktop.TypeInto(main.id, "key " + keys)) << program.Output();
        ScreenWindow shown;
        ASSERT_TRUE(WaitWhileWorking(program, [&] {
            shown = desktop.Find(title);
            return shown.id != 0 && WindowDrawn(desktop, shown.id);
        })) << program.Output();
        ASSERT_TRUE(desktop.WaitUntilHandled(shown.id)) << program.Output();
    }
};


}  // namespace oq::test
