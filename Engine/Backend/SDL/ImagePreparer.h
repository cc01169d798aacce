#pragma once
// Makes the drawable copies of sprite files on worker threads: SVGs rasterised at a drawn size,
// PNG/JPEG files decoded, each converted to the software raster's pixel order when the drawer draws
// that way. A request names the frame its result is due in; the drawer takes results in exactly
// that frame (waiting for a worker that is late), never earlier, so what a frame shows depends on
// the frames drawn and not on how fast the workers were.

#include "Engine/Backend/SDL/Media/PixelImage.h"
#include "Engine/Backend/SDL/Raster/Opacity.h"
#include "Engine/Backend/SDL/Raster/SpanRaster.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Engine::Backend {

class ImagePreparer {
public:
    struct Job {
        std::string key;
        std::string path;
        bool svg = false;
        int width = 0, height = 0; // the raster's size (SVG only)
        bool convert = false;      // also convert to `layout` for the software raster
        Raster::Layout layout;
        std::uint64_t due = 0;
    };
    struct Result {
        std::string key;
        std::shared_ptr<PixelImage> rgba;         // straight RGBA, unless converted
        std::shared_ptr<Raster::Image> converted; // when the job asked for it
        Raster::Opacity opacity;
        std::string error;   // neither image: why
        bool waited = false; // the drawer had to wait for a worker
    };
    struct Stats {
        std::size_t requested = 0;
        std::size_t waited = 0; // results not ready in their due frame
    };

    explicit ImagePreparer(int threads);
    ~ImagePreparer();
    ImagePreparer(const ImagePreparer&) = delete;
    ImagePreparer& operator=(const ImagePreparer&) = delete;

    void Request(Job job);
    bool Requested(const std::string& key) const;
    // Results due in `frame` or before, in request order; waits for workers still busy with them.
    std::vector<Result> TakeDue(std::uint64_t frame);
    // Every outstanding result now (a picture drawn on its own, such as a screenshot).
    std::vector<Result> TakeAll();
    // Forgets every request (their results, when they come, are dropped).
    void Clear();
    Stats GetStats() const;

    // What a job makes, on whichever thread runs it.
    static Result Run(const Job& job);

private:
    struct Entry {
        Job job;
        bool started = false, done = false;
        Result result;
    };
    void Work();
    // Makes the entry's image with the lock released, by a worker or by the frame that needs it.
    void Make(Entry& entry, std::unique_lock<std::mutex>& lock);
    std::vector<Result> Take(std::uint64_t frame, bool all);

    mutable std::mutex mutex;
    std::condition_variable wake, finished;
    std::deque<std::shared_ptr<Entry>> queue;                      // not started, request order
    std::vector<std::shared_ptr<Entry>> order;                     // outstanding, request order
    std::unordered_map<std::string, std::shared_ptr<Entry>> byKey; // outstanding
    Stats stats;
    bool stopping = false;
    std::vector<std::thread> workers;
};

} // namespace Engine::Backend
