// Where the program looks for its modules, and what a module that cannot be loaded says.

#include "Engine/Modules/Modules.h"

#include "Engine/Core/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// One row of the table below: `executable` is the program path given to the search, and `expected`
// is the full answer in the order it must be tried.
struct CandidatesCase {
    const char* what;
    const char* executable;
    std::vector<std::string> expected;
};

// The second field of the search is taken relative to the program's folder, and the expected paths
// have its ".." already resolved: /work/build/tests/test_Web gives /work/build/tests, then
// /work/build/lib/borrik, then the app folder /work/build/App. The copy in tests/copy/bin lies
// below the build too, yet gets no third path.
TEST(ModuleSearch, LooksBesideTheProgramThenInTheInstallAndOnlyBuildProgramsFallBackToTheBuiltApp) {
    const std::vector<CandidatesCase> cases = {
        {"an installed program",
         "/opt/borrik/bin/borrik",
         {"/opt/borrik/bin/libborrik_web.so", "/opt/borrik/lib/borrik/libborrik_web.so"}},
        {"a test program of the build",
         "/work/build/tests/test_Web",
         {"/work/build/tests/libborrik_web.so", "/work/build/lib/borrik/libborrik_web.so",
          "/work/build/App/libborrik_web.so"}},
        {"the built app itself (its fallback is its own folder)",
         "/work/build/App/borrik",
         {"/work/build/App/libborrik_web.so", "/work/build/lib/borrik/libborrik_web.so"}},
        {"a copy in a folder below the build",
         "/work/build/tests/copy/bin/borrik",
         {"/work/build/tests/copy/bin/libborrik_web.so",
          "/work/build/tests/copy/lib/borrik/libborrik_web.so"}},
        {"an unknown program path", "", {}},
    };
    for (const CandidatesCase& c : cases) {
        ModuleSearch search{c.executable, "../lib/borrik", "/work/build", "/work/build/App"};
        // Whole vectors are compared, so a wrong order or a folder listed twice fails as well as a
        // missing path.
        EXPECT_EQ(Modules::Candidates(search, "borrik_web"), c.expected) << c.what;
    }
}

// The build's own modules, found from this test program's folder in the build.
std::string BuiltModule(const std::string& name) {
    // Takes the first candidate that exists, in search order; whether it can be loaded is left to
    // the caller's Open.
    for (const std::string& path : Modules::Candidates(Modules::ForThisProgram(), name))
        if (fs::exists(path))
            return path;
    // An empty result means no candidate exists; callers assert on it before they use the path.
    return {};
}

class ModuleOpen : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder, and the
    // first remove_all clears what an earlier run with the same id may have left.
    void SetUp() override {
        folder = fs::temp_directory_path() / ("borrik-modules-test-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string At(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;
};

TEST_F(ModuleOpen, NoModuleAnywhereNamesTheFirstPathWithTheLoadersReasonAndTheOthersLookedAt) {
    std::string error;
    // SetUp creates neither bin nor lib, so both candidates are missing files.
    void* entry = Modules::Open({At("bin/libborrik_x.so"), At("lib/libborrik_x.so")}, "borrik_x_v1", error);
    EXPECT_EQ(entry, nullptr);
    EXPECT_NE(error.find("cannot load the module " + At("bin/libborrik_x.so") + ": "), std::string::npos)
        << error;
    EXPECT_NE(error.find("cannot open shared object file"), std::string::npos) << error;
    EXPECT_NE(error.find(At("lib/libborrik_x.so")), std::string::npos) << error;
}

// A broken module beside the program is reported, not passed over for another copy further on.
TEST_F(ModuleOpen, AFileThatIsNoSharedObjectIsRefusedWithItsPathAndNotPassedOver) {
    const std::string working = BuiltModule("borrik_video");
    ASSERT_FALSE(working.empty());
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before Open reads it.
    std::ofstream(At("libborrik_video.so")) << "not a shared object\n";
    std::string error;
    // The working module comes second, so passing over the broken file would return a non-null
    // entry and fail the test.
    void* entry = Modules::Open({At("libborrik_video.so"), working}, "borrik_video_codecs_v1", error);
    EXPECT_EQ(entry, nullptr);
    EXPECT_NE(error.find("cannot load the module " + At("libborrik_video.so") + ": "), std::string::npos)
        << error;
    EXPECT_EQ(error.find(working), std::string::npos) << error;
}

TEST(BuiltModules, EachHasItsVersionedEntryAndNoOther) {
    struct Case {
        const char* module;
        const char* entry;
    };
    for (const Case& c :
         {Case{"borrik_video", "borrik_video_codecs_v1"}, Case{"borrik_web", "borrik_web_transport_v1"}}) {
        const std::string path = BuiltModule(c.module);
        ASSERT_FALSE(path.empty()) << c.module << " is not beside the built app";
        std::string error;
        EXPECT_NE(Modules::Open({path}, c.entry, error), nullptr) << error;
        // The same file has just loaded, so only the entry lookup can fail here;
        // borrik_web_transport_v10 shows that a name merely starting with the real one is not
        // accepted.
        EXPECT_EQ(Modules::Open({path}, std::string(c.entry) + "0", error), nullptr);
        EXPECT_NE(error.find("the module " + path + " has no " + c.entry + "0"), std::string::npos) << error;
    }
}

TEST(ModuleEntry, AModuleThatCannotBeLoadedIsOneErrorLineAndTheSameAnswerEveryTime) {
    // The capture has to exist before the first Entry call, since that call is the one expected to
    // log.
    LogCapture log;
    std::string first, second;
    EXPECT_EQ(Modules::Entry("borrik_not_built", "borrik_not_built_v1", first), nullptr);
    EXPECT_EQ(Modules::Entry("borrik_not_built", "borrik_not_built_v1", second), nullptr);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // Still one line after two calls: the repeated request returns the same error text without
    // logging it again.
    EXPECT_EQ(log.Count(LogLevel::Error, "libborrik_not_built.so"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Module borrik_not_built: " + first), 1);
}

} // namespace
