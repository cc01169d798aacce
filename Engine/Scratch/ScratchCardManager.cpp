/*
 * Connects a ScratchCard to a UI image: it prepares the picture, feeds in the mouse and writes the
 * result to a texture. SetupScratchCard sizes the mask from the image's world rectangle, resamples
 * the sprite into source at that size and gives the image a new texture. OnUpdate then turns the
 * held button into strokes on the card's mask. FlushTexture combines source with the mask over the
 * changed rectangle, so source, mask and texture must keep the same size.
 */
#include "Engine/Scratch/ScratchCardManager.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/Input.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Image.h"

#include <algorithm>
#include <cmath>

ENGINE_COMPONENT(Engine::Scratch::ScratchCardManager, "ScratchCardManager");

namespace Engine::Scratch {
namespace {

// Bilinear sample of an RGBA8 image at a point in its pixels (centres at .5), edges clamped.
void Sample(const std::vector<std::uint8_t>& rgba, int w, int h, float x, float y, std::uint8_t out[4]) {
    // Moves from pixel centres at .5 to whole indices: x = 2.0 becomes 1.5, an even mix of columns
    // 1 and 2. At the right or bottom edge the second index is held at the last pixel.
    const float fx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(w - 1));
    const float fy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(h - 1));
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    auto at = [&](int px, int py, int c) {
        return static_cast<float>(rgba[(static_cast<std::size_t>(py) * w + px) * 4 + c]);
    };
    for (int c = 0; c < 4; ++c) {
        const float top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * tx;
        const float bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * tx;
        out[c] = static_cast<std::uint8_t>(std::lround(top + (bottom - top) * ty));
    }
}

} // namespace

void ScratchCardManager::Describe(Fields<ScratchCardManager>& f) {
    f.Field("surfaceSprite", &ScratchCardManager::surfaceSprite);
    f.Field("cardObject", &ScratchCardManager::cardObject);
    f.Field("maxMaskSide", &ScratchCardManager::maxMaskSide);
    f.Field("brushRadius", &ScratchCardManager::brushRadius);
    f.Field("brushHardness", &ScratchCardManager::brushHardness);
}

void ScratchCardManager::RebuildMaterial() {
    materialPixels.reset();
    materialWidth = materialHeight = 0;
    const Sprite* s = surfaceSprite.get();
    const Sprite::PixelBuffer pixels = s ? s->Pixels() : nullptr;
    // The buffer must hold four bytes per pixel, so a 64 x 64 sprite needs 16384. The casts come
    // before the multiplication so that large sizes do not overflow int.
    if (s && pixels && s->width > 0 && s->height > 0 &&
        pixels->size() >= static_cast<std::size_t>(s->width) * static_cast<std::size_t>(s->height) * 4) {
        materialPixels = pixels;
        materialWidth = s->width;
        materialHeight = s->height;
    } else if (s) {
        Log::Warning("ScratchCardManager '" + gameObject->Name() + "': sprite '" + s->name +
                     "' has no pixels to scratch; the surface is drawn plain and every pixel counts");
    }
    // Set even when no pixels were found, so a later setup neither retries nor repeats the
    // warning.
    materialBuilt = true;
}

bool ScratchCardManager::SetupScratchCard() {
    const std::string where =
        "ScratchCardManager '" + (gameObject ? gameObject->Name() : std::string()) + "'";
    // The surface being left keeps its last look: write out what is pending before letting it go.
    FlushTexture();
    card.EndStroke();
    GameObject* object = cardObject.Get();
    UI::Image* image = object ? object->GetComponent<UI::Image>() : nullptr;
    RectTransform* rt = object ? object->GetRectTransform() : nullptr;
    if (!image || !rt) {
        Log::Error(where + ": the card object " +
                   (object ? "'" + object->Name() + "' has no UI image" : "is not set"));
        target.Reset();
        return false;
    }
    if (!materialBuilt)
        RebuildMaterial();
    const Rect world = rt->WorldRect();
    const int side = std::clamp(maxMaskSide, 1, ScratchMask::MaxSide);
    float w = world.width * PixelsPerWorldUnit, h = world.height * PixelsPerWorldUnit;
    const float longest = std::max(w, h);
    // Shrinks both sides by one factor to keep the shape: 800 x 400 with a limit of 512 is scaled
    // by 0.64 to 512 x 256. The max with 1 below keeps a thin strip from rounding to no pixels.
    if (longest > static_cast<float>(side)) {
        w *= static_cast<float>(side) / longest;
        h *= static_cast<float>(side) / longest;
    }
    ScratchSurface surface{world, std::max(1, static_cast<int>(std::lround(w))),
                           std::max(1, static_cast<int>(std::lround(h)))};
    std::string error;
    // Written as !(x > 0) so that NaN is refused as well. When the area test fails, Initialise is
    // not called and error stays empty, which selects the "no area" message.
    if (!(world.width > 0) || !(world.height > 0) || !card.Initialise(surface, error)) {
        Log::Error(where + ": cannot set up on '" + object->Name() +
                   "': " + (error.empty() ? std::string("the image has no area") : error));
        target.Reset();
        return false;
    }
    card.SetBrushRadius(brushRadius);
    card.SetBrushHardness(brushHardness);

    // The material at mask size, and the coverage it gives.
    const int mw = surface.width, mh = surface.height;
    // Starts as opaque white, which is what gets scratched when there is no usable sprite.
    source.assign(static_cast<std::size_t>(mw) * mh * 4, 255);
    if (materialPixels) {
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(mw) * mh);
        // Material pixels per mask pixel. With 256 over 128 the step is 2, so mask pixel 0 samples
        // at 1.0, halfway between material pixels 0 and 1.
        const float sx = static_cast<float>(materialWidth) / static_cast<float>(mw);
        const float sy = static_cast<float>(materialHeight) / static_cast<float>(mh);
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x) {
                std::uint8_t* px = &source[(static_cast<std::size_t>(y) * mw + x) * 4];
                Sample(*materialPixels, materialWidth, materialHeight, (static_cast<float>(x) + 0.5f) * sx,
                       (static_cast<float>(y) + 0.5f) * sy, px);
                // The sprite's alpha decides which pixels count, so its transparent parts need not
                // be scratched to complete the card.
                alpha[static_cast<std::size_t>(y) * mw + x] = px[3];
            }
        if (!card.SetCoverage(alpha, error))
            Log::Warning(where + ": " + error + "; every pixel of '" + object->Name() + "' counts");
    }

    texture = std::make_shared<Texture>();
    texture->width = mw;
    texture->height = mh;
    texture->rgba.assign(source.size(), 0);
    // Drops the changes recorded so far, since the next line composes the whole texture and a
    // flush would repeat that work.
    card.Mask().TakeDirtyRect();
    Compose({0, 0, mw, mh});
    texture->serial = 1;
    image->maskedTexture = texture;
    target = image;
    return true;
}

