/*
 * Collects the font folders named by fontconfig's configuration. ParseFontconfigText does a small,
 * forgiving scan of the XML text for dir and include elements. FolderCollector reads the starting
 * file and resolves each element's path against that file's folder, HOME or the XDG variables. It
 * records dir paths, and follows include paths into single files or into folders of ".conf" files,
 * bounded by depth, file count and file size. GetFontconfigFile chooses the starting file from the
 * environment.
 */
#include "editor/fonts/FontconfigFolders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace oq {

namespace {

constexpr size_t kMaxConfigBytes = size_t(1) << 20;
constexpr int32_t kMaxIncludeDepth = 16;
constexpr int32_t kMaxConfigFiles = 512;

// Characters allowed in element and attribute names. '?', '!' and '/' are not among them, so
// "<?xml", "<!DOCTYPE" and closing tags read as an empty name and are skipped.
bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text with the five predefined entities and numeric ASCII references decoded and the blanks
// at both ends trimmed; other references stay as written.
std::string DecodeText(std::string_view text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '&')
        {
            result.push_back(text[i]);
            continue;
        }
        // A reference with no ';', or more than eight characters from '&' to ';', keeps its '&'
        // literally, and the scan resumes with the next character.
        size_t end = text.find(';', i);
        if (end == std::string_view::npos || end - i > 8)
        {
            result.push_back('&');
            continue;
        }
        std::string_view name = text.substr(i + 1, end - i - 1);
        char decoded = 0;
        if (name == "amp") decoded = '&';
        else if (name == "lt") decoded = '<';
        else if (name == "gt") decoded = '>';
        else if (name == "quot") decoded = '"';
        else if (name == "apos") decoded = '\'';
        else if (name.size() >= 2 && name[0] == '#')
        {
            // Only decimal references are decoded: "&#65;" gives 'A'. A non-digit, such as the 'x'
            // of a hex reference, forces 128, as does any value past 127; those, and "&#0;", stay
            // as written.
            int value = 0;
            for (size_t k = 1; k < name.size() && value < 128; ++k)
                value = name[k] >= '0' && name[k] <= '9' ? value * 10 + (name[k] - '0') : 128;
            if (value > 0 && value < 128) decoded = char(value);
        }
        if (decoded == 0)
        {
            result.push_back('&');
            continue;
        }
        result.push_back(decoded);
        i = end;
    }
    // Trimming runs after decoding, so blanks written as references, such as "&#32;", are trimmed
    // too.
    size_t first = 0;
    while (first < result.size() && IsBlank(result[first])) ++first;
    size_t last = result.size();
    while (last > first && IsBlank(result[last - 1])) --last;
    return result.substr(first, last - first);
}

