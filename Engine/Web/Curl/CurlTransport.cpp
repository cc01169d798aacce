// libborrik_web.so: the engine's web transport on libcurl's multi interface, loaded with the first
// request. Built with hidden symbols; the entry at the end is all the program sees of it.

#include "Engine/Web/WebTransport.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace Engine::Web {
namespace {

// A CA bundle larger than this is not a CA bundle.
constexpr std::size_t MaxCaBundleBytes = 4 * 1024 * 1024;

// The engine's services, set once by the module's entry before any transfer.
const WebTransportHost* host = nullptr;

// libcurl's global setup must finish before other libcurl calls and must not run in two threads at
// once. A worker started again after a stop finds it already done.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string ErrnoText(int e) {
    return std::strerror(e);
}

// One request's run through libcurl. The easy handle is given the addresses of this struct, its
// error buffer, header list and CA bundle, so a Transfer must stay at one place in memory until
// its handle is cleaned up. Run therefore holds it through a unique_ptr.
struct Transfer {
    std::shared_ptr<WebTransferJob> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    std::string caBundle;
    std::vector<std::uint8_t> body;
    std::size_t received = 0;
    bool tooLarge = false;
    bool decided = false; // whether the answer goes to the download file (known at its first bytes)
    bool toFile = false;
    int fd = -1;
    std::string tempPath;
    std::string fileError;

    // The easy handle goes before the header list, because libcurl uses the list without copying
    // it. A Transfer dropped halfway, by a cancel or a stop, loses its temporary file here.
    ~Transfer() {
        DropTempFile();
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }

    // Can be called repeatedly: fd -1 and an empty tempPath mean there is nothing to close or
    // delete. CommitFile relies on this by clearing both on success.
    void DropTempFile() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (!tempPath.empty())
            ::unlink(tempPath.c_str());
        tempPath.clear();
    }

    bool OpenTempFile() {
        const std::string& target = request->Setup().downloadFile;
        // mkstemp writes the chosen name over the six X's, so it needs a writable string. The file
        // sits beside the target because rename cannot cross file systems.
        std::string pattern = target + ".tmp-XXXXXX";
        fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            fileError = "cannot create a temporary file beside " + target + ": " + ErrnoText(errno);
            return false;
        }
        tempPath = pattern;
        return true;
    }

    // write may take only part of the data or be interrupted by a signal. If it takes 10000 of
    // 16384 bytes, the next pass writes the other 6384. A result of 0 counts as a failure, or the
    // loop could spin.
    bool WriteAll(const char* data, std::size_t size) {
        while (size > 0) {
            ssize_t n = ::write(fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fileError = "cannot write " + tempPath + ": " + ErrnoText(errno);
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // Moves the finished download over its target; false with fileError set when that fails.
    bool CommitFile() {
        const std::string& target = request->Setup().downloadFile;
        if (fd < 0 && !OpenTempFile()) // an empty answer still makes its (empty) file
            return false;
        // The data is pushed to disk before the rename, so the target's name does not come to
        // stand for unwritten contents after a crash. On failure tempPath stays set, and
        // DropTempFile cleans up.
        if (::fsync(fd) != 0) {
            fileError = "cannot write " + tempPath + ": " + ErrnoText(errno);
            return false;
        }
        ::close(fd);
        fd = -1;
        if (::rename(tempPath.c_str(), target.c_str()) != 0) {
            fileError = "cannot rename " + tempPath + " to " + target + ": " + ErrnoText(errno);
            return false;
        }
        tempPath.clear();
        return true;
    }
};

// libcurl's write callback, run on the worker thread. Returning less than the length ends the
// transfer with a plain write error, so the real reason is left in the cancel flag, tooLarge or
// fileError for Finish to read.
std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (t->request->CancelRequested())
        return 0;
    // Compares with the room left instead of adding, so no sum can wrap around. With maxBytes 100
    // and 90 received, a block of 10 is taken and one of 20 is refused whole.
    if (length > t->request->Setup().maxBytes - std::min(t->received, t->request->Setup().maxBytes)) {
        t->tooLarge = true;
        return 0;
    }
    t->received += length;
    if (!t->decided) {
        t->decided = true;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        // Only a successful answer replaces the file; an error page stays in the body.
        t->toFile = !t->request->Setup().downloadFile.empty() && status >= 200 && status <= 299;
        if (t->toFile && !t->OpenTempFile())
            return 0;
    }
    if (t->toFile)
        return t->WriteAll(data, length) ? length : 0;
    t->body.insert(t->body.end(), data, data + length);
    return length;
}

// libcurl calls this even while no data arrives, so a stalled transfer also notices a cancel; a
// nonzero return aborts it. The total is 0 while the size is unknown, and the reported share then
// stays as it was.
int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->request->CancelRequested())
        return 1;
    if (downloadTotal > 0)
        t->request->ReportProgress(
            std::min(1.0f, static_cast<float>(downloadNow) / static_cast<float>(downloadTotal)));
    return 0;
}

