#pragma once
// A web request (HTTP or HTTPS) run on the engine's web worker, with its answer handed to the main
// thread from the engine's frame. Make one, set it up, Send it; keep the shared pointer only as long
// as you need to read or cancel it (the engine holds it until the answer is delivered). Setting up,
// sending, cancelling and reading belong to the main thread; only the transfer runs on the worker.
//
//   auto r = Engine::Web::WebRequest::Get(url);
//   r->SetCaFile(caPath);
//   r->Send([](const Engine::Web::WebResponse& answer) { ... });   // main thread, exactly once
//   co_await Engine::WaitUntil([r] { return r->IsDone(); });       // or wait in a routine
//
// TLS is always verified. Fixed-step runs (headless, tests) replay exactly: an answer lands in the
// frame after the one the request was sent in, that frame waiting for the worker up to the request's
// timeout. Real-time runs never block a frame; the answer lands in the first frame after it came.

#include "Engine/Web/WebResult.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Web {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static constexpr std::size_t DefaultMaxBytes = 16 * 1024 * 1024;
    static constexpr double DefaultTimeoutSeconds = 30.0;

    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::vector<std::uint8_t> body,
                                            std::string contentType);
    // Any method ("GET", "POST", "PUT", "DELETE", "HEAD", ...); a body can be set with SetBody.
    static std::shared_ptr<WebRequest> Create(std::string method, std::string url);

    // Setters only act before Send; after it they are ignored with an error in the log.
    void SetHeader(std::string name, std::string value);
    void SetBody(std::vector<std::uint8_t> body, std::string contentType);
    void SetTimeout(double seconds);
    // The largest answer kept; a larger one ends as TooLarge with nothing kept.
    void SetMaxBytes(std::size_t bytes);
    // Writes a successful answer to this file (through a temporary file in the same folder, renamed
    // over it at the end) instead of the body. A failed download leaves any old file as it was.
    void SetDownloadFile(std::string path);
    // A CA bundle trusted on top of the system's (the local ads server's own CA).
    void SetCaFile(std::string path);

    // Starts the request. onDone runs on the main thread from the engine's frame, exactly once,
    // unless Cancel() comes first. A request is sent once; a second Send is ignored with an error.
    void Send(std::function<void(const WebResponse&)> onDone = {});
    // Stops the request; onDone is not called. IsDone() turns true with the result Cancelled.
    void Cancel();

    // True once the answer has been delivered on the main thread (or the request was cancelled).
    bool IsDone() const { return done; }
    // Share of the answer received so far, 0..1 (1 once done; 0 while the size is unknown).
    float Progress() const;
    // The answer; meaningful once IsDone().
    const WebResponse& Response() const { return response; }

    const std::string& Method() const { return method; }
    const std::string& Url() const { return url; }
    bool IsSent() const { return sent; }

    WebRequest(std::string method, std::string url);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // What the worker reads once the request is sent (fixed from then on).
    struct Setup {
        std::string method;
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::vector<std::uint8_t> body;
        std::string contentType;
        bool hasBody = false;
        double timeoutSeconds = DefaultTimeoutSeconds;
        std::size_t maxBytes = DefaultMaxBytes;
        std::string downloadFile;
        std::string caFile;
    };
    const Setup& GetSetup() const { return setup; }

    // Worker side: progress, the cancel flag it polls, and the hand-over of the finished answer.
    void ReportProgress(float share) { progress.store(share); }
    bool CancelRequested() const { return cancelRequested.load(); }
    void FinishFromWorker(WebResponse answer);

private:
    friend class WebRequestQueue;
    bool CheckNotSent(const char* what) const;
    // Main thread: takes the worker's answer if there is one.
    bool TakeFinished(WebResponse& out);

    Setup setup;
    std::string method;
    std::string url;
    bool sent = false;
    bool done = false;
    std::function<void(const WebResponse&)> onDone;
    WebResponse response;
    std::uint64_t sendFrame = 0;
    std::chrono::steady_clock::time_point sendTime;

    std::atomic<float> progress{0.0f};
    std::atomic<bool> cancelRequested{false};
    bool workerFinished = false;
    WebResponse finished;
};

// Delivers the answers that have come in. The engine calls this once a frame (from its input
// phase, so routines waiting on a request resume in the same frame); a program without a runtime
// calls it itself.
void DeliverFinishedRequests();

// Cancels every request still running and stops the web worker, waiting for it at most `wait`.
// The app calls this when it quits; tests get it through the engine's process-wide reset. A later
// Send starts the worker again.
void ShutdownWebRequests(std::chrono::milliseconds wait = std::chrono::milliseconds(2000));

// Requests sent and not yet delivered.
std::size_t PendingWebRequests();

} // namespace Engine::Web