// Unset or relative variables count as absent, so a relative HOME yields no home-based path.
const char *GetAbsoluteVariable(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

// "$variable/" when absolute, else "$HOME/" + fallback; empty when neither is known.
std::string GetXdgFolder(const char *variable, const char *fallback)
{
    if (const char *value = GetAbsoluteVariable(variable)) return WithSlash(value);
    const char *home = GetAbsoluteVariable("HOME");
    return home != nullptr ? WithSlash(home) + fallback : std::string();
}

// The element's path made absolute; empty when it cannot be.
std::string ResolvePath(const FontconfigElement &element, const std::string &folder)
{
    const std::string &path = element.path;
    if (path.empty()) return std::string();
    // With prefix "xdg" the path is always appended to the base, whatever it starts with. "fonts"
    // in an include becomes "$XDG_CONFIG_HOME/fonts", or "$HOME/.config/fonts" when that variable
    // is unset or relative.
    if (element.prefix == "xdg")
    {
        std::string base = element.include ? GetXdgFolder("XDG_CONFIG_HOME", ".config/")
                                           : GetXdgFolder("XDG_DATA_HOME", ".local/share/");
        return base.empty() ? std::string() : base + path;
    }
    if (path[0] == '/') return path;
    // "~" alone gives "$HOME/" and "~/fonts" gives "$HOME/fonts". "~name" is not expanded and is
    // taken relative to the folder, and without HOME the element is skipped.
    if (path[0] == '~' && (path.size() == 1 || path[1] == '/'))
    {
        const char *home = GetAbsoluteVariable("HOME");
        return home != nullptr ? WithSlash(home) + path.substr(std::min<size_t>(path.size(), 2)) : std::string();
    }
    return folder + path;
}

// The file's bytes, when it opens as a regular file of at most kMaxConfigBytes.
bool ReadConfigFile(const std::string &path, std::string *text)
{
    // O_NONBLOCK keeps opening a FIFO from blocking before fstat rejects anything that is not a
    // regular file.
    int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return false;
    struct stat status;
    bool ok = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && size_t(status.st_size) <= kMaxConfigBytes;
    if (ok)
    {
        text->resize(size_t(status.st_size));
        size_t done = 0;
        // A read error or early end truncates the text to the bytes read, and the call still
        // reports success.
        while (done < text->size())
        {
            ssize_t count = read(descriptor, text->data() + done, text->size() - done);
            if (count <= 0) break;
            done += size_t(count);
        }
        text->resize(done);
    }
    close(descriptor);
    return ok;
}

// A configuration folder's ".conf" files in byte order of their names.
std::vector<std::string> ListConfigFiles(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *directory = opendir(folder.c_str());
    if (directory == nullptr) return names;
    while (dirent *entry = readdir(directory))
    {
        size_t length = std::strlen(entry->d_name);
        // Hidden names are skipped, and a name must be longer than ".conf" alone. Sorting
        // std::string orders by byte, so "10-a.conf" comes before "9-b.conf".
        if (entry->d_name[0] != '.' && length > 5 && std::strcmp(entry->d_name + length - 5, ".conf") == 0)
            names.emplace_back(entry->d_name);
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// Walks the configuration files and collects their folders.
struct FolderCollector
{
    std::vector<std::string> folders;
    std::vector<std::string> visited;  // files already read, so an include cycle ends
    int32_t files = 0;

    void ReadFile(const std::string &path, int32_t depth)
    {
        // The depth check runs before the visited check, so a file first met too deep is not
        // marked and can still be read when met at a shallower depth. A file is counted before it
        // is read, so unreadable files also use up the file limit.
        if (depth > kMaxIncludeDepth || files >= kMaxConfigFiles) return;
        if (std::find(visited.begin(), visited.end(), path) != visited.end()) return;
        visited.push_back(path);
        ++files;
        std::string text;
        if (!ReadConfigFile(path, &text)) return;
        // The folder keeps its trailing slash. For a path with no '/', rfind gives npos and npos +
        // 1 wraps to 0, so the folder is empty and relative paths stay relative to the working
        // folder.
        std::string folder = path.substr(0, path.rfind('/') + 1);
        for (const FontconfigElement &element : ParseFontconfigText(text.data(), text.size()))
        {
            std::string resolved = ResolvePath(element, folder);
            if (resolved.empty()) continue;
            // Dir paths are recorded without checking that they exist, each once in the order met.
            if (!element.include)
            {
                resolved = WithSlash(resolved);
                if (std::find(folders.begin(), folders.end(), resolved) == folders.end()) folders.push_back(resolved);
                continue;
            }
            struct stat status;
            // Include targets that cannot be stat'ed are skipped quietly.
            if (stat(resolved.c_str(), &status) != 0) continue;
            if (!S_ISDIR(status.st_mode))
            {
                ReadFile(resolved, depth + 1);
                continue;
            }
            std::string included = WithSlash(resolved);
            for (const std::string &name : ListConfigFiles(included)) ReadFile(included + name, depth + 1);
        }
    }
};

}  // namespace

std::vector<FontconfigElement> ParseFontconfigText(const char *text, size_t size)
{
    std::vector<FontconfigElement> elements;
    if (text == nullptr) return elements;
    // strnlen stops at the first NUL within size, so nothing after an embedded NUL is scanned.
    size = strnlen(text, size);
    std::string_view input(text, size);
    size_t at = 0;
    while ((at = input.find('<', at)) != std::string_view::npos)
    {
        std::string_view rest = input.substr(at);
        if (rest.substr(0, 4) == "<!--")
        {
            size_t end = input.find("-->", at + 4);
            // An unterminated comment, tag or element text ends the whole scan, keeping the
            // elements found before it.
            if (end == std::string_view::npos) break;
            at = end + 3;
            continue;
        }
        size_t nameEnd = at + 1;
        while (nameEnd < size && IsNameCharacter(input[nameEnd])) ++nameEnd;
        std::string_view name = input.substr(at + 1, nameEnd - at - 1);
        size_t close = input.find('>', nameEnd);
        if (close == std::string_view::npos) break;
        bool wanted = name == "dir" || name == "include";
        // Self-closing elements such as "<dir/>" carry no text and are skipped, as are unwanted
        // elements, by jumping past their '>'.
        if (!wanted || input[close - 1] == '/')
        {
            at = close + 1;
            continue;
        }
        FontconfigElement element;
        element.include = name == "include";
        // Attributes: name="value" or name='value'.
        size_t p = nameEnd;
        while (p < close)
        {
            while (p < close && IsBlank(input[p])) ++p;
            size_t attributeEnd = p;
            while (attributeEnd < close && IsNameCharacter(input[attributeEnd])) ++attributeEnd;
            if (attributeEnd == p) break;
            std::string_view attribute = input.substr(p, attributeEnd - p);
            p = attributeEnd;
            while (p < close && IsBlank(input[p])) ++p;
            if (p >= close || input[p] != '=') break;
            ++p;
            while (p < close && IsBlank(input[p])) ++p;
            if (p >= close || (input[p] != '"' && input[p] != '\'')) break;
            size_t valueEnd = input.find(input[p], p + 1);
            if (valueEnd == std::string_view::npos || valueEnd > close) break;
            std::string value = DecodeText(input.substr(p + 1, valueEnd - p - 1));
            if (attribute == "prefix") element.prefix = value;
            if (attribute == "ignore_missing") element.ignoreMissing = value == "yes";
            p = valueEnd + 1;
        }
        // The element's text runs to the next '<', so "<dir> /usr/share/fonts </dir>" yields
        // "/usr/share/fonts"; a comment or other markup inside the element cuts the text there.
        size_t contentEnd = input.find('<', close + 1);
        if (contentEnd == std::string_view::npos) break;
        element.path = DecodeText(input.substr(close + 1, contentEnd - close - 1));
        elements.push_back(std::move(element));
        at = contentEnd;
    }
    return elements;
}

std::vector<std::string> ReadFontconfigFolders(const std::string &configFile)
{
    FolderCollector collector;
    // The starting file is depth 0, and the files it includes are depth 1.
    collector.ReadFile(configFile, 0);
    return collector.folders;
}

std::string GetFontconfigFile()
{
    if (const char *file = GetAbsoluteVariable("FONTCONFIG_FILE")) return file;
    if (const char *folder = GetAbsoluteVariable("FONTCONFIG_PATH")) return WithSlash(folder) + "fonts.conf";
    return "/etc/fonts/fonts.conf";
}

}  // namespace oq
