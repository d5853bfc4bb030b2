// The save prompt and the status band's two value prompts on the fake window system: the prompt's
// messages and answers (with the close request run on a later drain), the font-size and zoom
// fields read at OK, their geometry at two dpi values, and windows that cannot be opened.
#include "DialogFixture.h"
#include "editor/app/MainWindowProc.h"
#include "editor/app/ScriptedFileDialogs.h"
#include "editor/app/SessionState.h"
#include "editor/editing/RecordingEmbeddedObject.h"
#include "editor/dialogs/SaveChangesDialog.h"
#include "editor/dialogs/ValueEntryDialog.h"
#include "editor/dialogs/ValuePrompts.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"
#include "support/TempDirectory.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace oq {
namespace {

// Each test runs on a fresh fake window system from DialogFixture; the quit and session-ending
// flags are global, so the fixture resets them itself.
class Prompts : public test::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // Cleared after the base setup so a flag left set by another test cannot decide this
        // test's QuitRequested or SessionEnding checks.
        SetQuitRequested(false);
        SetSessionEnding(false);
    }

    void TearDown() override
    {
        DialogFixture::TearDown();
        // Cleared again on the way out, so a test that ends with a drained close request does not
        // leave the editor marked as quitting.
        SetQuitRequested(false);
        SetSessionEnding(false);
    }

    // Closing the main window of a modified document, as its close box does.
    void RequestClose()
    {
        // Typing makes the document modified, which the assertion below requires before the close
        // is sent; TypeCharacter's result is ignored because only the modified flag matters here.
        static_cast<void>(editor->TypeCharacter('x', 0));
        ASSERT_TRUE(editor->modified);
        Close();
    }
    static void Close()
    {
        // Close builds the same close message that DrainCloseRequests replays for each posted
        // request; MainWindowProc's result is ignored.
        MainWindowMessage message;
        message.kind = kMessageClose;
        static_cast<void>(MainWindowProc(*TheEditor, message));
    }

    // Both return null when no popup is active or the active popup is of another type, so a null
    // result means that dialog is not open.
    SaveChangesDialog *Prompt() { return dynamic_cast<SaveChangesDialog *>(editor->GetActivePopup()); }
    ValueEntryDialog *Entry() { return dynamic_cast<ValueEntryDialog *>(editor->GetActivePopup()); }

    // Close requests the prompt posted; a later drain runs them, never the prompt itself.
    int32_t PostedCloseRequests()
    {
        // Counts the lines "close request 1" in the window system's log, so it only sees requests
        // logged since the log was last cleared.
        return int32_t(std::count(Windows().log.begin(), Windows().log.end(), "close request 1"));
    }
    void DrainCloseRequests()
    {
        // The count is taken once before the loop, and each posted request becomes one direct
        // Close. Clearing the log afterwards stops a later count from including requests that were
        // already drained.
        for (int32_t i = PostedCloseRequests(); i > 0; --i) Close();
        Windows().log.clear();
    }

    // Each test's documents are written inside this temporary folder, so whether a file exists
    // shows whether a save happened.
    test::TempDirectory folder;
};

TEST_F(Prompts, TheMessageNamesTheEmbeddedUntitledOrSavedEquation)
{
    struct Case
    {
        const char *path;  // relative to the folder; null: untitled
        bool embedded;
        const char *message;
    };
    const Case cases[] = {
        {nullptr, false, "Save changes to new equation?"},
        {"Formula one.quist", false, "Save changes to equation \u201CFormula one.quist\u201D?"},
        {"d\u00e9j\u00e0.svg", false, "Save changes to equation \u201Cd\u00e9j\u00e0.svg\u201D?"},
        {nullptr, true, "Save changes to embedded equation?"},
        {"named.quist", true, "Save changes to embedded equation?"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.message);
        if (c.path != nullptr) editor->SetDocumentPath(folder.File(c.path).c_str());
        editor->embedded = c.embedded;
        RequestClose();
        SaveChangesDialog *prompt = Prompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(std::string(prompt->message->text.GetText()), c.message);
        // The title stays the same whatever the document's name or whether it is embedded.
        EXPECT_EQ(Windows().titles[prompt->GetWindow()], "Orlendo Quist");
        EXPECT_EQ(prompt->GetDefaultButton(), prompt->saveButton);
        EXPECT_EQ(prompt->GetCancelButton(), prompt->cancelButton);
        EXPECT_NE(FindText(prompt, 'txbt', "Don\u2019t Save"), nullptr);
        CloseBox();
        editor->embedded = false;
        editor->documentPath = TextString();
    }
    EXPECT_EQ(PostedCloseRequests(), 0);
    EXPECT_FALSE(QuitRequested());
}

