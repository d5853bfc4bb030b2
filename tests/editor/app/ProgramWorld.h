#pragma once

// The built program's world in-process, for predicting what its window shows: a fake window
// system at the dpi, a recording renderer over the program's Data folder and a font manager,
// installed while the world lives. Destroy the editor before the world goes.
#include "editor/fonts/Design.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/FontManager.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/Heap.h"
#include "editor/platform/RecordingDevice.h"
#include "editor/platform/Renderer.h"
#include "support/BuildFolders.h"

#include <filesystem>
#include <string>

namespace oq::test {

class ProgramWorld
{
public:
    ProgramWorld(int32_t width, int32_t height, float dpi)
        : data(BuildPath("editor/Data")), heap("test"),
          renderer(&device, data.c_str(), &heap)
    {
        windows.dpi = dpi;
        SetWindowSystem(&windows);
        static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        started = renderer.Start(nullptr, width, height, kWhite);
        if (!started) return;
        SetRenderer(&renderer);
        SetFontManager(&fonts);
    }

    ~ProgramWorld()
    {
        if (started)
        {
            DestroyLoadedFonts();
            ClearReportedMissingFonts();
            SetFontManager(nullptr);
            SetRenderer(nullptr);
        }
        SetWindowSystem(nullptr);
    }

    ProgramWorld(const ProgramWorld &) = delete;
    ProgramWorld &operator=(const ProgramWorld &) = delete;

    bool started = false;

private:
    FakeWindowSystem windows;
    std::string data;
    RecordingDevice device;
    Heap heap;
    Renderer renderer;
    FontManager fonts;
};

}  // namespace oq::test
