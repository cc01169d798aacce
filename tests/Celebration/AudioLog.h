#pragma once
// A sound output for tests that keeps, in order, every one-shot and every stop that reaches each
// voice (one voice per audio source), so a test can tell which channel played a clip and whether
// that channel was silenced afterwards.

#include "Engine/Audio/AudioBackend.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct AudioEvent {
    int voice;        // the voice's number, in creation order
    std::string clip; // the clip's asset name; empty for a stop
};

class AudioLog {
public:
    std::vector<AudioEvent> events;

    // Index of the last one-shot whose clip name ends with `clip`, or -1.
    int LastPlayOf(std::string_view clip) const {
        for (int i = static_cast<int>(events.size()) - 1; i >= 0; --i)
            if (!events[static_cast<std::size_t>(i)].clip.empty() &&
                events[static_cast<std::size_t>(i)].clip.ends_with(clip))
                return i;
        return -1;
    }
    // Whether the voice of event `index` was stopped after it.
    bool StoppedAfter(int index) const {
        const int voice = events[static_cast<std::size_t>(index)].voice;
        for (std::size_t i = static_cast<std::size_t>(index) + 1; i < events.size(); ++i)
            if (events[i].voice == voice && events[i].clip.empty())
                return true;
        return false;
    }
};

class AudioLogOutput : public Engine::AudioBackend {
public:
    explicit AudioLogOutput(AudioLog& log) : log(log) {}
    std::unique_ptr<Engine::AudioVoice> CreateVoice() override {
        return std::make_unique<Voice>(log, voices++);
    }
    bool DecodeClip(Engine::AudioClip& clip, std::string&) override {
        clip.length = 2;
        return true;
    }
    void Update() override {}

private:
    class Voice : public Engine::AudioVoice {
    public:
        Voice(AudioLog& log, int id) : log(log), id(id) {}
        void SetVolume(float) override {}
        void SetLoop(bool) override {}
        void SetClip(const std::shared_ptr<Engine::AudioClip>&) override {}
        void Play() override {}
        void Stop() override { log.events.push_back({id, {}}); }
        void Pause() override {}
        void UnPause() override {}
        void PlayOneShot(const std::shared_ptr<Engine::AudioClip>& clip, float) override {
            log.events.push_back({id, clip->name});
        }
        bool IsPlaying() const override { return false; }
        bool IsPaused() const override { return false; }
        bool IsSounding() const override { return false; }

    private:
        AudioLog& log;
        int id;
    };

    AudioLog& log;
    int voices = 0;
};