TEST_F(Prompts, EachAnswerSavesDiscardsOrKeepsTheEditorOpen)
{
    enum Answer
    {
        kKeyY,
        kEnter,
        kClickSave,
        kKeyN,
        kClickDontSave,
        kEscape,
        kClickCancel,
        kCloseBox,
        kCtrlY,
        kCtrlN,
    };
    struct Case
    {
        Answer answer;
        const char *name;
        bool promptStays;
        bool saved;
        bool closes;  // on the later drain
    };
    const Case cases[] = {
        {kKeyY, "Y", false, true, true},
        {kEnter, "Enter", false, true, true},
        {kClickSave, "Save", false, true, true},
        {kKeyN, "N", false, false, true},
        {kClickDontSave, "Don't Save", false, false, true},
        {kEscape, "Escape", false, false, false},
        {kClickCancel, "Cancel", false, false, false},
        {kCloseBox, "close box", false, false, false},
        {kCtrlY, "Ctrl+Y", true, false, false},
        {kCtrlN, "Ctrl+N", true, false, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case writes to its own file, named after the answer, for example "Don't
        // Save.quist". exists() therefore reflects only this case's answer.
        std::string path = folder.File((std::string(c.name) + ".quist").c_str());
        editor->SetDocumentPath(path.c_str());
        RequestClose();
        SaveChangesDialog *prompt = Prompt();
        ASSERT_NE(prompt, nullptr);
        switch (c.answer)
        {
        case kKeyY: Key('Y'); break;
        case kEnter: Enter(); break;
        case kClickSave: ClickWidget(prompt->saveButton); break;
        case kKeyN: Key('N'); break;
        case kClickDontSave: ClickWidget(prompt->dontSaveButton); break;
        case kEscape: Escape(); break;
        case kClickCancel: ClickWidget(prompt->cancelButton); break;
        case kCloseBox: CloseBox(); break;
        case kCtrlY: Command('y'); break;
        case kCtrlN: Command('n'); break;
        }
        EXPECT_EQ(Prompt() != nullptr, c.promptStays);
        EXPECT_EQ(std::filesystem::exists(path), c.saved);
        // A saved document is no longer modified; every other answer leaves the typed change
        // pending.
        EXPECT_EQ(editor->modified, !c.saved);
        // Nothing closes inside the prompt's handler: the request waits for a later drain.
        EXPECT_FALSE(QuitRequested());
        EXPECT_EQ(PostedCloseRequests(), c.closes ? 1 : 0);
        // The session-ending flag is expected only when the document closes without being saved.
        EXPECT_EQ(SessionEnding(), c.closes && !c.saved);
        DrainCloseRequests();
        EXPECT_EQ(QuitRequested(), c.closes);
        // The main window is enabled again once the prompt is gone. In the two cases where the
        // prompt stays, it is still disabled.
        EXPECT_TRUE(Windows().IsWindowEnabled(test::FakeWindowSystem::kMainWindow) || c.promptStays);
        EXPECT_TRUE(Windows().messages.empty());
        // The prompt left open by the Ctrl cases is closed here, and both flags are reset so the
        // next case starts with no prompt and no pending quit.
        if (Prompt() != nullptr) CloseBox();
        SetQuitRequested(false);
        SetSessionEnding(false);
    }
}

TEST_F(Prompts, SavingAnUntitledEquationGoesThroughTheSaveDialog)
{
    test::ScriptedFileDialogs dialogs;
    // Cancelled: the editor stays open and modified, and nothing is said.
    RequestClose();
    // No answer is queued in the scripted dialogs yet, and the test expects this first save dialog
    // to end as cancelled, with no close request and no message.
    Key('Y');
    EXPECT_EQ(Prompt(), nullptr);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].save);
    EXPECT_TRUE(editor->modified);
    EXPECT_EQ(PostedCloseRequests(), 0);
    EXPECT_TRUE(Windows().messages.empty());
    DrainCloseRequests();
    EXPECT_FALSE(QuitRequested());

    // A chosen file: written, and the close request then closes.
    std::string path = folder.File("chosen.quist");
    // The answer is queued before the close so that the save dialog the prompt opens picks this
    // path.
    dialogs.answers.push_back({FileDialogResult::kChosen, path});
    // There is no new typing: the document is still modified from the first request, so Close
    // alone brings the prompt back.
    Close();
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_EQ(std::string(Prompt()->message->text.GetText()), "Save changes to new equation?");
    ClickWidget(Prompt()->saveButton);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(editor->modified);
    EXPECT_EQ(PostedCloseRequests(), 1);
    DrainCloseRequests();
    EXPECT_TRUE(QuitRequested());
}

