/*
 * Keeps one entry per track, moves the entries through time and turns what they pass into
 * notifications and a pose. SetAnimation, the clear methods and Update change the tracks first and
 * push pending notifications onto one queue; Drain then calls the listeners, so they see tracks
 * that are already settled. Clips that stop are gathered in stoppedClips until the next Apply
 * resets the slots they keyed. In a frame, Update comes first and Apply then poses the instance
 * from the times it left.
 */
#include "Engine/Skeleton/AnimationState.h"

#include "Engine/Core/Log.h"
#include "Engine/Skeleton/ClipApply.h"

#include <algorithm>
#include <cmath>

namespace Engine::Skeleton {

namespace {
// A huge delta on a short looped clip would otherwise report thousands of loops in one frame; past
// this many, the rest of the time is skipped without notifications.
constexpr int MaxLoopsPerUpdate = 100;
} // namespace

// trackTime keeps growing after a one-shot clip is over, so the cap is what holds the last pose:
// 2.5 seconds into a 2 second clip gives 2.
float TrackEntry::ClipTime() const {
    return loop ? loopTime : std::min(trackTime, clip->duration);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> d) : data(std::move(d)) {
    queue.reserve(16);
    stoppedClips.reserve(4);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view clipName, bool loop) {
    if (track < 0) {
        Log::Error(data->fileName + ": track " + std::to_string(track) + " is not a track");
        return nullptr;
    }
    const ClipData* clip = data->FindClip(clipName);
    if (!clip) {
        Log::Error(data->fileName + ": no clip named '" + std::string(clipName) + "'");
        return nullptr;
    }
    // Setting track 3 first creates four slots with 0 to 2 null, which is why loops over tracks
    // test for null.
    if (tracks.size() <= static_cast<size_t>(track))
        tracks.resize(track + 1);
    auto entry = std::make_shared<TrackEntry>();
    entry->clip = clip;
    entry->track = track;
    entry->loop = loop;
    if (std::shared_ptr<TrackEntry> old = tracks[track]) {
        // EndEntry drops whatever was still fading under the old entry, so a fade is at most two
        // clips deep: with A fading under B, setting C stops A and fades B.
        EndEntry(old);
        if (mixDuration > 0) {
            // The old clip keeps posing (silently) while the new one fades in over it.
            entry->mixingFrom = old;
            entry->mixDuration = mixDuration;
        } else {
            ClipStopped(old->clip);
        }
    }
    // The new entry is in place before Drain runs, so a listener that hears End or Start already
    // gets it from Current. That listener may also replace it, so the entry returned below can
    // have ended by then.
    tracks[track] = entry;
    queue.push_back({AnimationEventType::Start, entry, nullptr});
    Drain();
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::Current(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks.size())
        return nullptr;
    return tracks[track];
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks.size() || !tracks[track])
        return;
    std::shared_ptr<TrackEntry> old = std::move(tracks[track]);
    tracks[track].reset();
    EndEntry(old);
    ClipStopped(old->clip);
    Drain();
}

void AnimationState::ClearTracks() {
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (!tracks[i])
            continue;
        std::shared_ptr<TrackEntry> old = std::move(tracks[i]);
        tracks[i].reset();
        EndEntry(old);
        ClipStopped(old->clip);
    }
    // Draining once after the loop means that the first End is delivered with the tracks already
    // emptied.
    Drain();
}

void AnimationState::EndEntry(const std::shared_ptr<TrackEntry>& entry) {
    entry->ended = true;
    // A clip that was still fading out under this one stops now.
    if (entry->mixingFrom) {
        ClipStopped(entry->mixingFrom->clip);
        entry->mixingFrom.reset();
    }
    queue.push_back({AnimationEventType::End, entry, nullptr});
}

// A clip is listed once however many tracks stop it before the next Apply.
void AnimationState::ClipStopped(const ClipData* clip) {
    if (std::find(stoppedClips.begin(), stoppedClips.end(), clip) == stoppedClips.end())
        stoppedClips.push_back(clip);
}

void AnimationState::Update(float delta) {
    delta = std::max(delta, 0.0f) * timeScale;
    for (const std::shared_ptr<TrackEntry>& entry : tracks) {
        if (!entry)
            continue;
        // timeScale on an entry is a public field with no setter to check it, so negative values
        // are cut to 0 here and time cannot run backwards.
        float d = delta * std::max(entry->timeScale, 0.0f);
        // The outgoing clip moves at the incoming entry's speed and bypasses UpdateEntry, so it
        // queues no events and no Complete while it fades.
        if (TrackEntry* from = entry->mixingFrom.get()) {
            from->trackTime += d;
            if (from->loop && from->clip->duration > 0)
                from->loopTime = std::fmod(from->loopTime + d, from->clip->duration);
            entry->mixTime += d;
            if (entry->mixTime >= entry->mixDuration) {
                ClipStopped(from->clip);
                entry->mixingFrom.reset();
            }
        }
        UpdateEntry(entry, d);
    }
    // Listeners run only after the loop, because a SetAnimation from one of them may resize tracks
    // and break the iteration.
    Drain();
}

