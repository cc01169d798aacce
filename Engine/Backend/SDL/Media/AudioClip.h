#pragma once
// A sound loaded whole into memory (OGG or WAV), ready to play on any number of channels at once.
// Made by AudioDevice::LoadClip, which also caches it by path.

#include <memory>
#include <string>

namespace Engine::Backend {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Path() const { return path; }
    // Seconds at the device's rate; 0 when the device is off and the clip holds no samples.
    double Length() const { return length; }
    // The mixer's chunk (Mix_Chunk*), for the audio code only; null when the device is off.
    void* NativeChunk() const { return chunk; }

private:
    friend class AudioDevice;
    AudioClip(std::string path, void* chunk, double length)
        : path(std::move(path)), chunk(chunk), length(length) {}

    std::string path;
    void* chunk;
    double length;
    // Samples the chunk points into without owning them (a video's decoded sound).
    std::shared_ptr<const void> samples;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

} // namespace Engine::Backend
