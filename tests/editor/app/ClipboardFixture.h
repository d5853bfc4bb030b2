#pragma once

// The clipboard tests' fixture: a fresh editor reading the real kinds, an in-process clipboard as
// the process's clipboard, and the program's command shell, so that Cut, Copy and Paste run as the
// menu runs them.

#include "DocumentFileFixture.h"

#include "editor/app/ClipboardFormats.h"
#include "editor/app/ShellCommands.h"
#include "editor/document/EquationTextForms.h"
#include "editor/platform/Clipboard.h"

#include <cstdint>
#include <string>
#include <vector>

namespace oq::test {

class ClipboardFixture : public DocumentFileFixture
{
protected:
    void SetUp() override
    {
        DocumentFileFixture::SetUp();
        SetClipboard(&clipboard);
        SetCommandShell(&GetShellCommands());
    }

    void TearDown() override
    {
        SetCommandShell(nullptr);
        SetClipboard(nullptr);
        DocumentFileFixture::TearDown();
    }

    // The names on the clipboard, in order.
    std::vector<std::string> FormatNames() const
    {
        std::vector<std::string> names;
        for (const ClipboardFormat &format : clipboard.formats) names.push_back(format.name);
        return names;
    }

    // The bytes of the format, read as a program reads them (a picture is made then); false when
    // it is not there.
    bool FindFormat(const char *name, std::string *bytes)
    {
        ClipboardBytes read;
        if (!clipboard.ReadFormat(name, kPasteTimeLimit, SIZE_MAX, &read)) return false;
        bytes->assign(read.begin(), read.end());
        return true;
    }

    // Puts these formats on the clipboard, as another program would.
    void Offer(const std::vector<std::pair<const char *, std::string>> &formats)
    {
        clipboard.formats.clear();
        for (const auto &[name, bytes] : formats)
            clipboard.formats.push_back(ClipboardFormat{name, ClipboardBytes(bytes.begin(), bytes.end())});
    }

    // Equation text as the clipboard's equation format writes it; "" when it does not read.
    static std::string ClipboardEquationText(const std::string &text)
    {
        EquationDocument document;
        if (document.ParseAndResolve(text.c_str()) != 0) return "";
        TextBuffer buffer;
        document.WriteText(&buffer, kClipboardEquationText);
        std::string written(buffer.data != nullptr ? buffer.data : "", buffer.size);
        buffer.Free();
        return written;
    }

    InProcessClipboard clipboard;
};

}  // namespace oq::test
