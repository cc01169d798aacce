#pragma once
// Random choices on the engine's seeded source, so a run with the same seed replays exactly.

#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"

#include <cstddef>
#include <random>
#include <span>
#include <vector>

namespace QFX::Common {

class RandomMaster {
public:
    // A uniform element; the default value for an empty list.
    template <class T> static T RandomInList(const std::vector<T>& list) {
        return list.empty() ? T{} : list[Index(list.size())];
    }
    // A uniform element of an array, which must not be empty (an empty one is reported and gives
    // the default value).
    template <class T> static T RandomInList(std::span<const T> array) {
        if (array.empty()) {
            Engine::Log::Error("[RandomMaster] RandomInList: the array is empty");
            return T{};
        }
        return array[Index(array.size())];
    }
    template <class T, std::size_t N> static T RandomInList(const T (&array)[N]) {
        return RandomInList(std::span<const T>(array, N));
    }

    // True with `rate` percent chance.
    static bool RandomRate(float rate);
    // Weighted choice over percentages meant to sum to 100; the number of entries when the draw
    // falls past them.
    static int RandomRate(std::span<const float> listRate);
    static int RandomRate(const std::vector<float>& listRate) {
        return RandomRate(std::span<const float>(listRate));
    }
    // The index a draw `r` in [0, 100] picks: the first i with sum(rates before i) <= r < sum(up to i).
    static int IndexForRate(std::span<const float> listRate, float r);

    // A uniform integer in [start, end) that is not in `excepts`. An empty range gives `start`; a
    // range with every value excepted is reported and gives `start` rather than drawing forever.
    static int RandomRangeExcept(int start, int end, const std::vector<int>& excepts);

    // Uniform in [0, 100].
    static float Percent();
    // Uniform index in [0, count); count must be positive.
    static std::size_t Index(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(Engine::Runtime::Current().Random());
    }
};

} // namespace QFX::Common
