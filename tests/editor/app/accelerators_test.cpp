// The accelerators on pushed SDL key-downs through the loop: greyed menu items send nothing,
// editing commands and 777 always act, nothing while a popup is active, the taken key types no
// character, and right Alt types rather than commands.
#include "RecordedCommands.h"
#include "editor/editing/MenuCommands.h"
#include "editor/app/MenuBarInput.h"
#include "editor/app/ShellAccelerators.h"
#include "editor/editing/SdlEditorFixture.h"

#include <string>
#include <vector>

namespace oq {
namespace {

class AcceleratorsOffscreen : public test::SdlEditorTest
{
protected:
    void SetUp() override
    {
        StartEditor("offscreen");
        test::StartRecordingShell();
    }

    void TearDown() override
    {
        test::StopRecordingShell();
        test::SdlEditorTest::TearDown();
    }

    // A key-down with its scancode and modifiers through one loop turn; the ids it sent.
    std::vector<int32_t> Press(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod)
    {
        test::RecordedCommands().clear();
        SDL_Event event = test::KeyDownEvent(windows.GetMainWindow(), key, mod);
        event.key.keysym.scancode = scancode;
        Push(event);
        Turn();
        return test::RecordedCommands();
    }

    static std::vector<int32_t> Ids(std::initializer_list<int32_t> ids) { return ids; }
};

TEST_F(AcceleratorsOffscreen, GreyedItemsSendNothingWhileEditingCommandsAlwaysAct)
{
    ASSERT_TRUE(test::LoadTestDocument(TheEditor, "Gr { Bg {} Sb $B {s{\"xy\"}} } Ln {}", 0, 2));
    // A range: Cut is enabled and sent.
    EXPECT_EQ(Press(SDLK_x, SDL_SCANCODE_X, KMOD_LCTRL), Ids({kMenuCut}));
    ASSERT_TRUE(test::SelectTestDrawings(TheEditor));
    for (SDL_Keycode key : {SDLK_x, SDLK_c, SDLK_v})
        EXPECT_EQ(Press(key, SDL_GetScancodeFromKey(key), KMOD_LCTRL), Ids({})) << key;
    // Not menu items: they act whatever is selected.
    EXPECT_EQ(Press(SDLK_6, SDL_SCANCODE_6, KMOD_LCTRL | KMOD_LSHIFT), Ids({0x8307}));
    EXPECT_EQ(Press(SDLK_5, SDL_SCANCODE_5, KMOD_RCTRL | KMOD_RSHIFT), Ids({0x8308}));
    EXPECT_EQ(Press(SDLK_i, SDL_SCANCODE_I, KMOD_LCTRL | KMOD_LALT | KMOD_LSHIFT), Ids({kAcceleratorOnlyCommand}));
    EXPECT_EQ(Press(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL), Ids({0x8902}));
    // Menu items that are enabled with objects selected.
    EXPECT_EQ(Press(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_LCTRL), Ids({kMenuBringForward}));
    EXPECT_EQ(Press(SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL), Ids({kMenuZoom100}));
}

TEST_F(AcceleratorsOffscreen, NothingWhileAPopupIsActive)
{
    auto *popup = new DialogWindow(windows.GetMainWindow(), "Popup", 100, 50);
    GetShellPopupHost().SetActivePopup(popup);
    EXPECT_EQ(Press(SDLK_6, SDL_SCANCODE_6, KMOD_LCTRL | KMOD_LSHIFT), Ids({}));
    EXPECT_EQ(Press(SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL), Ids({}));
    delete popup;
    Turn();
    EXPECT_EQ(Press(SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL), Ids({kMenuNew}));
    // An open menu is a popup too.
    ASSERT_TRUE(OpenMenu(*TheEditor, kMenuEdit, false));
    EXPECT_EQ(Press(SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL), Ids({}));
    EXPECT_EQ(Press(SDLK_i, SDL_SCANCODE_I, KMOD_LCTRL | KMOD_LALT | KMOD_LSHIFT), Ids({}));
    EXPECT_TRUE(CloseMenu(*TheEditor));
    EXPECT_EQ(Press(SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL), Ids({kMenuNew}));
}

TEST_F(AcceleratorsOffscreen, ATakenKeyTypesNoCharacter)
{
    std::string before = test::DocumentText(TheEditor);
    test::RecordedCommands().clear();
    SDL_Event space = test::KeyDownEvent(windows.GetMainWindow(), SDLK_SPACE, KMOD_LSHIFT);
    space.key.keysym.scancode = SDL_SCANCODE_SPACE;
    Push(space);
    Push(TextEvent(" "));
    Turn();
    EXPECT_EQ(test::RecordedCommands(), Ids({0x810A}));
    EXPECT_EQ(test::DocumentText(TheEditor), before);
    // The next key types again.
    SDL_Event a = test::KeyDownEvent(windows.GetMainWindow(), SDLK_a, KMOD_NONE);
    a.key.keysym.scancode = SDL_SCANCODE_A;
    Push(a);
    Push(TextEvent("a"));
    Turn();
    EXPECT_NE(test::DocumentText(TheEditor), before);
    EXPECT_NE(test::DocumentText(TheEditor).find("\"a\""), std::string::npos) << test::DocumentText(TheEditor);
}

TEST_F(AcceleratorsOffscreen, RightAltTypesInsteadOfCommanding)
{
    EXPECT_EQ(Press(SDLK_e, SDL_SCANCODE_E, KMOD_RALT), Ids({}));
    EXPECT_EQ(Press(SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT), Ids({}));
    EXPECT_EQ(Press(SDLK_m, SDL_SCANCODE_M, KMOD_LCTRL | KMOD_MODE), Ids({}));
    // A key no layout maps to a virtual key still reaches the table by its place.
    EXPECT_EQ(Press(0xF9, SDL_SCANCODE_APOSTROPHE, KMOD_LCTRL), Ids({0x8701}));
}

}  // namespace
}  // namespace oq
