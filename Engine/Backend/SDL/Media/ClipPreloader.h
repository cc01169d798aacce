#pragma once
// Decodes sound clips ahead of their first play, one after another on a thread of its own, so the
// sounds a scene names are ready when it plays them and no frame waits for a whole decode. The
// mixer must be open while clips are requested and taken; Stop before closing it.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

struct Mix_Chunk;

namespace Engine::Backend {

class ClipPreloader {
public:
    ClipPreloader() = default;
    ClipPreloader(const ClipPreloader&) = delete;
    ClipPreloader& operator=(const ClipPreloader&) = delete;
    ~ClipPreloader() { Stop(); }

    // Queues `path` for decoding, once.
    void Request(const std::string& path);
    // Hands over the decode of `path`: true with its chunk (null plus `error` when it did not decode),
    // waiting while it is being decoded; false when it was never requested or not started yet (then
    // the caller decodes it itself, rather than waiting behind the clips queued before it).
    bool Take(const std::string& path, Mix_Chunk*& chunk, std::string& error);
    // Ends the worker after its current clip and frees every decode not taken.
    void Stop();

private:
    struct Result {
        bool ready = false;
        Mix_Chunk* chunk = nullptr;
        std::string error;
    };
    void Run();

    std::mutex mutex;
    std::condition_variable wake, decoded;
    std::deque<std::string> queue;
    std::unordered_map<std::string, Result> results; // requested: queued, decoding or done
    std::thread worker;
    bool stopping = false;
};

} // namespace Engine::Backend