// osErrno matters just for a failed connect: ENETUNREACH gives NoNetwork, while ECONNREFUSED, or
// another errno not named here, gives Refused. Codes without a case, such as too many redirects,
// end as Failed.
WebResult ResultOf(CURLcode code, long osErrno) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return WebResult::Dns;
    case CURLE_COULDNT_CONNECT:
        if (osErrno == ENETUNREACH || osErrno == ENETDOWN || osErrno == EHOSTUNREACH)
            return WebResult::NoNetwork;
        return WebResult::Refused;
    case CURLE_OPERATION_TIMEDOUT:
        return WebResult::Timeout;
    case CURLE_FILESIZE_EXCEEDED:
        return WebResult::TooLarge;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
        return WebResult::Tls;
    case CURLE_ABORTED_BY_CALLBACK:
        return WebResult::Cancelled;
    default:
        return WebResult::Failed;
    }
}

// The system's CA bundle followed by the named one, so a request trusts both.
bool BuildCaBundle(Transfer& t, std::string& error) {
    const std::string& extra = t.request->Setup().caFile;
    WebFileRead extraFile = host->ReadBounded(extra, MaxCaBundleBytes);
    if (!extraFile.ok) {
        error = "cannot read the CA file: " + extraFile.error;
        return false;
    }
    if (extraFile.bytes.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        error = "the CA file " + extra + " holds no PEM certificate";
        return false;
    }
    // A blob replaces libcurl's default bundle instead of adding to it, so the default file is
    // read and put in front. If it has no path or cannot be read, the blob holds the named file
    // alone.
    char* systemPath = nullptr;
    if (curl_easy_getinfo(t.easy, CURLINFO_CAINFO, &systemPath) == CURLE_OK && systemPath) {
        if (WebFileRead systemFile = host->ReadBounded(systemPath, MaxCaBundleBytes); systemFile.ok)
            t.caBundle = std::move(systemFile.bytes);
    }
    // Keeps the PEM marker lines apart when the first bundle has no final newline.
    t.caBundle += "\n";
    t.caBundle += extraFile.bytes;
    // NOCOPY leaves libcurl reading caBundle's own memory, so the string must not change until the
    // handle is cleaned up.
    curl_blob blob{t.caBundle.data(), t.caBundle.size(), CURL_BLOB_NOCOPY};
    if (curl_easy_setopt(t.easy, CURLOPT_CAINFO_BLOB, &blob) != CURLE_OK) {
        error = "this libcurl cannot take a CA bundle in memory";
        return false;
    }
    return true;
}

// Sets up the transfer; on failure returns the reason (the request then fails without a transfer).
std::string Prepare(Transfer& t) {
    const WebRequest::Setup& s = t.request->Setup();
    t.easy = curl_easy_init();
    if (!t.easy)
        return "libcurl could not make a transfer";
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A cancelled lookup must not hold the worker until the resolver gives up.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    const long timeoutMs = static_cast<long>(s.timeoutSeconds * 1000.0 + 0.5);
    // To libcurl 0 does not mean "at once" but lifts the total limit, so the least is 1 ms. 2.5 s
    // gives 2500; 0.0004 s rounds to 0 and becomes 1.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, timeoutMs));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, timeoutMs));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    // Refuses early an answer whose announced size is over the limit; OnData catches one that
    // comes without a size.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBytes));
    if (!s.caFile.empty()) {
        std::string error;
        if (!BuildCaBundle(t, error))
            return error;
    }

    // A GET with a body takes the last branch: POSTFIELDS makes it a POST and CUSTOMREQUEST swaps
    // the method word back. A PUT with a body goes the same way; a DELETE without one just changes
    // the word.
    if (s.method == "GET" && !s.hasBody) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (s.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (s.hasBody || s.method == "POST") {
            // With a null POSTFIELDS libcurl would ask a read callback for the body, so an empty
            // body passes the address of a real byte with size 0. A body is not copied; it stays
            // in the setup of the request the Transfer holds.
            static const char empty = 0;
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                             s.body.empty() ? &empty : reinterpret_cast<const char*>(s.body.data()));
        }
        if (s.method != "POST")
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, s.method.c_str());
    }

    auto add = [&t](const std::string& line) { t.headers = curl_slist_append(t.headers, line.c_str()); };
    if (s.hasBody && !s.contentType.empty())
        add("Content-Type: " + s.contentType);
    // The body goes at once; waiting for "100 Continue" only costs a round trip.
    add("Expect:");
    for (const auto& [name, value] : s.headers)
        add(name + ": " + value);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    return {};
}