TEST_F(Prompts, AnEmbeddedEquationIsSavedByItsContainer)
{
    // The recording object keeps a string of the calls the editor makes on the container.
    test::RecordingEmbeddedObject object(editor);
    editor->embedded = true;
    editor->embeddedObject = &object;
    for (bool saved : {true, false})
    {
        SCOPED_TRACE(saved);
        object.calls.clear();
        object.saveAnswer = saved;
        RequestClose();
        ASSERT_NE(Prompt(), nullptr);
        Key('Y');
        EXPECT_EQ(Prompt(), nullptr);
        // The container is told of the change and then asked to save, in that order, for both a
        // reported success and a refusal.
        EXPECT_EQ(object.calls, "change save ");
        // Only a save the container reports closes; neither writes a file, and a refused one is told.
        EXPECT_EQ(PostedCloseRequests(), saved ? 1 : 0);
        EXPECT_EQ(Windows().messages.size(), saved ? 0u : 1u);
        // The log and messages are cleared so the next iteration counts only its own close
        // requests and messages.
        Windows().log.clear();
        Windows().messages.clear();
    }
    // The editor's pointer is cleared because the recording object is local and is destroyed when
    // the test body ends.
    editor->embeddedObject = nullptr;
    editor->embedded = false;
}

TEST_F(Prompts, AFailedSaveShowsOnlyTheSaveFailureAndKeepsTheEditorOpen)
{
    // The parent folder "missing" is never created, so writing this path fails.
    std::string path = folder.File("missing/folder.quist");
    editor->SetDocumentPath(path.c_str());
    RequestClose();
    Key('Y');
    EXPECT_EQ(Prompt(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(editor->modified);
    ASSERT_EQ(Windows().messages.size(), 1u);
    // rfind with position 0 only matches at the start, so this checks that the message begins with
    // the failure text followed by the path.
    EXPECT_EQ(Windows().messages[0].rfind("The equation could not be saved to \u201C" + path, 0), 0u)
        << Windows().messages[0];
    EXPECT_EQ(PostedCloseRequests(), 0);
    DrainCloseRequests();
    EXPECT_FALSE(QuitRequested());
    // Asked again on the next close.
    Close();
    EXPECT_NE(Prompt(), nullptr);
}

TEST_F(Prompts, FontSizeFieldIsReadClampedAndRoundedAtOk)
{
    struct Case
    {
        const char *typed;
        bool okEnabled;
        float size;  // after Enter (the old size when OK is disabled or refused)
        bool told = false;  // OK refused the text and said so
    };
    // The range runs up to 1000: "1000" is taken and "2000" is refused. "12.36" is stored as 12.4.
    // A comma is read like a point, as "10,5" shows. "123456" is refused because the field holds
    // only five characters, "12345", which is above 1000. An empty text gives 11 with no message.
    const Case cases[] = {
        // A size of 0 is outside the range like any other: told at OK, never a greyed OK.
        {"0", true, 12.0F, true}, {"0.0", true, 12.0F, true}, {"", true, 11.0F},    {"0.04", true, 12.0F, true},
        {"2000", true, 12.0F, true}, {"1000", true, 1000.0F}, {"1", true, 1.0F},
        {"12.36", true, 12.4F},  {"14", true, 14.0F},    {"7.", true, 7.0F},
        {"10,5", true, 10.5F},   {".", true, 12.0F, true}, {"1,2.5", true, 12.0F, true},
        {"123456", true, 12.0F, true},  // the sixth digit did not fit
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.typed);
        editor->document.design.SetBaseFontSize(12.0F);
        editor->modified = false;
        const UndoStep *step = editor->currentStep;
        ValueEntryDialog *dialog = static_cast<ValueEntryDialog *>(Open(GetDialogFactory().fontSizeDialog));
        ASSERT_NE(Entry(), nullptr);
        // The shown size is selected: typing replaces it.
        Key(kKeyBack);
        Type(c.typed);
        // Every row expects OK enabled: text that cannot be read is refused at OK, not by greying
        // the button.
        EXPECT_EQ((dialog->okButton->GetWidgetFlags() & kWidgetDisabled) == 0, c.okEnabled);
        Windows().messages.clear();
        Enter();
        EXPECT_EQ(Entry() != nullptr, !c.okEnabled || c.told);
        EXPECT_EQ(Windows().messages.size(), c.told ? 1u : 0u);
        EXPECT_FLOAT_EQ(editor->document.design.GetBaseFontSize(), c.size);
        EXPECT_EQ(editor->modified, c.okEnabled && !c.told);
        EXPECT_EQ(editor->currentStep, step);
        if (Entry() != nullptr)
        {
            // Escape always closes without a change.
            Escape();
            EXPECT_EQ(Entry(), nullptr);
            // A refused OK changed nothing, so Escape leaves the size at 12.
            EXPECT_FLOAT_EQ(editor->document.design.GetBaseFontSize(), 12.0F);
        }
    }
}

TEST_F(Prompts, FontSizeFieldShowsTheSizeAndOkKeepsTheUndoHistory)
{
    struct Case
    {
        float size;
        const char *shown;
    };
    // Each size is set directly and must appear in the field exactly as the table's string, for
    // example 123.45 shown as "123.4".
    const Case cases[] = {{12.0F, "12"}, {10.5F, "10.5"}, {1000.0F, "1000"}, {11.25F, "11.25"}, {123.45F, "123.4"}};
    static_cast<void>(editor->TypeCharacter('a', 0));
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.shown);
        editor->document.design.SetBaseFontSize(c.size);
        Open(GetDialogFactory().fontSizeDialog);
        ASSERT_NE(Entry(), nullptr);
        EXPECT_EQ(std::string(Entry()->field->text.GetText()), c.shown);
        EXPECT_EQ(Entry()->GetFocusWidget(), Entry()->field);
        EXPECT_NE(FindText(Entry(), 'text', "Font size:"), nullptr);
        EXPECT_NE(FindText(Entry(), 'text', "points"), nullptr);
        // Enter with the unchanged text closes the dialog; five such OKs follow the one typed
        // letter.
        Enter();
        EXPECT_EQ(Entry(), nullptr);
    }
    // OK made no step: one Undo takes the typed letter away, and Redo stays as it was.
    EXPECT_TRUE(editor->Undo());
    EXPECT_FALSE(editor->Undo());
}

