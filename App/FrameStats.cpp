/*
 * Writes one CSV row per frame and remembers a failed write, so that the frame loop need not check
 * each row and the problem is reported once, by Close.
 */
#include "App/FrameStats.h"

#include <cerrno>
#include <cstring>

FrameStats::~FrameStats() {
    std::string ignored;
    Close(ignored);
}

bool FrameStats::Open(const std::string& where, std::string& error) {
    path = where;
    file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // A header that cannot be written does not fail Open: Add then writes nothing and Close
    // returns false.
    failed = std::fputs("frame,milliseconds\n", file) < 0;
    return true;
}

void FrameStats::Add(long frame, double seconds) {
    if (file && !failed)
        failed = std::fprintf(file, "%ld,%.3f\n", frame, seconds * 1000.0) < 0;
}

bool FrameStats::Close(std::string& error) {
    if (!file)
        return true;
    int reason = failed ? errno : 0;
    if (std::fflush(file) != 0 && !reason)
        reason = errno;
    if (std::fclose(file) != 0 && !reason)
        reason = errno;
    // Cleared so that a second Close, such as the destructor's, returns true without closing the
    // file twice.
    file = nullptr;
    if (failed || reason) {
        error = "cannot write " + path + ": " + std::strerror(reason ? reason : EIO);
        return false;
    }
    return true;
}
