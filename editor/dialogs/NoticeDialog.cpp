/*
 * Shows a wrapped message as one label per line above a single OK button, which serves as both the
 * default and the cancel button. The window height is worked out from the line count in the
 * constructor's initializer, before any widget exists.
 */
#include "editor/dialogs/NoticeDialog.h"

#include "editor/platform/MessageText.h"
#include "editor/platform/TextButton.h"

#include <string>

namespace oq {

namespace {

constexpr int32_t kWidth = 420;
constexpr float kLineHeight = 16.0F;
// Below the last line: the gap and the button row.
constexpr float kFooterHeight = 56.0F;

// The wrapped text's lines.
int32_t CountLines(const std::string &text)
{
    // Counts newlines plus one, so "a\nb" gives 2 and a height of kDialogFirstRowY + 16 + 56. A
    // text ending in a newline also counts its empty last line, which matches the label loop in
    // the constructor.
    int32_t lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

}  // namespace

NoticeDialog::NoticeDialog(WindowHandle ownerWindow, const char *text)
    : EditorDialog(ownerWindow, "Orlendo Quist", kWidth,
                   int32_t(kDialogFirstRowY + float(CountLines(WrapMessageText(text)) - 1) * kLineHeight + kFooterHeight),
                   DialogHandler<&NoticeDialog::OnWidgetEvent>)
{
    SetTextStyle(kDialogButtonTextSize, 'CENT');
    okButton = AddButton("OK", width - 96.0F, height - 39.0F, true);
    SetDefaultButton(okButton);
    SetCancelButton(okButton);
    SetTextStyle(kDialogTextSize, 'LEFT');
    std::string wrapped = WrapMessageText(text);
    float y = kDialogFirstRowY;
    // After a trailing newline, start equals the size and adds one empty label. The loop ends once
    // start passes the size.
    for (size_t start = 0; start <= wrapped.size(); y += kLineHeight)
    {
        size_t end = wrapped.find('\n', start);
        if (end == std::string::npos) end = wrapped.size();
        AddLabel(wrapped.substr(start, end - start).c_str(), kDialogContentX, y);
        start = end + 1;
    }
}

void NoticeDialog::OnWidgetEvent(NoticeDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event == 'wgac' && sender == dialog->okButton) dialog->RequestClose();
}

DialogWindow *ConstructNoticeDialog(WindowHandle owner, const char *text) { return new NoticeDialog(owner, text); }

}  // namespace oq
