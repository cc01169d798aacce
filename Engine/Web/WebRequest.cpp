/*
 * Takes a request from Send to its one callback, keeping the caller's side on the main thread and
 * the transfer on the worker. Send puts the request in a pending list and gives the worker a
 * second owner; the worker stores its answer in the request under a shared lock and signals. Once
 * a frame DeliverAll takes stored answers out, removes those requests from the list and runs their
 * callbacks without the lock held. Cancel and shutdown take requests off the list, so an answer
 * that still arrives stays undelivered.
 */
#include "Engine/Web/WebRequest.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Web/WebUrl.h"
#include "Engine/Web/WebWorker.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace Engine::Web {

// Sent requests wait here, on the main thread, until their answer is delivered.
class WebRequestQueue {
public:
    static std::vector<std::shared_ptr<WebRequest>>& Pending() {
        static std::vector<std::shared_ptr<WebRequest>> pending;
        return pending;
    }
    static void Remove(const WebRequest* r) {
        std::erase_if(Pending(), [r](const std::shared_ptr<WebRequest>& p) { return p.get() == r; });
    }
    // done and the response are set before the callback runs, so the callback already sees a
    // finished request. DeliverAll removes the request from the list first, so it no longer counts
    // as pending there.
    static void Deliver(WebRequest& r, WebResponse answer) {
        r.response = std::move(answer);
        r.done = true;
        r.progress.store(1.0f);
        auto callback = std::move(r.onDone);
        r.onDone = nullptr; // a callback holding its own request must not keep it alive
        if (callback)
            callback(r.response);
    }
    static void DeliverAll();
    // The flag tells the worker to stop; the rest gives the main thread its final Cancelled answer
    // at once, without waiting for the worker to notice.
    static void Abandon(WebRequest& r) {
        r.cancelRequested.store(true);
        r.done = true;
        r.onDone = nullptr;
        r.response = {};
        r.response.result = WebResult::Cancelled;
        r.response.error = "cancelled";
    }
};

namespace {

// Worker answers are handed over under one lock, so a frame can wait for any of them.
// Never destroyed, since a worker stopping at process exit may still hand over an answer.
std::mutex& FinishedLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::condition_variable& FinishedSignal() {
    static auto* signal = new std::condition_variable;
    return *signal;
}

bool IsFixedStepRun() {
    return Runtime::Exists() && Runtime::Current().Options().fixedStep > 0;
}

// A fixed-step frame waits for an answer at most this long past the request's own timeout, which
// covers the worker's scheduling; an answer later than that lands in a later frame.
constexpr std::chrono::milliseconds ReplaySlack{2000};

// A line break would end the header line early and start another. A NUL would cut the text where
// it is passed on as a C string; it needs its own search because find_first_of stops at one.
bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n", 0) != std::string::npos || s.find('\0') != std::string::npos;
}

std::string CheckSetup(const WebRequest::Setup& s) {
    if (s.method.empty() ||
        !std::all_of(s.method.begin(), s.method.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return "bad method '" + s.method + "' (capital letters only)";
    if (s.url.empty())
        return "no URL";
    for (const auto& [name, value] : s.headers) {
        if (name.empty() || HasLineBreak(name) || name.find(':') != std::string::npos ||
            name.find(' ') != std::string::npos)
            return "bad header name '" + name + "'";
        if (HasLineBreak(value))
            return "the value of header '" + name + "' has a line break";
    }
    if (HasLineBreak(s.contentType))
        return "the content type has a line break";
    // Written as a negation so that NaN is refused along with 0 and negative values.
    if (!(s.timeoutSeconds > 0))
        return "the timeout must be more than 0 seconds";
    return {};
}

// The value is a dummy: initialising it before main hooks delivery into the input phase and
// shutdown into the engine's reset.
const bool registered =
    (Runtime::RegisterFrameHook(FramePhase::Input, "Web", [](Runtime&) { DeliverFinishedRequests(); }),
     Statics::OnReset([] { ShutdownWebRequests(); }), true);

} // namespace

void WebRequestQueue::DeliverAll() {
    auto& pending = WebRequestQueue::Pending();
    if (pending.empty())
        return;
    const bool fixedStep = IsFixedStepRun();
    const std::uint64_t frame = Runtime::Exists() ? Runtime::Current().FrameIndex() : 0;
    // A callback may send or cancel requests: work from a copy, in the order they were sent.
    auto snapshot = pending;
    for (auto& r : snapshot) {
        // An earlier callback in this loop may have cancelled this request.
        if (r->done)
            continue;
        WebResponse answer;
        bool got = false;
        if (fixedStep) {
            if (frame <= r->sendFrame)
                continue; // never earlier than the frame after the send, however fast the answer
            {
                std::unique_lock lock(FinishedLock());
                auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(r->setup.timeoutSeconds));
                // Counted from the send, not from this frame: with a 30 s timeout the wait ends 32
                // s after Send. Once that has passed, later frames only look and go on. The wait
                // releases the lock, so the worker can store its answer.
                auto deadline = r->sendTime + limit + ReplaySlack;
                FinishedSignal().wait_until(lock, deadline, [&] { return r->workerFinished; });
            }
            got = r->TakeFinished(answer);
            // True in just one frame, so a late answer is warned about once and not in each frame
            // until it comes.
            if (!got && frame == r->sendFrame + 1)
                Log::Warning("Web request to " + RedactedUrl(r->url) +
                             " outlasted its timeout; its answer lands in a later frame");
        } else {
            got = r->TakeFinished(answer);
        }
        if (!got)
            continue;
        WebRequestQueue::Remove(r.get());
        WebRequestQueue::Deliver(*r, std::move(answer));
    }
}

