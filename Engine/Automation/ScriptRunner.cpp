/*
 * Plays a text script of pointer input, waits and checks against the running app. LoadText checks
 * every line's form up front and fills `commands`; Step then runs them from `next` until one needs
 * a later frame, one fails or quits, or none are left. A command that spans frames is run again on
 * the next Step and finds its progress in `started`, `phase` and the wait and drag fields. Targets
 * become screen points in ScreenOf and reach the app as injected platform events.
 */
#include "Engine/Automation/ScriptRunner.h"

#include "Engine/Automation/SceneDump.h"
#include "Engine/Render/Camera.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/Paths.h"

#include <charconv>
#include <sstream>
#include <thread>

namespace Engine {
namespace {

using Kind = Backend::PlatformEvent::Kind;

// The whole string must be a number: "1.5" passes, while "", " 2" and "1.5s" fail. `out` can still
// have been written on failure, as 1.5 is for "1.5s", so use it only after true.
bool ParseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// The carriage return is included because getline leaves it at the end of a line that came with
// Windows line ends.
std::string Trim(std::string s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

} // namespace

bool ScriptRunner::LoadFile(const std::string& path, std::string& error) {
    FileReadResult r = Files::ReadBounded(path, 1 << 20);
    if (!r.ok) {
        error = r.error;
        return false;
    }
    return LoadText(r.bytes, path, error);
}

bool ScriptRunner::LoadText(const std::string& text, const std::string& scriptName, std::string& error) {
    name = scriptName;
    commands.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // A count of 0 or more is exact. -1 leaves the check to the drag rule below, -2 asks for some
    // text of any number of words, and -3 asks for a file name followed by text. A new verb needs
    // an entry here and a branch in Run.
    static const std::vector<std::pair<std::string, int>> arity = {{"wait", 1},
                                                                   {"frames", 1},
                                                                   {"tap", 1},
                                                                   {"press", 1},
                                                                   {"move", 1},
                                                                   {"release", 0},
                                                                   {"drag", -1},
                                                                   {"background", 0},
                                                                   {"foreground", 0},
                                                                   {"back", 0},
                                                                   {"expect-active", -2},
                                                                   {"expect-inactive", -2},
                                                                   {"expect-log", -2},
                                                                   {"expect-file", -3},
                                                                   {"dump", 1},
                                                                   {"screenshot", 1},
                                                                   {"quit", 0}};
    while (std::getline(in, raw)) {
        ++lineNo;
        // A '#' starts a comment wherever it stands, so no argument can contain one. Without a
        // '#', find gives npos and substr takes the whole line.
        std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;
        Command c;
        c.line = lineNo;
        std::size_t space = line.find_first_of(" \t");
        c.verb = line.substr(0, space);
        // `rest` keeps the spacing inside the argument, for object paths and texts to search,
        // while `args` holds its separate words. For "expect-log Level 3  done", `rest` is "Level
        // 3  done" with both spaces and `args` has three entries.
        c.rest = space == std::string::npos ? "" : Trim(line.substr(space));
        std::istringstream words(c.rest);
        for (std::string w; words >> w;)
            c.args.push_back(w);
        auto it = std::find_if(arity.begin(), arity.end(), [&](auto& a) { return a.first == c.verb; });
        auto bad = [&](const std::string& why) {
            error = scriptName + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (it == arity.end())
            return bad("unknown command '" + c.verb + "'");
        int n = it->second;
        if (n >= 0 && static_cast<int>(c.args.size()) != n)
            return bad("'" + c.verb + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
        if (n == -2 && c.rest.empty())
            return bad("'" + c.verb + "' needs an argument");
        if (n == -3 && c.args.size() < 2)
            return bad("usage: " + c.verb + " FILE TEXT");
        // These fixed positions are what Run relies on: args[0] is the start, args[2] the end and
        // args[4] the seconds. Since words split at blanks, a drag target cannot contain a space.
        if (c.verb == "drag" && !((c.args.size() == 3 && c.args[1] == "to") ||
                                  (c.args.size() == 5 && c.args[1] == "to" && c.args[3] == "over")))
            return bad("usage: drag TARGET to TARGET [over SECONDS]");
        // Because the numbers are proved here, Run ignores ParseFloat's result. Requiring a drag
        // time above 0 also keeps Run from dividing by zero.
        float f;
        if ((c.verb == "wait" || c.verb == "frames") && (!ParseFloat(c.args[0], f) || f < 0))
            return bad("'" + c.verb + "' needs a number of at least 0");
        if (c.verb == "drag" && c.args.size() == 5 && (!ParseFloat(c.args[4], f) || f <= 0))
            return bad("'over' needs a number of seconds above 0");
        commands.push_back(std::move(c));
    }
    return true;
}

// Returns false so that Run can return the call directly. Step looks at `status` before that
// result, so a failure is not mistaken for a command that needs more frames.
bool ScriptRunner::Fail(const Command& c, const std::string& why) {
    status = Status::Failed;
    failure = name + ":" + std::to_string(c.line) + ": " + c.verb + (c.rest.empty() ? "" : " " + c.rest) +
              ": " + why;
    return false;
}

std::optional<Vector2> ScriptRunner::ScreenOf(const std::string& target, std::string& why) const {
    Camera* cam = Camera::Main();
    if (!cam) {
        why = "there is no camera to aim with";
        return std::nullopt;
    }
    // "120,-40" is the world point x 120, y -40, at z 0. If either half is not a number, the whole
    // target is looked up as an object path instead.
    std::size_t comma = target.find(',');
    float x, y;
    if (comma != std::string::npos && ParseFloat(target.substr(0, comma), x) &&
        ParseFloat(target.substr(comma + 1), y))
        return cam->WorldToScreenPoint({x, y, 0});
    GameObject* o = Runtime::Current().Scenes().Find(target);
    if (!o) {
        why = "no object at '" + target + "'";
        return std::nullopt;
    }
    if (!o->ActiveInHierarchy()) {
        why = "the object '" + target + "' is inactive";
        return std::nullopt;
    }
    Vector3 world = o->GetTransform()->Position();
    // An object with a rectangle is aimed at in its middle, since its position may lie elsewhere
    // in the rectangle, even at an edge.
    if (RectTransform* rt = o->GetRectTransform()) {
        Vector2 c = rt->WorldRect().Center();
        world = {c.x, c.y, 0};
    }
    return cam->WorldToScreenPoint(world);
}

// The spot is remembered because a release, and the second half of a tap, name no target and go up
// where the pointer last was.
void ScriptRunner::Pointer(Runtime& runtime, int kind, Vector2 screen) {
    pointer = screen;
    runtime.InjectEvent({static_cast<Kind>(kind), 0, screen});
}

ScriptRunner::Status ScriptRunner::Step(Runtime& runtime) {
    // Commands that finish at once run one after another within the same call, so a press followed
    // by a release needs no frame between them. After the script has ended, further calls just
    // return the final status.
    while (status == Status::Running) {
        if (next >= commands.size()) {
            status = Status::Finished;
            break;
        }
        const Command& c = commands[next];
        bool done = Run(runtime, c);
        // Checked before `done` because Fail returns false and quit returns true, and both must
        // stop the script here with `next` still on that command.
        if (status != Status::Running)
            break;
        if (!done)
            return status; // wait for later frames
        ++next;
        // The next command must start with clean progress; a leftover phase of 1 would make a tap
        // send its release without a press.
        started = false;
        phase = 0;
    }
    return status;
}

bool ScriptRunner::Run(Runtime& runtime, const Command& c) {
    const double now = Time::RealtimeSinceStartup();
    std::string why;
    if (c.verb == "wait") {
        if (!started) {
            started = true;
            float s;
            ParseFloat(c.args[0], s);
            waitUntil = now + s;
        }
        // The small tolerance absorbs rounding in the summed clock, which could otherwise stay
        // just below the target and cost one more frame. A wait of 0 finishes at once.
        return now >= waitUntil - 1e-9;
    }
    if (c.verb == "frames") {
        if (!started) {
            started = true;
            float n;
            ParseFloat(c.args[0], n);
            // The fraction is dropped, so 2.9 counts as 2. Started at frame 100, "frames 3" is
            // done at frame 103.
            frameUntil = runtime.FrameIndex() + static_cast<std::uint64_t>(n);
        }
        return runtime.FrameIndex() >= frameUntil;
    }
    if (c.verb == "press" || c.verb == "move" || c.verb == "tap") {
        // Handled before aiming, so the release still succeeds when the press has moved, hidden or
        // removed the target.
        if (phase == 1) { // the tap's release, one frame after its press
            Pointer(runtime, static_cast<int>(Kind::PointerUp), pointer);
            return true;
        }
        auto screen = ScreenOf(c.args[0], why);
        if (!screen)
            return Fail(c, why);
        Pointer(runtime, static_cast<int>(c.verb == "move" ? Kind::PointerMove : Kind::PointerDown), *screen);
        if (c.verb == "tap") {
            phase = 1;
            return false;
        }
        return true;
    }
    if (c.verb == "release") {
        Pointer(runtime, static_cast<int>(Kind::PointerUp), pointer);
        return true;
    }
    if (c.verb == "drag") {
        // Both ends are resolved before the press, so a bad target fails without leaving the
        // pointer down. They then stay fixed, even if the objects move during the drag.
        if (phase == 0) {
            auto from = ScreenOf(c.args[0], why);
            if (!from)
                return Fail(c, why);
            auto to = ScreenOf(c.args[2], why);
            if (!to)
                return Fail(c, why);
            dragFrom = *from;
            dragTo = *to;
            float over = 0.5f;
            if (c.args.size() == 5)
                ParseFloat(c.args[4], over);
            dragSeconds = over;
            dragStart = now;
            Pointer(runtime, static_cast<int>(Kind::PointerDown), dragFrom);
            phase = 1;
            return false;
        }
        // With the default 0.5 seconds, t is 0.5 after 0.25 seconds and the pointer is halfway.
        // The cap at 1 keeps a late frame from overshooting, and that last frame sends both the
        // final move and the release.
        float t = static_cast<float>(std::min(1.0, (now - dragStart) / dragSeconds));
        Pointer(runtime, static_cast<int>(Kind::PointerMove), dragFrom + (dragTo - dragFrom) * t);
        if (t < 1)
            return false;
        Pointer(runtime, static_cast<int>(Kind::PointerUp), dragTo);
        return true;
    }
    if (c.verb == "background" || c.verb == "foreground") {
        runtime.InjectEvent({c.verb == "background" ? Kind::Pause : Kind::Resume, 0, {}});
        return true;
    }
    if (c.verb == "back") {
        // The device back action: Escape on a keyboard.
        runtime.InjectEvent({Kind::Back, 0, {}});
        return true;
    }
    if (c.verb == "expect-active" || c.verb == "expect-inactive") {
        // The whole `rest` is the path, so names with spaces work here. A missing object fails
        // both checks; it does not count as inactive.
        GameObject* o = runtime.Scenes().Find(c.rest);
        if (!o)
            return Fail(c, "no object at '" + c.rest + "'");
        bool want = c.verb == "expect-active";
        if (o->ActiveInHierarchy() != want)
            return Fail(c, std::string("the object is ") + (want ? "inactive" : "active"));
        return true;
    }
    if (c.verb == "expect-log") {
        // Searches every line logged so far, once without tags and once as written, so the script
        // may quote either form. It does not wait for a line still to come.
        for (const LogLine& l : log->Lines())
            if (Log::StripTags(l.text).find(c.rest) != std::string::npos ||
                l.text.find(c.rest) != std::string::npos)
                return true;
        return Fail(c, "no log line so far contains that text");
    }
    if (c.verb == "expect-file") {
        // A file the app wrote in its data folder (the analytics record, a save) holds the text.
        std::string text = c.rest.substr(c.rest.find(c.args[0]) + c.args[0].size());
        // What follows the file name, with its inner spacing kept. The loader has made sure of at
        // least two words, so there is always a first non-blank character to find.
        text = text.substr(text.find_first_not_of(" \t"));
        if (c.args[0].find("..") != std::string::npos)
            return Fail(c, "the file must lie inside the data folder");
        std::string path = Paths::Join(Paths::PersistentDataPath(), c.args[0]);
        // The file may still be on its way from a worker thread (the analytics writer). Wait for it
        // here, on the wall clock and without running frames: the engine's clocks move by the fixed
        // step, not with real time, and the frames a run takes must not depend on a thread's speed.
        const auto deadline = std::chrono::steady_clock::now() + fileWaitLimit;
        for (;;) {
            FileReadResult r = Files::ReadBounded(path, 64u << 20);
            if (r.ok && r.bytes.find(text) != std::string::npos)
                return true;
            // Tested after the read, so the file is tried at least once however short the limit.
            // The message tells a file that lacks the text from one that could not be read.
            if (std::chrono::steady_clock::now() >= deadline)
                return Fail(c, (r.ok ? path + " does not contain that text" : r.error) + " (waited " +
                                   std::to_string(fileWaitLimit.count()) + " ms)");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (c.verb == "dump") {
        if (!SceneDump::Write(c.args[0], why))
            return Fail(c, why);
        return true;
    }
    if (c.verb == "screenshot") {
        // When frames are not all drawn, the picture could be older than the current state, so one
        // is drawn now.
        if (!runtime.Options().drawEveryFrame)
            runtime.Draw();
        if (!runtime.GetBackend().Screenshot(c.args[0], why))
            return Fail(c, why);
        return true;
    }
    if (c.verb == "quit") {
        // Step sees the changed status and returns Quit rather than Finished; commands after this
        // one are not run.
        status = Status::Quit;
        return true;
    }
    // LoadText refuses verbs missing from its table, so only a verb listed there without a branch
    // above gets this far.
    return Fail(c, "unknown command");
}

} // namespace Engine
