#include "Engine/Web/WebWorker.h"

#include "Engine/Core/Log.h"
#include "Engine/Modules/Modules.h"
#include "Engine/Storage/Files.h"
#include "Engine/Web/WebRequest.h"
#include "Engine/Web/WebTransport.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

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

WebResponse Failure(const std::string& error) {
    WebResponse answer;
    answer.result = WebResult::Failed;
    answer.error = error;
    return answer;
}

// The module is loaded on a thread of its own with the first request, so no frame waits for the
// loader; requests sent meanwhile wait here and go to the transport (or fail) once it is done.
enum class Load { NotStarted, Running, Done };

struct Loader {
    std::mutex lock;
    Load load = Load::NotStarted;
    WebTransport* transport = nullptr; // set once Done, null when the module could not be loaded
    std::string error;
    std::vector<std::shared_ptr<WebRequest>> waiting;
    std::thread thread;
};

// Never destroyed: a load still running at exit ends on its own.
Loader& TheLoader() {
    static auto* loader = new Loader;
    return *loader;
}

void RunLoad(Loader& loader) {
    // Never destroyed: a transfer still running at exit may read a CA file through it.
    static const auto* host = new EngineHost;
    std::string error;
    void* entry = Modules::Entry(WebModuleName, WebModuleEntry, error);
    WebTransport* transport = entry ? reinterpret_cast<WebModuleEntryFunction>(entry)(*host) : nullptr;
    if (entry && !transport)
        error = std::string("the web module's ") + WebModuleEntry + " made no transport";
    std::vector<std::shared_ptr<WebRequest>> waiting;
    {
        std::lock_guard guard(loader.lock);
        loader.transport = transport;
        loader.error = error;
        loader.load = Load::Done;
        waiting.swap(loader.waiting);
    }
    for (auto& request : waiting) {
        if (transport)
            transport->Start(std::make_shared<RequestJob>(std::move(request)));
        else
            request->FinishFromWorker(Failure(error));
    }
}

// The transport once the module is loaded, else null (nothing is loaded for it).
WebTransport* LoadedTransport() {
    Loader& loader = TheLoader();
    std::lock_guard guard(loader.lock);
    return loader.load == Load::Done ? loader.transport : nullptr;
}

} // namespace

namespace WebWorker {

void Start(std::shared_ptr<WebRequest> request) {
    Loader& loader = TheLoader();
    WebTransport* transport = nullptr;
    std::string error;
    {
        std::lock_guard guard(loader.lock);
        if (loader.load != Load::Done) {
            loader.waiting.push_back(std::move(request));
            if (loader.load == Load::NotStarted) {
                loader.load = Load::Running;
                loader.thread = std::thread(RunLoad, std::ref(loader));
            }
            return;
        }
        transport = loader.transport;
        error = loader.error;
    }
    if (transport)
        transport->Start(std::make_shared<RequestJob>(std::move(request)));
    else
        request->FinishFromWorker(Failure(error)); // answered like any failure, through the frame
}

void Wake() {
    if (WebTransport* transport = LoadedTransport())
        transport->Wake();
}

void Shutdown(std::chrono::milliseconds wait) {
    Loader& loader = TheLoader();
    std::thread load;
    {
        std::lock_guard guard(loader.lock);
        // Their answers were already dropped on the main thread.
        loader.waiting.clear();
        load = std::move(loader.thread);
    }
    // A load in progress always ends; the loader cannot be interrupted anyway.
    if (load.joinable())
        load.join();
    WebTransport* transport = LoadedTransport();
    if (transport && !transport->Shutdown(wait))
        Log::Error("The web worker did not stop within " + std::to_string(wait.count()) +
                   " ms; it is left to finish on its own");
}

} // namespace WebWorker
} // namespace Engine::Web
