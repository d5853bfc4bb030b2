/*
 * Tests for the code behind document files: the file kind chosen from a path's ending, the
 * equation text found inside SVG, PDF and EMF bytes, opening and refusing files, saving and
 * reopening, failed saves with injected file faults, kept permissions and links, the Save As and
 * type dialogs, embedded saves and long paths. The first two suites call the free functions
 * directly; the rest run on DocumentFileFixture, whose editor, temporary folder, fake windows and
 * title are shared by every test, and most tests reset TheEditor and register the kinds again
 * before each open so no earlier document carries over.
 */
#include "DocumentFileFixture.h"
#include "KindDocuments.h"
#include "ScriptedFileDialogs.h"
#include "editor/editing/RecordingEmbeddedObject.h"
#include "editor/fonts/FaultyFileCalls.h"

#include "editor/app/DocumentFiles.h"
#include "support/FuseMounts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace oq {
namespace {

using test::ReadFile;
using test::WriteFile;

// A valid document: one row holding "x" after the header.
const char kDocument[] = "// Orlendo Quist Equation\n\nGr\n{\n\tBg {}\n\tSb {s{\"x\"}}\n}\n";
// The same document without its header, as the exports carry it.
const char kPayload[] = "Gr { Bg {} Sb {s{\"x\"}} }\n";

// Writes the value as four little-endian bytes, low byte first: 0x01020304 becomes 04 03 02 01,
// and 70 becomes 70 0 0 0.
std::string Little32(uint32_t value)
{
    // Four zero bytes, each then overwritten by one byte of the value.
    std::string bytes(4, 0);
    for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// An EMF record: type, size, then the body padded with zeros to the size.
std::string EmfRecord(uint32_t type, uint32_t size, const std::string &body = "")
{
    // The size is only written, not checked: a size below eight plus the body gets no padding, so
    // EmfRecord(1, 0) is eight bytes that claim zero and EmfRecord(27, 10) is ten bytes, which the
    // size checks below rely on.
    std::string record = Little32(type) + Little32(size) + body;
    // Pads up to the claimed size: EmfRecord(14, 20) is eight bytes of type and size followed by
    // twelve zeros.
    if (record.size() < size) record.append(size - record.size(), '\0');
    return record;
}

// A comment record holding the text (data length, data, padding to a multiple of 4).
std::string EmfComment(const std::string &text)
{
    // Twelve bytes of type, size and data length, plus the text rounded up to a multiple of four:
    // "abc" gives 12 + 4 = 16 and "T" also gives 16.
    uint32_t size = uint32_t(12 + (text.size() + 3) / 4 * 4);
    return EmfRecord(70, size, Little32(uint32_t(text.size())) + text);
}

// A record that claims a size its bytes do not reach.
std::string EmfCutRecord(uint32_t type, uint32_t size, const std::string &body)
{
    // No padding, so the bytes stop short of the claimed size: EmfCutRecord(70, 64, Little32(3) +
    // "abc") is 15 bytes claiming 64.
    return Little32(type) + Little32(size) + body;
}

// Sixteen bytes: type 1, size 16, eight zeros; the cases below place it first in most EMF inputs.
const std::string kEmfHeader = EmfRecord(1, 16);

// Only the last path component's ending counts, in any letter case: "dir.svg/a.QUIST" is an
// equation, a name that is only a dot and an ending is none, and "a.quist.bak" or "a.svgz" match
// nothing.
TEST(DocumentFileKindTest, TheNameEndingDecides)
{
    struct Case
    {
        const char *path;
        DocumentFileKind kind;
    };
    const Case cases[] = {
        {"a.quist", kDocumentFileEquation}, {"x.SVG", kDocumentFileSvg},    {"a.Pdf", kDocumentFilePdf},
        {"b.eMf", kDocumentFileEmf},        {"dir.svg/a.QUIST", kDocumentFileEquation},
        {"a..pdf", kDocumentFilePdf},       {".svg", kDocumentFileNone},    {"dir/.quist", kDocumentFileNone},
        {"a.quist.bak", kDocumentFileNone}, {"a.svgz", kDocumentFileNone},  {"quist", kDocumentFileNone},
        {"a.", kDocumentFileNone},          {"", kDocumentFileNone},        {"a.txt", kDocumentFileNone},
    };
    for (const Case &c : cases) EXPECT_EQ(GetDocumentFileKind(c.path), c.kind) << c.path;
    // A null path is answered like an empty one rather than read.
    EXPECT_EQ(GetDocumentFileKind(nullptr), kDocumentFileNone);
}

// Each case pins one rule of the search: SVG takes the first comment and needs bytes after its
// close, PDF joins the "%%" lines and needs at least two bytes after the last one, EMF takes the
// first type-70 record after the first record and refuses any bad size, and an equation file is
// its whole text.
TEST(DocumentFileExtractionTest, FindsTheTextOfEachKind)
{
    struct Case
    {
        const char *name;
        DocumentFileKind kind;
        std::string bytes;
        const char *text;  // null: no text
    };
    const Case cases[] = {
        {"svg comment", kDocumentFileSvg, "<svg><!--T1-->x</svg>", "T1"},
        {"svg first close counts", kDocumentFileSvg, "<!--A--> <!--B-->.", "A"},
        {"svg comment without close", kDocumentFileSvg, "<svg><!--T1", nullptr},
        {"svg close in the last three bytes", kDocumentFileSvg, "<svg><!--T1-->", nullptr},
        {"svg open in the last four bytes", kDocumentFileSvg, "abc<!--", nullptr},
        {"svg without comment", kDocumentFileSvg, "<svg/>", nullptr},
        {"svg empty", kDocumentFileSvg, "", nullptr},
        {"pdf lines", kDocumentFilePdf, "%PDF\n%%T1\n%%T2\nxx", "T1\nT2\n"},
        {"pdf one line", kDocumentFilePdf, "%%T\nxy", "T\n"},
        {"pdf lines to the end", kDocumentFilePdf, "%%T1\n%%T2\n", nullptr},
        {"pdf one byte after the line", kDocumentFilePdf, "%%T\nx", nullptr},
        {"pdf without marker", kDocumentFilePdf, "%PDF-1.4\nabc\n", nullptr},
        {"pdf lone percent", kDocumentFilePdf, "%", nullptr},
        {"emf comment", kDocumentFileEmf, kEmfHeader + EmfComment("abc") + EmfRecord(14, 20), "abc"},
        {"emf comment after other records", kDocumentFileEmf, kEmfHeader + EmfRecord(27, 16) + EmfComment("T"), "T"},
        {"emf only the first comment", kDocumentFileEmf, kEmfHeader + EmfComment("X") + EmfComment("abc"), "X"},
        {"emf header of comment type skipped", kDocumentFileEmf, EmfRecord(70, 16) + EmfComment("ab"), "ab"},
        {"emf header size 0", kDocumentFileEmf, EmfRecord(1, 0) + EmfComment("abc"), nullptr},
        {"emf record size 0", kDocumentFileEmf, kEmfHeader + EmfRecord(27, 0) + EmfComment("abc"), nullptr},
        {"emf size not a multiple of 4", kDocumentFileEmf, kEmfHeader + EmfRecord(27, 10) + EmfComment("a"), nullptr},
        {"emf size past the end", kDocumentFileEmf, kEmfHeader + EmfCutRecord(70, 64, Little32(3) + "abc"), nullptr},
        {"emf data length above size - 12", kDocumentFileEmf,
         kEmfHeader + EmfRecord(70, 16, Little32(5) + "abcd") + EmfRecord(14, 20), nullptr},
        {"emf comment without data length", kDocumentFileEmf, kEmfHeader + EmfRecord(70, 8), nullptr},
        {"emf data length exactly the record", kDocumentFileEmf, kEmfHeader + EmfRecord(70, 16, Little32(4) + "abcd"),
         "abcd"},
        {"emf short tail", kDocumentFileEmf, kEmfHeader + "abcd", nullptr},
        {"emf no comment", kDocumentFileEmf, kEmfHeader + EmfRecord(14, 20), nullptr},
        {"equation whole file", kDocumentFileEquation, "Gr {}", "Gr {}"},
        {"none", kDocumentFileNone, "Gr {}", nullptr},
    };
    for (const Case &c : cases)
    {
        // A zero byte follows the counted bytes, while the call below is given only the size
        // without it.
        std::vector<char> data(c.bytes.begin(), c.bytes.end());
        data.push_back(0);
        const char *text = ExtractDocumentText(c.kind, data.data(), c.bytes.size());
        // A null expectation means the search must give up rather than return partial text.
        if (c.text == nullptr)
        {
            EXPECT_EQ(text, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_STREQ(text, c.text) << c.name;
        // The found text must point inside the buffer that was passed in, not at storage of its
        // own.
        EXPECT_TRUE(text >= data.data() && text < data.data() + data.size()) << c.name;
    }
}

using DocumentFilesTest = test::DocumentFileFixture;

// The same equation in each of the four kinds must open to the same document, set the path and
// title, and leave the modified flag as it was.
TEST_F(DocumentFilesTest, OpensEachKindAndTitlesTheWindow)
{
    // Break the payload into lines so that the PDF form continues lines.
    std::string multiLine = "Gr\n{\n Bg {}\n Sb {s{\"x\"}}\n}\n";
    // Every line of multiLine gets a "%%" prefix, as the PDF extraction reads lines: "Gr\n{\n"
    // becomes "%%Gr\n%%{\n%%".
    std::string pdfMulti = "%PDF-1.4\n%%";
    for (char c : multiLine)
    {
        pdfMulti += c;
        if (c == '\n') pdfMulti += "%%";
    }
    // Drops the "%%" added after the final newline, then "endobj\n" supplies the trailing bytes
    // the extraction needs after its last line.
    pdfMulti.resize(pdfMulti.size() - 2);
    pdfMulti += "endobj\n";
    struct Case
    {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"a.quist", kDocument},
        {"b.SVG", std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"><!--") + kPayload + "--></svg>"},
        {"c.pdf", pdfMulti},
        {"d.emf", kEmfHeader + EmfComment(kPayload) + EmfRecord(14, 20)},
    };
    // The expected text comes from loading the payload directly, so each file kind is compared
    // with the one document.
    ASSERT_TRUE(test::LoadTestDocument(editor, kPayload, 0, 0));
    std::string expected = test::DocumentText(editor);
    for (const Case &c : cases)
    {
        test::ResetTheEditor();
        RegisterStructureKinds();
        RegisterDrawingKinds();
        editor = TheEditor;
        editor->mainWindow = test::FakeWindowSystem::kMainWindow;
        // Set before the open so the check below can show the open did not clear it.
        editor->modified = true;
        std::string path = folder.File(c.name);
        ASSERT_TRUE(WriteFile(path, c.bytes));
        ASSERT_TRUE(editor->OpenEquationFile(path.c_str())) << c.name;
        EXPECT_EQ(test::DocumentText(editor), expected) << c.name;
        EXPECT_STREQ(editor->documentPath, path.c_str());
        // The file name starts one past the folder path, just after its separating slash.
        EXPECT_EQ(editor->fileNameStart, int32_t(folder.Path().size() + 1));
        EXPECT_EQ(Title(), std::string(c.name) + " - Orlendo Quist");
        EXPECT_TRUE(editor->modified) << "an open never changes the modified flag";
        EXPECT_EQ(test::CheckEditorInvariants(editor), "") << c.name;
    }
    // The opposite case: a clear flag must also stay clear after an open.
    editor->modified = false;
    std::string path = folder.File("e.quist");
    ASSERT_TRUE(WriteFile(path, kDocument));
    ASSERT_TRUE(editor->OpenEquationFile(path.c_str()));
    EXPECT_FALSE(editor->modified);
}

// Each bad input must be refused without touching the open document, its path or the title.
TEST_F(DocumentFilesTest, RefusesFilesWithoutValidText)
{
    struct Case
    {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        // The first comment has no close of its own: its text runs into the later comment.
        {"later.svg", std::string("<svg><!-- first\n<!--") + kPayload + "--></svg>"},
        {"lines-to-end.pdf", std::string("%%") + kPayload + "%%"},
        {"bad-comment.emf", kEmfHeader + EmfComment("Gr { Bg {} ") + EmfComment(kPayload)},
        {"truncated.emf", kEmfHeader + EmfCutRecord(70, 200, Little32(150) + kPayload)},
        {"no-main-group.quist", "Rn {\"x\"}\n"},
        {"two-main-groups.quist", "Gr { Bg {} }\nGr { Bg {} }\n"},
        {"unclosed.quist", "Gr { Bg {}\n"},
        {"empty.quist", ""},
        {"nul.quist", std::string("Gr { Bg {} \0 }\n", 15)},
        {"text.txt", kDocument},
    };
    // Taken before the refused opens so the end can show none of them changed the document.
    std::string before = test::DocumentText(editor);
    for (const Case &c : cases)
    {
        std::string path = folder.File(c.name);
        ASSERT_TRUE(WriteFile(path, c.bytes));
        EXPECT_FALSE(editor->OpenEquationFile(path.c_str())) << c.name;
    }
    // A file that does not exist is refused the same way.
    EXPECT_FALSE(editor->OpenEquationFile(folder.File("missing.quist").c_str()));
    // A folder by a document's name cannot be read.
    ASSERT_EQ(mkdir(folder.File("folder.quist").c_str(), 0700), 0);
    EXPECT_FALSE(editor->OpenEquationFile(folder.File("folder.quist").c_str()));
    EXPECT_EQ(test::DocumentText(editor), before);
    EXPECT_TRUE(editor->documentPath.IsEmpty());
    EXPECT_EQ(Title(), "");
}

// Every kind document must save, reopen and save again to the same bytes, with its design settings
// kept.
TEST_F(DocumentFilesTest, SavedDocumentsOpenAgainAsTheyWere)
{
    for (const test::KindDocument &fixture : test::kKindDocuments)
    {
        test::ResetTheEditor();
        RegisterStructureKinds();
        RegisterDrawingKinds();
        editor = TheEditor;
        std::string source = folder.File("source.quist");
        std::string bytes = test::KindDocumentText(fixture);
        ASSERT_TRUE(WriteFile(source, bytes));
        if (!editor->OpenEquationFile(source.c_str()))
        {
            ADD_FAILURE() << fixture.name;
            continue;
        }
        // A base font size the saved text must carry, checked after the reopen.
        editor->document.design.SetBaseFontSize(13.0f);
        std::string text = FileText(editor);
        std::string first = folder.File("first.quist");
        // Set so the save is seen to clear it.
        editor->modified = true;
        ASSERT_TRUE(editor->SaveToFile(first.c_str(), false)) << fixture.name;
        EXPECT_FALSE(editor->modified);
        EXPECT_EQ(ReadFile(first), text) << fixture.name;

        // A fresh editor, so the size and text read back below can only have come from the file.
        test::ResetTheEditor();
        RegisterStructureKinds();
        RegisterDrawingKinds();
        editor = TheEditor;
        ASSERT_TRUE(editor->OpenEquationFile(first.c_str())) << fixture.name;
        EXPECT_EQ(editor->document.design.GetBaseFontSize(), 13.0f) << fixture.name;
        EXPECT_EQ(FileText(editor), text) << fixture.name;
        std::string second = folder.File("second.quist");
        ASSERT_TRUE(editor->SaveToFile(second.c_str(), false)) << fixture.name;
        // The second save must equal the first byte for byte: a reopened document saves unchanged.
        EXPECT_EQ(ReadFile(second), ReadFile(first)) << fixture.name;
        EXPECT_EQ(test::CheckEditorInvariants(editor), "") << fixture.name;
    }
    // No case may have shown a message box.
    EXPECT_TRUE(windows.messages.empty());
}

TEST_F(DocumentFilesTest, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    struct Case
    {
        const char *name;
        // Each lambda sets one fault on the FaultyFileCalls object built inside the loop.
        std::function<void(test::FaultyFileCalls &)> fault;
        const char *reason;
    };
    const Case cases[] = {
        {"failing create", [](test::FaultyFileCalls &f) { f.createError = EACCES; }, "access is denied"},
        {"short write", [](test::FaultyFileCalls &f) { f.writeLimit = 10, f.writeError = 0; },
         "the file could not be written"},
        {"disk full at byte 10", [](test::FaultyFileCalls &f) { f.writeLimit = 10; }, "the disk is full"},
        {"failing fsync", [](test::FaultyFileCalls &f) { f.syncError = EIO; }, "the file could not be written"},
        {"failing rename", [](test::FaultyFileCalls &f) { f.renameError = EXDEV; }, "the file could not be written"},
    };
    std::string path = folder.File("old.quist");
    ASSERT_TRUE(test::TypeTestText(editor, "abc"));
    for (const Case &c : cases)
    {
        // Rewritten each case so every save starts from the same old file.
        ASSERT_TRUE(WriteFile(path, "old bytes of the old file\n"));
        windows.messages.clear();
        editor->modified = true;
        {
            // The faults object lives only in this block, so it is gone before the file is read
            // back below.
            test::FaultyFileCalls faults;
            c.fault(faults);
            EXPECT_FALSE(editor->SaveToFile(path.c_str(), false)) << c.name;
        }
        EXPECT_EQ(ReadFile(path), "old bytes of the old file\n") << c.name;
        // Only the old file is left: no partial or temporary file survives a failed save.
        EXPECT_EQ(test::ListFolder(folder.Path()), std::vector<std::string>{"old.quist"}) << c.name;
        // A failed save keeps the document marked as changed.
        EXPECT_TRUE(editor->modified) << c.name;
        ASSERT_EQ(windows.messages.size(), 1u) << c.name;
        EXPECT_EQ(windows.messages[0],
                  "The equation could not be saved to \u201C" + path + "\u201D: " + c.reason + ".")
            << c.name;
    }
    // A folder path through a regular file fails for root too.
    windows.messages.clear();
    // The parent of this path is a regular file, so the save fails before any write and is told as
    // a create failure.
    std::string through = folder.File("old.quist/inner.quist");
    EXPECT_FALSE(editor->SaveToFile(through.c_str(), false));
    EXPECT_EQ(ReadFile(path), "old bytes of the old file\n");
    EXPECT_EQ(test::ListFolder(folder.Path()), std::vector<std::string>{"old.quist"});
    EXPECT_TRUE(editor->modified);
    ASSERT_EQ(windows.messages.size(), 1u);
    EXPECT_EQ(windows.messages[0], "The equation could not be saved to \u201C" + through +
                                       "\u201D: the file could not be created.");
}

// A full FAT stick (fusefat) refuses the write with EPERM, as if access were denied: the save says the
// disk may be full.
TEST_F(DocumentFilesTest, ASaveToAFullFatDiskSaysTheDiskMayBeFull)
{
    REQUIRE_FUSE();
    // A FAT image of 1 MiB mounted at "stick" in the test folder, so it fills quickly.
    test::FatDisk disk(false, folder.File("stick.img"), folder.File("stick"), 1 << 20);
    ASSERT_TRUE(disk.IsMounted()) << "fusefat did not mount the image";
    // Fills the mounted disk so the save's write has no room.
    ASSERT_TRUE(test::FillDisk(folder.File("stick/filler")));
    const std::string path = folder.File("stick/full.quist");
    ASSERT_TRUE(test::TypeTestText(editor, "abc"));
    editor->modified = true;
    windows.messages.clear();
    EXPECT_FALSE(editor->SaveToFile(path.c_str(), false));
    EXPECT_TRUE(editor->modified);
    // The failed save leaves no file of its own on the disk.
    EXPECT_EQ(test::ListFolder(folder.File("stick")), std::vector<std::string>{"filler"});
    ASSERT_EQ(windows.messages.size(), 1u);
    EXPECT_EQ(windows.messages[0], "The equation could not be saved to \u201C" + path + "\u201D: the disk may be full.");
}

// A text ending and a name that is only ".quist" are both kind none, so each save is refused with
// one message and no file is made.
TEST_F(DocumentFilesTest, SavingOtherKindsTouchesNoFile)
{
    editor->modified = true;
    for (const char *name : {"plain.txt", ".quist"})
    {
        windows.messages.clear();
        EXPECT_FALSE(editor->SaveToFile(folder.File(name).c_str(), false)) << name;
        EXPECT_EQ(windows.messages.size(), 1u) << name;
    }
    EXPECT_TRUE(test::ListFolder(folder.Path()).empty());
    EXPECT_TRUE(editor->modified);
}

TEST_F(DocumentFilesTest, SavingKeepsPermissionsLinksAndTheUmask)
{
    std::string path = folder.File("shared.quist");
    ASSERT_TRUE(WriteFile(path, "old"));
    // A mode differing from what a new file would get, so keeping it proves the save preserved it.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(editor->SaveToFile(path.c_str(), false));
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(path), FileText(editor));

    // A symbolic link stays a link; the file it leads to gets the text.
    std::string link = folder.File("link.quist");
    // A relative target, resolved inside the test folder.
    ASSERT_EQ(symlink("shared.quist", link.c_str()), 0);
    ASSERT_TRUE(WriteFile(path, "old"));
    ASSERT_TRUE(editor->SaveToFile(link.c_str(), false));
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(ReadFile(path), FileText(editor));

    // A new file gets the permissions the umask leaves, as other programs' new files do.
    mode_t old = umask(027);
    std::string created = folder.File("new.quist");
    bool saved = !editor->SaveToFile(created.c_str(), false).Failed();
    // The umask is restored before the assertion, since a failing ASSERT returns at once and would
    // leave the process umask changed for later tests.
    umask(old);
    ASSERT_TRUE(saved);
    ASSERT_EQ(stat(created.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(DocumentFilesTest, SaveAsChoosesThePathAndSaveACopyLeavesTheDocumentAlone)
{
    test::ScriptedFileDialogs dialogs;
    editor->modified = true;
    // Untitled: Save goes through Save As; a name without an extension gets the chosen type's.
    dialogs.answers.push_back({FileDialogResult::kChosen, folder.File("first")});
    dialogs.answers.push_back({FileDialogResult::kChosen, "Orlendo Quist Equation"});
    ASSERT_EQ(editor->Save(), SaveResult::kSaved);
    // The second request is the type choice, offered with the same list as the file dialog and the
    // first type selected.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_FALSE(dialogs.requests[0].typeChoice);
    EXPECT_TRUE(dialogs.requests[1].typeChoice);
    EXPECT_EQ(dialogs.requests[1].types, dialogs.requests[0].types);
    EXPECT_EQ(dialogs.requests[1].selectedType, 0);
    const test::ScriptedFileDialogs::Request &request = dialogs.requests[0];
    EXPECT_EQ(request.title, "Save Equation");
    EXPECT_TRUE(request.save);
    // No current path is offered while the document is untitled.
    EXPECT_EQ(request.currentPath, "");
    EXPECT_EQ(request.types, (std::vector<std::string>{"Orlendo Quist Equation|*.quist",
                                                        "Scalable Vector Graphics|*.svg",
                                                        "Portable Document Format|*.pdf", "Enhanced Metafile|*.emf"}));
    EXPECT_EQ(request.selectedType, 0);
    std::string first = folder.File("first.quist");
    EXPECT_STREQ(editor->documentPath, first.c_str());
    EXPECT_EQ(Title(), "first.quist - Orlendo Quist");
    EXPECT_FALSE(editor->modified);
    EXPECT_EQ(ReadFile(first), FileText(editor));

    // Titled: Save writes the path without a dialog.
    ASSERT_TRUE(test::TypeTestText(editor, "y"));
    editor->modified = true;
    ASSERT_EQ(editor->Save(), SaveResult::kSaved);
    // The count is unchanged: a titled Save shows no dialog.
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(ReadFile(first), FileText(editor));
    EXPECT_FALSE(editor->modified);

    // Save a Copy: the file is written, the path, title and flag stay.
    editor->modified = true;
    // "copy.Quist" has a known ending in another letter case, so only one answer is needed and no
    // type question follows.
    dialogs.answers.push_back({FileDialogResult::kChosen, folder.File("copy.Quist")});
    ASSERT_EQ(editor->SaveAs(true), SaveResult::kSaved);
    EXPECT_EQ(dialogs.requests.back().title, "Save Equation Copy");
    EXPECT_EQ(dialogs.requests.back().currentPath, first);
    EXPECT_EQ(ReadFile(folder.File("copy.Quist")), FileText(editor));
    EXPECT_STREQ(editor->documentPath, first.c_str());
    EXPECT_EQ(Title(), "first.quist - Orlendo Quist");
    EXPECT_TRUE(editor->modified);

    // Cancel and a failed dialog change nothing, nor does a cancelled type choice, nor an unknown one
    // (told, and asked again: the cancel of that question).
    dialogs.answers.push_back({FileDialogResult::kCancelled, ""});
    dialogs.answers.push_back({FileDialogResult::kFailed, ""});
    dialogs.answers.push_back({FileDialogResult::kChosen, folder.File("second")});
    dialogs.answers.push_back({FileDialogResult::kCancelled, ""});
    dialogs.answers.push_back({FileDialogResult::kChosen, folder.File("third")});
    dialogs.answers.push_back({FileDialogResult::kChosen, "Plain Text"});
    // Only the dialog that could not be shown is a failure (it told the user itself).
    const SaveResult results[] = {SaveResult::kCancelled, SaveResult::kFailed, SaveResult::kCancelled,
                                  SaveResult::kCancelled};
    // Each call must end with the result in step in the table above.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(editor->SaveAs(false), results[i]) << i;
    // Every scripted answer was used, so each call asked exactly what was expected.
    EXPECT_TRUE(dialogs.answers.empty());
    EXPECT_STREQ(editor->documentPath, first.c_str());
    EXPECT_TRUE(editor->modified);
    // The one message is the one naming the unknown type.
    ASSERT_EQ(windows.messages.size(), 1u);
    EXPECT_NE(windows.messages[0].find("\u201CPlain Text\u201D"), std::string::npos) << windows.messages[0];
}

TEST_F(DocumentFilesTest, SaveAsSavesTheTypeTheUserChose)
{
    test::ScriptedFileDialogs dialogs;
    std::string path = folder.File("picture.svg");
    ASSERT_TRUE(WriteFile(path, std::string("<svg><!--") + kPayload + "--></svg>"));
    ASSERT_TRUE(editor->OpenEquationFile(path.c_str()));
    // The current type is selected in both dialogs; the type chosen for a bare name is the one saved.
    dialogs.answers.push_back({FileDialogResult::kChosen, folder.File("other")});
    dialogs.answers.push_back({FileDialogResult::kChosen, "Portable Document Format"});
    EXPECT_EQ(editor->SaveAs(false), SaveResult::kSaved);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    // The opened SVG's type is the second entry of the list, index 1, in both dialogs.
    EXPECT_EQ(dialogs.requests[0].selectedType, 1);
    EXPECT_EQ(dialogs.requests[0].currentPath, path);
    EXPECT_TRUE(dialogs.requests[1].typeChoice);
    EXPECT_EQ(dialogs.requests[1].selectedType, 1);
    EXPECT_TRUE(windows.messages.empty());
    EXPECT_EQ(std::string(editor->documentPath), folder.File("other.pdf"));
    // rfind from position 0 only matches at the start, so this checks the file begins with "%PDF".
    EXPECT_EQ(ReadFile(folder.File("other.pdf")).rfind("%PDF", 0), 0u);
    // A name with a known extension needs no type choice: its extension decides.
    dialogs.answers.push_back({FileDialogResult::kChosen, folder.File("third.emf")});
    EXPECT_EQ(editor->SaveAs(true), SaveResult::kSaved);
    // One more request only: the file dialog, with no type question.
    EXPECT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(test::ListFolder(folder.Path()),
              (std::vector<std::string>{"other.pdf", "picture.svg", "third.emf"}));
}

// Embedded, Save writes no file: without an object it fails; with one it notifies the container and
// asks its site, and answers what the site answered. Only the container's save clears the flag.
TEST_F(DocumentFilesTest, EmbeddedSaveWritesNoFile)
{
    test::ScriptedFileDialogs dialogs;
    editor->embedded = true;
    editor->modified = true;
    // Embedded without an object there is nothing to save to, so the save fails.
    EXPECT_EQ(editor->Save(), SaveResult::kFailed);
    test::RecordingEmbeddedObject object(editor);
    editor->embeddedObject = &object;
    EXPECT_EQ(editor->Save(), SaveResult::kSaved);
    // The site now refuses, and the refusal is passed on as the result.
    object.saveAnswer = false;
    EXPECT_EQ(editor->Save(), SaveResult::kFailed);
    // Each of the two saves with an object first reports a change, then asks for the save.
    EXPECT_EQ(object.calls, "change save change save ");
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_TRUE(editor->modified);
    EXPECT_EQ(test::ListFolder(folder.Path()), std::vector<std::string>{});
    // Cleared before the local object is destroyed so the editor keeps no pointer to it after the
    // test.
    editor->embeddedObject = nullptr;
    editor->embedded = false;
}

TEST_F(DocumentFilesTest, LongPathsAreKeptWholeAndTitlesAreCut)
{
    // No length limit on the path; the title holds at most 255 UTF-16 units.
    std::string name = std::string(240, 'n') + ".quist";
    std::string path = folder.Path() + "/" + std::string(200, 'd');
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    path += "/" + name;
    editor->SetDocumentPath(path.c_str());
    EXPECT_STREQ(editor->documentPath, path.c_str());
    // The file name starts where the path minus the name's length ends.
    EXPECT_EQ(editor->fileNameStart, int32_t(path.size() - name.size()));
    // The title would be 246 + 16 = 262 characters, all ASCII so one UTF-16 unit each, cut to the
    // first 255.
    EXPECT_EQ(Title(), (name + " - Orlendo Quist").substr(0, 255));
    ASSERT_TRUE(editor->SaveToFile(path.c_str(), false));
    EXPECT_EQ(ReadFile(path), FileText(editor));
}

}  // namespace
}  // namespace oq
