#pragma once

// The outside checks of a PDF export: qpdf's structure check, the page count that qpdf finds in a
// copy with a damaged startxref (it must rebuild the table from the objects), pdftoppm's messages
// (the only reader that reports numbers it cannot parse) and the media box that pdfinfo reports.

#include "editor/fonts/FolderFiles.h"
#include "support/ChildProcess.h"

#include <string>

#include <unistd.h>

namespace oq::test {

inline constexpr const char *kQpdf = "/usr/bin/qpdf";
inline constexpr const char *kPdftoppm = "/usr/bin/pdftoppm";
inline constexpr const char *kPdfinfo = "/usr/bin/pdfinfo";

// Empty when the three programs are there, else what to install.
inline std::string FindPdfTools()
{
    if (access(kQpdf, X_OK) != 0) return "qpdf is missing (qpdf): run `make deps`";
    if (access(kPdftoppm, X_OK) != 0 || access(kPdfinfo, X_OK) != 0)
        return "pdftoppm or pdfinfo is missing (poppler-utils): run `make deps`";
    return "";
}

inline ProgramOutcome RunWithErrors(const char *program, const std::string &folder, const std::vector<std::string> &arguments)
{
    ChildLimits limits;
    limits.withErrors = true;
    return RunProgram(program, folder, arguments, limits);
}

// Empty when the file (a full path) passes qpdf --check, a copy whose startxref points nowhere still
// shows one page, and pdftoppm renders it (at 72 pixels per inch, or to fit a square of scaleTo
// pixels) without a word on standard error; else what failed.
inline std::string CheckPdfFile(const std::string &folder, const std::string &file, int scaleTo = 0)
{
    std::string missing = FindPdfTools();
    if (!missing.empty()) return missing;
    ProgramOutcome check = RunWithErrors(kQpdf, folder, {"--check", file});
    if (check.exitCode != 0) return "qpdf --check (" + std::to_string(check.exitCode) + "): " + check.output;

    std::string text = ReadFile(file);
    size_t at = text.rfind("startxref\n");
    if (at == std::string::npos) return "no startxref";
    std::string damaged = text.substr(0, at) + "startxref\n7\n%%EOF";
    std::string damagedFile = file + ".damaged.pdf";
    if (!WriteFile(damagedFile, damaged)) return "cannot write the damaged copy";
    // It exits 3 (succeeded with warnings) on the damaged copy: the count it prints decides.
    ProgramOutcome pages = RunProgram(kQpdf, folder, {"--show-npages", damagedFile});
    if (pages.output != "1\n") return "rebuilt table shows pages: " + pages.output;

    std::vector<std::string> size = {"-r", "72"};
    if (scaleTo > 0) size = {"-scale-to", std::to_string(scaleTo)};
    size.insert(size.end(), {"-png", file, folder + "/page"});
    ProgramOutcome render = RunWithErrors(kPdftoppm, folder, size);
    if (render.exitCode != 0 || !render.output.empty())
        return "pdftoppm (" + std::to_string(render.exitCode) + "): " + render.output;
    return "";
}

// The "MediaBox:" line of pdfinfo -box, without its label and spaces, or what failed.
inline std::string ReadPdfMediaBox(const std::string &folder, const std::string &file)
{
    ProgramOutcome info = RunWithErrors(kPdfinfo, folder, {"-box", file});
    size_t at = info.output.find("MediaBox:");
    if (info.exitCode != 0 || at == std::string::npos) return "pdfinfo failed: " + info.output;
    size_t end = info.output.find('\n', at);
    std::string line = info.output.substr(at + 9, end - at - 9);
    std::string squeezed;
    for (char c : line)
    {
        if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    }
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    return squeezed;
}

}  // namespace oq::test
