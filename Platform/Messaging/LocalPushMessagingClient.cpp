/*
 * Hands out the installation's push token, kept as a small file in the messaging folder.
 * GetTokenAsync starts a thread for each request, which reads the stored token or makes and stores
 * a new one, then completes the task with the token or a fault. Requests share a lock around the
 * token file and a count of those still running; the destructor waits on that count for a limited
 * time before it joins or detaches the threads.
 */
#include "Platform/Messaging/LocalPushMessagingClient.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/Paths.h"

#include <random>

namespace Platform {
namespace {

using Engine::Files;

constexpr std::size_t MaxTokenFileBytes = 4096;

// One installation has one token: two requests racing on the first run must not make two.
std::mutex& TokenFileMutex() {
    // A function-local static, so all clients in the process share it, not just the requests of
    // one client.
    static std::mutex mutex;
    return mutex;
}

// Accepts exactly two lowercase hex digits per byte; an uppercase digit or a trailing newline
// makes the stored text unusable.
bool IsToken(const std::string& text) {
    if (text.size() != 2 * LocalPushMessagingClient::TokenBytes)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Each random word gives four bytes, lowest first, high digit before low: 0x1234abcd becomes
// "cdab3412". TokenBytes has to be a multiple of 4, or the text would be longer than IsToken
// accepts.
bool MakeToken(std::string& token, std::string& error) {
    static const char digits[] = "0123456789abcdef";
    try {
        std::random_device device;
        token.clear();
        for (std::size_t i = 0; i < LocalPushMessagingClient::TokenBytes; i += 4) {
            std::uint32_t word = device();
            for (int b = 0; b < 4; ++b, word >>= 8) {
                token += digits[(word >> 4) & 0xf];
                token += digits[word & 0xf];
            }
        }
        return true;
    } catch (const std::exception& e) {
        error = std::string("no random source for the token: ") + e.what();
        return false;
    }
}

// The stored token, or a new one stored for the next runs.
bool LoadOrMakeToken(const std::string& folder, std::string& token, std::string& error) {
    // Held from the look at the file until the new token is stored, so a request that waited here
    // reads that token.
    std::lock_guard lock(TokenFileMutex());
    std::string path = Engine::Paths::Join(folder, "token");
    if (Files::Exists(path)) {
        Engine::FileReadResult read = Files::ReadBounded(path, MaxTokenFileBytes);
        if (read && IsToken(read.bytes)) {
            token = read.bytes;
            return true;
        }
        // A damaged token is replaced (the service would hand out a new one too), but kept aside.
        std::string why = read ? "cannot use " + path + ": not a token" : read.error;
        Engine::FileMoveResult moved = Files::MoveAside(path);
        Engine::Log::Error("Push messaging: " + why + "; " +
                           (moved ? "kept it as " + moved.newPath : moved.error) + "; making a new token");
    }
    if (!MakeToken(token, error))
        return false;
    Engine::FileResult stored = Files::CreateDirectories(folder);
    if (stored)
        stored = Files::WriteAtomically(path, token);
    // A token that could not be stored counts as a failure, since the next run would make a
    // different one.
    if (!stored) {
        error = "cannot store the token: " + stored.error;
        return false;
    }
    return true;
}

} // namespace

LocalPushMessagingClient::LocalPushMessagingClient() : LocalPushMessagingClient(Config{}) {}

LocalPushMessagingClient::LocalPushMessagingClient(Config config)
    : folder(Engine::Paths::Join(
          config.dataFolder.empty() ? Engine::Paths::PersistentDataPath() : config.dataFolder, "messaging")),
      failTokenRequest(config.failTokenRequest) {}

LocalPushMessagingClient::~LocalPushMessagingClient() {
    std::vector<std::thread> started;
    {
        std::lock_guard lock(workersMutex);
        started.swap(workers);
    }
    bool allDone;
    int left;
    {
        std::unique_lock lock(running->mutex);
        // std::thread has no timed join, so the wait is on the count; at zero, the joins below
        // only wait for threads that are about to exit.
        allDone = running->finished.wait_for(lock, ShutdownWait, [this] { return running->count == 0; });
        left = running->count;
    }
    // A detached thread can outlive the client because it captured its own copies of the folder,
    // the flag and running.
    for (std::thread& worker : started) {
        if (allDone)
            worker.join();
        else
            worker.detach();
    }
    if (!allDone)
        Engine::Log::Warning("Push messaging: " + std::to_string(left) +
                             " token request(s) still running after " + std::to_string(ShutdownWait.count()) +
                             " ms at shutdown; not waiting for them");
}

std::string LocalPushMessagingClient::TokenPath() const {
    return Engine::Paths::Join(folder, "token");
}

AsyncTask<std::string> LocalPushMessagingClient::GetTokenAsync() {
    AsyncTaskSource<std::string> source;
    AsyncTask<std::string> task = source.Task();
    std::lock_guard lock(workersMutex);
    {
        std::lock_guard count(running->mutex);
        // Counted before the thread starts, so the destructor cannot see zero while a request has
        // yet to begin.
        ++running->count;
    }
    workers.emplace_back([source, folder = folder, fail = failTokenRequest, running = running]() mutable {
        if (fail) {
            source.SetFault("push token request failed: the messaging settings ask for it to fail");
        } else {
            std::string token;
            std::string error;
            if (LoadOrMakeToken(folder, token, error))
                source.SetResult(std::move(token));
            else
                source.SetFault("push token request failed: " + error);
        }
        // Counted down only after the task has its result or fault, so a request leaves the count
        // with its answer already given.
        std::lock_guard count(running->mutex);
        --running->count;
        running->finished.notify_all();
    });
    return task;
}

} // namespace Platform
