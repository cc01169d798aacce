#pragma once
// The desktop program's options.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    int width = 0, height = 0; // --size WxH; 0 keeps the backend's defaults
    std::optional<long> frames;
    std::string scene;
    std::string dataDir;
    std::string contentDir;
    std::uint64_t seed = 1;
    std::string script;
    std::string dumpScene;
    std::string screenshot;
    std::string logFile;
    std::string frameStats; // each frame's duration is written here (empty: nowhere)
    // Headless runs draw only the pictures asked for; this draws every frame as a window does.
    bool drawEveryFrame = false;
    // The ad network the app talks to, written to the settings store at start (empty: none).
    std::optional<std::string> adsServer;
    std::optional<std::string> adsCa;
    std::string network; // "auto", "online" or "offline"; empty keeps the stored setting
    bool help = false;
    bool version = false;

    // False with a message for an unknown option or a missing or bad value.
    static bool Parse(const std::vector<std::string>& args, CommandLine& out, std::string& error);
    static const char* Usage();
};
