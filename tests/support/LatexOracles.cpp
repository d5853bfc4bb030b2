/*
 * Checks formulas against outside tools: each function builds a LaTeX document or a JSON input in
 * a TempDirectory, runs pdflatex (with pdftotext or pdftoppm after it) or a node script with
 * MathJax, and parses the log, text or images they leave. Programs are found on PATH at every
 * call, and a missing one ends the call with a message that names its package. Failures come back
 * as a string (empty for success), through an error out-parameter, or as map entries keyed by
 * formula index, where the key formulas.size() stands for the run as a whole. Error lines in a TeX
 * log are mapped back to formulas through the line count of the document's head.
 */
#include "support/LatexOracles.h"

#include "support/BuildFolders.h"
#include "support/ChildProcess.h"
#include "support/TempDirectory.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <unistd.h>

#ifndef OQ_MATHJAX_DIR
#error "OQ_MATHJAX_DIR names the folder where make deps installs MathJax"
#endif

namespace oq::test {
namespace {

// Programs are started through env so that the TEXMF variables are set for the child alone.
constexpr const char *kEnvPath = "/usr/bin/env";

// The node script that runs MathJax, in the checkout.
std::string MathJaxScript() { return SourcePath("tests/support/mathjax_to_mathml.js"); }

// The first executable of that name on PATH, or "".
std::string FindProgram(const char *name)
{
    const char *path = std::getenv("PATH");
    // With no PATH set, the usual system folders are searched.
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The test is <= so that the entry after the last ':' is still looked at; empty entries, as in
    // "a::b", are skipped.
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (!folder.empty())
        {
            std::string candidate = folder + "/" + name;
            // The first folder holding an executable of that name wins, in PATH order.
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return "";
}

bool WriteWholeFile(const std::string &path, const std::string &text)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The file is closed even after a short write, and a failing fclose (data not flushed) also
    // counts as failure.
    return (std::fclose(file) == 0) && written;
}

bool ReadWholeFile(const std::string &path, std::string *text)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    text->clear();
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text->append(buffer, n);
    // fread returning 0 means either end of file or an error; ferror tells which.
    bool failed = std::ferror(file) != 0;
    return (std::fclose(file) == 0) && !failed;
}

// The error lines of a TeX log: from each line that starts with '!' up to the line that shows
// where it happened ("l.<number> ..."), and that line's number (0 when none).
std::string TexErrors(const std::string &log, int *errorLine)
{
    std::istringstream lines(log);
    std::string line;
    std::string errors;
    bool inError = false;
    *errorLine = 0;
    while (std::getline(lines, line))
    {
        // A '!' line opens an error; the context lines after it are kept up to the "l." line.
        if (!line.empty() && line[0] == '!') inError = true;
        if (!inError) continue;
        errors += line + "\n";
        if (line.compare(0, 2, "l.") == 0)
        {
            // Only the first error's line number is kept; atoi stops at the first non-digit, so
            // "l.12 \foo" gives 12.
            if (*errorLine == 0) *errorLine = std::atoi(line.c_str() + 2);
            inError = false;
        }
    }
    return errors;
}

std::string JsonString(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text)
    {
        // Quote and backslash are escaped with a backslash; bytes from 0x80 up pass unchanged, so
        // UTF-8 text stays whole.
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += char(c);
        }
        else if (c < 0x20)
        {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04X", c);
            out += escape;
        }
        else
            out += char(c);
    }
    return out + "\"";
}

// The lines of the document before its first formula, and their count.
std::string DocumentHead(const LatexOracleOptions &options, int *lineCount)
{
    // The preamble follows the fixed packages, so its definitions can use them.
    std::string head = "\\documentclass{article}\n\\usepackage{amsmath}\n\\usepackage{amssymb}\n" + options.preamble;
    // \begin{document} must start a line of its own, or the line count would be one short.
    if (!head.empty() && head.back() != '\n') head += '\n';
    head += "\\begin{document}\n";
    *lineCount = 0;
    for (char c : head)
        if (c == '\n') ++*lineCount;
    return head;
}

