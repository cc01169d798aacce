/*
 * Moves callbacks from posting threads to whichever thread calls Drain, through one shared queue.
 * The queue's mutex guards both the list and the open flag. OnDestroy clears that flag, and from
 * then on a post returns false.
 */
#include "QFXLib/NET/Ads/Manager/SafeCallBack.h"

#include "QFXLib/Common/DelayCallMaster.h"

namespace QFX::Ads {

bool SafeCallBack::Poster::operator()(std::function<void()> callback) const {
    std::shared_ptr<Queue> q = queue.lock();
    if (!q || !callback)
        return false;
    // The queue can outlive OnDestroy while a shared pointer still holds it, so getting it from
    // the weak pointer is not enough and open is tested too.
    std::lock_guard lock(q->mutex);
    if (!q->open)
        return false;
    q->callbacks.push_back(std::move(callback));
    return true;
}

SafeCallBack::SafeCallBack() : safeCallback(std::make_shared<Queue>()) {}

void SafeCallBack::SafeCallback(std::function<void()> callback) {
    MakePoster()(std::move(callback));
}

void SafeCallBack::DelayCallback(float delayTime, std::function<void()> callback) {
    if (!callback)
        return;
    if (delayTime == 0) {
        SafeCallback(std::move(callback));
        return;
    }
    StartRoutine(
        Common::DelayCallMaster::WaitAndDoIE(delayTime, Engine::Callback<>(std::move(callback)), true));
}

void SafeCallBack::Drain() {
    while (true) {
        std::function<void()> next;
        {
            std::lock_guard lock(safeCallback->mutex);
            if (!safeCallback->open || safeCallback->callbacks.empty())
                return;
            next = std::move(safeCallback->callbacks.front());
            safeCallback->callbacks.pop_front();
        }
        // The lock is released by now; std::mutex is not recursive, so a callback that posts again
        // could not take it otherwise.
        next();
    }
}

void SafeCallBack::OnDestroy() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(safeCallback->mutex);
        safeCallback->open = false;
        dropped.swap(safeCallback->callbacks);
    }
    // Released outside the lock: a callback's captures may post again on destruction.
}

} // namespace QFX::Ads
