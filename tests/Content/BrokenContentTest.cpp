// Broken content as a designer could leave it: the real program runs on a copy of the content folder
// with one file damaged, and must stop with a failing exit code and one error line that names the
// file and the field, instead of running on without ever reaching the home screen. Asset checks that
// do not stop a scene (fonts, image headers) are tested in-process on a small content folder.

#include "Engine/Content/Assets.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Damages content on disk and checks what is reported about it. The broken-content tests copy the
// content folder into a TempFolder, change at most one file, start the program through RunApp and
// read its exit code and error lines. AssetChecks stays inside the test process: it points the
// engine's content path at a TempFolder and calls Assets directly. The TempFolder object owns its
// directory and removes it when the test ends.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "borrik-content-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters, so pattern must be a writable
        // string. If it fails, path stays empty, which tests can assert before they build paths
        // from it.
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        // The error_code overload does not throw on a failed removal; an exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(path, ignored);
    }
    // Two copies would own one directory, and the first to go would delete it under the other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as no text at all, so a scene dump that was not written
    // fails the search for its content.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a program run or a load reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct AppRun {
    int exitCode = -1;
    std::vector<std::string> errorLines; // every "Error: " line of the console output
    std::string output;
};

// The real program, headless, for long enough to pass the first scene and the intro film and build
// the home screen.
AppRun RunApp(const std::string& contentDir, const std::string& dataDir, const std::string& extra = {}) {
    // The shell opens this file before the program starts, so it lies beside the data folder,
    // which may not exist yet, and not inside it.
    std::string outFile = dataDir + ".out";
    // Single quotes keep paths with spaces whole. extra comes after --frames 600, so a test can
    // add its own --frames. Standard error joins standard output in one file, and an error line is
    // found whichever stream it went to.
    std::string command = "'" BORRIK_APP "' --headless --frames 600 --content '" + contentDir +
                          "' --data-dir '" + dataDir + "' " + extra + " > '" + outFile + "' 2>&1";
    int status = std::system(command.c_str());
    AppRun run;
    // A command that did not end by exiting gives -1, which cannot pass for the 0 of a good run.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFile(outFile);
    std::istringstream lines(run.output);
    // With start position 0, rfind matches only at the beginning of the line, so the same words
    // further in do not count.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Error: ", 0) == 0)
            run.errorLines.push_back(line);
    return run;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// One damaged content file: what to do to the copy, and what the single error line must say.
struct BrokenCase {
    const char* name;
    std::function<void(const std::string& content)> damage;
    std::vector<const char*> lineMentions; // the file and the field (or position) at fault
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    // If the content no longer has this text, the test fails here and says so; without the check,
    // an undamaged file would look like a fault of the program. The test below keeps replace from
    // throwing on npos.
    EXPECT_NE(at, std::string::npos) << "the fixture expects " << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, ExitsFailingWithOneErrorLineNamingFileAndField) {
    const BrokenCase& c = GetParam();
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    std::string content = temp.path + "/Content";
    fs::copy(BORRIK_SOURCE_DIR "/Content", content, fs::copy_options::recursive);
    c.damage(content);

    AppRun run = RunApp(content, temp.path + "/data");
    EXPECT_NE(run.exitCode, 0) << run.output;
    // Asserted because the loop reads errorLines[0]. The mentions must all stand in that one line.
    ASSERT_EQ(run.errorLines.size(), 1u) << Joined(run.errorLines);
    for (const char* mention : c.lineMentions)
        EXPECT_NE(run.errorLines[0].find(mention), std::string::npos)
            << "missing '" << mention << "' in: " << run.errorLines[0];
}

const std::string TitlePlate = "/Sprites/Home/TitlePlate.svg";

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenContent,
    ::testing::Values(
        BrokenCase{"TruncatedMainScene",
                   [](const std::string& dir) {
                       // Half the text leaves the JSON unfinished, so there is no field to name
                       // and the mention is the file followed by a colon.
                       std::string text = ReadFile(dir + "/Scenes/Main.json");
                       WriteFile(dir + "/Scenes/Main.json", text.substr(0, text.size() / 2));
                   },
                   {"Scenes/Main.json:", "cannot be read"}},
        BrokenCase{"MainSceneFieldOfTheWrongType",
                   [](const std::string& dir) {
                       std::string text = ReadFile(dir + "/Scenes/Main.json");
                       // The search text includes the file's line breaks and indentation, so
                       // reformatting Main.json breaks the match. Replaced changes the first hit,
                       // which the report must place at objects[0].
                       WriteFile(dir + "/Scenes/Main.json",
                                 Replaced(text,
                                          "\"position\": [\n        0,\n        0,\n        -10\n      ]",
                                          "\"position\": \"far away\""));
                   },
                   {"Scenes/Main.json", "objects[0].position"}},
        BrokenCase{"TemplateFieldOfTheWrongType",
                   [](const std::string& dir) {
                       std::string text = ReadFile(dir + "/UI/StartPanel.json");
                       // 42 is valid JSON of the wrong type. The line has to show the whole way to
                       // it: scene, template, template file and field.
                       WriteFile(dir + "/UI/StartPanel.json",
                                 Replaced(text, "\"Sprites/Home/TitlePlate\"", "42"));
                   },
                   {"Scenes/Main.json", "template 'UI/StartPanel'", "UI/StartPanel.json", ".sprite"}},
        BrokenCase{"MissingSprite",
                   [](const std::string& dir) { fs::remove(dir + TitlePlate); },
                   {"UI/StartPanel.json", ".sprite", "Sprites/Home/TitlePlate", "not found"}},
        BrokenCase{
            "GarbageSvg",
            [](const std::string& dir) { WriteFile(dir + TitlePlate, "\x89garbage\x01\x02 not a picture"); },
            {"UI/StartPanel.json", ".sprite", "TitlePlate.svg"}},
        BrokenCase{"TruncatedSvg",
                   [](const std::string& dir) {
                       std::string text = ReadFile(dir + TitlePlate);
                       WriteFile(dir + TitlePlate, text.substr(0, text.size() / 2));
                   },
                   {"UI/StartPanel.json", ".sprite", "TitlePlate.svg", "line "}},
        BrokenCase{"BadSpriteMetaFile",
                   [](const std::string& dir) {
                       // This is well-formed JSON, so the complaint must name the field and not a
                       // position.
                       WriteFile(dir + "/Sprites/Home/TitlePlate.meta.json", "{\"pivot\": [0.5]}");
                   },
                   {"UI/StartPanel.json", "TitlePlate.meta.json", "pivot"}},
        BrokenCase{"GarbageSpriteMetaFile",
                   [](const std::string& dir) {
                       // The text stops after a comma on its first line, hence the :1: in the
                       // expected mention.
                       WriteFile(dir + "/Sprites/Home/TitlePlate.meta.json", "{\"pixelsPerUnit\": 108,");
                   },
                   {"UI/StartPanel.json", "TitlePlate.meta.json:1:"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// The counterpart to the damaged cases: the same copy and run with nothing changed, which shows
// that their errors come from the damage.
TEST(BrokenContent, IntactContentReachesTheHomeScreenWithoutErrors) {
    TempFolder temp;
    std::string content = temp.path + "/Content";
    fs::copy(BORRIK_SOURCE_DIR "/Content", content, fs::copy_options::recursive);
    std::string dump = temp.path + "/dump.json";
    AppRun run = RunApp(content, temp.path + "/data", "--dump-scene '" + dump + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.errorLines.empty()) << Joined(run.errorLines);
    EXPECT_NE(ReadFile(dump).find("StartPanel"), std::string::npos) << "the home screen was not built";
}

TEST(BrokenContent, GarbageFontShowsTheSceneWithoutItsTextAndSaysSoOnce) {
    TempFolder temp;
    std::string content = temp.path + "/Content";
    fs::copy(BORRIK_SOURCE_DIR "/Content", content, fs::copy_options::recursive);
    WriteFile(content + "/Fonts/Andika-Regular.ttf", std::string(2048, '\x7f'));
    // The gallery shows several texts in the app's font; none of them is drawn by this headless run.
    AppRun run = RunApp(content, temp.path + "/data", "--scene Gallery --frames 5");
    // A bad font does not stop the program, so here exit code 0 and one error line belong
    // together.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.errorLines.size(), 1u) << Joined(run.errorLines);
    EXPECT_NE(run.errorLines[0].find(content + "/Fonts/Andika-Regular.ttf"), std::string::npos)
        << run.errorLines[0];
}

TEST(LogFile, IsCreatedReadableByItsOwnerOnly) {
    TempFolder temp;
    std::string log = temp.path + "/run.log";
    ::umask(022); // the usual mask, which alone would leave the file world-readable
    // The program inherits the umask set above. Under 022 a file created with mode 0666 ends as
    // 0644, so 0600 has to come from the program itself.
    AppRun run = RunApp(BORRIK_SOURCE_DIR "/Content", temp.path + "/data", "--frames 2 --log '" + log + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    struct stat st {};
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Asset checks on a small content folder of their own.
class AssetChecks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path.empty());
        // The content path and the asset cache are shared by the whole process. The old path is
        // kept for TearDown, and the cache is cleared after the switch so that an asset loaded
        // earlier cannot answer for a file in this folder.
        previous = Engine::Paths::ContentPath();
        Engine::Paths::SetContentPath(temp.path);
        Engine::Assets::ClearCache();
    }
    void TearDown() override {
        Engine::Paths::SetContentPath(previous);
        Engine::Assets::ClearCache();
    }
    TempFolder temp;
    std::string previous;
};

std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length is explicit because the text begins with zero bytes, where a plain C string would
    // end. The first four bytes give the chunk size, 13: two sides of four bytes and the five
    // bytes added after the loop.
    png += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores numbers with the high byte first, so the shift runs from 24 down to 0 and a side
    // of 1 becomes 0, 0, 0, 1.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            png += static_cast<char>((v >> shift) & 0xFF);
    png += std::string("\x08\x06\0\0\0", 5);
    png += std::string(4, '\0'); // CRC, never reached
    return png;
}

TEST_F(AssetChecks, PngSidesAreReportedAsTheHeaderDeclaresThem) {
    // 4294967295 is the largest unsigned 32-bit value; passed through a signed int it would come
    // out as -1, so the message shows whether the width stayed unsigned.
    WriteFile(temp.path + "/Huge.png", PngHeader(4294967295u, 1));
    Engine::LogCapture log;
    EXPECT_EQ(Engine::Assets::LoadSprite("Huge"), nullptr);
    EXPECT_NE(Engine::Assets::LastError().find("4294967295x1"), std::string::npos)
        << Engine::Assets::LastError();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Huge.png"), 1);
}

TEST_F(AssetChecks, GarbageFontIsOneErrorLineAndNoFont) {
    WriteFile(temp.path + "/Fonts/Broken.ttf", std::string(4096, 'x'));
    fs::copy_file(BORRIK_SOURCE_DIR "/Content/Fonts/Andika-Regular.ttf", temp.path + "/Fonts/Good.ttf");
    Engine::LogCapture log;
    EXPECT_EQ(Engine::Assets::FontPath("Fonts/Broken"), "");
    EXPECT_EQ(Engine::Assets::FontPath("Fonts/Broken"), ""); // asked again: reported once
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, temp.path + "/Fonts/Broken.ttf"), 1);
    EXPECT_EQ(Engine::Assets::FontPath("Fonts/Good"), temp.path + "/Fonts/Good.ttf");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), 1);
}

