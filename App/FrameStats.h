#pragma once
// The --frame-stats file: one line per frame with its number and how long it took (simulation and
// drawing, without the wait for the next frame), so the longest frames of a run can be found.

#include <cstdio>
#include <string>

class FrameStats {
public:
    FrameStats() = default;
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // Creates the file and writes the header "frame,milliseconds".
    bool Open(const std::string& path, std::string& error);
    // Nothing when no file is open.
    void Add(long frame, double seconds);
    // Flushes and closes; false (with the reason) if any line could not be written.
    bool Close(std::string& error);

private:
    std::FILE* file = nullptr;
    std::string path;
    bool failed = false;
};
