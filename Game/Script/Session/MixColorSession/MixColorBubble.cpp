/*
 * Colours the bubble's three images from the colours given to InitBubble, in the order colorImage,
 * staticColorImage, resultColor. Each reference is checked by itself, so one that is not set does
 * not keep the others from being coloured.
 */
#include "Game/Script/Session/MixColorSession/MixColorBubble.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/UI/Image.h"

ENGINE_COMPONENT(MixColorBubble, "MixColorBubble");

void MixColorBubble::Describe(Engine::Fields<MixColorBubble>& f) {
    f.Field("colorImage", &MixColorBubble::colorImage);
    f.Field("staticColorImage", &MixColorBubble::staticColorImage);
    f.Field("resultColor", &MixColorBubble::resultColor);
}

void MixColorBubble::InitBubble(Engine::Color c1, Engine::Color c2, Engine::Color c3) {
    if (Engine::UI::Image* i = colorImage.Get())
        i->color = c1;
    if (Engine::UI::Image* i = staticColorImage.Get())
        i->color = c2;
    if (Engine::UI::Image* i = resultColor.Get())
        i->color = c3;
}
