// The accelerator entries as constant data and its lookup.
#include "editor/app/AcceleratorEntries.h"

#include <SDL2/SDL_keycode.h>

#include <initializer_list>

#include "editor/editing/MenuCommands.h"

namespace oq {

namespace {

const AcceleratorEntry kAccelerators[kAcceleratorCount] = {
    // Menu items, ascending by id.
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_n, kMenuNew},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_o, kMenuOpen},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_w, kMenuClose},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_s, kMenuSave},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_s, kMenuSaveAs},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_s, kMenuSaveCopy},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_q, kMenuExit},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_z, kMenuUndo},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_z, kMenuRedo},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_z, kMenuUndoAll},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_z, kMenuRedoAll},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_x, kMenuCut},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_c, kMenuCopy},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_v, kMenuPaste},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_a, kMenuSelectAll},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_a, kMenuSelectNone},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_p, kMenuProperties},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_c, kMenuTakeColor},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_m, kMenuMathMode},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_e, kMenuChemMode},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_t, kMenuTextMode},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_y, kMenuCycleLayoutVariants},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_p, kMenuPopulateMatrix},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_p, kMenuMakePhantom},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_p, kMenuReleasePhantom},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_i, kMenuInsertCharacter},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_i, kAcceleratorOnlyCommand},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_m, kMenuInsertMatrix},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_a, kMenuInsertArrow},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_e, kMenuInsertBond},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_SPACE, kMenuInsertSpace},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_t, kMenuInsertTab},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_l, kMenuAlignLeft},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_c, kMenuAlignCenter},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_r, kMenuAlignRight},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorScancode, SDL_SCANCODE_COMMA, kMenuDecreaseSize},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorScancode, SDL_SCANCODE_PERIOD, kMenuIncreaseSize},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_LEFT, kMenuNudgeLeft},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_RIGHT, kMenuNudgeRight},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_UP, kMenuNudgeUp},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_DOWN, kMenuNudgeDown},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_m, kMenuRoleMathName},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_e, kMenuRoleChemElement},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_t, kMenuRoleText},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_y, kMenuRoleFunction},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_u, kMenuRoleUnits},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_u, kMenuStyleUpright},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_i, kMenuStyleItalic},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_b, kMenuStyleBold},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_b, kMenuStyleBoldItalic},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_c, kMenuStyleMonospace},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_g, kMenuStyleGreek},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_g, kMenuStyleGreekBold},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_j, kMenuStyleScript},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_j, kMenuStyleBoldScript},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_k, kMenuStyleFraktur},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_k, kMenuStyleBoldFraktur},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_d, kMenuStyleDoubleStruck},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_u, kMenuStyleSansUpright},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_i, kMenuStyleSansItalic},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_b, kMenuStyleSansBold},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_b, kMenuStyleSansBoldItalic},
    {KMOD_NONE, kAcceleratorKeycode, SDLK_F3, kMenuDrawInForeground},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_PAGEUP, kMenuBringForward},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_PAGEDOWN, kMenuSendBackward},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_PAGEUP, kMenuBringToFront},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_PAGEDOWN, kMenuSendToBack},
    {KMOD_NONE, kAcceleratorKeycode, SDLK_F4, kMenuBoxEquation},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_0, kMenuResetView},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_1, kMenuZoom100},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_2, kMenuZoom200},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_3, kMenuZoom300},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_4, kMenuZoom400},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_5, kMenuZoom500},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_6, kMenuZoom600},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_7, kMenuZoom700},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_8, kMenuZoom800},
    {KMOD_NONE, kAcceleratorKeycode, SDLK_F5, kMenuViewEmptyGroups},
    {KMOD_NONE, kAcceleratorKeycode, SDLK_F6, kMenuViewMathSpaces},
    {KMOD_NONE, kAcceleratorKeycode, SDLK_F7, kMenuViewAligners},
    {KMOD_NONE, kAcceleratorKeycode, SDLK_F8, kMenuViewPhantoms},
    {KMOD_NONE, kAcceleratorKeycode, SDLK_F9, kMenuViewActiveBaseline},
    // Structures.
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_9, 0x8901},
    {KMOD_CTRL, kAcceleratorScancode, SDL_SCANCODE_LEFTBRACKET, 0x8902},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_LEFTBRACKET, 0x8903},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_LEFTBRACKET, 0x8904},
    {KMOD_CTRL, kAcceleratorScancode, SDL_SCANCODE_RIGHTBRACKET, 0x8905},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorScancode, SDL_SCANCODE_LEFTBRACKET, 0x8906},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_RIGHTBRACKET, 0x8907},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorScancode, SDL_SCANCODE_RIGHTBRACKET, 0x8908},
    {KMOD_CTRL, kAcceleratorScancode, SDL_SCANCODE_BACKSLASH, 0x8909},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_BACKSLASH, 0x890A},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_l, 0x890B},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_h, 0x890C},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_l, 0x890D},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_h, 0x890E},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_f, 0x890F},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_f, 0x8910},
    {KMOD_CTRL, kAcceleratorScancode, SDL_SCANCODE_SLASH, 0x8911},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorScancode, SDL_SCANCODE_SLASH, 0x8912},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_SLASH, 0x8913},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_f, 0x8914},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_f, 0x8915},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_r, 0x8916},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_r, 0x8917},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_d, 0x8918},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_d, 0x8919},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_l, 0x891A},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_h, 0x891B},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_g, 0x891C},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_x, 0x891D},
    // Characters.
    {KMOD_CTRL, kAcceleratorScancode, SDL_SCANCODE_EQUALS, 0x8001},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_EQUALS, 0x8002},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_COMMA, 0x8003},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_PERIOD, 0x8004},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_COMMA, 0x8005},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_PERIOD, 0x8006},
    {KMOD_CTRL, kAcceleratorScancode, SDL_SCANCODE_PERIOD, 0x8007},
    {KMOD_CTRL, kAcceleratorScancode, SDL_SCANCODE_COMMA, 0x8008},
    // Spaces.
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_SPACE, 0x8101},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_SPACE, 0x8102},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_SPACE, 0x8103},
    {KMOD_SHIFT, kAcceleratorKeycode, SDLK_SPACE, 0x810A},
    {KMOD_CTRL, kAcceleratorKeycode, SDLK_TAB, 0x8110},
    // Aligners.
    {KMOD_CTRL, kAcceleratorScancode, SDL_SCANCODE_SEMICOLON, 0x8201},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_SEMICOLON, 0x8202},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorScancode, SDL_SCANCODE_SEMICOLON, 0x8203},
    // Marks.
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_1, 0x8301},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_1, 0x8381},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_2, 0x8302},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_2, 0x8382},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_3, 0x8305},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_3, 0x8385},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_4, 0x8306},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_4, 0x8386},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_5, 0x8308},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_5, 0x8388},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_6, 0x8307},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_6, 0x8387},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_7, 0x830C},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_7, 0x838C},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_8, 0x830D},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_8, 0x838D},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_GRAVE, 0x8309},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_GRAVE, 0x8389},
    // Negation, slash and enclosure.
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorKeycode, SDLK_n, 0x8401},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_n, 0x8402},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_n, 0x8403},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_k, 0x8501},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_k, 0x8502},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorKeycode, SDLK_o, 0x8601},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorKeycode, SDLK_o, 0x8602},
    // Primes.
    {KMOD_CTRL, kAcceleratorScancode, SDL_SCANCODE_APOSTROPHE, 0x8701},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_APOSTROPHE, 0x8702},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorScancode, SDL_SCANCODE_APOSTROPHE, 0x8703},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_APOSTROPHE, 0x8704},
    // Wide marks.
    {KMOD_CTRL, kAcceleratorScancode, SDL_SCANCODE_MINUS, 0x8801},
    {KMOD_CTRL | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_MINUS, 0x8802},
    {KMOD_CTRL | KMOD_ALT, kAcceleratorScancode, SDL_SCANCODE_MINUS, 0x8803},
    {KMOD_CTRL | KMOD_ALT | KMOD_SHIFT, kAcceleratorScancode, SDL_SCANCODE_MINUS, 0x8804},
};

