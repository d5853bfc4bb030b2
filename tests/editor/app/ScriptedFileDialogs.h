#pragma once

// File dialogs that answer from a script: each call takes the next answer (a cancel when none are
// left) and records what it was asked. Installed for its lifetime.

#include "editor/app/FileDialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace oq::test {

class ScriptedFileDialogs : public FileDialogs
{
public:
    struct Answer
    {
        FileDialogResult result;
        std::string path;
    };

    // One request as the dialog saw it; types as "Name|pattern".
    struct Request
    {
        std::string title;
        bool save = false;
        std::string currentPath;
        std::vector<std::string> types;
        int32_t selectedType = 0;
        bool typeChoice = false;
    };

    ScriptedFileDialogs() { SetFileDialogs(this); }
    ~ScriptedFileDialogs() override { SetFileDialogs(nullptr); }
    ScriptedFileDialogs(const ScriptedFileDialogs &) = delete;
    ScriptedFileDialogs &operator=(const ScriptedFileDialogs &) = delete;

    FileDialogResult ShowFileDialog(const FileDialogRequest &request, TextString *path) override
    {
        Request seen;
        seen.title = request.title;
        seen.save = request.save;
        seen.currentPath = request.currentPath;
        for (int32_t i = 0; i < request.typeCount; ++i)
            seen.types.push_back(std::string(request.types[i].name) + "|" + request.types[i].pattern);
        seen.selectedType = request.selectedType;
        seen.typeChoice = request.typeChoice;
        requests.push_back(seen);
        if (answers.empty()) return FileDialogResult::kCancelled;
        Answer answer = answers.front();
        answers.pop_front();
        if (answer.result == FileDialogResult::kChosen) *path = answer.path.c_str();
        return answer.result;
    }

    std::deque<Answer> answers;
    std::vector<Request> requests;
};

}  // namespace oq::test
