#pragma once
// The engine console: three levels, rich-text colour tags kept in the text. Lines go to stderr
// (tags turned into terminal colours when it is a terminal), to an optional log file, and to any
// capture a test installs.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Also append every line to this file (empty closes it). Returns false if it cannot be opened.
    static bool SetFile(const std::string& path);
    // Silence the console (lines still reach the file and captures).
    static void SetConsoleEnabled(bool enabled);

    // Removes the colour tags of the console's rich text: "<color=red>x</color>" -> "x".
    static std::string StripTags(std::string_view text);
    // Turns colour tags into ANSI escapes.
    static std::string ToAnsi(std::string_view text);

    using Sink = std::function<void(const LogLine&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects every line written while it lives; tests read it back.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    // Number of lines of that level whose text contains the fragment.
    int Count(LogLevel level, std::string_view fragment = {}) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { lines.clear(); }

private:
    int sinkId;
    std::vector<LogLine> lines;
};

} // namespace Engine