// The groups an event holds; none when right Alt or the mode key types.
bool HeldModifierGroups(uint32_t modifiers, uint16_t *groups)
{
    if ((modifiers & (KMOD_RALT | KMOD_MODE)) != 0) return false;
    uint16_t held = 0;
    if ((modifiers & KMOD_CTRL) != 0) held |= KMOD_CTRL;
    if ((modifiers & KMOD_LALT) != 0) held |= KMOD_ALT;
    if ((modifiers & KMOD_SHIFT) != 0) held |= KMOD_SHIFT;
    *groups = held;
    return true;
}

}  // namespace

const AcceleratorEntry *GetAcceleratorEntries()
{
    return kAccelerators;
}

int32_t FindAccelerator(int32_t keyCode, int32_t scanCode, uint32_t modifiers)
{
    uint16_t groups = 0;
    if (!HeldModifierGroups(modifiers, &groups)) return 0;
    // Keycodes first: where a layout puts a letter at a punctuation key's place, the letter wins.
    for (AcceleratorKeyKind kind : {kAcceleratorKeycode, kAcceleratorScancode})
    {
        int32_t key = kind == kAcceleratorScancode ? scanCode : keyCode;
        for (const AcceleratorEntry &entry : kAccelerators)
        {
            if (entry.keyKind == kind && entry.modifiers == groups && entry.key == key) return entry.id;
        }
    }
    return 0;
}

}  // namespace oq
