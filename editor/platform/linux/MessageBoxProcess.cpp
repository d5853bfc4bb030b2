#include "editor/platform/linux/MessageBoxProcess.h"

#include "editor/platform/ModalChildWait.h"
#include "editor/platform/TextBuffer.h"
#include "editor/platform/linux/SdlBoxChild.h"
#include "editor/platform/linux/SessionEndSignals.h"

#include <SDL2/SDL.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace oq {

namespace {

// The answer a box process prints: "showing", then "yes" or "no", each with a line feed.
constexpr size_t kMaxAnswerSize = 32;
constexpr char kShowing[] = "showing\n";

// The box owned by the editor's window: SDL makes a box over a window of its own modal for it.
SDL_Window *AdoptOwner(uint64_t owner)
{
    if (owner == 0) return nullptr;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // Null when the window is gone: the box shows without an owner.
    return SDL_CreateWindowFrom(reinterpret_cast<const void *>(uintptr_t(owner)));
}

}  // namespace

const BoxColors &GetBoxColors()
{
    // The dialogs' face (sRGB 250), black text, grey outlines, a light blue for the selected button.
    static const BoxColors colors = {{{250, 250, 250}, {0, 0, 0}, {128, 128, 128}, {240, 240, 240}, {204, 228, 247}}};
    return colors;
}

BoxAnswer ShowBoxInProcess(const char *program, bool question, const char *title, const char *text, uint64_t owner)
{
    std::string editor = std::to_string(getpid());
    std::string ownerId = std::to_string(owner);
    const char *arguments[] = {program, kMessageBoxArgument, question ? "question" : "message", title, text,
                               editor.c_str(), ownerId.c_str(), nullptr};
    ChildStart start;
    start.argv = const_cast<char *const *>(arguments);
    start.inheritStreams = true;
    TextBuffer output;
    ModalChildEnd end;
    ModalWaitResult waited = RunModalChild(start, kMaxAnswerSize, &output, &end);
    std::string answer(output.data != nullptr ? output.data : "", output.size);
    output.Free();
    if (waited == ModalWaitResult::kQuit) return BoxAnswer::kNone;
    // Only a box that never showed (exit code 1 before its window was seen: SDL could not show it)
    // failed. One whose window was seen, or whose process ended after it showed by a signal or an X
    // error (kBoxEndedExitCode: its window destroyed, seen or not), answered.
    bool failedToShow = waited == ModalWaitResult::kExited && end.exitCode == 1 && !end.windowShown;
    bool shown = answer.rfind(kShowing, 0) == 0 && !failedToShow;
    if (!shown) return BoxAnswer::kFailed;
    if (!question) return BoxAnswer::kShown;
    answer.erase(0, sizeof(kShowing) - 1);
    if (waited != ModalWaitResult::kExited || end.exitCode != 0) return BoxAnswer::kNone;
    if (answer == "yes\n") return BoxAnswer::kYes;
    if (answer == "no\n") return BoxAnswer::kNo;
    return BoxAnswer::kNone;
}

int RunMessageBoxProcess(int argc, char **argv)
{
    if (argc != 7) return 1;
    // The editor ends the box with SIGTERM (its own blocking is not wanted here) and takes it along
    // when it dies.
    static_cast<void>(UnblockSessionEndSignals());  // they were blocked by this program only
    static_cast<void>(prctl(PR_SET_PDEATHSIG, SIGKILL));  // without it the box may outlive a killed editor
    if (getppid() != pid_t(std::atoi(argv[5]))) return 1;  // the editor went before the line above
    const bool question = std::strcmp(argv[2], "question") == 0;
    constexpr uint32_t kBothKeys = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    const SDL_MessageBoxButtonData questionButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    const SDL_MessageBoxButtonData messageButton = {kBothKeys, 0, "OK"};
    SDL_MessageBoxColorScheme scheme;
    for (int i = 0; i < SDL_MESSAGEBOX_COLOR_MAX; ++i)
    {
        const uint8_t *rgb = GetBoxColors().rgb[i];
        scheme.colors[i] = SDL_MessageBoxColor{rgb[0], rgb[1], rgb[2]};
    }
    SDL_MessageBoxData box = {};
    box.flags = question ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR;
    box.window = AdoptOwner(std::strtoull(argv[6], nullptr, 10));
    box.title = argv[3];
    box.message = argv[4];
    box.numbuttons = question ? 2 : 1;
    box.buttons = question ? questionButtons : &messageButton;
    box.colorScheme = &scheme;
    int chosen = -1;
    // The box's window destroyed, here or in the library's child, ends the box as its Cancel.
    EndProcessOnXErrors();
    // Told before the box shows: a box process that ends from here on has answered.
    if (std::fputs(kShowing, stdout) < 0 || std::fflush(stdout) != 0) return 1;
    // The library's own child (it shows the box in one) dies with this process.
    BeginChildModalWait();
    int shown = -1;
    bool ended = false;
    {
        SdlBoxChildWatch watch;
        shown = SDL_ShowMessageBox(&box, &chosen);
        ended = watch.ChildEnded();
    }
    EndChildModalWait();
    // 1 only for a box the library could not show.
    if (shown != 0) return ended ? kBoxEndedExitCode : 1;
    // A question closed without a button answers nothing.
    if (question && (chosen == 0 || chosen == 1)) std::fputs(chosen == 1 ? "yes\n" : "no\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace oq
