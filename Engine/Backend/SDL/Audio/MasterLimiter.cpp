#include "Engine/Backend/SDL/Audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace Engine::Backend {

void MasterLimiter::Configure(int sampleRate, int channelCount) {
    channels = std::max(1, channelCount);
    const float rate = static_cast<float>(std::max(1, sampleRate));
    releaseFactor = std::exp(-1.0f / (ReleaseSeconds * rate));
    envelope = 0;
}

void MasterLimiter::Process(float* samples, std::size_t sampleCount) {
    const auto frameWidth = static_cast<std::size_t>(channels);
    for (std::size_t frame = 0; frame < sampleCount; frame += frameWidth) {
        const std::size_t end = std::min(sampleCount, frame + frameWidth);
        float peak = 0;
        for (std::size_t i = frame; i < end; ++i) {
            // A broken voice must not poison the gain for every later sample.
            if (!std::isfinite(samples[i]))
                samples[i] = 0;
            peak = std::max(peak, std::abs(samples[i]));
        }
        // Instant attack: the envelope is never below this frame's peak, so the gained frame is never
        // above the ceiling. Release: it falls back exponentially.
        envelope = std::max(peak, envelope * releaseFactor);
        if (envelope <= Ceiling)
            continue;
        const float gain = Ceiling / envelope;
        for (std::size_t i = frame; i < end; ++i)
            samples[i] = std::clamp(samples[i] * gain, -Ceiling, Ceiling);
    }
}

float MasterLimiter::Gain() const {
    return envelope > Ceiling ? Ceiling / envelope : 1.0f;
}

} // namespace Engine::Backend
