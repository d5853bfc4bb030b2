#pragma once

#include <cstdint>

namespace oq {

class Font;
struct GlyphTexturePair;

constexpr int32_t kPaletteFontCount = 4;
constexpr int32_t kStructureIconFileCount = 10;
constexpr int32_t kPickerIconFileCount = 2;

// The fonts and icon files the palettes and dialogs share, made once for the process: the
// user-interface font, the four palette fonts and the structure-palette icon files. A slot that
// could not be loaded stays empty.
struct SharedUiResources
{
    Font *uiFont = nullptr;                                        // MasterFontTable row 57
    Font *paletteFonts[kPaletteFontCount] = {};                    // rows 0, 2, 3, 48
    GlyphTexturePair *structureIcons[kStructureIconFileCount] = {};  // "Spaces" .. "Matrices"
    // The dialog pickers' icon files, loaded on first use (IconPicker.h).
    GlyphTexturePair *pickerIcons[kPickerIconFileCount] = {};  // "Charms", "BondTypes"
    // The design dialogs' "Design" icon file, loaded once on first use (none when it failed).
    GlyphTexturePair *designIcons = nullptr;
    bool designIconsTried = false;
    // The colour dialog's hue and saturation picture, loaded on first use.
    GlyphTexturePair *hueSaturation = nullptr;
    bool created = false;
};

// The structure-palette icon file names in slot order.
extern const char *const kStructureIconFileNames[kStructureIconFileCount];
// The dialog pickers' icon file names in slot order.
extern const char *const kPickerIconFileNames[kPickerIconFileCount];

SharedUiResources &GetSharedUiResources();
// Loads them through the process-wide renderer unless made already; nothing fails.
void CreateSharedUiResources();
// Frees them while the renderer still runs; the next create loads them again.
void ReleaseSharedUiResources();

}  // namespace oq
