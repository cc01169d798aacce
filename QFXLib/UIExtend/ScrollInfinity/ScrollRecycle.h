#pragma once
// The recycling loop both list forms share: while the end item has left past the limit, move it
// to the other end. Bounded, so a list whose items have no size cannot spin forever.

#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollInfinityBase.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollItemBase.h"

namespace QFX::UIExtend::Recycle {

constexpr int MaxMovesPerUpdate = 4096;

template <class FirstGone, class LastGone>
void Run(ScrollInfinityBase& list, ScrollInfinityBase::State state, FirstGone firstGone, LastGone lastGone) {
    using State = ScrollInfinityBase::State;
    if (state != State::MoveDefault && state != State::MoveReverse)
        return;
    Engine::RectTransform* mask = list.MaskTrans();
    if (!mask || mask->ChildCount() < 2)
        return;
    for (int moves = 0;; ++moves) {
        Engine::RectTransform* end = state == State::MoveDefault ? list.FirstChild() : list.LastChild();
        ScrollItemBase* item = end ? end->GetGameObject()->GetComponent<ScrollItemBase>() : nullptr;
        if (!item || !(state == State::MoveDefault ? firstGone(*end) : lastGone(*end)))
            return;
        if (moves == MaxMovesPerUpdate) {
            Engine::Log::Error("[ScrollInfinity] '" + list.GetGameObject()->Path() +
                               "': items keep crossing the limit; do they have a size?");
            return;
        }
        if (state == State::MoveDefault)
            list.SetItemAsLast(*item);
        else
            list.SetItemAsFirst(*item);
    }
}

} // namespace QFX::UIExtend::Recycle
