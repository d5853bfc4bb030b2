#include "editor/platform/MessageText.h"

namespace oq {

namespace {

bool IsContinuation(char byte) { return (uint8_t(byte) & 0xC0) == 0x80; }

// Whether the byte at the index starts a character: it is no UTF-8 continuation byte, or three
// continuation bytes come before it (a run of them in text that is not UTF-8 counts by fours).
bool StartsCharacter(const std::string &line, size_t index)
{
    if (!IsContinuation(line[index])) return true;
    size_t before = 0;
    while (before < 3 && index > before && IsContinuation(line[index - before - 1])) ++before;
    return before == 3;
}

// Appends one line of the text (without its line break), broken to the columns.
void AppendWrappedLine(const std::string &line, int32_t columns, std::string *out)
{
    size_t start = 0;
    while (start < line.size())
    {
        // The end of the longest piece of at most `columns` characters, and the last break places in it.
        size_t end = start;
        int32_t count = 0;
        size_t space = std::string::npos;
        size_t slash = std::string::npos;
        while (end < line.size())
        {
            if (StartsCharacter(line, end))
            {
                if (count == columns) break;
                ++count;
            }
            if (line[end] == ' ' && end > start) space = end;
            if (line[end] == '/') slash = end + 1;
            ++end;
        }
        if (end == line.size())
        {
            out->append(line, start, std::string::npos);
            return;
        }
        // A space just past the limit breaks there too.
        if (line[end] == ' ') space = end;
        if (space != std::string::npos)
        {
            out->append(line, start, space - start);
            out->push_back('\n');
            start = space + 1;
        }
        else
        {
            size_t cut = slash != std::string::npos && slash > start && slash < end ? slash : end;
            out->append(line, start, cut - start);
            out->push_back('\n');
            start = cut;
        }
    }
}

}  // namespace

std::string WrapMessageText(const char *text, int32_t columns)
{
    std::string out;
    if (text == nullptr) return out;
    if (columns < 1) columns = 1;
    std::string line;
    for (const char *c = text;; ++c)
    {
        if (*c == '\n' || *c == '\0')
        {
            AppendWrappedLine(line, columns, &out);
            line.clear();
            if (*c == '\0') break;
            out.push_back('\n');
        }
        else
        {
            line.push_back(*c);
        }
    }
    return out;
}

}  // namespace oq
