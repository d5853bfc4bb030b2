#pragma once

#include <string>

// The folders a test program reads from, found when it runs: no compile holds a path of the checkout
// or of the build, so the compiler cache serves the same test objects to every checkout.
namespace oq::test {

// The build folder: the parent of the folder that holds the running program (<build>/tests/<program>).
const std::string &BuildFolder();
// The checkout the build was configured from, as CMake wrote it into <build>/generated/source-folder.
const std::string &SourceFolder();
// The build's Data folder: fonts, icons and shaders as the editor loads them.
const std::string &DataFolder();
// A file or folder of the build and of the checkout, by its path relative to them.
std::string BuildPath(const std::string &relative);
std::string SourcePath(const std::string &relative);

}  // namespace oq::test
