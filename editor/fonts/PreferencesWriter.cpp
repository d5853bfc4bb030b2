/*
 * Writes the preferences as a block opened by "C" and braces, with one tab-indented "S (n=key)
 * {type{value}}" line per setting. Stored values are written only when they differ from their
 * factory values. The editing mode, the tool panel's colors and choices, and the view flags are
 * written only when their remember option is on. After the colors and shortcuts, a "Y" section
 * holds the function names, written only when they are not the factory list.
 */
#include "editor/fonts/PreferencesWriter.h"

#include "editor/fonts/ConfigSettings.h"
#include "editor/fonts/SettingsText.h"

namespace oq {

namespace {

// Callers close the parenthesis and append the typed value themselves.
void AppendSettingStart(TextBuffer *buffer, uint32_t key)
{
    buffer->AppendText("\tS (n=");
    buffer->AppendFourCC(key);
}

void AppendBoolSetting(TextBuffer *buffer, uint32_t key, bool value)
{
    AppendSettingStart(buffer, key);
    // For example, the key 'asub' set to true gives the line "\tS (n=asub) {b{true}}".
    buffer->AppendText(value ? ") {b{true}}\n" : ") {b{false}}\n");
}

void AppendInt32Setting(TextBuffer *buffer, uint32_t key, int32_t value)
{
    AppendSettingStart(buffer, key);
    buffer->AppendText(") {i32{").AppendInteger(value).AppendText("}}\n");
}

void AppendUInt32Setting(TextBuffer *buffer, uint32_t key, uint32_t value)
{
    AppendSettingStart(buffer, key);
    buffer->AppendText(") {u32{");
    // The value becomes "0x" followed by eight uppercase hex digits, e.g. 0xFFFFCF89, through
    // AppendHex32.
    AppendHex32(buffer, value);
    buffer->AppendText("}}\n");
}

void AppendColorChoice(TextBuffer *buffer, const ColorChoiceSetting &setting, const ToolPanelState &toolPanel)
{
    // setting.color is a pointer to a member that picks which EditorColor of the tool panel this
    // setting stores.
    const EditorColor &color = toolPanel.*setting.color;
    // A negative palette index marks a free color, written as hex under colorKey. Otherwise only
    // the index is written, under indexKey, so each color choice produces exactly one of its two
    // keys.
    if (color.paletteIndex < 0) AppendUInt32Setting(buffer, setting.colorKey, color.color);
    else AppendInt32Setting(buffer, setting.indexKey, color.paletteIndex);
}

}  // namespace

void WritePreferences(const Preferences &preferences, uint32_t editMode, const ToolPanelState &toolPanel,
                      uint32_t viewFlags, TextBuffer *buffer)
{
    buffer->AppendText("C\n{\n");
    for (int32_t i = 0; i < kPreferenceOptionCount; ++i)
    {
        if (preferences.options[i] != kPreferenceOptions[i].factory)
            AppendBoolSetting(buffer, kPreferenceOptions[i].key, preferences.options[i]);
    }
    if (preferences.insertCharacter != kFactoryInsertCharacter)
        AppendUInt32Setting(buffer, 'char', preferences.insertCharacter);
    if (preferences.clipboardFormat != 'ltex') AppendUInt32Setting(buffer, 'clpf', preferences.clipboardFormat);
    if (preferences.alternativeTextFormat != 'mtml')
        AppendUInt32Setting(buffer, 'altf', preferences.alternativeTextFormat);

    // A mode the reader would refuse is not written.
    if (preferences.options[kOptionRememberMode] && IsEditMode(editMode))
    {
        // The mode goes under the u32 type but as its four characters rather than hex digits.
        AppendSettingStart(buffer, 'mode');
        buffer->AppendText(") {u32{");
        buffer->AppendFourCC(editMode);
        buffer->AppendText("}}\n");
    }
    for (const ColorChoiceSetting &setting : kColorChoiceSettings)
    {
        // Each chosen color is written only while the option that remembers it is on.
        if (preferences.options[setting.option]) AppendColorChoice(buffer, setting, toolPanel);
    }
    if (preferences.options[kOptionRememberToolState])
    {
        for (const ToolChoiceSetting &setting : kToolChoiceSettings)
        {
            // A tool choice is stored as its offset from the group's first button and written only
            // when it differs from the default offset.
            int32_t index = toolPanel.*setting.choice - setting.firstButton;
            if (index != setting.defaultIndex) AppendInt32Setting(buffer, setting.key, index);
        }
        // Drawing in the foreground is written only when on; drawing behind is left unwritten.
        if (toolPanel.drawInForeground) AppendBoolSetting(buffer, 'flay', true);
    }
    if (preferences.options[kOptionRememberViewState])
    {
        for (const ViewFlagSetting &setting : kViewFlagSettings)
        {
            bool set = (viewFlags & setting.flag) != 0;
            // The active-baseline flag is written only when set, and every other view flag only
            // when cleared. For example, flags with the baseline set and one other flag cleared
            // give two lines: true for the baseline, false for the other.
            if (setting.flag == kViewActiveBaseline)
            {
                if (set) AppendBoolSetting(buffer, setting.key, true);
            }
            else if (!set)
            {
                AppendBoolSetting(buffer, setting.key, false);
            }
        }
    }
    for (int32_t i = 0; i < kPreferenceColorCount; ++i)
    {
        if (preferences.colors[i] != kPreferenceColors[i].factory)
            AppendUInt32Setting(buffer, kPreferenceColors[i].key, preferences.colors[i]);
    }
    for (int32_t i = 0; i < kShortcutCount; ++i)
    {
        // Shortcut i's key is the integer 'cut0' plus i; a shortcut of zero is not written.
        if (preferences.shortcuts[i] != 0) AppendUInt32Setting(buffer, 'cut0' + uint32_t(i), preferences.shortcuts[i]);
    }
    if (!preferences.HasFactoryFunctionNames())
    {
        // The function names go out whole, as one comma-separated list of quoted, escaped names.
        // An empty list gives "s{}".
        buffer->AppendText("\tY\n\t{\n\t\ts{");
        for (int32_t i = 0; i < preferences.functionNames.GetElementCount(); ++i)
        {
            if (i > 0) buffer->AppendText(",");
            AppendQuotedText(buffer, preferences.functionNames[i], preferences.functionNames[i].GetLength());
        }
        buffer->AppendText("}\n\t}\n");
    }
    buffer->AppendText("}\n");
}

}  // namespace oq