// The zoom field takes a decimal point or comma; a text that is no one number, or that lost a
// character it could not take, is told and not taken, the text left as it stands.
TEST_F(Prompts, ZoomFieldTakesADecimalPointOrCommaAndTellsWhatItCannotRead)
{
    struct Case
    {
        const char *typed;
        float zoom;         // 1.5 when refused
        const char *shown;  // the field's text after Enter when refused
        const char *told;   // the start of the message, null when taken
    };
    const char *notOne = "\u201C";
    const char *lost = "The field did not take everything typed: it holds \u201C";
    // The field shows the zoom as a percentage: 1.5 appears as "150", and "62.5" becomes 0.625.
    // Refused rows leave the zoom at 1.5. For the lost rows, the field keeps what it could take:
    // the minus signs and the space are dropped, and "12345678" stops at seven characters.
    const Case cases[] = {
        {"150,5", 1.505F, nullptr, nullptr},
        {"62.5", 0.625F, nullptr, nullptr},
        {"25", 0.25F, nullptr, nullptr},
        {"", 1.0F, nullptr, nullptr},
        {"250", 2.5F, nullptr, nullptr},
        {"1000000", 10000.0F, nullptr, nullptr},
        {"0", 1.5F, "0", notOne},  // outside 25 to 1000000 %
        {"0,5", 1.5F, "0,5", notOne},
        {"24.99", 1.5F, "24.99", notOne},
        {"9999999", 1.5F, "9999999", notOne},
        {"1.000,5", 1.5F, "1.000,5", notOne},
        {"1,000.5", 1.5F, "1,000.5", notOne},
        {"2,5,5", 1.5F, "2,5,5", notOne},
        {".", 1.5F, ".", notOne},
        {"\u22122", 1.5F, "2", lost},  // the zoom takes no negative
        {"\u20132", 1.5F, "2", lost},
        {"1 000", 1.5F, "1000", lost},
        {"12345678", 1.5F, "1234567", lost},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.typed);
        editor->SetZoom(1.5F);
        Open(GetDialogFactory().zoomDialog);
        ASSERT_NE(Entry(), nullptr);
        EXPECT_EQ(std::string(Entry()->field->text.GetText()), "150");
        // Only the empty case needs Backspace to clear "150"; in the other cases the typed text
        // replaces the shown value.
        if (*c.typed == 0) Key(kKeyBack);
        Type(c.typed);
        Windows().messages.clear();
        Enter();
        EXPECT_FLOAT_EQ(editor->zoom, c.zoom);
        // Changing the zoom never marks the document modified, whether it is taken or refused.
        EXPECT_FALSE(editor->modified);
        if (c.told == nullptr)
        {
            EXPECT_EQ(Entry(), nullptr);
            EXPECT_TRUE(Windows().messages.empty());
            continue;
        }
        ASSERT_NE(Entry(), nullptr);
        EXPECT_EQ(std::string(Entry()->field->text.GetText()), c.shown);
        EXPECT_EQ(Entry()->GetFocusWidget(), Entry()->field);
        ASSERT_EQ(Windows().messages.size(), 1u);
        EXPECT_EQ(Windows().messages[0].rfind(std::string(c.told) + c.shown, 0), 0u) << Windows().messages[0];
        Escape();
        EXPECT_EQ(Entry(), nullptr);
    }
    // Told once: a second OK takes what the field shows when it is one number within the range.
    editor->SetZoom(1.5F);
    Open(GetDialogFactory().zoomDialog);
    // The minus is dropped, so the field holds "250". The first Enter reports the lost character,
    // and the second takes 250%, which is zoom 2.5.
    Type("\u2212250");
    Enter();
    Enter();
    EXPECT_EQ(Entry(), nullptr);
    EXPECT_FLOAT_EQ(editor->zoom, 2.5F);
    // A number outside the range is told at every OK.
    editor->SetZoom(1.5F);
    Open(GetDialogFactory().zoomDialog);
    // 2% is below 25, so both Enters are refused and each adds a message, two in all.
    Type("2");
    Windows().messages.clear();
    Enter();
    Enter();
    ASSERT_NE(Entry(), nullptr);
    EXPECT_FLOAT_EQ(editor->zoom, 1.5F);
    ASSERT_EQ(Windows().messages.size(), 2u);
    EXPECT_EQ(Windows().messages[1],
              "\u201C" "2\u201D is outside the range 25 to 1000000%; nothing was changed.\nType a number within the range.");
    Escape();
    // A zoom between whole percentages shows again as it was typed.
    editor->SetZoom(1.505F);
    Open(GetDialogFactory().zoomDialog);
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(std::string(Entry()->field->text.GetText()), "150.5");
    Escape();
    // The largest zoom is shown whole; Cancel changes nothing.
    editor->SetZoom(10000.0F);
    Open(GetDialogFactory().zoomDialog);
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(std::string(Entry()->field->text.GetText()), "1000000");
    Type("5");
    ClickWidget(Entry()->cancelButton);
    EXPECT_EQ(Entry(), nullptr);
    EXPECT_FLOAT_EQ(editor->zoom, 10000.0F);
}

