#pragma once

// Shell commands and window screenshots for the tests that drive the built program on Xvfb.
#include "editor/fonts/FolderFiles.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

namespace oq::test {

// Runs a shell command; its standard output (empty when it cannot run).
inline std::string Capture(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
    int status = pclose(pipe);
    return status == 0 ? output : std::string();
}

// Asks the editor's window for a drawn frame and waits for the answer, 60 s at most by default: the
// program answers once it has handled every event sent to it before and drawn the frame they made due.
inline bool WaitForDrawnFrame(const std::string &window, std::chrono::seconds limit = std::chrono::seconds(60))
{
    static uint32_t request = 0;
    std::string value = std::to_string(++request);
    if (Capture("xprop -id " + window + " -f _ORLENDOQUIST_DRAW_REQUEST 32c -set _ORLENDOQUIST_DRAW_REQUEST " + value +
                " && echo ok")
            .empty())
        return false;
    std::string answer = "_ORLENDOQUIST_DRAWN(CARDINAL) = " + value + "\n";
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;)
    {
        if (Capture("xprop -id " + window + " _ORLENDOQUIST_DRAWN 2>/dev/null") == answer) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A screenshot's pixels, RGB, top row first.
struct Screenshot
{
    int32_t width = 0;
    int32_t height = 0;
    std::string rgb;

    // Reads a PNG through ImageMagick, the raw pixels going through the scratch file.
    bool Load(const std::string &png, const std::string &scratch)
    {
        std::istringstream size(Capture("identify -format '%w %h' '" + png + "'"));
        size >> width >> height;
        if (width <= 0 || height <= 0) return false;
        if (Capture("convert '" + png + "' -depth 8 'rgb:" + scratch + "' && echo ok").empty()) return false;
        rgb = ReadFile(scratch);
        return rgb.size() == size_t(width) * size_t(height) * 3;
    }
    // Takes the X window's picture into the PNG and loads it.
    bool Take(const std::string &window, const std::string &png, const std::string &scratch)
    {
        return !Capture("import -window " + window + " '" + png + "' && echo ok").empty() && Load(png, scratch);
    }
    // Takes the picture of the editor's window once it has drawn what it was sent before.
    bool TakeDrawn(const std::string &window, const std::string &png, const std::string &scratch)
    {
        return WaitForDrawnFrame(window) && Take(window, png, scratch);
    }
    const uint8_t *At(int32_t x, int32_t y) const
    {
        return reinterpret_cast<const uint8_t *>(rgb.data()) + (size_t(y) * size_t(width) + size_t(x)) * 3;
    }
    // Keeps the client area: the rows below the menu strip (the strip's first row out, when given).
    bool TakeClientArea(int32_t strip, std::string *stripRow = nullptr)
    {
        if (strip < 0 || strip >= height) return false;
        size_t rowBytes = size_t(width) * 3;
        if (stripRow != nullptr) *stripRow = rgb.substr(0, rowBytes);
        rgb.erase(0, rowBytes * size_t(strip));
        height -= strip;
        return true;
    }
    // Whether every channel is below the limit; false outside the picture.
    bool Dark(int32_t x, int32_t y, int32_t limit = 128) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        const uint8_t *p = At(x, y);
        return p[0] < limit && p[1] < limit && p[2] < limit;
    }
};

}  // namespace oq::test
