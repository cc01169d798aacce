/*
 * Decodes a clip's sound on a worker thread and keeps its playback near the picture's clock.
 * Prepare starts the worker, which stores its result under `mutex` and then raises `ready`; until
 * that flag is up, Sync leaves the sound alone. Afterwards Sync, called once per frame, compares
 * the clocks and starts, holds, resumes or restarts the source.
 */
#include "Engine/Backend/SDL/Media/VideoSound.h"

#include "Engine/Backend/SDL/Media/AudioDevice.h"
#include "Engine/Core/Log.h"

#include <cmath>

namespace Engine::Backend {

VideoSound::~VideoSound() {
    Stop();
    Join();
}

void VideoSound::Join() {
    // Makes a slow decode give up, so the join is short; lowered again afterwards, or the next
    // track's worker would start out cancelled.
    cancel = true;
    if (worker.joinable())
        worker.join();
    cancel = false;
}

void VideoSound::SetSource(const std::string& newPath) {
    Stop();
    // The worker writes `track` and `ready`, so it must have ended before they are cleared.
    Join();
    path = newPath;
    ready = false;
    preparing = false;
    reported = false;
    track.reset();
    clip.reset();
}

void VideoSound::Prepare() {
    // `preparing` stays set after decoding, so a source is decoded once until SetSource clears it;
    // without a sound device it stays unset and a later call tries again.
    if (preparing || path.empty())
        return;
    AudioDevice& device = AudioDevice::Instance();
    if (device.GetMode() == AudioDevice::Mode::Closed)
        device.Open();
    // Only a device that is heard gets the sound; the silent device keeps time on its own.
    if (device.GetMode() != AudioDevice::Mode::Sound)
        return;
    preparing = true;
    rate = device.Frequency();
    channels = device.OutputChannels();
    worker = std::thread([this, file = path, r = rate, c = channels] {
        PcmTrack pcm;
        std::string err, msg;
        const SoundTrackResult res = DecodeSoundTrack(file, r, c, MaxSeconds, &cancel, pcm, err, msg);
        std::lock_guard lock(mutex);
        result = res;
        error = std::move(err);
        note = std::move(msg);
        if (res == SoundTrackResult::Decoded)
            track = std::make_shared<const std::vector<std::int16_t>>(std::move(pcm.samples));
        ready = true;
    });
}

bool VideoSound::NeedsRestart(double sound, double video) {
    return std::abs(sound - video) > MaxDrift;
}

void VideoSound::StartAt(double videoTime) {
    std::shared_ptr<const std::vector<std::int16_t>> samples;
    {
        std::lock_guard lock(mutex);
        samples = track;
    }
    // A file without sound leaves `track` null, so Sync comes here on each playing frame and
    // leaves again.
    if (!samples || channels <= 0)
        return;
    const auto frame = static_cast<std::size_t>(std::max(0.0, videoTime) * rate);
    std::string err;
    clip = AudioDevice::Instance().MakePcmClip(path + " (sound)", samples, frame, err);
    if (!clip) {
        Log::Warning(err + "; the film plays without sound");
        // Without the track later calls return early, so the failure is logged once and not every
        // frame.
        std::lock_guard lock(mutex);
        track.reset();
        return;
    }
    if (!source)
        source = std::make_unique<AudioSourceCore>();
    source->SetVolume(1);
    source->SetClip(clip);
    source->Play();
    sounding = true;
    held = false;
    soundTime = videoTime;
}

void VideoSound::Sync(bool playing, bool paused, double videoTime, double realDelta) {
    if (!ready)
        return;
    if (!reported) {
        reported = true;
        std::lock_guard lock(mutex);
        if (result == SoundTrackResult::Error)
            Log::Warning(error + "; the film plays without sound");
        else if (!note.empty())
            Log::Warning(note);
    }
    if (!playing && !paused) {
        // Ended or stopped: a sound still running after the picture's end stops with it.
        if (sounding && source)
            source->Stop();
        sounding = false;
        return;
    }
    if (paused) {
        if (sounding && !held && source) {
            source->Pause();
            held = true;
        }
        return;
    }
    if (held && source) {
        source->UnPause();
        held = false;
    }
    if (sounding)
        soundTime += realDelta;
    // `soundTime` runs on while a late picture holds its clock: at 2.20 against 2.00 the gap of
    // 0.20 exceeds 0.15 and the sound restarts at 2.00.
    if (!sounding || NeedsRestart(soundTime, videoTime))
        StartAt(videoTime);
}

void VideoSound::Stop() {
    if (source)
        source->Stop();
    sounding = false;
    held = false;
}

} // namespace Engine::Backend