// Runs pdflatex over the file of the folder; TeX's caches and configuration go to the folder.
ProgramOutcome RunPdflatexIn(const TempDirectory &folder, const std::string &pdflatex, const char *file,
                             bool haltOnError = true)
{
    ChildLimits limits;
    limits.withErrors = true;
    // env reads the NAME=value arguments before the program name as variables for pdflatex alone.
    std::vector<std::string> arguments = {"TEXMFVAR=" + folder.File("texmf-var"),
                                          "TEXMFCONFIG=" + folder.File("texmf-config"), pdflatex};
    // With -halt-on-error pdflatex stops at the first error; CompileEachWithPdflatex passes false
    // so that one run reports the errors of many formulas.
    if (haltOnError) arguments.push_back("-halt-on-error");
    // nonstopmode keeps pdflatex from waiting for input at an error; -no-shell-escape keeps the
    // document from running shell commands.
    for (const char *argument : {"-interaction=nonstopmode", "-no-shell-escape", file}) arguments.push_back(argument);
    return RunProgram(kEnvPath, folder.Path(), arguments, limits);
}

// Each error of a TeX log (its '!' line to its "l.<number>" line) by that line number; errors
// without a line number under 0.
std::map<int, std::string> TexErrorsByLine(const std::string &log)
{
    std::map<int, std::string> errors;
    std::istringstream lines(log);
    std::string line;
    std::string error;
    bool inError = false;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line[0] == '!')
        {
            // A new '!' before the open error reached its "l." line: that open error has no line
            // number and goes under 0.
            if (inError) errors[0] += error;
            inError = true;
            error.clear();
        }
        if (!inError) continue;
        error += line + "\n";
        if (line.compare(0, 2, "l.") == 0)
        {
            // += joins several errors reported on the same line.
            errors[std::atoi(line.c_str() + 2)] += error;
            inError = false;
        }
    }
    // An error still open when the log ends has no line number either.
    if (inError) errors[0] += error;
    return errors;
}

std::string RunPdflatex(const std::vector<std::string> &formulas, const LatexOracleOptions &options)
{
    std::string pdflatex = FindProgram("pdflatex");
    if (pdflatex.empty()) return "pdflatex is missing (texlive-latex-base): run `make deps`";
    for (const std::string &formula : formulas)
        if (formula.find('\n') != std::string::npos) return "a formula holds a line feed: " + formula;

    TempDirectory folder;
    int headLines = 0;
    std::string document = DocumentHead(options, &headLines);
    for (const std::string &formula : formulas)
        document += (options.display ? "\\[" + formula + "\\]" : "$" + formula + "$") + "\n\n";
    document += "\\end{document}\n";
    if (!WriteWholeFile(folder.File("formula.tex"), document)) return "formula.tex could not be written";

    ProgramOutcome outcome = RunPdflatexIn(folder, pdflatex, "formula.tex");
    if (outcome.exitCode == 0) return "";

    std::string log;
    int errorLine = 0;
    std::string errors = ReadWholeFile(folder.File("formula.log"), &log) ? TexErrors(log, &errorLine) : "";
    // When the log is missing or holds no '!' line, pdflatex's own output is reported instead.
    if (errors.empty()) errors = outcome.output;
    std::string where;
    // Formula i stands on line headLines + 1 + 2 i.
    int index = (errorLine - headLines - 1) / 2;
    if (formulas.size() > 1 && errorLine > headLines && index >= 0 && size_t(index) < formulas.size())
        where = "formula " + std::to_string(index) + " (" + formulas[size_t(index)] + "): ";
    return "pdflatex failed (exit code " + std::to_string(outcome.exitCode) + "): " + where + errors;
}

}  // namespace

std::string CompileLatexDocument(const std::string &document, std::string *log)
{
    // The log is cleared first, so a call that fails before the run leaves it empty.
    log->clear();
    std::string pdflatex = FindProgram("pdflatex");
    if (pdflatex.empty()) return "pdflatex is missing (texlive-latex-base): run `make deps`";
    TempDirectory folder;
    if (!WriteWholeFile(folder.File("document.tex"), document)) return "document.tex could not be written";
    ProgramOutcome outcome = RunPdflatexIn(folder, pdflatex, "document.tex");
    // The log is read on success too, since MeasureEachWithPdflatex and ListEachGlyphsWithPdflatex
    // parse it.
    bool logRead = ReadWholeFile(folder.File("document.log"), log);
    // A successful run that left no log still fails, as the callers need the log.
    if (outcome.exitCode == 0) return logRead ? "" : "pdflatex wrote no log";
    int errorLine = 0;
    std::string errors = logRead ? TexErrors(*log, &errorLine) : "";
    if (errors.empty()) errors = outcome.output;
    return "pdflatex failed (exit code " + std::to_string(outcome.exitCode) + "): " + errors;
}

