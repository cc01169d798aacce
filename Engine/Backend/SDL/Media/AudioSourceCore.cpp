/*
 * Keeps a source's settings and the indexes of the mixer channels it uses, and leaves the channels
 * themselves to the device. Play and PlayOneShot get an index from StartVoice; volume, pause and
 * stop calls pass the stored indexes back. An index is dropped when the source stops, when Update
 * reports the channel finished, or when the device closes. The device holds a plain pointer to
 * each registered source and must outlive it.
 */
#include "Engine/Backend/SDL/Media/AudioSourceCore.h"

#include "Engine/Backend/SDL/Media/AudioDeviceImpl.h"

#include <algorithm>

namespace Engine::Backend {

AudioSourceCore::AudioSourceCore() : AudioSourceCore(AudioDevice::Instance()) {}

AudioSourceCore::AudioSourceCore(AudioDevice& device) : device(device) {
    device.impl->sources.push_back(this);
}

AudioSourceCore::~AudioSourceCore() {
    // Stopping frees the slots that name this source as owner; otherwise Update could call into a
    // destroyed object.
    Stop();
    auto& sources = device.impl->sources;
    sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
}

void AudioSourceCore::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    // An index of -1 is ignored by the device. A one-shot's own scale is kept in its slot and
    // multiplied in there.
    device.impl->SetVoiceVolume(clipChannel, volume);
    for (int channel : oneShots) {
        device.impl->SetVoiceVolume(channel, volume);
    }
}

void AudioSourceCore::SetClip(AudioClipPtr value) {
    // A sounding slot has its own reference, so the old clip survives being replaced here.
    clip = std::move(value);
}

void AudioSourceCore::SetLoop(bool value) {
    if (loop == value) {
        return;
    }
    loop = value;
    if (clipChannel >= 0) {
        if (loop) {
            device.impl->KeepLooping(clipChannel);
        } else {
            device.impl->EndLoopAfterPass(clipChannel);
        }
    }
}

void AudioSourceCore::Play() {
    if (clipChannel >= 0) {
        device.impl->HaltVoice(clipChannel);
        clipChannel = -1;
    }
    if (device.GetMode() == AudioDevice::Mode::Closed) {
        device.Open();
    }
    // Becomes -1 when nothing could start, and the source then counts as not playing.
    clipChannel = device.impl->StartVoice(this, clip, loop, volume, 1.0f);
}

void AudioSourceCore::Stop() {
    if (clipChannel >= 0) {
        device.impl->HaltVoice(clipChannel);
        // HaltVoice makes the channel's finish report stale, so OnChannelFinished will not come
        // and the index must be cleared here.
        clipChannel = -1;
    }
    for (int channel : oneShots) {
        device.impl->HaltVoice(channel);
    }
    oneShots.clear();
    pausedByDevice = false;
}

void AudioSourceCore::Pause() {
    device.impl->PauseVoice(clipChannel);
    for (int channel : oneShots) {
        device.impl->PauseVoice(channel);
    }
}

void AudioSourceCore::UnPause() {
    device.impl->ResumeVoice(clipChannel);
    for (int channel : oneShots) {
        device.impl->ResumeVoice(channel);
    }
    pausedByDevice = false;
}

// A clip that has ended still counts as playing until the next Update handles its report.
bool AudioSourceCore::IsPlaying() const {
    const AudioDevice::Impl::Slot* slot = device.impl->SlotOf(clipChannel);
    return slot != nullptr && !slot->paused;
}

bool AudioSourceCore::IsPaused() const {
    auto paused = [this](int channel) {
        const AudioDevice::Impl::Slot* slot = device.impl->SlotOf(channel);
        return slot != nullptr && slot->paused;
    };
    return paused(clipChannel) || std::any_of(oneShots.begin(), oneShots.end(), paused);
}

bool AudioSourceCore::IsSounding() const {
    auto sounding = [this](int channel) {
        const AudioDevice::Impl::Slot* slot = device.impl->SlotOf(channel);
        return slot != nullptr && !slot->paused;
    };
    return sounding(clipChannel) || std::any_of(oneShots.begin(), oneShots.end(), sounding);
}

void AudioSourceCore::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (device.GetMode() == AudioDevice::Mode::Closed) {
        device.Open();
    }
    // A negative scale becomes silence. A scale above 1 is kept, and the product with the volume
    // is capped at full: 0.5 times 3 plays at 1.
    const int channel = device.impl->StartVoice(this, oneShot, false, volume, std::max(0.0f, volumeScale));
    if (channel >= 0) {
        oneShots.push_back(channel);
    }
}

void AudioSourceCore::OnChannelFinished(int channel) {
    if (channel == clipChannel) {
        clipChannel = -1;
        return;
    }
    oneShots.erase(std::remove(oneShots.begin(), oneShots.end(), channel), oneShots.end());
}

// After a reopen the old indexes could belong to another source. Clip, volume and loop setting
// stay, so a later Play works and reopens the device.
void AudioSourceCore::OnDeviceClosed() {
    clipChannel = -1;
    oneShots.clear();
    pausedByDevice = false;
}

} // namespace Engine::Backend
