/*
 * Clips pass from a queue to one worker thread, and from its results map to whoever takes them.
 * Request enters a path in both containers, Run pops it and fills in its result, and Take removes
 * it, waiting only when that clip is the one being decoded. One mutex guards the queue, the
 * results and the stopping flag; `wake` signals work or shutdown, `decoded` a finished clip.
 */
#include "Engine/Backend/SDL/Media/ClipPreloader.h"

#include "Engine/Backend/SDL/SdlThreadState.h"

#include <SDL2/SDL_mixer.h>
#include <algorithm>

namespace Engine::Backend {

void ClipPreloader::Request(const std::string& path) {
    std::lock_guard lock(mutex);
    if (stopping || results.count(path))
        return;
    results.emplace(path, Result{});
    queue.push_back(path);
    if (!worker.joinable())
        worker = std::thread([this] { Run(); });
    wake.notify_one();
}

bool ClipPreloader::Take(const std::string& path, Mix_Chunk*& chunk, std::string& error) {
    std::unique_lock lock(mutex);
    const auto found = results.find(path);
    if (found == results.end())
        return false;
    if (const auto queued = std::find(queue.begin(), queue.end(), path); queued != queue.end()) {
        // Both entries go, so the worker never decodes a clip its caller is about to decode, and a
        // later Request can queue it again.
        queue.erase(queued);
        results.erase(found);
        return false;
    }
    decoded.wait(lock, [&] { return results.at(path).ready; });
    Result& result = results.at(path);
    chunk = result.chunk;
    error = result.error;
    results.erase(path);
    return true;
}

void ClipPreloader::Stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    // Joined without the mutex held: Run must lock it again after its current decode, so holding
    // it here would deadlock.
    if (worker.joinable())
        worker.join();
    std::lock_guard lock(mutex);
    for (auto& [path, result] : results)
        if (result.chunk)
            Mix_FreeChunk(result.chunk);
    results.clear();
    // Lets a later Request start a new worker.
    stopping = false;
}

void ClipPreloader::Run() {
    const SdlThreadState sdlState; // Mix_LoadWAV touches SDL's per-thread error text
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping)
            return;
        const std::string path = queue.front();
        queue.pop_front();
        // Decoding runs unlocked so that Request, and Take for other clips, need not wait for it.
        lock.unlock();
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        const std::string error = chunk ? std::string() : std::string(Mix_GetError());
        lock.lock();
        Result& result = results[path];
        result.ready = true;
        result.chunk = chunk;
        result.error = error;
        decoded.notify_all();
    }
}

} // namespace Engine::Backend
