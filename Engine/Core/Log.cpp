/*
 * Sends each log line to stderr, to an appended file and to registered sinks, with the settings
 * for all three in one state guarded by a mutex. Write prepares the text per destination: colour
 * tags become ANSI codes on a terminal and are dropped for redirected output and for the file,
 * while sinks get the raw text with its level. LogCapture is one such sink, gathering lines that
 * can then be counted or searched.
 */
#include "Engine/Core/Log.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextSink = 1;
    int file = -1;
    bool console = true;
    // Tested once, when the state is built; when stderr is redirected, no escape codes are written
    // to it.
    bool tty = isatty(fileno(stderr)) != 0;
};

LogState& State() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "";
    case LogLevel::Warning:
        return "Warning: ";
    case LogLevel::Error:
        return "Error: ";
    }
    return "";
}

std::string AnsiForColor(std::string_view name) {
    static const std::map<std::string_view, const char*> codes = {
        {"red", "\x1b[31m"},     {"green", "\x1b[32m"}, {"yellow", "\x1b[33m"}, {"blue", "\x1b[34m"},
        {"magenta", "\x1b[35m"}, {"cyan", "\x1b[36m"},  {"white", "\x1b[37m"},  {"orange", "\x1b[33m"}};
    auto it = codes.find(name);
    // An unknown name gives no code: its tag still vanishes and the text keeps the current colour.
    return it != codes.end() ? it->second : "";
}

// Walks the text, calling onTag(tagName, value, closing) for every colour tag and onText for the rest.
template <class OnText, class OnTag> void WalkTags(std::string_view text, OnText onText, OnTag onTag) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (text.substr(i, 7) == "<color=") {
                size_t end = text.find('>', i);
                // Without a '>' this is no tag, and its characters go out as ordinary text.
                if (end != std::string_view::npos) {
                    std::string_view value = text.substr(i + 7, end - i - 7);
                    // A leading quote drops the first and last characters: a quoted red has 5
                    // characters and leaves the middle 3. A lone quote leaves an empty value.
                    if (!value.empty() && (value.front() == '"' || value.front() == '\''))
                        value = value.substr(1, value.size() >= 2 ? value.size() - 2 : 0);
                    onTag(value, false);
                    i = end + 1;
                    continue;
                }
            } else if (text.substr(i, 8) == "</color>") {
                onTag(std::string_view{}, true);
                i += 8;
                continue;
            }
        }
        onText(text[i]);
        ++i;
    }
}

} // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    LogLine line{level, std::string(text)};
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.console) {
            std::string shown = s.tty ? ToAnsi(text) : StripTags(text);
            const char* colour = !s.tty                       ? ""
                                 : level == LogLevel::Error   ? "\x1b[31m"
                                 : level == LogLevel::Warning ? "\x1b[33m"
                                                              : "";
            std::fprintf(stderr, "%s%s%s%s\n", colour, Prefix(level), shown.c_str(),
                         *colour ? "\x1b[0m" : "");
        }
        if (s.file >= 0) {
            // One write per line, so a crash never leaves half a line behind an earlier one.
            std::string out = std::string(Prefix(level)) + StripTags(text) + '\n';
            std::string_view rest = out;
            while (!rest.empty()) {
                ssize_t n = ::write(s.file, rest.data(), rest.size());
                // A write may take only part of the line, so the loop continues with the rest and
                // retries after a signal. Other failures drop what remains, without a report.
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                rest.remove_prefix(static_cast<std::size_t>(n));
            }
        }
        sinks = s.sinks;
    }
    // Called from a copy after the lock is released: the mutex is not recursive, so a sink that
    // adds or removes sinks would otherwise deadlock.
    for (auto& [id, sink] : sinks)
        sink(line);
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one opens, so a failed open leaves file logging off.
    // An empty path turns it off on purpose.
    if (s.file >= 0)
        ::close(s.file);
    s.file = -1;
    if (path.empty())
        return true;
    // The log names files and players' progress: readable by its owner only, like the data files.
    s.file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    return s.file >= 0;
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().console = enabled;
}

std::string Log::StripTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    WalkTags(
        text, [&](char c) { out += c; }, [](std::string_view, bool) {});
    return out;
}

std::string Log::ToAnsi(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    // Colours do not nest: a closing tag resets everything, so text after an inner close is plain
    // even inside an outer colour.
    WalkTags(
        text, [&](char c) { out += c; },
        [&](std::string_view colour, bool closing) { out += closing ? "\x1b[0m" : AnsiForColor(colour); });
    return out;
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    // Ids rise and are not reused, so an old id cannot remove a newer sink; the map also makes
    // sinks run in the order they were added.
    int id = State().nextSink++;
    State().sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

LogCapture::LogCapture() {
    sinkId = Log::AddSink([this](const LogLine& line) {
        // Sinks run outside the log's mutex, so two threads can arrive here at once; this lock,
        // shared by all captures, keeps their push_back calls apart.
        static std::mutex guard;
        std::lock_guard lock(guard);
        lines.push_back(line);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId);
}

int LogCapture::Count(LogLevel level, std::string_view fragment) const {
    int n = 0;
    // The text still holds its colour tags when matched. An empty fragment matches every line of
    // the level.
    for (const LogLine& l : lines)
        if (l.level == level && l.text.find(fragment) != std::string::npos)
            ++n;
    return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const LogLine& l : lines)
        if (l.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

} // namespace Engine
