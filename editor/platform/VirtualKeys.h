#pragma once

#include <cstdint>

namespace oq {

// Virtual-key numbers of the keys the widgets answer, as key events carry them.
constexpr int32_t kKeyBack = 0x08;
constexpr int32_t kKeyTab = 0x09;
constexpr int32_t kKeyReturn = 0x0D;
constexpr int32_t kKeyEscape = 0x1B;
constexpr int32_t kKeyPageUp = 0x21;
constexpr int32_t kKeyPageDown = 0x22;
constexpr int32_t kKeyEnd = 0x23;
constexpr int32_t kKeyHome = 0x24;
constexpr int32_t kKeyLeft = 0x25;
constexpr int32_t kKeyUp = 0x26;
constexpr int32_t kKeyRight = 0x27;
constexpr int32_t kKeyDown = 0x28;
constexpr int32_t kKeyDelete = 0x2E;
constexpr int32_t kKeyF1 = 0x70;  // F1..F12 follow in order

// The key code of a key-down (WindowInput::keyCode), by the keyboard layout: the character the
// key types without modifiers (a lowercase letter, a digit, a space, a tab, any code point), or
// for a key that types none this bit with its virtual key (kKeyCodeNamed | kKeyLeft); 0 for neither.
constexpr int32_t kKeyCodeNamed = 0x40000000;

// The physical key of a key-down (WindowInput::physicalKey): the punctuation keys by their place
// on a US keyboard, whatever the layout types there; none for every other key.
enum PhysicalKey : int32_t
{
    kPhysicalKeyNone = 0,
    kPhysicalKeyMinus,
    kPhysicalKeyEquals,
    kPhysicalKeyLeftBracket,
    kPhysicalKeyRightBracket,
    kPhysicalKeyBackslash,
    kPhysicalKeySemicolon,
    kPhysicalKeyApostrophe,
    kPhysicalKeyGrave,
    kPhysicalKeyComma,
    kPhysicalKeyPeriod,
    kPhysicalKeySlash,
};

// The modifier keys held at a key-down (WindowInput::keyModifierState). Right Alt (AltGr) and the
// mode key type characters; they are apart from the left Alt.
constexpr uint32_t kHeldShift = 0x01;
constexpr uint32_t kHeldControl = 0x02;
constexpr uint32_t kHeldLeftAlt = 0x04;
constexpr uint32_t kHeldRightAlt = 0x08;
constexpr uint32_t kHeldMode = 0x10;

}  // namespace oq
