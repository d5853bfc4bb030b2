#pragma once

// The menu commands' shell as a recorder: each call becomes a line, the answers are set by the test;
// registered while it lives.
#include "editor/editing/CommandShell.h"

#include <string>
#include <vector>

namespace oq::test {

class RecordingCommandShell : public CommandShell
{
public:
    RecordingCommandShell() { SetCommandShell(this); }
    ~RecordingCommandShell() override { SetCommandShell(nullptr); }
    RecordingCommandShell(const RecordingCommandShell &) = delete;
    RecordingCommandShell &operator=(const RecordingCommandShell &) = delete;

    void StartEmptyInstance() override { calls.push_back("new"); }
    void OpenInNewInstance() override { calls.push_back("open"); }
    void PostCloseRequest() override { calls.push_back("close"); }
    void Save() override { calls.push_back("save"); }
    void SaveAs(bool copy) override { calls.push_back(copy ? "save copy" : "save as"); }
    bool ChooseDesignFile(TextString *path) override
    {
        calls.push_back("choose design");
        if (designPath.empty()) return false;
        *path = TextString(designPath.c_str());
        return true;
    }
    Outcome CopySelection() override
    {
        calls.push_back("copy");
        return Outcome::From(copies);
    }
    bool Paste() override
    {
        calls.push_back("paste");
        return pastes;
    }
    void ShowWriteFailure(const char *path, int32_t result) override
    {
        calls.push_back("write failure " + std::to_string(result) + " " + path);
    }

    std::vector<std::string> calls;
    bool copies = false;         // whether CopySelection succeeds
    bool pastes = false;         // what Paste answers
    std::string designPath;      // the chooser's answer; empty: cancelled
};

}  // namespace oq::test
