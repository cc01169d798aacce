#pragma once
// Root of a UI tree. Drawn through the main camera and scaled from the 1920x1080 reference matching
// height, so 108 canvas units are 1 world unit and UI and world objects share world positions.

#include "Engine/Scene/Component.h"

namespace Engine::UI {

class Canvas : public Component {
public:
    static constexpr float ReferenceWidth = 1920;
    static constexpr float ReferenceHeight = 1080;

    int sortingOrder = 0;
    // A world-space canvas keeps the transform it was given instead of covering the view.
    bool worldSpace = false;

    // Fits the canvas to the main camera's view (called every frame before input and drawing).
    void Fit();
    // The nearest enabled canvas above (or on) an object.
    static Canvas* Of(const GameObject* object);

    std::string_view TypeName() const override { return "Canvas"; }

protected:
    void OnEnable() override { Fit(); }
    void OnLateUpdate() override { Fit(); }
};

// Multiplies the alpha of every graphic under it; can also block input to them.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Product of the alphas of every group on the way up from an object.
    static float AlphaOf(const GameObject* object);
    static bool BlocksRaycastsOf(const GameObject* object);

    std::string_view TypeName() const override { return "CanvasGroup"; }
};

} // namespace Engine::UI