std::string CompileWithPdflatex(const std::string &formula, const LatexOracleOptions &options)
{
    return RunPdflatex({formula}, options);
}

std::string CompileWithPdflatex(const std::vector<std::string> &formulas, const LatexOracleOptions &options)
{
    return RunPdflatex(formulas, options);
}

std::map<size_t, std::string> CompileEachWithPdflatex(const std::vector<std::string> &formulas,
                                                      const LatexOracleOptions &options)
{
    std::map<size_t, std::string> failures;
    std::string pdflatex = FindProgram("pdflatex");
    if (pdflatex.empty())
    {
        // Missing programs or a failed write are filed under formulas.size(), one past any formula
        // index, and end the whole call.
        failures[formulas.size()] = "pdflatex is missing (texlive-latex-base): run `make deps`";
        return failures;
    }
    // pdflatex gives up after 100 errors: fewer formulas than that go into one file.
    constexpr size_t kChunk = 90;
    for (size_t first = 0; first < formulas.size(); first += kChunk)
    {
        // 200 formulas give runs over 0–89, 90–179 and 180–199.
        size_t end = std::min(formulas.size(), first + kChunk);
        TempDirectory folder;
        int headLines = 0;
        std::string document = DocumentHead(options, &headLines);
        for (size_t i = first; i < end; ++i)
        {
            std::string formula = formulas[i];
            // Line feeds become spaces, so each formula takes exactly one line and its errors map
            // back to it.
            std::replace(formula.begin(), formula.end(), '\n', ' ');
            document += "\\begin{equation*}" + formula + "\\end{equation*}\n";
        }
        document += "\\end{document}\n";
        if (!WriteWholeFile(folder.File("batch.tex"), document))
        {
            failures[formulas.size()] = "batch.tex could not be written";
            return failures;
        }
        // halt-on-error is off, so every failing formula in the chunk is reported by one run.
        ProgramOutcome outcome = RunPdflatexIn(folder, pdflatex, "batch.tex", false);
        std::string log;
        if (!ReadWholeFile(folder.File("batch.log"), &log))
        {
            failures[formulas.size()] = "pdflatex wrote no log: " + outcome.output;
            return failures;
        }
        for (const auto &[line, error] : TexErrorsByLine(log))
        {
            // Formula i stands on line headLines + 1 + (i - first); other lines count for the run.
            int index = line - headLines - 1;
            // Errors with no line number, in the head or on the \end{document} line are filed
            // under the run's key.
            if (line > headLines && index >= 0 && size_t(index) < end - first)
                failures[first + size_t(index)] += error;
            else
                failures[formulas.size()] += error;
        }
        // A non-zero exit is reported only when no failure has been recorded so far, from this
        // chunk or an earlier one.
        if (outcome.exitCode != 0 && failures.empty())
            failures[formulas.size()] = "pdflatex failed (exit code " + std::to_string(outcome.exitCode) + "): " +
                                        outcome.output;
    }
    return failures;
}

