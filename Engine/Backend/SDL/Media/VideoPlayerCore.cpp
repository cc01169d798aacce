#include "Engine/Backend/SDL/Media/VideoPlayerCore.h"

#include "Engine/Backend/SDL/Media/VideoCodecs.h"
#include "Engine/Core/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine::Backend {

namespace {

// Pictures decoded ahead of the clock: enough to ride out a slow frame, few enough to stay small.
constexpr std::size_t QueueCapacity = 4;
constexpr double TimeEpsilon = 1e-6;

// What the worker and the main thread share; everything but `cancel` under `mutex`.
struct Shared {
    std::mutex mutex;
    std::condition_variable wake;    // the worker: room in the queue, or cancel
    std::condition_variable decoded; // a fixed-step frame: opened, failed, a picture, or the end
    std::atomic<bool> cancel{false};
    bool opened = false;
    bool failed = false;
    bool ended = false;
    std::string error;
    std::string warning;
    int width = 0;
    int height = 0;
    double length = 0;
    double frameDuration = 0.04;
    std::deque<std::unique_ptr<VideoFrame>> queue;
    std::vector<std::unique_ptr<VideoFrame>> pool;
};

void RunWorker(Shared& shared, const std::string& path) {
    std::string error;
    // The first film loads the video module here, off the main thread.
    VideoCodecs* codecs = VideoCodecs::Load(error);
    if (!codecs) {
        std::lock_guard lock(shared.mutex);
        shared.failed = true;
        shared.error = "video " + path + ": " + error;
        shared.decoded.notify_all();
        return;
    }
    std::unique_ptr<VideoDecoder> owned = codecs->CreateDecoder();
    VideoDecoder& decoder = *owned;
    if (!decoder.Open(path, &shared.cancel, error)) {
        std::lock_guard lock(shared.mutex);
        shared.failed = true;
        shared.error = shared.cancel ? "video " + path + ": cancelled" : error;
        shared.decoded.notify_all();
        return;
    }
    {
        std::lock_guard lock(shared.mutex);
        shared.opened = true;
        shared.width = decoder.Width();
        shared.height = decoder.Height();
        shared.length = decoder.Length();
        shared.frameDuration = decoder.FrameDuration();
    }
    shared.decoded.notify_all();
    for (;;) {
        std::unique_ptr<VideoFrame> frame;
        {
            std::unique_lock lock(shared.mutex);
            shared.wake.wait(lock, [&] { return shared.cancel || shared.queue.size() < QueueCapacity; });
            if (shared.cancel) {
                return;
            }
            if (!shared.pool.empty()) {
                frame = std::move(shared.pool.back());
                shared.pool.pop_back();
            }
        }
        if (!frame) {
            frame = std::make_unique<VideoFrame>();
        }
        std::string message;
        const VideoDecoder::Result result = decoder.Next(*frame, message);
        std::lock_guard lock(shared.mutex);
        if (!message.empty() && shared.warning.empty()) {
            shared.warning = message;
        }
        if (result != VideoDecoder::Result::Frame) {
            shared.ended = true;
            shared.decoded.notify_all();
            return;
        }
        shared.queue.push_back(std::move(frame));
        shared.decoded.notify_all();
    }
}

} // namespace

struct VideoPlayerCore::Impl {
    std::string path;
    std::thread worker;
    std::unique_ptr<Shared> shared;

    // Main-thread view, refreshed from `shared` by Sync().
    bool preparing = false;
    bool prepared = false;
    std::string prepareError;
    int width = 0;
    int height = 0;
    double length = 0;
    double frameDuration = 0.04;

    bool playRequested = false;
    bool paused = false;
    bool finished = false;
    bool finishedPending = false;
    bool warned = false;
    bool fixedStep = false;
    bool lateWarned = false;
    bool stalled = false; // the clock reached a picture not decoded yet
    double time = 0;
    std::unique_ptr<VideoFrame> current;
    std::uint64_t serial = 0;

    ~Impl() { EndWorker(); }

    void EndWorker() {
        if (shared) {
            {
                std::lock_guard lock(shared->mutex);
                shared->cancel = true;
            }
            shared->wake.notify_all();
        }
        if (worker.joinable()) {
            worker.join();
        }
        shared.reset();
    }

