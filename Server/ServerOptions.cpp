/*
 * Reads the command line from left to right into a ServerOptions, stopping at the first bad
 * argument with a message. Options not given keep the struct's defaults, and a repeated one takes
 * its last value. Fields set before a failure stay set, so out is only meaningful when Parse
 * returns true.
 */
#include "Server/ServerOptions.h"

#include <charconv>

namespace AdsServer {

bool ServerOptions::Parse(const std::vector<std::string>& args, ServerOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop's own
        // step then goes past it. A missing or empty value is an error.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h")
            out.help = true;
        else if (a == "--data-dir") {
            if (!value(out.dataDir))
                return false;
        } else if (a == "--config") {
            if (!value(out.config))
                return false;
        } else if (a == "--creatives") {
            if (!value(out.creatives))
                return false;
        } else if (a == "--house-ads") {
            if (!value(out.houseAds))
                return false;
        } else if (a == "--port") {
            std::string v;
            if (!value(v))
                return false;
            auto r = std::from_chars(v.data(), v.data() + v.size(), out.port);
            // The end pointer shows whether all the text was used: "80x" stops at the x and is
            // refused, "70000" reads well but fails the range, and a number too big for int sets
            // ec.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || out.port < 0 || out.port > 65535) {
                error = "--port needs a port number from 0 to 65535, not '" + v + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Checked after the loop, so options may come in any order and --help works without a data
    // directory.
    if (!out.help && out.dataDir.empty()) {
        error = "--data-dir is required";
        return false;
    }
    return true;
}

const char* ServerOptions::Usage() {
    return "Usage: borrik-ads-server --data-dir DIR [options]\n"
           "  --data-dir DIR    keeps the CA, the certificates, ads.db and the port file (made if missing)\n"
           "  --config FILE     the ad network's JSON config (default: the shipped Server/config.json)\n"
           "  --port N          port on 127.0.0.1 (default 0: any free port, written to DIR/port)\n"
           "  --creatives DIR   the ad creatives and their creatives.json (default: Server/creatives)\n"
           "  --house-ads DIR   the advertised games, the access token and their files (default: "
           "Server/house-ads)\n"
           "  --help\n";
}

} // namespace AdsServer
