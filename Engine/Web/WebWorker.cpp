#include "Engine/Web/WebWorker.h"

#include "Engine/Core/Log.h"
#include "Engine/Modules/Modules.h"
#include "Engine/Storage/Files.h"
#include "Engine/Web/WebRequest.h"
#include "Engine/Web/WebTransport.h"

#include <atomic>
#include <mutex>

namespace Engine::Web {
namespace {

// A sent request as the module's transport sees it.
class RequestJob final : public WebTransferJob {
public:
    explicit RequestJob(std::shared_ptr<WebRequest> r) : request(std::move(r)) {}
    const WebRequest::Setup& Setup() const override { return request->GetSetup(); }
    bool CancelRequested() const override { return request->CancelRequested(); }
    void ReportProgress(float share) override { request->ReportProgress(share); }
    void Finish(WebResponse answer) override { request->FinishFromWorker(std::move(answer)); }

private:
    std::shared_ptr<WebRequest> request;
};

class EngineHost final : public WebTransportHost {
public:
    WebFileRead ReadBounded(const std::string& path, std::size_t maxBytes) const override {
        FileReadResult read = Files::ReadBounded(path, maxBytes);
        return WebFileRead{read.ok, std::move(read.bytes), std::move(read.error)};
    }
};

// Set once the module is loaded; Wake and Shutdown never load it for nothing.
std::atomic<WebTransport*> loaded{nullptr};

// Loads the module with the first request. Its thread is started by the module itself, so the
// load is the only part of the first Send that waits on more than a lock.
WebTransport* Transport(std::string& error) {
    static std::once_flag once;
    static std::string loadError;
    std::call_once(once, [] {
        // Never destroyed: a transfer still running at exit may read a CA file through it.
        static const auto* host = new EngineHost;
        void* entry = Modules::Entry(WebModuleName, WebModuleEntry, loadError);
        WebTransport* transport = entry ? reinterpret_cast<WebModuleEntryFunction>(entry)(*host) : nullptr;
        if (entry && !transport)
            loadError = std::string("the web module's ") + WebModuleEntry + " made no transport";
        loaded.store(transport);
    });
    error = loadError;
    return loaded.load();
}

} // namespace

namespace WebWorker {

void Start(std::shared_ptr<WebRequest> request) {
    std::string error;
    WebTransport* transport = Transport(error);
    if (!transport) {
        // Answered like any failure, through the frame, once.
        WebResponse answer;
        answer.result = WebResult::Failed;
        answer.error = error;
        request->FinishFromWorker(std::move(answer));
        return;
    }
    transport->Start(std::make_shared<RequestJob>(std::move(request)));
}

void Wake() {
    if (WebTransport* transport = loaded.load())
        transport->Wake();
}

void Shutdown(std::chrono::milliseconds wait) {
    WebTransport* transport = loaded.load();
    if (transport && !transport->Shutdown(wait))
        Log::Error("The web worker did not stop within " + std::to_string(wait.count()) +
                   " ms; it is left to finish on its own");
}

} // namespace WebWorker
} // namespace Engine::Web