std::vector<LatexFormulaBox> MeasureEachWithPdflatex(const std::vector<std::string> &formulas,
                                                     const LatexOracleOptions &options, std::string *error)
{
    // Each formula is set in display style into box 0, and \typeout writes "OQBOX i width height
    // depth" to the log, each size as TeX prints it in points.
    std::string document = "\\documentclass{article}\n\\usepackage{amsmath}\n\\usepackage{amssymb}\n" +
                           options.preamble + "\n\\begin{document}\n";
    for (size_t i = 0; i < formulas.size(); ++i)
        document += "\\setbox0\\hbox{$\\displaystyle " + formulas[i] + "$}\\typeout{OQBOX " + std::to_string(i) +
                    " \\the\\wd0 \\the\\ht0 \\the\\dp0}\n";
    document += "\\end{document}\n";
    std::string log;
    *error = CompileLatexDocument(document, &log);
    std::vector<LatexFormulaBox> boxes;
    if (!error->empty()) return boxes;
    // Each search starts one past the last mark, so every mark in the log is visited once.
    for (size_t at = log.find("OQBOX "); at != std::string::npos; at = log.find("OQBOX ", at + 1))
    {
        unsigned index = 0;
        LatexFormulaBox box;
        // sscanf reads the numbers up to each "pt"; a mark that does not parse gives fewer than 4
        // fields.
        const int read = std::sscanf(log.c_str() + at, "OQBOX %u %lfpt %lfpt %lfpt", &index, &box.width, &box.height,
                                     &box.depth);
        // A box is kept only when its index is the next one: once mark 2 is missing, mark 3 no
        // longer matches and nothing after it is taken.
        if (read == 4 && index == boxes.size()) boxes.push_back(box);
    }
    // The error is set, but the boxes read so far are still returned.
    if (boxes.size() != formulas.size()) *error = "the log holds " + std::to_string(boxes.size()) + " boxes";
    return boxes;
}

std::vector<std::vector<LatexGlyph>> ListEachGlyphsWithPdflatex(const std::vector<std::string> &formulas,
                                                                const LatexOracleOptions &options, std::string *error)
{
    // Each page's box is traced whole into the log; a mark before it names the formula.
    std::string document = "\\documentclass{article}\n\\usepackage{amsmath}\n\\usepackage{amssymb}\n" +
                           options.preamble +
                           "\n\\showboxdepth=10000 \\showboxbreadth=100000 \\tracingoutput=1 \\tracingonline=0\n"
                           "\\begin{document}\n";
    for (size_t i = 0; i < formulas.size(); ++i)
        document += "\\typeout{OQGLYPHS " + std::to_string(i) + "}\\shipout\\hbox{$\\displaystyle " + formulas[i] +
                    "$}\n";
    // A last mark after the last formula closes the last list: its index equals formulas.size(),
    // so inList turns false and the log lines after it are skipped.
    document += "\\typeout{OQGLYPHS " + std::to_string(formulas.size()) + "}\n\\end{document}\n";
    std::string log;
    *error = CompileLatexDocument(document, &log);
    std::vector<std::vector<LatexGlyph>> lists;
    if (!error->empty()) return lists;
    std::istringstream lines(log);
    std::string line;
    bool inList = false;
    while (std::getline(lines, line))
    {
        unsigned index = 0;
        if (std::sscanf(line.c_str(), "OQGLYPHS %u", &index) == 1)
        {
            // A mark opens a list only when it is the next in order and names a formula; any other
            // mark closes the open one.
            inList = index == lists.size() && index < formulas.size();
            if (inList) lists.emplace_back();
            continue;
        }
        // A glyph line: dots for its depth, the font's name (encoding/family/series/shape/size), the character.
        const size_t dots = line.find_first_not_of('.');
        // Glyph lines start with at least one dot followed by a backslash; lines with no leading
        // dot are not box contents.
        if (!inList || dots == 0 || dots == std::string::npos || line[dots] != '\\') continue;
        const size_t space = line.find(' ', dots);
        // The font name runs from after the backslash to the first space: "..\OT1/cmr/m/n/10 x"
        // gives "OT1/cmr/m/n/10".
        const std::string name = line.substr(dots + 1, space == std::string::npos ? std::string::npos : space - dots - 1);
        const size_t slash = name.rfind('/');
        // Exactly four slashes are required, so entries such as \glue or \kern, which have none,
        // are skipped.
        if (space == std::string::npos || slash == std::string::npos || std::count(name.begin(), name.end(), '/') != 4)
            continue;
        LatexGlyph glyph;
        // The font is everything before the last slash and the size the number after it:
        // "OT1/cmr/m/n" and 10.
        glyph.font = name.substr(0, slash);
        glyph.size = std::atof(name.c_str() + slash + 1);
        const size_t end = line.find(' ', space + 1);
        // The character is the word after the font name, up to the next space or the end of the
        // line.
        glyph.character = line.substr(space + 1, end == std::string::npos ? std::string::npos : end - space - 1);
        lists.back().push_back(glyph);
    }
    // The error is set, but the lists found are still returned.
    if (lists.size() != formulas.size()) *error = "the log lists " + std::to_string(lists.size()) + " boxes";
    return lists;
}