    void Reset() {
        EndWorker();
        preparing = prepared = false;
        playRequested = paused = finished = finishedPending = stalled = false;
        time = 0;
        current.reset();
    }

    void StartWorker() {
        shared = std::make_unique<Shared>();
        prepareError.clear();
        preparing = true;
        warned = false;
        worker = std::thread([s = shared.get(), p = path] { RunWorker(*s, p); });
    }

    void Sync() {
        if (!preparing || !shared) {
            return;
        }
        std::lock_guard lock(shared->mutex);
        if (shared->opened) {
            preparing = false;
            prepared = true;
            width = shared->width;
            height = shared->height;
            length = shared->length;
            frameDuration = shared->frameDuration > 0 ? shared->frameDuration : 0.04;
        } else if (shared->failed) {
            preparing = false;
            prepareError = shared->error; // the player component reports it, once
        }
    }

    // With `shared->mutex` held.
    void ReportDecoderWarning() {
        if (!shared->warning.empty() && !warned) {
            warned = true;
            Log::Warning("Video: " + shared->warning);
        }
    }

    // Only the first late frame is reported: the run goes on, it just no longer replays exactly.
    void ReportLate(const char* waitingFor) {
        if (lateWarned)
            return;
        lateWarned = true;
        Log::Warning("Video: " + path + ": the decoder took longer than " +
                     std::to_string(FixedStepWaitLimit.count()) + " ms to deliver " + waitingFor +
                     "; this run will not replay exactly");
    }

    // A fixed-step frame's wait for the worker to open the clip (or fail to).
    void AwaitPrepared() {
        if (!preparing || !shared)
            return;
        {
            std::unique_lock lock(shared->mutex);
            if (!shared->decoded.wait_for(lock, FixedStepWaitLimit,
                                          [&] { return shared->opened || shared->failed; }))
                ReportLate("the clip's size and length");
        }
        Sync();
    }

    // A fixed-step frame: the clock moves by exactly `delta` (not at all on the frame that shows
    // the first picture, which starts it) and the frame takes every picture due by then, waiting for
    // the decoder where it has not caught up yet. False, with the clock untouched, when the wait ran
    // out: Advance then goes on as in a real-time run.
    bool AdvanceFixed(double delta) {
        std::unique_lock lock(shared->mutex);
        const auto giveUp = std::chrono::steady_clock::now() + FixedStepWaitLimit;
        double target = current ? time + std::max(0.0, delta) : time;
        bool took = false;
        bool late = false;
        for (;;) {
            while (!shared->queue.empty() &&
                   (!current || shared->queue.front()->time <= target + TimeEpsilon)) {
                if (!current)
                    target = std::max(target, shared->queue.front()->time);
                if (current)
                    shared->pool.push_back(std::move(current));
                current = std::move(shared->queue.front());
                shared->queue.pop_front();
                current->serial = ++serial;
                took = true;
            }
            if (took)
                shared->wake.notify_all(); // room in the queue for the worker
            // Done when a picture that is not due yet is waiting, or nothing more will come.
            if (shared->ended || (current && !shared->queue.empty()))
                break;
            if (!shared->decoded.wait_until(lock, giveUp,
                                            [&] { return shared->ended || !shared->queue.empty(); })) {
                late = true;
                break;
            }
        }
        ReportDecoderWarning();
        if (late) {
            ReportLate(current ? "the picture due" : "the first picture");
            return false;
        }
        time = target;
        stalled = false;
        CheckEnd();
        return true;
    }

    // With `shared->mutex` held: the clip is over once its last picture has had its time.
    void CheckEnd() {
        if (shared->ended && shared->queue.empty()) {
            const double end = std::max(length, current ? current->time + frameDuration : 0.0);
            if (time + TimeEpsilon >= end) {
                time = end;
                finished = true;
                finishedPending = true;
            }
        }
    }

