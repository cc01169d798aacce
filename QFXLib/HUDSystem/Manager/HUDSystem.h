#pragma once
// The app's panel host: the canvas that holds all its screens. It lives with its scene; it is not
// registered when created and does not remove duplicates, so HUDSystem::Instance() finds the one in
// the scene on first use.

#include "QFXLib/HUDSystem/UIPanel/UIPanels.h"

class HUDSystem : public UIPanels<HUDSystem> {
public:
    static bool IsLock() { return isLock; }
    static void SetIsLock(bool value) { isLock = value; }

    static void Describe(Engine::Fields<HUDSystem>& f) { f.Base<UIPanels<HUDSystem>>(); }

protected:
    void OnCreate() override {}
    void OnStart() override {}

private:
    static inline bool isLock = false;
};