// Turns the end of a transfer into one answer. The order of the tests matters: a stop made by
// OnData arrives as a plain write error, so cancel, size and file errors are asked about before
// the code. The status counts only once libcurl reports success, and the download replaces its
// target only after both.
WebResponse Finish(Transfer& t, CURLcode code) {
    WebResponse answer;
    const WebRequest::Setup& s = t.request->Setup();
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &answer.status);
    char* contentType = nullptr;
    if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        answer.contentType = contentType;
    long osErrno = 0;
    curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osErrno);

    if (t.request->CancelRequested()) {
        answer.result = WebResult::Cancelled;
        answer.error = "cancelled";
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        answer.result = WebResult::TooLarge;
        answer.error = "the answer is larger than " + std::to_string(s.maxBytes) + " bytes";
    } else if (!t.fileError.empty()) {
        answer.result = WebResult::Failed;
        answer.error = t.fileError;
    } else if (code != CURLE_OK) {
        answer.result = ResultOf(code, osErrno);
        answer.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
    } else if (answer.status < 200 || answer.status > 299) {
        answer.result = WebResult::HttpStatus;
        answer.error = "HTTP status " + std::to_string(answer.status);
        answer.body = std::move(t.body);
    } else if (!s.downloadFile.empty()) {
        if (t.CommitFile()) {
            answer.result = WebResult::Ok;
            answer.filePath = s.downloadFile;
        } else {
            answer.result = WebResult::Failed;
            answer.error = t.fileError;
        }
    } else {
        answer.result = WebResult::Ok;
        answer.body = std::move(t.body);
    }
    if (answer.result != WebResult::Ok)
        answer.filePath.clear();
    t.DropTempFile();
    return answer;
}

// Shared by the worker and its callers. The lock guards incoming, stop and exited. Once the thread
// runs, callers touch multi only through curl_multi_wakeup, which libcurl allows from other
// threads. The last owner to let go closes multi, and that may be the worker.
struct State {
    std::mutex lock;
    std::vector<std::shared_ptr<WebTransferJob>> incoming;
    bool stop = false;
    bool exited = false;
    std::condition_variable exitSignal;
    CURLM* multi = nullptr;

    ~State() {
        if (multi)
            curl_multi_cleanup(multi);
    }
};