TEST_F(Prompts, ControlsStandAtTheirPlacesWithTheirLimits)
{
    auto expectAt = [](Widget *widget, float x, float y, const char *what) {
        ASSERT_NE(widget, nullptr) << what;
        EXPECT_EQ(widget->GetLocalPosition().x, x) << what;
        EXPECT_EQ(widget->GetLocalPosition().y, y) << what;
    };
    // The prompt is built for "a.quist", not embedded, so that its geometry can be checked.
    auto *prompt = static_cast<SaveChangesDialog *>(
        Open(GetDialogFactory().saveChangesPrompt(editor->mainWindow, "a.quist", false)));
    EXPECT_EQ(prompt->width, 360.0F);
    EXPECT_EQ(prompt->height, 120.0F);
    // The buttons start 96 points apart and are each 80 wide, leaving 16-point gaps. The last one
    // ends at 264 + 80 = 344, which is 16 short of the 360-point width.
    expectAt(prompt->saveButton, 72.0F, 81.0F, "Save");
    expectAt(prompt->dontSaveButton, 168.0F, 81.0F, "Don't Save");
    expectAt(prompt->cancelButton, 264.0F, 81.0F, "Cancel");
    for (TextButton *button : {prompt->saveButton, prompt->dontSaveButton, prompt->cancelButton})
    {
        EXPECT_EQ(button->GetWidgetSize().x, 80.0F);
        EXPECT_EQ(button->GetWidgetSize().y, 23.0F);
        EXPECT_EQ(button->layoutState.size, 12.0F);
        EXPECT_EQ(button->layoutState.alignment, uint32_t('CENT'));
    }
    expectAt(prompt->message, 16.0F, 32.0F, "message");
    EXPECT_EQ(prompt->message->layoutState.size, 11.0F);
    EXPECT_EQ(prompt->message->layoutState.alignment, uint32_t('LEFT'));
    CloseBox();

    struct Case
    {
        OwnerDialogFunction construct;
        const char *title;
        const char *label;
        float fieldX;
        float fieldWidth;
        int32_t maximumLength;
        EditCharacterFilter filter;
        bool linked;
        const char *unit;
        float unitX;
    };
    const DialogFactory &factory = GetDialogFactory();
    // Each unit label sits 12 points after its field: 84 + 32 = 116 and 128, and 92 + 50 = 142 and
    // 154. The length limits of 5 and 7 are the limits the font-size and zoom tables run into.
    const Case cases[] = {
        {factory.fontSizeDialog, "Change Font Size", "Font size:", 84.0F, 32.0F, 5, AcceptDecimalCharacter, false,
         "points", 128.0F},
        {factory.zoomDialog, "Change Zoom Level", "Zoom level:", 92.0F, 50.0F, 7, AcceptDecimalCharacter, false, "%", 154.0F},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.title);
        Open(c.construct);
        ValueEntryDialog *dialog = Entry();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Windows().titles[dialog->GetWindow()], c.title);
        EXPECT_EQ(dialog->width, 300.0F);
        EXPECT_EQ(dialog->height, 150.0F);
        expectAt(dialog->okButton, 108.0F, 111.0F, "OK");
        expectAt(dialog->cancelButton, 204.0F, 111.0F, "Cancel");
        expectAt(FindText(dialog, 'text', c.label), 16.0F, 32.0F, c.label);
        expectAt(dialog->field, c.fieldX, 32.0F, "field");
        EXPECT_EQ(dialog->field->GetWidgetSize().x, c.fieldWidth);
        EXPECT_EQ(dialog->field->maximumLength, c.maximumLength);
        EXPECT_EQ(dialog->field->filter, c.filter);
        // Neither field has an observer, which matches both values being read only at OK.
        EXPECT_EQ(dialog->field->GetObserver() != nullptr, c.linked);
        expectAt(FindText(dialog, 'text', c.unit), c.unitX, 32.0F, c.unit);
        CloseBox();
    }
}

