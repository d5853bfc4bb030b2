#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace oq {

// One <dir> or <include> element of a fontconfig configuration text.
struct FontconfigElement
{
    bool include = false;        // <include>, else <dir>
    bool ignoreMissing = false;  // ignore_missing="yes"
    std::string prefix;          // the "prefix" attribute; empty when absent
    std::string path;            // the element's text, entities decoded, blanks trimmed
};

// The <dir> and <include> elements of a configuration text, in document order; comments,
// processing instructions and every other element are skipped. Reads at most size bytes and
// stops at a NUL; text it cannot read as XML ends the scan.
std::vector<FontconfigElement> ParseFontconfigText(const char *text, size_t size);

// The font folders that fontconfig's configuration names, read from the configuration file and
// the files its <include> elements name (a folder: its ".conf" files in byte order). Relative
// paths are taken from the including file's folder, "~/" from HOME, prefix "xdg" from
// XDG_DATA_HOME (XDG_CONFIG_HOME for includes). Files over 1 MiB, includes nested deeper than 16
// and more than 512 files are left out. Each folder once, in the order met, ending in '/'.
std::vector<std::string> ReadFontconfigFolders(const std::string &configFile);

// The configuration file fontconfig reads: FONTCONFIG_FILE when it is an absolute path, else
// "fonts.conf" in FONTCONFIG_PATH (when absolute) or in /etc/fonts.
std::string GetFontconfigFile();

}  // namespace oq
