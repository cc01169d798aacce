#pragma once
// The scratch surface as a scene component: turns a UI image into a card that the pointer erases or
// restores. The manager is re-targeted to an image (its surface sprite and its card object), rebuilds
// its material from the sprite, and is set up on the image: the mask is sized to the image's drawn
// pixel size (bounded by maxMaskSide), the sprite's alpha decides which pixels count toward the
// scratched fraction, and the image is drawn from a run-time texture holding the sprite's pixels with
// their alpha multiplied by the mask. Only the rectangle a frame's strokes touched is recomposed and
// uploaded.
//
// While the card's input is on and the primary pointer is held, the brush follows the pointer's world
// point (plus the card's offset when that is switched on); consecutive frames are joined into one
// stroke, and lifting the pointer ends it. Progress goes to the ScratchProgressMeter components under
// the manager.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scratch/ScratchCard.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::UI {
class Image;
}

namespace Engine::Scratch {

class ScratchCardManager : public Component {
public:
    // Reference pixels per world unit: the mask matches the image as drawn on the 1920 x 1080 screen.
    static constexpr float PixelsPerWorldUnit = 108.0f;

    std::shared_ptr<Sprite> surfaceSprite; // the sprite whose pixels the card shows
    Ref<GameObject> cardObject;            // the object of the UI image being scratched
    int maxMaskSide = 1024;                // longest mask side in pixels; larger images are masked coarser
    float brushRadius = ScratchCard::DefaultBrushRadius; // world units at brush scale 1
    float brushHardness = ScratchBrush::DefaultHardness;

    static void Describe(Fields<ScratchCardManager>& f);

    // Re-targeting: both take effect at the next RebuildMaterial and SetupScratchCard.
    void SetSurfaceSprite(std::shared_ptr<Sprite> sprite) { surfaceSprite = std::move(sprite); }
    void SetCardObject(GameObject* object) { cardObject = object; }

    // Takes the surface sprite's pixels as the card's material. A sprite without known pixels (or none)
    // is drawn as plain white tinted by the image's colour, and every pixel of the image counts.
    void RebuildMaterial();
    // Sets the card up on the card object's image: sizes the mask, takes the coverage, attaches the
    // masked texture. False, with an error logged, when there is no image or it has no area; the
    // previous surface keeps its last look either way.
    bool SetupScratchCard();

    ScratchCard& Card() { return card; }
    const ScratchCard& Card() const { return card; }
    // The image the card is set up on (empty before SetupScratchCard or once it is destroyed).
    UI::Image* TargetImage() const { return target.Get(); }
    // The texture the target image is drawn from (null before set-up).
    const std::shared_ptr<Texture>& MaskedTexture() const { return texture; }

    // Writes the strokes made since the last call into the masked texture; the frame does this itself
    // after every update, tests and tools may call it to see the result at once.
    void FlushTexture();

    std::string_view TypeName() const override { return "ScratchCardManager"; }

protected:
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void Compose(const PixelRect& rect);
    void FollowTarget();

    ScratchCard card;
    Ref<UI::Image> target;
    std::shared_ptr<Texture> texture;
    // The material at mask size, RGBA8, row 0 at the top.
    std::vector<std::uint8_t> source;
    std::shared_ptr<const std::vector<std::uint8_t>> materialPixels;
    int materialWidth = 0, materialHeight = 0;
    bool materialBuilt = false;
};

} // namespace Engine::Scratch