namespace {

// Writes the document into the folder and compiles it with pdflatex; false with what went wrong.
bool CompileDocumentIn(const TempDirectory &folder, const std::string &pdflatex, const std::string &document,
                       std::string *error)
{
    if (!WriteWholeFile(folder.File("document.tex"), document))
    {
        *error = "document.tex could not be written";
        return false;
    }
    ProgramOutcome outcome = RunPdflatexIn(folder, pdflatex, "document.tex");
    if (outcome.exitCode == 0) return true;
    std::string log;
    int errorLine = 0;
    *error = "pdflatex failed: " +
             (ReadWholeFile(folder.File("document.log"), &log) ? TexErrors(log, &errorLine) : outcome.output);
    return false;
}

// The value of the attribute name="..." in the element's text; 0 when it is missing.
double ReadXmlNumber(const std::string &element, const char *name)
{
    // The leading space keeps the attribute from matching the end of a longer name; strlen(name) +
    // 3 skips the space, the name, '=' and '"', so ' xMin="12.5"' reads 12.5.
    const size_t at = element.find(std::string(" ") + name + "=\"");
    return at == std::string::npos ? 0.0 : std::atof(element.c_str() + at + std::strlen(name) + 3);
}

}  // namespace

std::vector<std::vector<LatexPageWord>> LocateWordsWithPdflatex(const std::vector<std::string> &formulas,
                                                                const LatexOracleOptions &options,
                                                                std::string *error)
{
    std::vector<std::vector<LatexPageWord>> pages;
    error->clear();
    std::string pdflatex = FindProgram("pdflatex");
    std::string pdftotext = FindProgram("pdftotext");
    if (pdflatex.empty() || pdftotext.empty())
    {
        *error = "pdflatex or pdftotext is missing (texlive-latex-base, poppler-utils): run `make deps`";
        return pages;
    }
    std::string document = "\\documentclass{article}\n\\usepackage{amsmath}\n\\usepackage{amssymb}\n" +
                           options.preamble + "\n\\pagestyle{empty}\n\\begin{document}\n";
    // \newpage puts each formula on a page of its own, so page i belongs to formula i.
    for (const std::string &formula : formulas) document += "\\[" + formula + "\\]\n\\newpage\n";
    document += "\\end{document}\n";
    TempDirectory folder;
    if (!CompileDocumentIn(folder, pdflatex, document, error)) return pages;
    ChildLimits limits;
    limits.withErrors = true;
    // -bbox makes pdftotext write an HTML file with a box for each word.
    ProgramOutcome outcome = RunProgram(pdftotext.c_str(), folder.Path(), {"-bbox", "document.pdf", "words.html"}, limits);
    std::string words;
    if (outcome.exitCode != 0 || !ReadWholeFile(folder.File("words.html"), &words))
    {
        *error = "pdftotext failed: " + outcome.output;
        return pages;
    }
    for (size_t at = words.find('<'); at != std::string::npos; at = words.find('<', at + 1))
    {
        // Each "<page " starts a new list; words before the first page are skipped.
        if (words.compare(at, 6, "<page ") == 0) pages.emplace_back();
        if (words.compare(at, 6, "<word ") != 0 || pages.empty()) continue;
        const size_t close = words.find('>', at);
        const size_t end = words.find("</word>", at);
        // A word with no '>' or no "</word>" after its tag ends the parse.
        if (close == std::string::npos || end == std::string::npos || end < close) break;
        // The opening tag without its '>', searched by ReadXmlNumber.
        const std::string element = words.substr(at, close - at);
        LatexPageWord word;
        word.text = words.substr(close + 1, end - close - 1);
        word.xMin = ReadXmlNumber(element, "xMin");
        word.yMin = ReadXmlNumber(element, "yMin");
        word.xMax = ReadXmlNumber(element, "xMax");
        word.yMax = ReadXmlNumber(element, "yMax");
        pages.back().push_back(word);
    }
    // When the page count does not match, pages cannot be matched to formulas, so all of them are
    // dropped.
    if (pages.size() != formulas.size())
    {
        *error = "pdftotext found " + std::to_string(pages.size()) + " pages";
        pages.clear();
    }
    return pages;
}

