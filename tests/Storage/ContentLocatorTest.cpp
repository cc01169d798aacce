/*
 * Checks which content folder ContentLocator::Find picks for a given ContentSearch, and what it
 * reports when it picks none. Each test builds its own Tree on disk, takes a search with the build
 * and source folders filled in, then sets the executable and, where needed, the environment or
 * command line value. The order pinned down is command line, environment, installed prefix, and
 * the source tree only for the program as built. Refusals are checked through the error text,
 * which Find fills by reference.
 */
#include "Engine/Storage/ContentLocator.h"

#include "Storage/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using Engine::ContentLocator;
using Engine::ContentSearch;
using StorageTest::TempFolder;

namespace {

// A tree with an installed copy (prefix/bin/borrik beside prefix/share/borrik/Content), a build
// folder holding the program as built, a source tree's Content/ and a folder that is only a file.
struct Tree {
    // Owns everything on disk: the folders vanish with the Tree, so the paths below are only good
    // while it lives.
    TempFolder root;
    std::string installedProgram, installedContent, buildDir, builtProgram, sourceContent, plainFile;

    Tree() {
        namespace fs = std::filesystem;
        installedProgram = root / "prefix/bin/borrik";
        installedContent = root / "prefix/share/borrik/Content";
        buildDir = root / "build/App";
        builtProgram = buildDir + "/borrik";
        sourceContent = root / "src/Content";
        plainFile = root / "not-a-folder";
        // Only the folders are made, not the two program files, so Find is given paths to
        // executables that do not exist.
        fs::create_directories(root / "prefix/bin");
        fs::create_directories(installedContent);
        fs::create_directories(buildDir);
        fs::create_directories(sourceContent);
        StorageTest::WriteText(plainFile, "x");
    }

    ContentSearch Search() const {
        ContentSearch s;
        s.buildProgramDir = buildDir;
        s.sourceContentDir = sourceContent;
        return s;
    }
};

TEST(ContentLocator, NamedFolderComesFirstAndNamedNonFolderIsAnError) {
    Tree tree;
    ContentSearch s = tree.Search();
    s.executable = tree.installedProgram;
    s.environment = tree.sourceContent;
    std::string error;

    s.commandLine = tree.sourceContent;
    EXPECT_EQ(ContentLocator::Find(s, error), tree.sourceContent);

    // The environment still names a good folder, so this failure shows that a bad command line
    // value ends the search instead of falling through.
    s.commandLine = tree.plainFile;
    EXPECT_FALSE(ContentLocator::Find(s, error));
    EXPECT_NE(error.find("--content"), std::string::npos) << error;
    EXPECT_NE(error.find(tree.plainFile), std::string::npos) << error;
}

TEST(ContentLocator, EnvironmentComesBeforeTheInstallAndIsCheckedToo) {
    Tree tree;
    ContentSearch s = tree.Search();
    s.executable = tree.installedProgram;
    std::string error;

    s.environment = tree.sourceContent;
    EXPECT_EQ(ContentLocator::Find(s, error), tree.sourceContent);

    // The installed content exists here too, yet a bad environment value must not fall back to it.
    s.environment = tree.plainFile;
    EXPECT_FALSE(ContentLocator::Find(s, error));
    EXPECT_NE(error.find("BORRIK_CONTENT"), std::string::npos) << error;
}

TEST(ContentLocator, InstalledProgramReadsItsPrefixNeverTheSourceTree) {
    Tree tree;
    ContentSearch s = tree.Search();
    s.executable = tree.installedProgram;
    std::string error;
    EXPECT_EQ(ContentLocator::Find(s, error), tree.installedContent);

    // Moved away from its share folder, it refuses rather than reading a source tree it was built from.
    std::filesystem::remove_all(tree.root / "prefix/share");
    // The source folder still exists and is still in the search; it is passed over because the
    // executable lies in prefix/bin, not in buildProgramDir.
    EXPECT_FALSE(ContentLocator::Find(s, error));
    EXPECT_NE(error.find(tree.installedContent), std::string::npos) << error;
    EXPECT_EQ(error.find(tree.sourceContent), std::string::npos) << error;
}

TEST(ContentLocator, ProgramAsBuiltFallsBackToTheSourceTree) {
    Tree tree;
    ContentSearch s = tree.Search();
    s.executable = tree.builtProgram;
    std::string error;
    EXPECT_EQ(ContentLocator::Find(s, error), tree.sourceContent);

    std::filesystem::remove_all(tree.sourceContent);
    EXPECT_FALSE(ContentLocator::Find(s, error));
    EXPECT_NE(error.find("no content folder found; looked at:"), std::string::npos) << error;
    EXPECT_NE(error.find(tree.sourceContent), std::string::npos) << error;
}

} // namespace
