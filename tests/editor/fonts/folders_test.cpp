/*
 * Tests the per-user folder lookups and font-root lists using test::FolderEnvironment, which sets
 * environment variables and supplies a temporary folder. The tests check that XDG values are
 * honoured only when absolute, with HOME-based paths as the fallback. Folders that get made have
 * mode 0700, while existing ones keep their mode. Any folder that cannot be made gives an empty
 * path and leaves no files behind. System font roots come from two defaults, from
 * SetSystemFontRoots (which replaces them), or from a fontconfig file named by FONTCONFIG_FILE,
 * whose folders join after the defaults.
 */
#include <gtest/gtest.h>

#include "base/File.h"
#include "editor/fonts/EditorSettings.h"
#include "editor/fonts/Folders.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/fonts/InstalledFontFiles.h"

#include <fstream>
#include <string>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace oq {
namespace {

// stat follows symbolic links, so a link to a folder counts. The 07777 mask keeps the permission
// bits plus the setuid, setgid and sticky bits.
bool IsFolder(const std::string &path, uint32_t *mode = nullptr)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    if (mode != nullptr) *mode = status.st_mode & 07777;
    return true;
}

// lstat does not follow links, so a dangling link still counts as existing.
bool Exists(const std::string &path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// Every path below the folder.
std::set<std::string> ListTree(const std::string &folder)
{
    // A folder that cannot be opened adds nothing. The result is a sorted set, so two listings
    // compare equal regardless of readdir order.
    std::set<std::string> paths;
    DIR *directory = opendir(folder.c_str());
    if (directory == nullptr) return paths;
    while (dirent *entry = readdir(directory))
    {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = folder + "/" + name;
        paths.insert(path);
        if (IsFolder(path))
        {
            for (const std::string &below : ListTree(path)) paths.insert(below);
        }
    }
    closedir(directory);
    return paths;
}

std::vector<std::string> ToVector(const Array<TextString> &list)
{
    std::vector<std::string> result;
    for (const TextString &entry : list) result.emplace_back(entry.GetText());
    return result;
}

TEST(FoldersTest, SettingsAndLocalDataFollowXdgAndAreMadePrivate)
{
    test::FolderEnvironment environment;
    test::FolderEnvironment::Set("XDG_CONFIG_HOME", environment.Path("config"));
    // The doubled trailing slash checks that the returned path has a single slash before the
    // program's folder name.
    test::FolderEnvironment::Set("XDG_DATA_HOME", environment.Path("data//"));

    std::string settings = environment.Path("config/OrlendoQuist/");
    std::string local = environment.Path("data/OrlendoQuist/");
    // Each getter both returns its folder, ending in a slash, and makes it.
    EXPECT_EQ(std::string(GetSettingsFolder()), settings);
    EXPECT_EQ(std::string(GetLocalDataFolder()), local);
    uint32_t mode = 0;
    ASSERT_TRUE(IsFolder(settings, &mode));
    EXPECT_EQ(mode, 0700U);
    // The missing parent under XDG_CONFIG_HOME is made with mode 0700 as well.
    ASSERT_TRUE(IsFolder(environment.Path("config"), &mode));
    EXPECT_EQ(mode, 0700U);
    ASSERT_TRUE(IsFolder(local, &mode));
    EXPECT_EQ(mode, 0700U);
    test::FolderEnvironment::Set("XDG_STATE_HOME", environment.Path("state"));
    std::string state = environment.Path("state/OrlendoQuist/");
    EXPECT_EQ(std::string(GetStateFolder()), state);
    ASSERT_TRUE(IsFolder(state, &mode));
    EXPECT_EQ(mode, 0700U);

    // An existing folder keeps its mode and is returned again.
    chmod(settings.c_str(), 0750);
    // The second call finds the folder already present and leaves its 0750 mode alone.
    EXPECT_EQ(std::string(GetSettingsFolder()), settings);
    ASSERT_TRUE(IsFolder(settings, &mode));
    EXPECT_EQ(mode, 0750U);
}

TEST(FoldersTest, WithoutXdgValuesTheFoldersLieUnderHome)
{
    test::FolderEnvironment environment;
    // The environment's HOME is this folder, as the expected paths below show.
    std::string home = environment.Path("home");
    EXPECT_EQ(std::string(GetSettingsFolder()), home + "/.config/OrlendoQuist/");
    EXPECT_EQ(std::string(GetLocalDataFolder()), home + "/.local/share/OrlendoQuist/");
    EXPECT_TRUE(IsFolder(home + "/.config/OrlendoQuist"));
    EXPECT_TRUE(IsFolder(home + "/.local/share/OrlendoQuist"));
    EXPECT_EQ(std::string(GetStateFolder()), home + "/.local/state/OrlendoQuist/");
    EXPECT_TRUE(IsFolder(home + "/.local/state/OrlendoQuist"));

    // Relative XDG values are ignored, and nothing is made in the working folder.
    test::FolderEnvironment::Set("XDG_CONFIG_HOME", "oq-relative-config");
    test::FolderEnvironment::Set("XDG_DATA_HOME", "oq-relative-data");
    test::FolderEnvironment::Set("XDG_STATE_HOME", "oq-relative-state");
    // The state folder is asked for first, so the relative state value is checked before any other
    // getter has run.
    EXPECT_EQ(std::string(GetStateFolder()), home + "/.local/state/OrlendoQuist/");
    EXPECT_FALSE(Exists("oq-relative-state"));
    EXPECT_EQ(std::string(GetSettingsFolder()), home + "/.config/OrlendoQuist/");
    EXPECT_EQ(std::string(GetLocalDataFolder()), home + "/.local/share/OrlendoQuist/");
    EXPECT_FALSE(Exists("oq-relative-config"));
    EXPECT_FALSE(Exists("oq-relative-data"));
}

TEST(FoldersTest, AFolderThatCannotBeMadeGivesNoPath)
{
    test::FolderEnvironment environment;
    // A regular file where a folder of the path must be: ENOTDIR, also for root.
    std::string file = environment.Path("file");
    // The temporary stream writes and closes at the end of the statement, so a regular file is in
    // place before the getters run.
    std::ofstream(file) << "x";
    // One base is the file itself and one lies below it, so the failure is checked both at the
    // final folder and at an intermediate one.
    const std::string bases[] = {file, file + "/below"};
    for (const std::string &base : bases)
    {
        SCOPED_TRACE(base);
        test::FolderEnvironment::Set("HOME", base);
        EXPECT_TRUE(GetSettingsFolder().IsEmpty());
        EXPECT_TRUE(GetLocalDataFolder().IsEmpty());
        test::FolderEnvironment::Set("XDG_CONFIG_HOME", base);
        test::FolderEnvironment::Set("XDG_DATA_HOME", base);
        EXPECT_TRUE(GetSettingsFolder().IsEmpty());
        EXPECT_TRUE(GetLocalDataFolder().IsEmpty());
        // Unset so that the next base is tried through HOME alone.
        test::FolderEnvironment::Unset("XDG_CONFIG_HOME");
        test::FolderEnvironment::Unset("XDG_DATA_HOME");
    }

    // Reads find nothing and saves fail, leaving no file anywhere.
    test::FolderEnvironment::Set("HOME", file + "/below");
    // Snapshot of the whole tree, compared after the calls below to show that nothing was written
    // anywhere.
    std::set<std::string> before = ListTree(environment.folder.Path());
    EditorSettings settings;
    // Zero serves as a marker: it survives only if the failed load applied no values.
    settings.preferences.colors[kColorBackground] = 0;
    LoadPreferencesFile(&settings);
    EXPECT_EQ(settings.preferences.colors[kColorBackground], 0U);
    EXPECT_EQ(SavePreferencesFile(settings), kFileOpenFailed);
    Preferences edited;
    // ApplyPreferences reports the same open failure as the save it performs.
    EXPECT_EQ(ApplyPreferences(&settings, edited), kFileOpenFailed);
    EXPECT_EQ(ListTree(environment.folder.Path()), before);

    // The program's folder itself being a file.
    test::FolderEnvironment::Set("XDG_CONFIG_HOME", environment.Path(""));
    // With XDG_CONFIG_HOME at the environment root, the program's folder would be this path. A
    // regular file there must make the lookup fail.
    std::ofstream(environment.Path("OrlendoQuist")) << "x";
    EXPECT_TRUE(GetSettingsFolder().IsEmpty());

    // No home at all.
    test::FolderEnvironment::Unset("HOME");
    test::FolderEnvironment::Unset("XDG_CONFIG_HOME");
    EXPECT_TRUE(GetSettingsFolder().IsEmpty());
    EXPECT_TRUE(GetLocalDataFolder().IsEmpty());
    EXPECT_TRUE(GetStateFolder().IsEmpty());
    // A relative HOME is refused like relative XDG values, and nothing is made under the working
    // folder.
    test::FolderEnvironment::Set("HOME", "relative-home");
    EXPECT_TRUE(GetSettingsFolder().IsEmpty());
    EXPECT_FALSE(Exists("relative-home"));
}

TEST(FoldersTest, AFifoNamedConfigQuistIsUnreadableAtOnce)
{
    test::FolderEnvironment environment;
    // The getter makes the settings folder, so mkfifo has a place to put the FIFO.
    std::string path = std::string(GetSettingsFolder()) + "config.quist";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening a FIFO for reading would wait for a writer; the read refuses it instead.
    EditorSettings settings;
    settings.preferences.colors[kColorBackground] = 0;
    // If this read opened the FIFO in blocking mode, this call would hang the test.
    LoadPreferencesFile(&settings);
    EXPECT_EQ(settings.preferences.colors[kColorBackground], 0U);
    // The name list still holds 4 entries, so nothing from the FIFO replaced it.
    EXPECT_EQ(settings.functionNameLists[0].GetElementCount(), 4);
}

TEST(FoldersTest, FontRootsComeInOrderAndAreNotMade)
{
    test::FolderEnvironment environment;
    std::string home = environment.Path("home");
    // The XDG data fonts folder comes first and ~/.fonts second. Asking for them makes no folders,
    // as checked below.
    EXPECT_EQ(ToVector(GetUserFontsFolder()),
              (std::vector<std::string>{home + "/.local/share/fonts/", home + "/.fonts/"}));
    test::FolderEnvironment::Set("XDG_DATA_HOME", environment.Path("data"));
    EXPECT_EQ(ToVector(GetUserFontsFolder()),
              (std::vector<std::string>{environment.Path("data/fonts/"), home + "/.fonts/"}));
    test::FolderEnvironment::Set("XDG_DATA_HOME", "data");
    // A relative XDG_DATA_HOME falls back to ~/.local/share, like the other XDG values.
    EXPECT_EQ(ToVector(GetUserFontsFolder()),
              (std::vector<std::string>{home + "/.local/share/fonts/", home + "/.fonts/"}));
    EXPECT_FALSE(Exists(home));

    const std::vector<std::string> defaults = {"/usr/share/fonts/", "/usr/local/share/fonts/"};
    // A configuration file that does not exist adds nothing, leaving only the two defaults.
    test::FolderEnvironment::Set("FONTCONFIG_FILE", environment.Path("no-fonts.conf"));
    EXPECT_EQ(ToVector(GetSystemFontsFolder()), defaults);
    Array<TextString> roots;
    roots.AddElement(TextString(environment.Path("system").c_str()));
    // The doubled slash comes back collapsed and ending in a single slash.
    roots.AddElement(TextString(environment.Path("other//").c_str()));
    SetSystemFontRoots(roots);
    EXPECT_EQ(ToVector(GetSystemFontsFolder()),
              (std::vector<std::string>{environment.Path("system/"), environment.Path("other/")}));
    // An empty list gives no roots at all rather than the defaults.
    SetSystemFontRoots(Array<TextString>());
    EXPECT_TRUE(ToVector(GetSystemFontsFolder()).empty());
    Array<TextString> restored;
    for (const std::string &root : defaults) restored.AddElement(TextString(root.c_str()));
    // The root list outlives this test, so it is restored for later tests.
    SetSystemFontRoots(restored);
    EXPECT_EQ(ToVector(GetSystemFontsFolder()), defaults);
}

// Writes the text as a file of the folder environment, making its folders.
void WriteConfig(const test::FolderEnvironment &environment, const std::string &relative, const std::string &text)
{
    // Makes each ancestor folder in turn, starting from the first slash after position 0. A mkdir
    // that fails because the folder already exists is ignored.
    std::string path = environment.Path(relative.c_str());
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    std::ofstream(path) << text;
}

// The folders fontconfig's configuration names join the system roots after the two defaults:
// <dir> elements of the file and of what it includes (a folder's ".conf" files in name order),
// relative to the including file, entities decoded and blanks trimmed; comments, cache folders,
// missing files and an include cycle change nothing, and folders a root already holds stay out.
// A font there is found by name.
TEST(FoldersTest, FontconfigFoldersJoinTheSystemRoots)
{
    test::FolderEnvironment environment;
    // Clears the root list so that the list checked below comes only from the defaults and the
    // configuration named next.
    ClearSystemFontRoots();
    std::string root = environment.Path("fonts");
    test::FolderEnvironment::Set("FONTCONFIG_FILE", environment.Path("conf/fonts.conf"));
    // The commented-out dir, the xdg and ~ entries, the cachedir, the missing include and the file
    // including itself all add nothing to the roots. Both /usr/share/fonts entries lie under a
    // default root.
    WriteConfig(environment, "conf/fonts.conf",
                "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
                "  <!-- <dir>" + root + "/commented</dir> -->\n"
                "  <dir>/usr/share/fonts</dir>\n  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                "  <dir prefix=\"xdg\">fonts</dir>\n  <dir>~/.fonts</dir>\n"
                "  <dir>" + root + "/lm-math</dir>\n  <dir>relative/here</dir>\n"
                "  <cachedir>" + root + "/cache</cachedir>\n"
                "  <include ignore_missing=\"yes\">conf.d</include>\n"
                "  <include ignore_missing=\"yes\">missing.conf</include>\n"
                "  <include>fonts.conf</include>\n</fontconfig>\n");
    WriteConfig(environment, "conf/conf.d/20-b.conf", "<fontconfig><dir>\n\t" + root + "/b </dir></fontconfig>");
    // Written after 20-b.conf, yet read first because the folder's files are taken in name order.
    WriteConfig(environment, "conf/conf.d/10-a.conf",
                "<fontconfig><dir prefix='default'>" + root + "/A &amp; B</dir><dir>" + root + "/lm-math/</dir></fontconfig>");
    WriteConfig(environment, "conf/conf.d/README", "<dir>" + root + "/not-a-conf-file</dir>");
    // The file's own folders come first, with the relative one resolved against conf/. The conf.d
    // folders follow, 10-a before 20-b. The second lm-math entry with its trailing slash is a
    // duplicate and is left out.
    EXPECT_EQ(ToVector(GetSystemFontsFolder()),
              (std::vector<std::string>{"/usr/share/fonts/", "/usr/local/share/fonts/", root + "/lm-math/",
                                        environment.Path("conf/relative/here/"), root + "/A & B/", root + "/b/"}));

    WriteConfig(environment, "fonts/lm-math/latinmodern-math.otf", "not read");
    // The search goes by file name through the roots. The file's contents are never read.
    EXPECT_EQ(FindInstalledFontFile("latinmodern-math.otf"), root + "/lm-math/latinmodern-math.otf");
}

}  // namespace
}  // namespace oq
