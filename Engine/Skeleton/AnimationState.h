#pragma once
// Plays clips on numbered tracks and poses a skeleton instance with them. Each track plays one clip
// at a time, looped or once; setting a clip on a track replaces what plays there. Higher tracks are
// applied after lower ones, so they win where both key the same bone. Listeners hear when a clip
// starts, completes (every loop, or the end of a one-shot clip, which then holds its last pose),
// ends (it was replaced or cleared) and each timeline event it passes.
//
// Notifications are delivered after the change that caused them (at the end of Update, SetAnimation
// or ClearTrack), so a listener may itself set clips or clear tracks.

#include "Engine/Skeleton/SkeletonData.h"
#include "Engine/Skeleton/SkeletonInstance.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Skeleton {

class TrackEntry {
public:
    const ClipData& Clip() const { return *clip; }
    std::string_view ClipName() const { return clip->name; }
    float Duration() const { return clip->duration; }
    bool Loop() const { return loop; }
    int TrackIndex() const { return track; }
    // Seconds played since the clip was set (scaled by the state's and the entry's time scale).
    float TrackTime() const { return trackTime; }
    // Position on the clip's timeline: within the current loop, or held at the end of a one-shot clip.
    float ClipTime() const;
    int CompletedLoops() const { return completedLoops; }
    bool IsComplete() const { return completedLoops > 0; }
    // True once the entry was replaced or its track cleared; it is never played again.
    bool IsEnded() const { return ended; }

    float timeScale = 1;

private:
    friend class AnimationState;
    const ClipData* clip = nullptr;
    int track = 0;
    bool loop = false;
    bool fresh = true; // not updated yet: events at time 0 are still to come
    bool ended = false;
    float trackTime = 0;
    float loopTime = 0; // time within the current loop (looped clips)
    int completedLoops = 0;
    // The clip this one replaced, faded out over mixDuration.
    std::shared_ptr<TrackEntry> mixingFrom;
    float mixTime = 0, mixDuration = 0;
};

enum class AnimationEventType { Start, Complete, End, Event };

struct AnimationNotification {
    AnimationEventType type = AnimationEventType::Start;
    const TrackEntry* entry = nullptr;
    const EventKey* event = nullptr;      // Event only
    const EventData* eventData = nullptr; // Event only: the declaration (name, default values)
    std::string_view EventName() const {
        return eventData ? std::string_view(eventData->name) : std::string_view();
    }
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data; }

    // Replaces what plays on `track` (its End fires) and starts `clipName` from its beginning.
    // Unknown clips and negative tracks log an error, change nothing and return null.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view clipName, bool loop);
    std::shared_ptr<TrackEntry> Current(int track) const;
    void ClearTrack(int track);
    void ClearTracks();

    // Advances every track by delta seconds times the time scale (negative deltas count as 0).
    void Update(float delta);
    // Poses the instance: bones from the setup pose plus every track, in track order.
    void Apply(SkeletonInstance& instance);

    void SetTimeScale(float scale) { timeScale = scale < 0 ? 0 : scale; }
    float TimeScale() const { return timeScale; }
    // Seconds over which a newly set clip fades in over the one it replaces (0: a hard cut).
    void SetMixDuration(float seconds) { mixDuration = seconds < 0 ? 0 : seconds; }
    float MixDuration() const { return mixDuration; }

    using Listener = std::function<void(const AnimationNotification&)>;
    int AddListener(Listener listener);
    // Only timeline events named `eventName`.
    int AddEventListener(std::string eventName, Listener listener);
    void RemoveListener(int id);

private:
    struct ListenerRecord {
        int id = 0;
        std::string eventName; // empty: every notification
        Listener call;
        bool removed = false; // erased once no notification is being delivered
    };
    struct Pending {
        AnimationEventType type;
        std::shared_ptr<TrackEntry> entry;
        const EventKey* event;
    };

    std::shared_ptr<const SkeletonData> data;
    std::vector<std::shared_ptr<TrackEntry>> tracks;
    std::vector<std::shared_ptr<ListenerRecord>> listeners;
    std::vector<Pending> queue;
    std::vector<const ClipData*> stoppedClips; // their slots go back to setup at the next Apply
    float timeScale = 1, mixDuration = 0;
    int nextListenerId = 1;
    bool draining = false;

    void UpdateEntry(const std::shared_ptr<TrackEntry>& entry, float delta);
    void QueueEvents(const std::shared_ptr<TrackEntry>& entry, float from, float to, bool includeFrom);
    void EndEntry(const std::shared_ptr<TrackEntry>& entry);
    void ClipStopped(const ClipData* clip);
    void Drain();
};

} // namespace Engine::Skeleton