TEST_F(AssetChecks, SvgThatIsNotWellFormedIsRefusedWithItsPosition) {
    const std::string good = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                             "<rect width=\"20\" height=\"10\" fill=\"#f00\"/></svg>";
    WriteFile(temp.path + "/Good.svg", good);
    WriteFile(temp.path + "/Cut.svg", good.substr(0, good.size() - 8));
    // This one is well-formed and even contains an svg element, so it gets past the parser and has
    // to fail on its root.
    WriteFile(temp.path + "/Html.svg", "<html><svg width=\"20\" height=\"10\"></svg></html>");
    Engine::LogCapture log;
    auto sprite = Engine::Assets::LoadSprite("Good");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 20);
    EXPECT_EQ(sprite->height, 10);
    EXPECT_EQ(Engine::Assets::LoadSprite("Cut"), nullptr);
    EXPECT_NE(Engine::Assets::LastError().find("Cut.svg"), std::string::npos) << Engine::Assets::LastError();
    EXPECT_NE(Engine::Assets::LastError().find("line 1, column"), std::string::npos)
        << Engine::Assets::LastError();
    EXPECT_EQ(Engine::Assets::LoadSprite("Html"), nullptr);
    EXPECT_NE(Engine::Assets::LastError().find("root element is not <svg>"), std::string::npos);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), 2);
}

} // namespace