    void Advance(double delta) {
        std::unique_lock lock(shared->mutex);
        ReportDecoderWarning();
        // The clock starts with the first picture, so the opening frame is shown rather than skipped.
        const double target = current ? time + std::max(0.0, delta) : time;
        if (stalled) {
            // The clock waited at the due time of a late picture: show it there before moving on,
            // or the next step would find it already overdue and skip it.
            if (!shared->queue.empty()) {
                stalled = false;
            } else if (shared->ended) {
                stalled = false;
                time = target;
            }
        } else if (shared->ended) {
            time = target;
        } else {
            // Never run ahead of what has been decoded: a slow decoder delays, it does not skip.
            const double newest = !shared->queue.empty() ? shared->queue.back()->time
                                  : current              ? current->time
                                                         : -frameDuration;
            const double limit = newest + frameDuration;
            time = std::max(time, std::min(target, limit));
            stalled = current && shared->queue.empty() && target + TimeEpsilon >= limit;
        }
        bool took = false;
        while (!shared->queue.empty() && shared->queue.front()->time <= time + TimeEpsilon) {
            if (current) {
                shared->pool.push_back(std::move(current));
            }
            current = std::move(shared->queue.front());
            shared->queue.pop_front();
            current->serial = ++serial;
            took = true;
        }
        CheckEnd();
        lock.unlock();
        if (took) {
            shared->wake.notify_all();
        }
    }
};

VideoPlayerCore::VideoPlayerCore() : impl(std::make_unique<Impl>()) {}
VideoPlayerCore::~VideoPlayerCore() = default;

void VideoPlayerCore::SetSource(const std::string& path) {
    impl->Reset();
    impl->prepareError.clear();
    impl->width = impl->height = 0;
    impl->length = 0;
    impl->path = path;
}

const std::string& VideoPlayerCore::Source() const {
    return impl->path;
}

void VideoPlayerCore::PrepareAsync() {
    impl->Sync();
    if (impl->preparing || impl->prepared) {
        return;
    }
    impl->EndWorker(); // a failed attempt's worker has already finished
    if (impl->path.empty()) {
        impl->prepareError = "video: no source set";
        return;
    }
    impl->StartWorker();
}

bool VideoPlayerCore::IsPreparing() const {
    impl->Sync();
    return impl->preparing;
}

bool VideoPlayerCore::IsPrepared() const {
    impl->Sync();
    return impl->prepared;
}

const std::string& VideoPlayerCore::PrepareError() const {
    impl->Sync();
    return impl->prepareError;
}

void VideoPlayerCore::Play() {
    if (impl->finished) {
        impl->Reset();
    }
    PrepareAsync();
    impl->playRequested = true;
    impl->paused = false;
}

void VideoPlayerCore::Pause() {
    if (impl->playRequested) {
        impl->paused = true;
    }
}

void VideoPlayerCore::Stop() {
    impl->Reset();
}

bool VideoPlayerCore::IsPlaying() const {
    impl->Sync();
    return impl->prepared && impl->playRequested && !impl->paused && !impl->finished;
}

bool VideoPlayerCore::IsPaused() const {
    return impl->playRequested && impl->paused;
}

double VideoPlayerCore::Length() const {
    impl->Sync();
    return impl->length;
}

int VideoPlayerCore::Width() const {
    impl->Sync();
    return impl->width;
}

int VideoPlayerCore::Height() const {
    impl->Sync();
    return impl->height;
}

double VideoPlayerCore::Time() const {
    return impl->time;
}

void VideoPlayerCore::SetFixedStep(bool on) {
    impl->fixedStep = on;
}

const VideoFrame* VideoPlayerCore::Update(double realDelta) {
    const bool running = impl->playRequested && !impl->paused && !impl->finished;
    if (impl->fixedStep && running) {
        impl->AwaitPrepared();
    }
    impl->Sync();
    if (impl->prepared && running) {
        // A fixed-step frame whose wait ran out goes on as a real-time one.
        if (!impl->fixedStep || !impl->AdvanceFixed(realDelta)) {
            impl->Advance(realDelta);
        }
    }
    return impl->current.get();
}

const VideoFrame* VideoPlayerCore::CurrentFrame() const {
    return impl->current.get();
}

bool VideoPlayerCore::ConsumeFinished() {
    const bool pending = impl->finishedPending;
    impl->finishedPending = false;
    return pending;
}

bool VideoPlayerCore::HasFinished() const {
    return impl->finished;
}

} // namespace Engine::Backend