void AnimationState::UpdateEntry(const std::shared_ptr<TrackEntry>& entry, float d) {
    TrackEntry& e = *entry;
    const float duration = e.clip->duration;
    bool includeFrom = e.fresh; // the very first update also passes the events keyed at 0
    e.fresh = false;
    float previous = e.trackTime;
    e.trackTime += d;
    if (!e.loop) {
        // A completed one-shot clip still gains trackTime but queues nothing more.
        if (e.completedLoops > 0)
            return;
        QueueEvents(entry, previous, std::min(e.trackTime, duration), includeFrom);
        if (e.trackTime >= duration) {
            e.completedLoops = 1;
            queue.push_back({AnimationEventType::Complete, entry, nullptr});
        }
        return;
    }
    // A looped clip of no length would never use up the remaining time below. It completes once
    // per update that moves time, and also on its first update even with a delta of 0.
    if (duration <= 0) {
        if (d > 0 || includeFrom) {
            QueueEvents(entry, 0, 0, true);
            ++e.completedLoops;
            queue.push_back({AnimationEventType::Complete, entry, nullptr});
        }
        return;
    }
    // Walks the delta loop by loop. With duration 1, position 0.8 and d 1.5 it passes 0.8 to 1,
    // completes, passes 0 to 1, completes, then passes 0 to 0.3 and leaves loopTime at 0.3.
    // Landing exactly on the end wraps at once to 0 and passes the events there; the next update
    // then starts after 0, so they don't repeat.
    float position = e.loopTime, remaining = d;
    for (int loops = 0;; ++loops) {
        float end = position + remaining;
        if (end < duration) {
            QueueEvents(entry, position, end, includeFrom);
            e.loopTime = end;
            return;
        }
        QueueEvents(entry, position, duration, includeFrom);
        ++e.completedLoops;
        queue.push_back({AnimationEventType::Complete, entry, nullptr});
        remaining = end - duration;
        position = 0;
        includeFrom = true;
        if (loops + 1 >= MaxLoopsPerUpdate) {
            // The position stays right for the whole delta, but completedLoops counts only the
            // loops reported.
            e.loopTime = std::fmod(remaining, duration);
            return;
        }
    }
}

// The window leaves out `from` and takes in `to`, so a key at 0.4 is passed by 0.2 to 0.4 and not
// again by 0.4 to 0.6. Stopping at the first later key relies on events being sorted by time.
void AnimationState::QueueEvents(const std::shared_ptr<TrackEntry>& entry, float from, float to,
                                 bool includeFrom) {
    for (const EventKey& key : entry->clip->events) {
        if (key.time > to)
            break;
        if (key.time > from || (includeFrom && key.time == from))
            queue.push_back({AnimationEventType::Event, entry, &key});
    }
}

void AnimationState::Apply(SkeletonInstance& instance) {
    instance.SetBonesToSetupPose();
    // Slots keep what a clip last gave them, so a clip that stopped playing hands its slots back.
    const SkeletonData& d = instance.Data();
    // The reset comes before the tracks are applied, so a clip that still keys one of these slots
    // overwrites it. The list is emptied afterwards, so only the instance passed to this call gets
    // the reset.
    for (const ClipData* clip : stoppedClips)
        for (int slot : clip->keyedSlots) {
            instance.Slots()[slot].color = d.slots[slot].color;
            instance.SetSlotAttachment(slot, d.slots[slot].setupAttachment);
        }
    stoppedClips.clear();
    for (const std::shared_ptr<TrackEntry>& entry : tracks) {
        if (!entry)
            continue;
        float alpha = 1;
        if (const TrackEntry* from = entry->mixingFrom.get()) {
            ApplyClip(*from->clip, instance, from->ClipTime(), 1);
            // mixingFrom is set only along with a mixDuration above 0, so this never divides by
            // zero. At 0.1 of a 0.4 second fade alpha is 0.25, a quarter of the way from the old
            // pose to the new.
            alpha = std::clamp(entry->mixTime / entry->mixDuration, 0.0f, 1.0f);
        }
        ApplyClip(*entry->clip, instance, entry->ClipTime(), alpha);
    }
}

int AnimationState::AddListener(Listener listener) {
    return AddEventListener({}, std::move(listener));
}

int AnimationState::AddEventListener(std::string eventName, Listener listener) {
    auto record = std::make_shared<ListenerRecord>();
    record->id = nextListenerId++;
    record->eventName = std::move(eventName);
    record->call = std::move(listener);
    listeners.push_back(std::move(record));
    return listeners.back()->id;
}

void AnimationState::RemoveListener(int id) {
    for (auto& l : listeners)
        if (l->id == id)
            l->removed = true;
    // During a drain the record is only marked, since erasing it would shift the indexes Drain is
    // walking. The mark silences it at once, and Drain erases it at the end.
    if (!draining)
        std::erase_if(listeners, [](const auto& l) { return l->removed; });
}

void AnimationState::Drain() {
    if (draining)
        return; // the outer drain delivers what a listener caused
    draining = true;
    // Listeners may queue more (set a clip, clear a track): the queue can grow while it is walked.
    for (size_t i = 0; i < queue.size(); ++i) {
        // A copy, because a listener that queues more may reallocate the queue. It also keeps the
        // entry alive behind the raw pointer in the notification.
        Pending p = queue[i];
        AnimationNotification n;
        n.type = p.type;
        n.entry = p.entry.get();
        n.event = p.event;
        n.eventData = p.event ? &data->events[p.event->event] : nullptr;
        for (size_t k = 0; k < listeners.size(); ++k) {
            // Holding the record lets a listener add others, and so move the vector, during its
            // own call. One added here also hears the current notification, as the size is read
            // again at each step.
            std::shared_ptr<ListenerRecord> l = listeners[k];
            if (l->removed)
                continue;
            if (!l->eventName.empty() &&
                (p.type != AnimationEventType::Event || l->eventName != n.EventName()))
                continue;
            l->call(n);
        }
    }
    queue.clear();
    std::erase_if(listeners, [](const auto& l) { return l->removed; });
    draining = false;
}

} // namespace Engine::Skeleton
