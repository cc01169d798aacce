/*
 * Turns the program's arguments into a CommandLine and holds the help text. Parse walks the list
 * once from left to right, compares each argument with the exact option names and writes straight
 * into the caller's struct, so a repeated option keeps its last value and a failed parse leaves
 * the earlier ones stored. It stops at the first problem with a message for the caller to print.
 * Help and version only set flags here; main acts on them after the whole line has parsed.
 */
#include "App/CommandLine.h"

#include <charconv>
#include <cstdio>

namespace {
// Accepts the text only if all of it is a number that fits T: "12" passes, "12x" stops before the
// end, "" and "+5" are invalid, and a value too large for T is a range error. Leading spaces are
// refused too, since from_chars does not skip them.
template <class T> bool Number(const std::string& text, T& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}
} // namespace

bool CommandLine::Parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop does not
        // read it again as an option. Whatever comes next is taken as it stands, even an empty
        // string.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            out.headless = true;
        else if (a == "--help" || a == "-h")
            out.help = true;
        else if (a == "--version")
            out.version = true;
        else if (a == "--frames") {
            long n = 0;
            if (!value(v))
                return false;
            // A long parses "-3" without complaint, so the sign needs its own test. 0 is allowed
            // and ends the frame loop before its first frame.
            if (!Number(v, n) || n < 0) {
                error = "--frames needs a whole number of at least 0, not '" + v + "'";
                return false;
            }
            out.frames = n;
        } else if (a == "--seed") {
            if (!value(v))
                return false;
            // The seed is unsigned, so from_chars itself refuses "-1" and no range test is needed.
            if (!Number(v, out.seed)) {
                error = "--seed needs a whole number, not '" + v + "'";
                return false;
            }
        } else if (a == "--scene") {
            if (!value(out.scene))
                return false;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir))
                return false;
        } else if (a == "--content") {
            if (!value(out.contentDir))
                return false;
        } else if (a == "--script") {
            if (!value(out.script))
                return false;
        } else if (a == "--dump-scene") {
            if (!value(out.dumpScene))
                return false;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot))
                return false;
        } else if (a == "--frame-stats") {
            if (!value(out.frameStats))
                return false;
        } else if (a == "--draw-every-frame") {
            out.drawEveryFrame = true;
        } else if (a == "--log") {
            if (!value(out.logFile))
                return false;
        } else if (a == "--ads-server") {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            // An empty value passes and is stored, which is not the same as leaving the option
            // out: adsServer is an optional, so an empty string replaces the stored setting while
            // an absent one leaves it alone.
            if (!v.empty() && !v.starts_with("https://") && !v.starts_with("http://")) {
                error = "--ads-server needs an https:// or http:// URL (or an empty one for no ad network), "
                        "not '" +
                        v + "'";
                return false;
            }
            out.adsServer = v;
        } else if (a == "--ads-ca") {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out.adsCa = args[++i];
        } else if (a == "--size") {
            if (!value(v))
                return false;
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // Exactly three conversions must succeed: "800x600" gives 3, "800x" gives 2, and
            // "800x600p" gives 4 because the last %c picks up the trailing character. The
            // separator must be a lower-case x, and both limits are themselves allowed.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 16 || h < 16 ||
                w > 8192 || h > 8192) {
                error = "--size needs WIDTHxHEIGHT between 16 and 8192, not '" + v + "'";
                return false;
            }
            out.width = w;
            out.height = h;
        } else if (a == "--network") {
            if (!value(v))
                return false;
            // Run dereferences the result of ParseMode without a test, so each word let through
            // here must be one that ParseMode knows.
            if (v != "auto" && v != "online" && v != "offline") {
                error = "--network needs auto, online or offline, not '" + v + "'";
                return false;
            }
            out.network = v;
        } else {
            // Bare words end up here as well, because there are no positional arguments.
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

// Printed to stdout for --help and to stderr after a parse error. The text is not derived from
// Parse, so a new option needs its line added here by hand.
const char* CommandLine::Usage() {
    return "Usage: borrik [options]\n"
           "  --headless          run without a window (offscreen)\n"
           "  --frames N          run N frames, then quit as the app quits\n"
           "  --scene NAME        start from this scene instead of the first one\n"
           "  --data-dir DIR      keep the player's data in DIR\n"
           "  --content DIR       read content from DIR (default: $BORRIK_CONTENT, then the\n"
           "                      install's share/borrik/Content, then the source tree)\n"
           "  --seed N            seed of the random source (headless runs replay exactly)\n"
           "  --script FILE       play a script of presses, drags, waits and checks\n"
           "  --dump-scene FILE   write every loaded scene as JSON when the run ends\n"
           "  --screenshot FILE   write the last frame as a PNG when the run ends\n"
           "  --log FILE          also write the log to FILE\n"
           "  --frame-stats FILE  write each frame's duration in milliseconds to FILE (CSV)\n"
           "  --draw-every-frame  draw every frame of a headless run too, as a window does\n"
           "  --ads-server URL    the ad network's server (kept in the settings; empty: no ads)\n"
           "  --ads-ca FILE       CA certificate that server's HTTPS is checked with (kept in the settings)\n"
           "  --size WxH          the window's or the offscreen picture's size in pixels\n"
           "  --network MODE      auto (ask the system), online or offline; kept as a setting\n"
           "  --help, --version\n";
}
