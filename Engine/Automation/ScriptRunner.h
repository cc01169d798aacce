#pragma once
// Drives the app from a script as a player would: presses, drags and releases at named objects or
// world points, waits, app signals, checks and dumps. One command a line, '#' starts a comment:
//
//   wait SECONDS | frames N | tap TARGET | press TARGET | move TARGET | release
//   drag TARGET to TARGET [over SECONDS] | background | foreground
//   expect-active PATH | expect-inactive PATH | expect-log TEXT | expect-file FILE TEXT
//   dump FILE | screenshot FILE | quit
//
// expect-file looks for TEXT in a file the app wrote under its data folder (FILE is relative to it),
// waiting up to FileWaitLimit of wall-clock time for a worker thread to write it.
//
// TARGET is an object path as the scene dump writes it, or a world point "x,y".

#include "Engine/Core/Log.h"
#include "Engine/Core/Math.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Runtime;

class ScriptRunner {
public:
    enum class Status { Running, Finished, Quit, Failed };

    // How long expect-file waits for its text before it fails.
    static constexpr std::chrono::milliseconds FileWaitLimit{5000};
    void SetFileWaitLimit(std::chrono::milliseconds limit) { fileWaitLimit = limit; }

    // Parses a script; false with a message naming the file and line when a command is malformed.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, const std::string& name, std::string& error);

    // Called once before every frame: runs commands until one has to wait for later frames.
    Status Step(Runtime& runtime);
    Status GetStatus() const { return status; }
    // "script.txt:12: expect-active Canvas/Menu: the object is inactive"
    const std::string& Failure() const { return failure; }

private:
    struct Command {
        int line;
        std::string verb;
        std::vector<std::string> args;
        std::string rest; // the text after the verb, for expect-log and paths with spaces
    };
    bool Run(Runtime& runtime, const Command& c); // true when the command is complete
    bool Fail(const Command& c, const std::string& why);
    std::optional<Vector2> ScreenOf(const std::string& target, std::string& why) const;
    void Pointer(Runtime& runtime, int kind, Vector2 screen);

    std::string name;
    std::vector<Command> commands;
    std::size_t next = 0;
    Status status = Status::Running;
    std::string failure;
    std::unique_ptr<LogCapture> log = std::make_unique<LogCapture>();

    // State of the command in progress.
    bool started = false;
    double waitUntil = 0;
    std::uint64_t frameUntil = 0;
    Vector2 dragFrom, dragTo;
    double dragStart = 0, dragSeconds = 0;
    int phase = 0;
    Vector2 pointer;
    std::chrono::milliseconds fileWaitLimit = FileWaitLimit;
};

} // namespace Engine
