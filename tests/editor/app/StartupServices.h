#pragma once

// The editor program's services without a display: a fake window system whose main window opens
// (or is refused), a recording GPU device, a program folder without Data files, and a loop turn that
// runs the test's step and quits after it (or after 100 turns).
#include "editor/app/EditorServices.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/RecordingDevice.h"
#include "support/TempDirectory.h"

#include <functional>
#include <string>
#include <vector>

namespace oq::test {

class StartupServices : public EditorServices
{
public:
    struct Windows : FakeWindowSystem
    {
        WindowHandle CreateMainWindow(const MainWindowRequest &request) override
        {
            ++mainWindows;
            mainWindowHidden = request.hidden;
            return refuseMainWindow ? 0 : kMainWindow;
        }
        void *GetTargetWindow(WindowHandle) override { return this; }
        bool GetUsableBounds(WindowRect *rect) override
        {
            *rect = WindowRect{0, 0, 1280, 1024};
            return true;
        }
        int mainWindows = 0;
        bool mainWindowHidden = false;  // of the last main window asked for
        bool refuseMainWindow = false;
    };

    WindowSystem &GetWindowSystem() override { return windows; }
    GpuDevice &GetGpuDevice() override { return device; }
    TextString GetProgramFolder() override { return program.Path().c_str(); }
    void RunLoopTurn() override
    {
        ++turns;
        if (step) step(turns);
        if (!step || turns >= 100) SetQuitRequested(true);
    }
    void ShowFatalMessage(const char *text) override { fatalMessages.push_back(text); }
    void WriteError(const char *text) override { errors.push_back(text); }

    Windows windows;
    RecordingDevice device;
    TempDirectory program;
    // Runs in each turn with the turn's number; it sets QuitRequested to end the loop.
    std::function<void(int)> step;
    int turns = 0;
    std::vector<std::string> fatalMessages;
    std::vector<std::string> errors;
};

}  // namespace oq::test
