#pragma once

// A long save under way in the built editor on an Xvfb display: a generated equation whose SVG takes
// the editor seconds to write, opened, typed into and saved with Ctrl+S.
#include "EditorProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "XvfbDesktop.h"

namespace oq::test {

// The rows of the long-save equation, and the 1,000 symbols of each.
inline constexpr int kLongSaveRows = 100;
inline std::string LongSaveSymbols()
{
    std::string symbols;
    while (symbols.size() < 1000) symbols += "@g%$";
    return symbols;
}

// The SVG file holding the equation (some 400 MB once saved as SVG).
inline std::string LongSaveFile()
{
    const std::string run = "Sb {s{\"" + LongSaveSymbols() + "\"}}";
    std::string equation = "Gr { Bg {} ";
    for (int i = 0; i < kLongSaveRows; ++i) equation += (i == 0 ? "" : "Bg {} ") + run + " ";
    equation += "}\n";
    return "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<!--\n" + equation + "-->\n</svg>\n";
}

// Types "7" into the program's window of the title, presses Ctrl+S and waits until the save's
// temporary file stands beside the file (looked for every 10 ms, for 60 s at most: a busy machine
// delays the key, and the save then takes seconds more).
inline void StartLongSave(XvfbDesktop &desktop, const EditorProgram &program, const char *title)
{
    ScreenWindow main;
    ASSERT_TRUE(desktop.WaitFor(title, true, &main, kProgramStartMilliseconds)) << program.Output();
    ASSERT_TRUE(desktop.WaitForDrawn(main.id, 60000)) << program.Output();
    ASSERT_TRUE(desktop.TypeInto(main.id, "type --delay 40 '7'")) << program.Output();
    ASSERT_TRUE(desktop.Focus(main.id)) << program.Output();
    ASSERT_TRUE(XvfbDesktop::Xdotool("key ctrl+s"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool saving = false;
    while (!saving && std::chrono::steady_clock::now() < end)
    {
        for (const std::string &name : ListFolder(program.folder.Path()))
            saving = saving || name.find(".oqsave-") != std::string::npos;
        if (!saving) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(saving) << "no save under way within 60 s of Ctrl+S: " << program.Output();
}

}  // namespace oq::test
