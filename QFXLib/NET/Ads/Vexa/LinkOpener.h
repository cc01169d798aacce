#pragma once
// How a passed parental gate leaves the app: a windowed run asks the desktop to open the address;
// a headless run appends it to "opened-links.txt" in the data folder instead, so a scripted run can
// see what would have been opened. Only http and https addresses are opened; an address from a
// server that names anything else (a file, a program) is refused.

#include <string>

namespace QFX::Ads {

class LinkOpener {
public:
    static constexpr const char* HeadlessFile = "opened-links.txt";

    // Makes this the parental gate's way out.
    static void Install();
    static bool Open(const std::string& url);
};

} // namespace QFX::Ads
