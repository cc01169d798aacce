// A copy of the real program with no modules beside it or installed: it must still start, skip the
// intro film, fail its web requests and reach the home screen, with one error line per module
// naming the path looked at and the loader's reason.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int CountLines(const std::string& text, const std::string& fragment) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);)
        n += line.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

class WithoutModules : public ::testing::Test {
protected:
    void SetUp() override {
        // Outside the build folder, so the build's own modules are no fallback for the copy.
        root = fs::temp_directory_path() / ("borrik-no-modules-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        fs::copy_file(BORRIK_APP, root / "bin" / "borrik");
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(WithoutModules, TheAppSkipsTheFilmFailsItsWebRequestsAndReachesTheHomeScreen) {
    const std::string bin = (root / "bin").string();
    // The ad server's port is never reached: without the web module no connection is made.
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + bin +
                                "/borrik' --headless --frames 900 --network online --ads-server "
                                "http://127.0.0.1:9 --content '" BORRIK_SOURCE_DIR "/Content' --data-dir '" +
                                (root / "data").string() + "' --dump-scene '" +
                                (root / "dump.json").string() + "' > '" + (root / "out.txt").string() +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = ReadFile(root / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;

    for (const std::string module : {"video", "web"}) {
        const std::string path = bin + "/libborrik_" + module + ".so";
        EXPECT_EQ(CountLines(out, "Error: Module borrik_" + module + ": cannot load the module " + path +
                                      ": " + path + ": cannot open shared object file"),
                  1)
            << out;
        EXPECT_EQ(CountLines(out, "Module borrik_" + module + ":"), 1) << out;
    }
    EXPECT_GE(CountLines(out, "VideoPlayer on 'IntroVideo/Video': cannot play: video "), 1) << out;
    EXPECT_GE(CountLines(out, "failed: Failed: cannot load the module " + bin + "/libborrik_web.so"), 1)
        << out;
    EXPECT_NE(ReadFile(root / "dump.json").find("\"StartPanel"), std::string::npos)
        << "the app did not reach the home screen:\n"
        << out;
}

} // namespace

// The installed layout carries the modules where the installed program looks for them.
TEST(InstalledApp, LoadsItsModulesFromTheInstallWhereverItIsRun) {
    const fs::path root =
        fs::temp_directory_path() / ("borrik-installed-modules-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "cwd");
    const std::string install = "DESTDIR='" + (root / "dest").string() + "' '" BORRIK_CMAKE "' --install '" +
                                BORRIK_BUILD_DIR "' --prefix /usr > '" + (root / "install.log").string() +
                                "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadFile(root / "install.log");
    const fs::path program = root / "dest/usr/bin/borrik";
    // Past the film (it plays its whole length headless) to the first ad requests.
    const std::string run = "cd '" + (root / "cwd").string() +
                            "' && env -u BORRIK_CONTENT SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            program.string() +
                            "' --headless --frames 900 --network online --ads-server "
                            "http://127.0.0.1:9 --data-dir '" +
                            (root / "data").string() + "' > '" + (root / "out.txt").string() + "' 2>&1";
    const int status = std::system(run.c_str());
    const std::string out = ReadFile(root / "out.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_EQ(CountLines(out, "Module borrik_"), 0) << out;
    EXPECT_EQ(CountLines(out, "cannot play"), 0) << out;
    EXPECT_GE(CountLines(out, "the app_open request for unit"), 1) << "no ad request was sent:\n" << out;
    fs::remove_all(root);
}
