#pragma once
// A shuffle bag: within each cycle of n draws every item comes exactly once (equal items in the
// input count separately); the bag refills when a cycle is over.

#include "Engine/Core/Log.h"
#include "QFXLib/Common/RandomMaster.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace QFX::Common {

template <class T> class RandomNoRepeat {
public:
    template <class Range>
    explicit RandomNoRepeat(const Range& listR) : listRandom(std::begin(listR), std::end(listR)) {
        listTemp = listRandom;
    }
    RandomNoRepeat(std::initializer_list<T> listR) : listRandom(listR), listTemp(listR) {}

    // The set must not be empty (an empty one is reported and gives the default value).
    T Random() {
        if (listTemp.empty())
            listTemp = listRandom;
        if (listTemp.empty()) {
            Engine::Log::Error("[RandomNoRepeat] Random: the set is empty");
            return T{};
        }
        T item = listTemp[RandomMaster::Index(listTemp.size())];
        listTemp.erase(std::find(listTemp.begin(), listTemp.end(), item));
        return item;
    }

    // The items not drawn yet in this cycle.
    const std::vector<T>& ListTemp() const { return listTemp; }
    void SetListTemp(std::vector<T> items) { listTemp = std::move(items); }

private:
    std::vector<T> listRandom;
    std::vector<T> listTemp;
};

} // namespace QFX::Common