void ScratchCardManager::Compose(const PixelRect& rect) {
    const ScratchMask& mask = card.Mask();
    // The loops index the texture and source by mask coordinates, so a different size would read
    // or write out of bounds.
    if (!texture || mask.Width() != texture->width || mask.Height() != texture->height)
        return;
    const auto values = mask.Pixels();
    for (int y = rect.y; y < rect.Bottom(); ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * mask.Width();
        for (int x = rect.x; x < rect.Right(); ++x) {
            const std::size_t i = (row + x) * 4;
            texture->rgba[i] = source[i];
            texture->rgba[i + 1] = source[i + 1];
            texture->rgba[i + 2] = source[i + 2];
            // Adding 127 rounds the division to the nearest value: alpha 200 with mask 128 gives
            // 25727 / 255 = 100. An opaque source yields exactly the mask value. Colour is copied
            // unscaled, so the texture holds straight alpha.
            texture->rgba[i + 3] = static_cast<std::uint8_t>((source[i + 3] * values[row + x] + 127) / 255);
        }
    }
}

void ScratchCardManager::FlushTexture() {
    // Taking the rectangle also resets it in the mask, so the next flush covers just newer
    // changes.
    const PixelRect dirty = card.Mask().TakeDirtyRect();
    if (dirty.Empty() || !texture)
        return;
    Compose(dirty);
    texture->dirtyX = dirty.x;
    texture->dirtyY = dirty.y;
    texture->dirtyWidth = dirty.width;
    texture->dirtyHeight = dirty.height;
    // Raised after the pixels and dirty rectangle are in place, once per flush that has changes.
    ++texture->serial;
}

void ScratchCardManager::FollowTarget() {
    UI::Image* image = target.Get();
    if (!image)
        return;
    // MoveSurface refuses a rectangle without area, and the card then keeps working with the last
    // good one.
    if (RectTransform* rt = image->GetRectTransform())
        card.MoveSurface(rt->WorldRect());
}

// Strokes need input switched on, an initialised card, a live target and a held button; losing one
// of them ends the stroke, so the next rub is not joined to it.
void ScratchCardManager::OnUpdate() {
    if (!card.InputEnabled() || !card.Initialised() || !target) {
        card.EndStroke();
        return;
    }
    if (!Input::GetMouseButton()) {
        card.EndStroke();
        return;
    }
    Camera* camera = Camera::Main();
    const Vector2 screen = Input::MousePosition();
    // Without a main camera, screen coordinates serve directly as world coordinates.
    Vector3 world = camera ? camera->ScreenToWorldPoint(screen) : Vector3{screen.x, screen.y, 0};
    world.z = 0;
    // Done before the point is used, so that a moved or resized image maps the pointer to the
    // right mask pixel.
    FollowTarget();
    // The frame of the press starts afresh, even if the button was released and pressed again
    // between two updates. Later frames join up with the last point.
    if (Input::GetMouseButtonDown())
        card.BeginStroke(world);
    else
        card.ContinueStroke(world);
}

void ScratchCardManager::OnLateUpdate() {
    // Stamps made since the last flush are written together as one rectangle, not one by one.
    FlushTexture();
}

void ScratchCardManager::OnDestroy() {
    // The image may still hold the texture, so the last strokes are written to it before this
    // component goes.
    FlushTexture();
    card.Progress().RemoveAllListeners();
}

} // namespace Engine::Scratch