namespace {

// The gray image of a binary PGM file (P5, maximum value 255); false for any other file.
bool ReadPgmImage(const std::string &data, LatexPageImage *image)
{
    std::istringstream header(data);
    std::string magic;
    int32_t maximum = 0;
    // The PGM header holds its magic, width, height and maximum value, separated by whitespace.
    header >> magic >> image->width >> image->height >> maximum;
    if (!header || magic != "P5" || maximum != 255 || image->width <= 0 || image->height <= 0) return false;
    // tellg stands just after the maximum value; one whitespace byte follows it before the pixels.
    const size_t start = size_t(header.tellg()) + 1;
    const size_t size = size_t(image->width) * size_t(image->height);
    // A 400×300 image needs 120000 bytes after the header.
    if (data.size() < start + size) return false;
    image->pixels.assign(data.begin() + std::ptrdiff_t(start), data.begin() + std::ptrdiff_t(start + size));
    return true;
}

}  // namespace

std::vector<LatexPageImage> RenderEachWithPdflatex(const std::vector<std::string> &formulas,
                                                   const LatexOracleOptions &options, int32_t resolution,
                                                   std::string *error)
{
    std::vector<LatexPageImage> images;
    error->clear();
    std::string pdflatex = FindProgram("pdflatex");
    std::string pdftoppm = FindProgram("pdftoppm");
    if (pdflatex.empty() || pdftoppm.empty())
    {
        *error = "pdflatex or pdftoppm is missing (texlive-latex-base, poppler-utils): run `make deps`";
        return images;
    }
    // A page 2in × 1.5in; \hoffset and \voffset of -1in cancel the inch TeX adds, so the formula
    // starts 0.3in from the left edge.
    std::string document = "\\documentclass{article}\n\\usepackage{amsmath}\n\\usepackage{amssymb}\n" + options.preamble +
                           "\n\\pdfpagewidth=2in \\pdfpageheight=1.5in \\hoffset=-1in \\voffset=-1in \\oddsidemargin=0.3in "
                           "\\topmargin=0pt \\headheight=0pt \\headsep=0pt \\parindent=0pt\n\\pagestyle{empty}\n\\begin{document}\n";
    for (const std::string &formula : formulas)
        document += "\\vspace*{0.3in}{\\Huge $\\displaystyle " + formula + "$}\n\\newpage\n";
    document += "\\end{document}\n";
    TempDirectory folder;
    if (!CompileDocumentIn(folder, pdflatex, document, error)) return images;
    ChildLimits limits;
    limits.withErrors = true;
    // -gray with -r writes one gray PGM file per page at that many dots per inch, named from the
    // "page" prefix.
    ProgramOutcome outcome = RunProgram(pdftoppm.c_str(), folder.Path(), {"-gray", "-r", std::to_string(resolution), "document.pdf", "page"},
                         limits);
    if (outcome.exitCode != 0)
    {
        *error = "pdftoppm failed: " + outcome.output;
        return images;
    }
    // pdftoppm numbers the pages with as many digits as the last page's number has.
    const std::string digits = std::to_string(formulas.size());
    for (size_t page = 1; page <= formulas.size(); ++page)
    {
        std::string number = std::to_string(page);
        // With 12 formulas the files are page-01.pgm up to page-12.pgm.
        number.insert(0, digits.size() - number.size(), '0');
        std::string data;
        // The image is added before it is read, so ReadPgmImage fills it; on failure every image
        // is dropped.
        images.emplace_back();
        if (!ReadWholeFile(folder.File(("page-" + number + ".pgm").c_str()), &data) || !ReadPgmImage(data, &images.back()))
        {
            *error = "page " + number + " was not rendered";
            images.clear();
            return images;
        }
    }
    return images;
}

