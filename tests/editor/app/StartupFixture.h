#pragma once

// A start of the editor program over fake services, in folders of the test's own, with no installed
// fonts to scan.
#include "StartupServices.h"
#include "editor/app/RunEditor.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/fonts/Folders.h"

#include <gtest/gtest.h>

#include <vector>

namespace oq::test {

template <class Services>
class StartupFixture : public ::testing::Test
{
protected:
    // No installed fonts to scan: the first start's rescan finds nothing.
    void SetUp() override { SetSystemFontRoots(Array<TextString>()); }
    void TearDown() override
    {
        Array<TextString> defaults;
        defaults.AddElement(TextString("/usr/share/fonts/"));
        defaults.AddElement(TextString("/usr/local/share/fonts/"));
        SetSystemFontRoots(defaults);
        SetQuitRequested(false);
    }

    // RunEditor with the program name and the arguments.
    int Run(std::vector<const char *> arguments)
    {
        arguments.insert(arguments.begin(), "OrlendoQuist");
        return RunEditor(int(arguments.size()), arguments.data(), services);
    }

    FolderEnvironment environment;
    Services services;
};

}  // namespace oq::test
