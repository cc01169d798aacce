/*
 * Turns image files into pixels on worker threads and hands them back by frame number. Request
 * puts one shared entry in `queue` (waiting for a thread), `order` (not yet taken) and `byKey`
 * (for duplicates); workers pop the queue, while Take walks `order` and makes an unstarted entry
 * itself. One mutex guards all of these and the entries' flags, and is released only while an
 * image is being made.
 */
#include "Engine/Backend/SDL/ImagePreparer.h"

#include "Engine/Backend/SDL/Media/ImageDecoder.h"
#include "Engine/Backend/SDL/Media/SvgRasterizer.h"
#include "Engine/Backend/SDL/SdlThreadState.h"

#include <algorithm>

namespace Engine::Backend {

ImagePreparer::ImagePreparer(int threads) {
    for (int i = 0; i < std::max(1, threads); ++i)
        workers.emplace_back([this] { Work(); });
}

// Queued jobs are dropped, but a job already running is finished before its thread can be joined.
ImagePreparer::~ImagePreparer() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    for (std::thread& t : workers)
        t.join();
}

void ImagePreparer::Request(Job job) {
    auto entry = std::make_shared<Entry>();
    entry->job = std::move(job);
    {
        std::lock_guard lock(mutex);
        // A key still outstanding keeps its first job: if it was due in frame 10, a second request
        // due in frame 8 changes nothing.
        if (byKey.count(entry->job.key))
            return;
        byKey[entry->job.key] = entry;
        order.push_back(entry);
        queue.push_back(entry);
        ++stats.requested;
    }
    wake.notify_one();
}

bool ImagePreparer::Requested(const std::string& key) const {
    std::lock_guard lock(mutex);
    return byKey.count(key) != 0;
}

ImagePreparer::Result ImagePreparer::Run(const Job& job) {
    Result r;
    r.key = job.key;
    auto rgba = std::make_shared<PixelImage>();
    if (job.svg) {
        // One document at one size: nothing to keep between jobs.
        SvgRasterizer once(SvgRasterizer::Limits{1, 1});
        auto image = once.RasterizeFile(job.path, job.width, job.height, r.error);
        // On failure both image pointers stay null and `error` holds the reason.
        if (!image)
            return r;
        *rgba = *image;
    } else if (!ImageDecoder::DecodeFile(job.path, *rgba, r.error)) {
        return r;
    }
    if (job.convert) {
        r.converted = std::make_shared<Raster::Image>(
            Raster::MakeImage(rgba->rgba.data(), rgba->width, rgba->height, rgba->width * 4, job.layout));
        r.opacity = Raster::FindOpacity(*r.converted);
        return r;
    }
    r.opacity = Raster::FindOpacity(rgba->rgba.data(), rgba->width, rgba->height, rgba->width * 4);
    r.rgba = std::move(rgba);
    return r;
}

// The caller holds the lock and has already taken the entry off the queue. `started` is set before
// unlocking so that Take waits for this entry instead of making it a second time.
void ImagePreparer::Make(Entry& entry, std::unique_lock<std::mutex>& lock) {
    entry.started = true;
    lock.unlock();
    Result result = Run(entry.job);
    lock.lock();
    entry.result = std::move(result);
    entry.done = true;
}

void ImagePreparer::Work() {
    const SdlThreadState sdlState; // the image decoder reads SDL's per-thread error text
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        if (stopping)
            return;
        std::shared_ptr<Entry> entry = queue.front();
        queue.pop_front();
        Make(*entry, lock);
        finished.notify_all();
    }
}

std::vector<ImagePreparer::Result> ImagePreparer::Take(std::uint64_t frame, bool all) {
    std::vector<Result> out;
    std::unique_lock lock(mutex);
    for (std::size_t i = 0; i < order.size();) {
        std::shared_ptr<Entry> entry = order[i];
        // With entries due in frames 6, 8 and 7, a take for frame 7 returns the first and third
        // and leaves the second in place.
        if (!all && entry->job.due > frame) {
            ++i;
            continue;
        }
        bool waited = false;
        if (!entry->done && !entry->started) {
            // No worker got to it yet: make it here rather than wait behind the others.
            std::erase(queue, entry);
            Make(*entry, lock);
            waited = true;
        }
        if (!entry->done) {
            waited = true;
            finished.wait(lock, [&] { return entry->done; });
        }
        if (waited)
            ++stats.waited;
        // Also true when this thread made the image itself, since the frame was held up either
        // way.
        entry->result.waited = waited;
        out.push_back(std::move(entry->result));
        byKey.erase(entry->job.key);
        // Requests and takes come from the drawing thread only, so the list is as it was.
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
}

std::vector<ImagePreparer::Result> ImagePreparer::TakeDue(std::uint64_t frame) {
    return Take(frame, false);
}

std::vector<ImagePreparer::Result> ImagePreparer::TakeAll() {
    return Take(0, true);
}

// A worker's own shared pointer keeps its entry alive after the lists are emptied. The keys can be
// requested again at once, and the statistics are kept.
void ImagePreparer::Clear() {
    std::unique_lock lock(mutex);
    queue.clear();
    // Jobs already on a worker finish into entries nobody looks at any more.
    order.clear();
    byKey.clear();
}

ImagePreparer::Stats ImagePreparer::GetStats() const {
    std::lock_guard lock(mutex);
    return stats;
}

} // namespace Engine::Backend
