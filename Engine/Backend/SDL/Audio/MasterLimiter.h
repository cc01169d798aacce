#pragma once
// The last stage of the mix: a peak limiter on the summed output, so any number of voices sounding at
// once never goes past full scale (where the sound card would clip them into a crackle). Below its
// ceiling the sound passes untouched; a peak above it turns the gain down at once (no look-ahead, so
// no added latency) and the gain recovers slowly, which the ear hears as a brief dip rather than a
// distortion. Plain arithmetic on interleaved float samples, so it runs on the mixer's thread and
// anywhere else alike.

#include <cstddef>

namespace Engine::Backend {

class MasterLimiter {
public:
    // Just under full scale, so rounding in the card's own conversion cannot reach it either.
    static constexpr float Ceiling = 0.97f;
    // Time for the gain to recover most of the way (1/e of the reduction left) once the peak passed.
    static constexpr float ReleaseSeconds = 0.25f;

    // Clears the state and sets the output's rate and channel count (interleaved frames).
    void Configure(int sampleRate, int channels);
    // Limits `sampleCount` interleaved samples in place; all channels of a frame share one gain so the
    // stereo picture does not move.
    void Process(float* samples, std::size_t sampleCount);

    // The gain in force after the last sample processed, 0..1 (1 = untouched).
    float Gain() const;

private:
    int channels = 2;
    float releaseFactor = 0; // the envelope's decay per frame
    float envelope = 0;      // the held peak, decaying towards the signal
};

} // namespace Engine::Backend
