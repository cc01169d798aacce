/*
 * Draws percentages, weighted indices and integers with exclusions from the runtime's random
 * source. The weighted choice is split in two: RandomRate makes the draw and IndexForRate maps it
 * to an index, so the mapping can be used with a known number.
 */
#include "QFXLib/Common/RandomMaster.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace QFX::Common {

float RandomMaster::Percent() {
    // The closed interval: the upper bound is the next float past 100.
    return std::uniform_real_distribution<float>(0.0f, std::nextafter(100.0f, 200.0f))(
        Engine::Runtime::Current().Random());
}

bool RandomMaster::RandomRate(float rate) {
    // The comparison is strict, so a rate of 0 never succeeds, even on a draw of 0.
    return Percent() < rate;
}

int RandomMaster::RandomRate(std::span<const float> listRate) {
    return IndexForRate(listRate, Percent());
}

int RandomMaster::IndexForRate(std::span<const float> listRate, float r) {
    float sum = 0;
    for (std::size_t i = 0; i < listRate.size(); ++i) {
        // With rates {20, 30, 50}, a draw of 20 misses [0, 20) and lands in [20, 50), giving 1. A
        // zero rate has an empty interval and cannot be picked.
        const float next = sum + listRate[i];
        if (sum <= r && r < next)
            return static_cast<int>(i);
        sum = next;
    }
    return static_cast<int>(listRate.size());
}

int RandomMaster::RandomRangeExcept(int start, int end, const std::vector<int>& excepts) {
    if (end <= start)
        return start;
    auto excepted = [&](int v) { return std::find(excepts.begin(), excepts.end(), v) != excepts.end(); };
    // Fewer exceptions than values must leave one free, so the scan runs only otherwise.
    // Duplicates make it necessary: {2, 2, 2} over [1, 4) still allows 1.
    if (excepts.size() >= static_cast<std::size_t>(end - start)) {
        bool anyAllowed = false;
        for (int v = start; v < end && !anyAllowed; ++v)
            anyAllowed = !excepted(v);
        if (!anyAllowed) {
            Engine::Log::Error("[RandomMaster] RandomRangeExcept: every value of [" + std::to_string(start) +
                               ", " + std::to_string(end) + ") is excepted");
            return start;
        }
    }
    std::uniform_int_distribution<int> pick(start, end - 1);
    for (;;) {
        const int v = pick(Engine::Runtime::Current().Random());
        if (!excepted(v))
            return v;
    }
}

} // namespace QFX::Common