std::string MakeLatexStubs(const std::vector<std::string> &names)
{
    std::string stubs = "\\providecommand{\\unicode}[1]{.}\n";
    for (std::string name : names)
    {
        // The leading backslash is optional in the names given.
        if (!name.empty() && name[0] == '\\') name.erase(0, 1);
        int arguments = 0;
        size_t bracket = name.find('[');
        // "\foo[2]" gives the name foo and 2 arguments; bracket > 0 keeps a name made only of
        // "[2]" from being parsed this way.
        if (bracket != std::string::npos && bracket > 0 && name.back() == ']')
        {
            arguments = std::atoi(name.c_str() + bracket + 1);
            name.erase(bracket);
        }
        if (name.empty()) continue;
        if (arguments < 0) arguments = 0;
        // TeX macros take at most 9 parameters, so the count is clamped to 0–9.
        if (arguments > 9) arguments = 9;
        std::string body = "{";
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string temporaries.
        for (int i = 1; i <= arguments; ++i) body.append(1, '#').append(std::to_string(i));
        body.append(1, '}');
        stubs.append("\\providecommand{\\").append(name).append(1, '}');
        if (arguments > 0) stubs.append(1, '[').append(std::to_string(arguments)).append(1, ']');
        // The line made for foo[2] is \providecommand{\foo}[2]{{#1#2}}.
        stubs.append(1, '{').append(body).append("}\n");
    }
    return stubs;
}

namespace {

// A MathJax macro's JSON member: "name[n]" takes n arguments.
std::string JsonMacro(std::string name, const std::string &definition)
{
    const size_t bracket = name.find('[');
    // A name with no "[n]" suffix gives "name": "definition".
    if (bracket == std::string::npos || bracket == 0 || name.back() != ']')
        return JsonString(name) + ": " + JsonString(definition);
    const int arguments = std::clamp(std::atoi(name.c_str() + bracket + 1), 0, 9);
    name.erase(bracket);
    // "foo[2]" with "#1+#2" gives "foo": ["#1+#2", 2].
    return JsonString(name) + ": [" + JsonString(definition) + ", " + std::to_string(arguments) + "]";
}

}  // namespace

std::string ConvertWithMathJax(const std::string &formula, const LatexOracleOptions &options, std::string *mathml)
{
    mathml->clear();
    std::string node = FindProgram("node");
    if (node.empty()) return "node is missing (nodejs): run `make deps`";
    std::string mathjaxDir = OQ_MATHJAX_DIR;
    // MathJax is looked for under the folder fixed at build time by OQ_MATHJAX_DIR.
    if (access((mathjaxDir + "/node_modules/mathjax-full/js/mathjax.js").c_str(), R_OK) != 0)
        return "MathJax is missing from " + mathjaxDir + ": run `make deps`";

    TempDirectory folder;
    // The input names the formula, the display flag and the macros as one JSON object.
    std::string input = "{\"formula\": " + JsonString(formula) + ", \"display\": " +
                        (options.display ? "true" : "false") + ", \"macros\": {";
    bool first = true;
    for (const auto &[name, definition] : options.mathJaxMacros)
    {
        input += (first ? "" : ", ") + JsonMacro(name, definition);
        first = false;
    }
    input += "}}\n";
    if (!WriteWholeFile(folder.File("input.json"), input)) return "input.json could not be written";

    ChildLimits limits;
    limits.withErrors = true;
    // The script gets MathJax's folder, the input file and the path it writes its MathML to.
    ProgramOutcome outcome = RunProgram(node.c_str(), folder.Path(),
                                        {MathJaxScript(), mathjaxDir, folder.File("input.json"), folder.File("output.mml")},
                                        limits);
    if (outcome.exitCode != 0)
        return "MathJax failed (exit code " + std::to_string(outcome.exitCode) + "): " + outcome.output;
    if (!ReadWholeFile(folder.File("output.mml"), mathml)) return "MathJax wrote no MathML";
    return "";
}

