/*
 * Turns JSON text into skeleton data for a test, and turns an animation state's notifications into
 * lines that can be compared as a list. A recorder is attached to a state before the calls under
 * test, and its lines are then taken out between steps.
 */
#pragma once
// Shared helpers of the skeleton tests: load a document or fail the test, and record what an
// animation state reports as short strings ("start:wave", "event:peak@0.3", "complete:wave").

#include "Engine/Skeleton/AnimationState.h"
#include "Engine/Skeleton/SkeletonLoader.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace SkeletonTest {

// A failed load marks the test as failed but still returns, so callers check the result before
// using it.
inline std::shared_ptr<const Engine::Skeleton::SkeletonData> Load(std::string_view json,
                                                                  std::string_view file = "Test.json") {
    auto result = Engine::Skeleton::LoadSkeletonData(json, file);
    EXPECT_TRUE(result) << result.error;
    return result.data;
}

inline std::string ContentPath(const std::string& relative) {
    return std::string(BORRIK_SOURCE_DIR) + "/Content/" + relative;
}

struct Recorder {
    std::vector<std::string> lines;

    // The listener keeps a pointer to this recorder, so the recorder must not move or go away
    // while the state can still notify.
    void Attach(Engine::Skeleton::AnimationState& state) {
        state.AddListener(
            [this](const Engine::Skeleton::AnimationNotification& n) { lines.push_back(Describe(n)); });
    }

    static std::string Describe(const Engine::Skeleton::AnimationNotification& n) {
        using Engine::Skeleton::AnimationEventType;
        std::ostringstream s;
        switch (n.type) {
        case AnimationEventType::Start:
            s << "start:" << n.entry->ClipName();
            break;
        case AnimationEventType::Complete:
            s << "complete:" << n.entry->ClipName();
            break;
        case AnimationEventType::End:
            s << "end:" << n.entry->ClipName();
            break;
        case AnimationEventType::Event:
            s << "event:" << n.EventName() << "@" << n.event->time;
            break;
        }
        return s.str();
    }

    // Swapping leaves the recorder empty, so the next call returns only what was reported since.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

} // namespace SkeletonTest