TEST_F(Prompts, EachPromptOpensCentredAtItsSizeInPixels)
{
    struct Case
    {
        const char *name;
        float dpi;
        int32_t width;
        int32_t height;
    };
    // Sizes are points scaled by dpi / 72. The 360 x 120 prompt is 480 x 160 at 96 dpi and 240 x
    // 80 at 48 dpi. The 300 x 150 entry dialogs are 400 x 200 and 200 x 100.
    const Case cases[] = {
        {"save", 96.0F, 480, 160}, {"save", 48.0F, 240, 80},  {"font size", 96.0F, 400, 200},
        {"font size", 48.0F, 200, 100}, {"zoom", 96.0F, 400, 200}, {"zoom", 48.0F, 200, 100},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.dpi));
        Windows().dpi = c.dpi;
        const DialogFactory &factory = GetDialogFactory();
        std::string which = c.name;
        DialogWindow *dialog = which == "save"        ? Open(factory.saveChangesPrompt(editor->mainWindow, "", false))
                               : which == "font size" ? Open(factory.fontSizeDialog)
                                                      : Open(factory.zoomDialog);
        WindowRect rect = DialogRect(dialog);
        // The main window is 1000 x 800 at the origin.
        EXPECT_EQ(rect.left, (1000 - c.width) / 2);
        EXPECT_EQ(rect.top, (800 - c.height) / 2);
        EXPECT_EQ(rect.right - rect.left, c.width);
        EXPECT_EQ(rect.bottom - rect.top, c.height);
        // The main window is disabled while any of these dialogs is open and enabled again once it
        // closes.
        EXPECT_FALSE(Windows().IsWindowEnabled(test::FakeWindowSystem::kMainWindow));
        CloseBox();
        EXPECT_TRUE(Windows().IsWindowEnabled(test::FakeWindowSystem::kMainWindow));
        EXPECT_EQ(editor->GetActivePopup(), nullptr);
    }
}