std::map<size_t, std::string> ConvertEachWithMathJax(const std::vector<std::string> &formulas,
                                                     const LatexOracleOptions &options)
{
    std::map<size_t, std::string> failures;
    std::string node = FindProgram("node");
    std::string mathjaxDir = OQ_MATHJAX_DIR;
    if (node.empty() || access((mathjaxDir + "/node_modules/mathjax-full/js/mathjax.js").c_str(), R_OK) != 0)
    {
        failures[formulas.size()] = "node or MathJax is missing: run `make deps`";
        return failures;
    }
    TempDirectory folder;
    std::string input = "{\"formulas\": [";
    for (size_t i = 0; i < formulas.size(); ++i) input += (i == 0 ? "" : ", ") + JsonString(formulas[i]);
    // std::string makes the chain a string concatenation; two string literals alone cannot be
    // joined with +.
    input += std::string("], \"display\": ") + (options.display ? "true" : "false") + ", \"macros\": {";
    bool first = true;
    for (const auto &[name, definition] : options.mathJaxMacros)
    {
        input += (first ? "" : ", ") + JsonMacro(name, definition);
        first = false;
    }
    input += "}}\n";
    std::string output;
    if (!WriteWholeFile(folder.File("input.json"), input)) return {{formulas.size(), "input.json could not be written"}};
    ChildLimits limits;
    limits.withErrors = true;
    ProgramOutcome outcome = RunProgram(node.c_str(), folder.Path(),
                                        {MathJaxScript(), mathjaxDir, folder.File("input.json"), folder.File("output.txt")},
                                        limits);
    if (outcome.exitCode != 0 || !ReadWholeFile(folder.File("output.txt"), &output))
        return {{formulas.size(), "MathJax failed (exit code " + std::to_string(outcome.exitCode) + "): " + outcome.output}};
    std::istringstream lines(output);
    std::string line;
    size_t index = 0;
    // The script writes one line per formula, in order: "ok" or that formula's error text.
    for (; index < formulas.size() && std::getline(lines, line); ++index)
    {
        if (line != "ok") failures[index] = line;
    }
    // Fewer lines than formulas give a run-wide failure under formulas.size().
    if (index != formulas.size()) failures[formulas.size()] = "MathJax answered for fewer formulas";
    return failures;
}

std::vector<double> MeasureEachWithMathJax(const std::vector<std::string> &formulas, std::string *error)
{
    error->clear();
    const std::string node = FindProgram("node");
    const std::string mathjaxDir = OQ_MATHJAX_DIR;
    if (node.empty() || access((mathjaxDir + "/node_modules/mathjax-full/js/mathjax.js").c_str(), R_OK) != 0)
    {
        *error = "node or MathJax is missing: run `make deps`";
        return {};
    }
    TempDirectory folder;
    std::string input = "{\"formulas\": [";
    // Only the formulas go in; there is no display flag and no macros here.
    for (size_t i = 0; i < formulas.size(); ++i) input.append(i == 0 ? "" : ", ").append(JsonString(formulas[i]));
    input.append("]}\n");
    std::string output;
    if (!WriteWholeFile(folder.File("input.json"), input))
    {
        *error = "input.json could not be written";
        return {};
    }
    ChildLimits limits;
    limits.withErrors = true;
    const std::string script = SourcePath("tests/support/mathjax_widths.js");
    ProgramOutcome outcome = RunProgram(node.c_str(), folder.Path(),
                                        {script, mathjaxDir, folder.File("input.json"), folder.File("output.txt")}, limits);
    if (outcome.exitCode != 0 || !ReadWholeFile(folder.File("output.txt"), &output))
    {
        *error = "MathJax failed (exit code " + std::to_string(outcome.exitCode) + "): " + outcome.output;
        return {};
    }
    std::istringstream lines(output);
    std::string line;
    std::vector<double> widths;
    while (widths.size() < formulas.size() && std::getline(lines, line))
    {
        // A line starting with "error" ends the call, naming the formula it answers for.
        if (line.rfind("error", 0) == 0)
        {
            *error = formulas[widths.size()] + ": " + line;
            return {};
        }
        // strtod turns "12.5" into 12.5; a line that holds no number gives 0.
        widths.push_back(std::strtod(line.c_str(), nullptr));
    }
    // Fewer lines than formulas give no widths at all.
    if (widths.size() != formulas.size())
    {
        *error = "MathJax answered for fewer formulas";
        return {};
    }
    return widths;
}

}  // namespace oq::test
