#pragma once
// Reads skeleton files (Engine/Skeleton/FORMAT.md). A bad document is refused whole, with a message
// that names the file and the element: "Skeletons/Borrik.json: clips.run.bones.arm_l.rotate[3]: time
// goes backwards".

#include "Engine/Skeleton/SkeletonData.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine::Skeleton {

struct SkeletonLoadResult {
    std::shared_ptr<const SkeletonData> data; // empty on failure
    std::string error;                        // empty on success
    explicit operator bool() const { return data != nullptr; }
};

// `fileName` is only used in messages and kept in the data.
SkeletonLoadResult LoadSkeletonData(std::string_view jsonText, std::string_view fileName);

// Reads the file at `path` (at most 16 MiB) and loads it; messages name it `fileName`, or the path
// when that is empty.
SkeletonLoadResult LoadSkeletonFile(const std::string& path, std::string_view fileName = {});

} // namespace Engine::Skeleton
