#pragma once
// The scratch card's own logic, free of the object model: which surface it works on, whether it takes
// input, erase or restore, the brush and its scale, the pointer offset, strokes and progress. The
// engine component on a UI image owns one, feeds it the image's world rectangle and pointer positions,
// and uploads Mask().DirtyRect() of Mask().Pixels() to the image's mask texture after each frame.

#include "Engine/Core/Math.h"
#include "Engine/Scratch/ScratchBrush.h"
#include "Engine/Scratch/ScratchMask.h"
#include "Engine/Scratch/ScratchProgress.h"
#include "Engine/Scratch/ScratchSurface.h"
#include "Engine/Scratch/ScratchTypes.h"

#include <cstdint>
#include <span>
#include <string>

namespace Engine::Scratch {

class ScratchCard {
public:
    static constexpr float DefaultBrushRadius = 0.4f; // world units, about a child's fingertip on screen

    // Sets the card up on a surface: the mask is sized and fully shown, progress is reset without a
    // report, any stroke ends. Mode, brush, input and offset settings are kept. On a bad surface the
    // card is left without a mask (strokes do nothing) and the message says why.
    bool Initialise(const ScratchSurface& surface, std::string& error);
    // Optional: count only the pixels the sprite covers (see ScratchMask::SetCoverage).
    bool SetCoverage(std::span<const std::uint8_t> alpha, std::string& error);
    bool Initialised() const { return !mask.Empty(); }
    const ScratchSurface& Surface() const { return surface; }
    // Follows an image that moved or was resized in the world, keeping what has been scratched (the
    // mask size stays). A rectangle without area is refused and the old one kept.
    bool MoveSurface(Rect worldRect);

    // Input switch. Turning it off ends the current stroke, so the next rub does not join the old one.
    void SetInputEnabled(bool enabled);
    bool InputEnabled() const { return inputEnabled; }

    void SetMode(ScratchMode value) { mode = value; }
    ScratchMode Mode() const { return mode; }

    // The brush: a radius in world units, scaled per axis by the brush scale.
    void SetBrushRadius(float worldUnits) { brushRadius = worldUnits; }
    float BrushRadius() const { return brushRadius; }
    void SetBrushScale(Vector2 scale) { brushScale = scale; }
    Vector2 BrushScale() const { return brushScale; }
    void SetBrushHardness(float hardness) { brush.SetHardness(hardness); }
    float BrushHardness() const { return brush.Hardness(); }

    // When on, the brush works at the pointer's world point plus the offset (a tool held above the
    // finger wipes under the tool, not under the finger).
    void SetOffsetEnabled(bool enabled) { offsetEnabled = enabled; }
    bool OffsetEnabled() const { return offsetEnabled; }
    void SetOffset(Vector3 value) { offset = value; }
    Vector3 Offset() const { return offset; }

    // The whole surface scratched at once (progress 1) / nothing scratched (progress 0).
    void FillInstantly();
    void ClearInstantly();

    // The brush centre in mask pixels for a pointer world point (offset applied when switched on).
    Vector2 BrushPoint(Vector3 pointerWorld) const;

    // Pointer input, in world units. Ignored while input is off or before Initialise. A continue without
    // a begin starts a stroke (input may be switched on while the finger is already down). Consecutive
    // points of one stroke are joined; EndStroke makes the next point start afresh.
    void BeginStroke(Vector3 pointerWorld);
    void ContinueStroke(Vector3 pointerWorld);
    void EndStroke() { stroking = false; }
    bool Stroking() const { return stroking; }

    ScratchMask& Mask() { return mask; }
    const ScratchMask& Mask() const { return mask; }
    ScratchProgress& Progress() { return progress; }
    float Fraction() const { return mask.Fraction(); }

private:
    bool BrushTipNow(std::shared_ptr<const BrushTip>& tip);
    void Report() { progress.Report(mask.Fraction()); }

    ScratchSurface surface;
    ScratchMask mask;
    ScratchBrush brush;
    ScratchProgress progress;
    bool inputEnabled = false;
    ScratchMode mode = ScratchMode::Erase;
    float brushRadius = DefaultBrushRadius;
    Vector2 brushScale{1.0f, 1.0f};
    bool offsetEnabled = false;
    Vector3 offset;
    bool stroking = false;
    Vector2 lastPoint;
};

} // namespace Engine::Scratch