WebRequest::WebRequest(std::string m, std::string u) : method(std::move(m)), url(std::move(u)) {
    setup.method = method;
    setup.url = url;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>("GET", std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<std::uint8_t> body,
                                             std::string contentType) {
    auto r = std::make_shared<WebRequest>("POST", std::move(url));
    r->SetBody(std::move(body), std::move(contentType));
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Create(std::string method, std::string url) {
    return std::make_shared<WebRequest>(std::move(method), std::move(url));
}

bool WebRequest::CheckNotSent(const char* what) const {
    if (!sent)
        return true;
    Log::Error(std::string("Web request to ") + RedactedUrl(url) + ": " + what + " after Send is ignored");
    return false;
}

void WebRequest::SetHeader(std::string name, std::string value) {
    if (!CheckNotSent("SetHeader"))
        return;
    // Names are matched by exact spelling; a repeated name replaces the value and keeps its place
    // in the list.
    for (auto& h : setup.headers)
        if (h.first == name) {
            h.second = std::move(value);
            return;
        }
    setup.headers.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetBody(std::vector<std::uint8_t> body, std::string contentType) {
    if (!CheckNotSent("SetBody"))
        return;
    setup.body = std::move(body);
    setup.contentType = std::move(contentType);
    // Set even for empty bytes, so an empty body still counts as a body and its content type is
    // sent.
    setup.hasBody = true;
}

void WebRequest::SetTimeout(double seconds) {
    if (CheckNotSent("SetTimeout"))
        setup.timeoutSeconds = seconds;
}

void WebRequest::SetMaxBytes(std::size_t bytes) {
    if (CheckNotSent("SetMaxBytes"))
        setup.maxBytes = bytes;
}

void WebRequest::SetDownloadFile(std::string path) {
    if (CheckNotSent("SetDownloadFile"))
        setup.downloadFile = std::move(path);
}

void WebRequest::SetCaFile(std::string path) {
    if (CheckNotSent("SetCaFile"))
        setup.caFile = std::move(path);
}

void WebRequest::Send(std::function<void(const WebResponse&)> callback) {
    if (sent) {
        Log::Error("Web request to " + RedactedUrl(url) + " was sent twice; the second Send is ignored");
        return;
    }
    sent = true;
    if (done) // cancelled before it was sent
        return;
    onDone = std::move(callback);
    sendFrame = Runtime::Exists() ? Runtime::Current().FrameIndex() : 0;
    sendTime = std::chrono::steady_clock::now();
    auto self = shared_from_this();
    // Listed before the setup is checked, so that a refused request is also delivered by
    // DeliverAll in a frame, and never from inside Send.
    WebRequestQueue::Pending().push_back(self);
    if (std::string problem = CheckSetup(setup); !problem.empty()) {
        // Bad input never reaches the library; the answer still comes through the frame, once.
        WebResponse answer;
        answer.result = WebResult::Failed;
        answer.error = problem;
        FinishFromWorker(std::move(answer));
        return;
    }
    WebWorker::Start(std::move(self));
}

void WebRequest::Cancel() {
    if (done)
        return;
    WebRequestQueue::Abandon(*this);
    if (sent) {
        // This may drop the last owner of the request, so no member is touched after it.
        WebRequestQueue::Remove(this);
        WebWorker::Wake();
    }
}

float WebRequest::Progress() const {
    return done ? 1.0f : progress.load();
}

// Called by the worker, and by Send for a refused setup. The signal is shared, so all waiters are
// woken and each checks its own request's flag.
void WebRequest::FinishFromWorker(WebResponse answer) {
    {
        std::lock_guard lock(FinishedLock());
        finished = std::move(answer);
        workerFinished = true;
    }
    FinishedSignal().notify_all();
}

bool WebRequest::TakeFinished(WebResponse& out) {
    std::lock_guard lock(FinishedLock());
    if (!workerFinished)
        return false;
    out = std::move(finished);
    // Clearing the flag makes a second take fail, so an answer is handed out once.
    workerFinished = false;
    return true;
}

void DeliverFinishedRequests() {
    WebRequestQueue::DeliverAll();
}

// The list is emptied before the requests are abandoned, and no callbacks run. Setting the cancel
// flags before the worker is stopped lets running transfers end early, and the local list keeps
// the requests alive until Shutdown returns.
void ShutdownWebRequests(std::chrono::milliseconds wait) {
    auto pending = std::move(WebRequestQueue::Pending());
    WebRequestQueue::Pending().clear();
    for (auto& r : pending)
        WebRequestQueue::Abandon(*r);
    WebWorker::Shutdown(wait);
}

std::size_t PendingWebRequests() {
    return WebRequestQueue::Pending().size();
}

} // namespace Engine::Web