// The worker's loop: take new requests, drop cancelled ones, let libcurl move data, hand over
// finished answers, sleep. It owns a share of the state, so it can outlast a StopWorker that gave
// up waiting.
void Run(std::shared_ptr<State> state) {
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        std::vector<std::shared_ptr<WebTransferJob>> fresh;
        {
            std::lock_guard guard(state->lock);
            if (state->stop)
                break;
            fresh.swap(state->incoming);
        }
        for (auto& request : fresh) {
            auto t = std::make_unique<Transfer>();
            t->request = std::move(request);
            if (t->request->CancelRequested())
                continue;
            if (std::string problem = Prepare(*t); !problem.empty()) {
                WebResponse answer;
                answer.result = WebResult::Failed;
                answer.error = problem;
                t->request->Finish(std::move(answer));
                continue;
            }
            curl_multi_add_handle(state->multi, t->easy);
            active.push_back(std::move(t));
        }
        // Cancelled transfers stop now; the main thread has already dropped their answers.
        std::erase_if(active, [&](const std::unique_ptr<Transfer>& t) {
            if (!t->request->CancelRequested())
                return false;
            curl_multi_remove_handle(state->multi, t->easy);
            return true;
        });

        int running = 0;
        curl_multi_perform(state->multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(state->multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            auto it = std::find_if(active.begin(), active.end(), [&](const std::unique_ptr<Transfer>& t) {
                return t->easy == message->easy_handle;
            });
            if (it == active.end())
                continue;
            // Read first, because the message does not survive curl_multi_remove_handle.
            CURLcode code = message->data.result;
            curl_multi_remove_handle(state->multi, (*it)->easy);
            (*it)->request->Finish(Finish(**it, code));
            active.erase(it);
        }
        // Sleeps until a socket is ready, a libcurl timer is due, a wakeup comes or 1000 ms pass.
        // A wakeup sent before the poll begins is remembered, so a request added since the swap
        // does not wait.
        curl_multi_poll(state->multi, nullptr, 0, 1000, nullptr);
    }
    // On a stop, transfers in progress end without an answer. Their temporary files are deleted
    // before exited is set, so StopWorker does not return true while that is still going on.
    for (auto& t : active)
        curl_multi_remove_handle(state->multi, t->easy);
    active.clear();
    {
        std::lock_guard guard(state->lock);
        state->exited = true;
    }
    state->exitSignal.notify_all();
}

// Never destroyed: the exit guard below and a worker left running may still use them at exit.
std::mutex& WorkerLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::shared_ptr<State>& Current() {
    static auto* state = new std::shared_ptr<State>;
    return *state;
}
std::thread& Thread() {
    static auto* thread = new std::thread;
    return *thread;
}

bool StopWorker(std::chrono::milliseconds wait);

// At process exit a worker still running is stopped like at shutdown.
struct ExitGuard {
    ~ExitGuard() { StopWorker(std::chrono::milliseconds(2000)); }
};

// Holding WorkerLock throughout keeps StopWorker from taking the state between the check and the
// push, which would leave the request in a list nobody reads.
void StartWorker(std::shared_ptr<WebTransferJob> request) {
    static ExitGuard exitGuard;
    std::lock_guard guard(WorkerLock());
    auto& state = Current();
    if (!state) {
        InitCurlOnce();
        state = std::make_shared<State>();
        state->multi = curl_multi_init();
        Thread() = std::thread(Run, state);
    }
    {
        std::lock_guard stateGuard(state->lock);
        state->incoming.push_back(std::move(request));
    }
    curl_multi_wakeup(state->multi);
}

// Ends the poll early, so a cancel is seen now and not up to a second later. It starts no worker.
void WakeWorker() {
    std::lock_guard guard(WorkerLock());
    if (auto& state = Current())
        curl_multi_wakeup(state->multi);
}

// Takes the state and thread out under the lock but waits without it, so a new worker can start
// meanwhile. True means the worker ended or there was none; false means it was still busy after
// `wait` and was left to itself.
bool StopWorker(std::chrono::milliseconds wait) {
    std::shared_ptr<State> state;
    std::thread thread;
    {
        std::lock_guard guard(WorkerLock());
        state = std::move(Current());
        Current().reset();
        thread = std::move(Thread());
    }
    if (!state)
        return true;
    {
        std::lock_guard guard(state->lock);
        state->stop = true;
    }
    curl_multi_wakeup(state->multi);
    std::unique_lock lock(state->lock);
    if (state->exitSignal.wait_for(lock, wait, [&] { return state->exited; })) {
        lock.unlock();
        thread.join();
        return true;
    }
    lock.unlock();
    // The thread holds its own state and ends by itself; nothing of ours waits for it.
    thread.detach();
    return false;
}

class CurlTransport final : public WebTransport {
public:
    void Start(std::shared_ptr<WebTransferJob> job) override { StartWorker(std::move(job)); }
    void Wake() override { WakeWorker(); }
    bool Shutdown(std::chrono::milliseconds wait) override { return StopWorker(wait); }
};

} // namespace
} // namespace Engine::Web

// The C linkage keeps the name unmangled, so it can be looked up as a plain symbol. The host is
// kept by address, so it must outlive the worker's use of it.
extern "C" __attribute__((visibility("default"))) Engine::Web::WebTransport*
borrik_web_transport_v1(const Engine::Web::WebTransportHost& host) {
    static Engine::Web::CurlTransport transport;
    Engine::Web::host = &host;
    return &transport;
}
