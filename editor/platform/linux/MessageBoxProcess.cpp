#include "editor/platform/linux/MessageBoxProcess.h"

#include "editor/platform/ChildProgram.h"
#include "editor/platform/ModalChildWait.h"
#include "editor/platform/TextBuffer.h"
#include "editor/platform/linux/SessionEndSignals.h"

#include <SDL2/SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace oq {

namespace {

// The answer a box process prints: "yes" or "no" and a line feed.
constexpr size_t kMaxAnswerSize = 16;

}  // namespace

BoxAnswer ShowBoxInProcess(const char *program, bool question, const char *title, const char *text)
{
    std::string editor = std::to_string(getpid());
    const char *arguments[] = {program, kMessageBoxArgument, question ? "question" : "message", title, text,
                               editor.c_str(), nullptr};
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return BoxAnswer::kFailed;
    ChildStart start;
    start.argv = const_cast<char *const *>(arguments);
    start.inheritStreams = true;
    start.outputDescriptor = pipeEnds[1];
    ChildProgram box;
    bool started = !box.Start(start).Failed();
    close(pipeEnds[1]);
    if (!started)
    {
        close(pipeEnds[0]);
        return BoxAnswer::kFailed;
    }
    TextBuffer output;
    ModalWaitResult waited = WaitForModalChild(box, pipeEnds[0], kMaxAnswerSize, &output);
    close(pipeEnds[0]);
    std::string answer(output.data != nullptr ? output.data : "", output.size);
    output.Free();
    if (waited == ModalWaitResult::kQuit) return BoxAnswer::kNone;
    if (waited != ModalWaitResult::kExited || box.GetExitCode() != 0) return BoxAnswer::kFailed;
    if (!question) return BoxAnswer::kShown;
    if (answer == "yes\n") return BoxAnswer::kYes;
    if (answer == "no\n") return BoxAnswer::kNo;
    return BoxAnswer::kNone;
}

int RunMessageBoxProcess(int argc, char **argv)
{
    if (argc != 6) return 1;
    // The editor ends the box with SIGTERM (its own blocking is not wanted here) and takes it along
    // when it dies.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    static_cast<void>(sigprocmask(SIG_UNBLOCK, &signals, nullptr));  // they were blocked by this program only
    static_cast<void>(prctl(PR_SET_PDEATHSIG, SIGKILL));  // without it the box may outlive a killed editor
    if (getppid() != pid_t(std::atoi(argv[5]))) return 1;  // the editor went before the line above
    const bool question = std::strcmp(argv[2], "question") == 0;
    constexpr uint32_t kBothKeys = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    const SDL_MessageBoxButtonData questionButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    const SDL_MessageBoxButtonData messageButton = {kBothKeys, 0, "OK"};
    SDL_MessageBoxData box = {};
    box.flags = question ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR;
    box.title = argv[3];
    box.message = argv[4];
    box.numbuttons = question ? 2 : 1;
    box.buttons = question ? questionButtons : &messageButton;
    int chosen = -1;
    // The library's own child (it shows the box in one) dies with this process.
    BeginChildModalWait();
    int shown = SDL_ShowMessageBox(&box, &chosen);
    EndChildModalWait();
    if (shown != 0) return 1;
    // A question closed without a button answers nothing.
    if (question && (chosen == 0 || chosen == 1)) std::fputs(chosen == 1 ? "yes\n" : "no\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace oq
