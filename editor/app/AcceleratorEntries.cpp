// The accelerator entries as constant data and its lookup.
#include "editor/app/AcceleratorEntries.h"

#include "editor/platform/VirtualKeys.h"

#include <initializer_list>

#include "editor/editing/MenuCommands.h"

namespace oq {

namespace {

// The modifier groups of the entries.
constexpr uint16_t kNone = 0;
// Only left Alt makes a group; right Alt and the mode key make FindAccelerator refuse the event
// instead.
constexpr uint16_t kCtrl = kHeldControl;
constexpr uint16_t kShift = kHeldShift;
constexpr uint16_t kCtrlShift = kHeldControl | kHeldShift;
constexpr uint16_t kCtrlAlt = kHeldControl | kHeldLeftAlt;
constexpr uint16_t kCtrlAltShift = kHeldControl | kHeldLeftAlt | kHeldShift;

// Each entry holds the exact modifier group, whether its key is a keycode or a physical scancode,
// the key, and the command id. Letters are matched as lowercase keycodes, with Shift carried in
// the group. Most punctuation is matched as scancodes, so its place on the keyboard counts rather
// than its character. Named keys carry kKeyCodeNamed so they stay apart from character codes. The
// lookup takes the first match in this order, so a repeated key, kind and group would shadow every
// later entry with it.
const AcceleratorEntry kAccelerators[kAcceleratorCount] = {
    // Menu items, ascending by id.
    {kCtrl, kAcceleratorKeycode, 'n', kMenuNew},
    {kCtrl, kAcceleratorKeycode, 'o', kMenuOpen},
    {kCtrl, kAcceleratorKeycode, 'w', kMenuClose},
    {kCtrl, kAcceleratorKeycode, 's', kMenuSave},
    {kCtrlShift, kAcceleratorKeycode, 's', kMenuSaveAs},
    {kCtrlAlt, kAcceleratorKeycode, 's', kMenuSaveCopy},
    {kCtrl, kAcceleratorKeycode, 'q', kMenuExit},
    {kCtrl, kAcceleratorKeycode, 'z', kMenuUndo},
    {kCtrlShift, kAcceleratorKeycode, 'z', kMenuRedo},
    {kCtrlAlt, kAcceleratorKeycode, 'z', kMenuUndoAll},
    {kCtrlAltShift, kAcceleratorKeycode, 'z', kMenuRedoAll},
    {kCtrl, kAcceleratorKeycode, 'x', kMenuCut},
    {kCtrl, kAcceleratorKeycode, 'c', kMenuCopy},
    {kCtrl, kAcceleratorKeycode, 'v', kMenuPaste},
    {kCtrl, kAcceleratorKeycode, 'a', kMenuSelectAll},
    {kCtrlShift, kAcceleratorKeycode, 'a', kMenuSelectNone},
    {kCtrl, kAcceleratorKeycode, 'p', kMenuProperties},
    {kCtrlAlt, kAcceleratorKeycode, 'c', kMenuTakeColor},
    {kCtrl, kAcceleratorKeycode, 'm', kMenuMathMode},
    {kCtrl, kAcceleratorKeycode, 'e', kMenuChemMode},
    {kCtrl, kAcceleratorKeycode, 't', kMenuTextMode},
    {kCtrl, kAcceleratorKeycode, 'y', kMenuCycleLayoutVariants},
    {kCtrlShift, kAcceleratorKeycode, 'p', kMenuPopulateMatrix},
    {kCtrlAlt, kAcceleratorKeycode, 'p', kMenuMakePhantom},
    {kCtrlAltShift, kAcceleratorKeycode, 'p', kMenuReleasePhantom},
    {kCtrlShift, kAcceleratorKeycode, 'i', kMenuInsertCharacter},
    {kCtrlAltShift, kAcceleratorKeycode, 'i', kAcceleratorOnlyCommand},
    {kCtrlAlt, kAcceleratorKeycode, 'm', kMenuInsertMatrix},
    {kCtrlAlt, kAcceleratorKeycode, 'a', kMenuInsertArrow},
    {kCtrlAlt, kAcceleratorKeycode, 'e', kMenuInsertBond},
    {kCtrlAlt, kAcceleratorKeycode, ' ', kMenuInsertSpace},
    {kCtrlAlt, kAcceleratorKeycode, 't', kMenuInsertTab},
    {kCtrlAltShift, kAcceleratorKeycode, 'l', kMenuAlignLeft},
    {kCtrlAltShift, kAcceleratorKeycode, 'c', kMenuAlignCenter},
    {kCtrlAltShift, kAcceleratorKeycode, 'r', kMenuAlignRight},
    {kCtrlAlt, kAcceleratorScancode, kPhysicalKeyComma, kMenuDecreaseSize},
    {kCtrlAlt, kAcceleratorScancode, kPhysicalKeyPeriod, kMenuIncreaseSize},
    {kCtrl, kAcceleratorKeycode, kKeyCodeNamed | kKeyLeft, kMenuNudgeLeft},
    {kCtrl, kAcceleratorKeycode, kKeyCodeNamed | kKeyRight, kMenuNudgeRight},
    {kCtrl, kAcceleratorKeycode, kKeyCodeNamed | kKeyUp, kMenuNudgeUp},
    {kCtrl, kAcceleratorKeycode, kKeyCodeNamed | kKeyDown, kMenuNudgeDown},
    {kCtrlShift, kAcceleratorKeycode, 'm', kMenuRoleMathName},
    {kCtrlShift, kAcceleratorKeycode, 'e', kMenuRoleChemElement},
    {kCtrlShift, kAcceleratorKeycode, 't', kMenuRoleText},
    {kCtrlShift, kAcceleratorKeycode, 'y', kMenuRoleFunction},
    {kCtrlShift, kAcceleratorKeycode, 'u', kMenuRoleUnits},
    {kCtrl, kAcceleratorKeycode, 'u', kMenuStyleUpright},
    {kCtrl, kAcceleratorKeycode, 'i', kMenuStyleItalic},
    {kCtrl, kAcceleratorKeycode, 'b', kMenuStyleBold},
    {kCtrlShift, kAcceleratorKeycode, 'b', kMenuStyleBoldItalic},
    {kCtrlShift, kAcceleratorKeycode, 'c', kMenuStyleMonospace},
    {kCtrl, kAcceleratorKeycode, 'g', kMenuStyleGreek},
    {kCtrlShift, kAcceleratorKeycode, 'g', kMenuStyleGreekBold},
    {kCtrl, kAcceleratorKeycode, 'j', kMenuStyleScript},
    {kCtrlShift, kAcceleratorKeycode, 'j', kMenuStyleBoldScript},
    {kCtrl, kAcceleratorKeycode, 'k', kMenuStyleFraktur},
    {kCtrlShift, kAcceleratorKeycode, 'k', kMenuStyleBoldFraktur},
    {kCtrl, kAcceleratorKeycode, 'd', kMenuStyleDoubleStruck},
    {kCtrlAlt, kAcceleratorKeycode, 'u', kMenuStyleSansUpright},
    {kCtrlAlt, kAcceleratorKeycode, 'i', kMenuStyleSansItalic},
    {kCtrlAlt, kAcceleratorKeycode, 'b', kMenuStyleSansBold},
    {kCtrlAltShift, kAcceleratorKeycode, 'b', kMenuStyleSansBoldItalic},
    {kNone, kAcceleratorKeycode, kKeyCodeNamed | (kKeyF1 + 2), kMenuDrawInForeground},
    {kCtrl, kAcceleratorKeycode, kKeyCodeNamed | kKeyPageUp, kMenuBringForward},
    {kCtrl, kAcceleratorKeycode, kKeyCodeNamed | kKeyPageDown, kMenuSendBackward},
    {kCtrlShift, kAcceleratorKeycode, kKeyCodeNamed | kKeyPageUp, kMenuBringToFront},
    {kCtrlShift, kAcceleratorKeycode, kKeyCodeNamed | kKeyPageDown, kMenuSendToBack},
    {kNone, kAcceleratorKeycode, kKeyCodeNamed | (kKeyF1 + 3), kMenuBoxEquation},
    {kCtrl, kAcceleratorKeycode, '0', kMenuResetView},
    {kCtrl, kAcceleratorKeycode, '1', kMenuZoom100},
    {kCtrl, kAcceleratorKeycode, '2', kMenuZoom200},
    {kCtrl, kAcceleratorKeycode, '3', kMenuZoom300},
    {kCtrl, kAcceleratorKeycode, '4', kMenuZoom400},
    {kCtrl, kAcceleratorKeycode, '5', kMenuZoom500},
    {kCtrl, kAcceleratorKeycode, '6', kMenuZoom600},
    {kCtrl, kAcceleratorKeycode, '7', kMenuZoom700},
    {kCtrl, kAcceleratorKeycode, '8', kMenuZoom800},
    {kNone, kAcceleratorKeycode, kKeyCodeNamed | (kKeyF1 + 4), kMenuViewEmptyGroups},
    {kNone, kAcceleratorKeycode, kKeyCodeNamed | (kKeyF1 + 5), kMenuViewMathSpaces},
    {kNone, kAcceleratorKeycode, kKeyCodeNamed | (kKeyF1 + 6), kMenuViewAligners},
    {kNone, kAcceleratorKeycode, kKeyCodeNamed | (kKeyF1 + 7), kMenuViewPhantoms},
    {kNone, kAcceleratorKeycode, kKeyCodeNamed | (kKeyF1 + 8), kMenuViewActiveBaseline},
    // Structures.
    {kCtrl, kAcceleratorKeycode, '9', 0x8901},
    {kCtrl, kAcceleratorScancode, kPhysicalKeyLeftBracket, 0x8902},
    {kCtrlShift, kAcceleratorScancode, kPhysicalKeyLeftBracket, 0x8903},
    {kCtrlAltShift, kAcceleratorScancode, kPhysicalKeyLeftBracket, 0x8904},
    {kCtrl, kAcceleratorScancode, kPhysicalKeyRightBracket, 0x8905},
    {kCtrlAlt, kAcceleratorScancode, kPhysicalKeyLeftBracket, 0x8906},
    {kCtrlAltShift, kAcceleratorScancode, kPhysicalKeyRightBracket, 0x8907},
    {kCtrlAlt, kAcceleratorScancode, kPhysicalKeyRightBracket, 0x8908},
    {kCtrl, kAcceleratorScancode, kPhysicalKeyBackslash, 0x8909},
    {kCtrlShift, kAcceleratorScancode, kPhysicalKeyBackslash, 0x890A},
    {kCtrl, kAcceleratorKeycode, 'l', 0x890B},
    {kCtrl, kAcceleratorKeycode, 'h', 0x890C},
    {kCtrlShift, kAcceleratorKeycode, 'l', 0x890D},
    {kCtrlShift, kAcceleratorKeycode, 'h', 0x890E},
    {kCtrl, kAcceleratorKeycode, 'f', 0x890F},
    {kCtrlShift, kAcceleratorKeycode, 'f', 0x8910},
    {kCtrl, kAcceleratorScancode, kPhysicalKeySlash, 0x8911},
    {kCtrlAlt, kAcceleratorScancode, kPhysicalKeySlash, 0x8912},
    {kCtrlAltShift, kAcceleratorScancode, kPhysicalKeySlash, 0x8913},
    {kCtrlAlt, kAcceleratorKeycode, 'f', 0x8914},
    {kCtrlAltShift, kAcceleratorKeycode, 'f', 0x8915},
    {kCtrl, kAcceleratorKeycode, 'r', 0x8916},
    {kCtrlShift, kAcceleratorKeycode, 'r', 0x8917},
    {kCtrlAlt, kAcceleratorKeycode, 'd', 0x8918},
    {kCtrlAltShift, kAcceleratorKeycode, 'd', 0x8919},
    {kCtrlAlt, kAcceleratorKeycode, 'l', 0x891A},
    {kCtrlAlt, kAcceleratorKeycode, 'h', 0x891B},
    {kCtrlAlt, kAcceleratorKeycode, 'g', 0x891C},
    {kCtrlAlt, kAcceleratorKeycode, 'x', 0x891D},
    // Characters.
    {kCtrl, kAcceleratorScancode, kPhysicalKeyEquals, 0x8001},
    {kCtrlShift, kAcceleratorScancode, kPhysicalKeyEquals, 0x8002},
    {kCtrlShift, kAcceleratorScancode, kPhysicalKeyComma, 0x8003},
    {kCtrlShift, kAcceleratorScancode, kPhysicalKeyPeriod, 0x8004},
    {kCtrlAltShift, kAcceleratorScancode, kPhysicalKeyComma, 0x8005},
    {kCtrlAltShift, kAcceleratorScancode, kPhysicalKeyPeriod, 0x8006},
    {kCtrl, kAcceleratorScancode, kPhysicalKeyPeriod, 0x8007},
    {kCtrl, kAcceleratorScancode, kPhysicalKeyComma, 0x8008},
    // Spaces.
    {kCtrlAltShift, kAcceleratorKeycode, ' ', 0x8101},
    {kCtrl, kAcceleratorKeycode, ' ', 0x8102},
    {kCtrlShift, kAcceleratorKeycode, ' ', 0x8103},
    {kShift, kAcceleratorKeycode, ' ', 0x810A},
    {kCtrl, kAcceleratorKeycode, '\t', 0x8110},
    // Aligners.
    {kCtrl, kAcceleratorScancode, kPhysicalKeySemicolon, 0x8201},
    {kCtrlShift, kAcceleratorScancode, kPhysicalKeySemicolon, 0x8202},
    {kCtrlAlt, kAcceleratorScancode, kPhysicalKeySemicolon, 0x8203},
    // Marks.
    {kCtrlShift, kAcceleratorKeycode, '1', 0x8301},
    {kCtrlAltShift, kAcceleratorKeycode, '1', 0x8381},
    {kCtrlShift, kAcceleratorKeycode, '2', 0x8302},
    {kCtrlAltShift, kAcceleratorKeycode, '2', 0x8382},
    {kCtrlShift, kAcceleratorKeycode, '3', 0x8305},
    {kCtrlAltShift, kAcceleratorKeycode, '3', 0x8385},
    {kCtrlShift, kAcceleratorKeycode, '4', 0x8306},
    {kCtrlAltShift, kAcceleratorKeycode, '4', 0x8386},
    {kCtrlShift, kAcceleratorKeycode, '5', 0x8308},
    {kCtrlAltShift, kAcceleratorKeycode, '5', 0x8388},
    {kCtrlShift, kAcceleratorKeycode, '6', 0x8307},
    {kCtrlAltShift, kAcceleratorKeycode, '6', 0x8387},
    {kCtrlShift, kAcceleratorKeycode, '7', 0x830C},
    {kCtrlAltShift, kAcceleratorKeycode, '7', 0x838C},
    {kCtrlShift, kAcceleratorKeycode, '8', 0x830D},
    {kCtrlAltShift, kAcceleratorKeycode, '8', 0x838D},
    {kCtrlShift, kAcceleratorScancode, kPhysicalKeyGrave, 0x8309},
    {kCtrlAltShift, kAcceleratorScancode, kPhysicalKeyGrave, 0x8389},
    // Negation, slash and enclosure.
    {kCtrlShift, kAcceleratorKeycode, 'n', 0x8401},
    {kCtrlAlt, kAcceleratorKeycode, 'n', 0x8402},
    {kCtrlAltShift, kAcceleratorKeycode, 'n', 0x8403},
    {kCtrlAlt, kAcceleratorKeycode, 'k', 0x8501},
    {kCtrlAltShift, kAcceleratorKeycode, 'k', 0x8502},
    {kCtrlAlt, kAcceleratorKeycode, 'o', 0x8601},
    {kCtrlAltShift, kAcceleratorKeycode, 'o', 0x8602},
    // Primes.
    {kCtrl, kAcceleratorScancode, kPhysicalKeyApostrophe, 0x8701},
    {kCtrlShift, kAcceleratorScancode, kPhysicalKeyApostrophe, 0x8702},
    {kCtrlAlt, kAcceleratorScancode, kPhysicalKeyApostrophe, 0x8703},
    {kCtrlAltShift, kAcceleratorScancode, kPhysicalKeyApostrophe, 0x8704},
    // Wide marks.
    {kCtrl, kAcceleratorScancode, kPhysicalKeyMinus, 0x8801},
    {kCtrlShift, kAcceleratorScancode, kPhysicalKeyMinus, 0x8802},
    {kCtrlAlt, kAcceleratorScancode, kPhysicalKeyMinus, 0x8803},
    {kCtrlAltShift, kAcceleratorScancode, kPhysicalKeyMinus, 0x8804},
};

// The groups an event holds; none when right Alt or the mode key types.
bool HeldModifierGroups(uint32_t modifiers, uint16_t *groups)
{
    // When right Alt or the mode key is held, no accelerator matches, and FindAccelerator returns
    // 0 without scanning the table.
    if ((modifiers & (kHeldRightAlt | kHeldMode)) != 0) return false;
    *groups = uint16_t(modifiers & (kHeldControl | kHeldLeftAlt | kHeldShift));
    // Only the Control, left Alt and Shift bits are kept above, so any other held flag in the
    // event never blocks a match.
    return true;
}

}  // namespace

// Gives access to the kAcceleratorCount entries of the constant table.
const AcceleratorEntry *GetAcceleratorEntries()
{
    return kAccelerators;
}

// Returns the command id of the matching entry, or 0 when none matches or right Alt or the mode
// key is held.
int32_t FindAccelerator(int32_t keyCode, int32_t physicalKey, uint32_t modifiers)
{
    uint16_t groups = 0;
    // The groups must equal an entry's modifiers exactly: Ctrl+Alt+Z gives kMenuUndoAll, not
    // kMenuUndo, and Ctrl+Shift+Z gives kMenuRedo.
    if (!HeldModifierGroups(modifiers, &groups)) return 0;
    // Keycodes first: where a layout puts a letter at a punctuation key's place, the letter wins.
    for (AcceleratorKeyKind kind : {kAcceleratorKeycode, kAcceleratorScancode})
    {
        // The keycode pass compares the layout's key code, and the scancode pass compares the
        // physical key.
        int32_t key = kind == kAcceleratorScancode ? physicalKey : keyCode;
        for (const AcceleratorEntry &entry : kAccelerators)
        {
            // This is a linear scan: at most two passes over the table per event, and the first
            // entry to match wins.
            if (entry.keyKind == kind && entry.modifiers == groups && entry.key == key) return entry.id;
        }
    }
    // No entry matched in either pass.
    return 0;
}

}  // namespace oq