TEST_F(Prompts, AWindowThatCannotBeOpenedAppliesNothingAndClosesAtTheNextTurn)
{
    // With window creation refused, each dialog object is still built but its window never opens.
    Windows().refuseWindows = true;
    editor->document.design.SetBaseFontSize(12.0F);
    editor->SetZoom(2.0F);
    const DialogFactory &factory = GetDialogFactory();
    for (int32_t which = 0; which < 3; ++which)
    {
        SCOPED_TRACE(which);
        Windows().messages.clear();
        DialogWindow *dialog = which == 0   ? Open(factory.saveChangesPrompt(editor->mainWindow, "x.quist", false))
                               : which == 1 ? Open(factory.fontSizeDialog)
                                            : Open(factory.zoomDialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->IsOpen());
        ASSERT_EQ(Windows().messages.size(), 1u);
        EXPECT_EQ(Windows().messages[0], "A dialog window could not be opened.");
        EXPECT_TRUE(Windows().IsWindowEnabled(test::FakeWindowSystem::kMainWindow));
        // The failed dialog remains the active popup until the next turn removes it.
        Turn();
        EXPECT_EQ(editor->GetActivePopup(), nullptr);
        EXPECT_TRUE(Windows().IsWindowEnabled(test::FakeWindowSystem::kMainWindow));
        EXPECT_EQ(Windows().messages.size(), 1u);
    }
    // None of the three failed dialogs changed the font size or the zoom, marked the document
    // modified, posted a close or started ending the session.
    EXPECT_FLOAT_EQ(editor->document.design.GetBaseFontSize(), 12.0F);
    EXPECT_FLOAT_EQ(editor->zoom, 2.0F);
    EXPECT_FALSE(editor->modified);
    EXPECT_EQ(PostedCloseRequests(), 0);
    EXPECT_FALSE(SessionEnding());
}

}  // namespace
}  // namespace oq
