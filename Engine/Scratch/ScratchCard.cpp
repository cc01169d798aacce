/*
 * Turns pointer positions in world space into brush stamps on a mask and reports the scratched
 * fraction. A point goes through BrushPoint into mask pixels, BrushTipNow picks a tip for the
 * current scale, and the mask stamps it or joins it to lastPoint. Initialise must succeed before
 * strokes have an effect, and each change to the mask ends in Report.
 */
#include "Engine/Scratch/ScratchCard.h"

#include <cmath>

namespace Engine::Scratch {

bool ScratchCard::Initialise(const ScratchSurface& target, std::string& error) {
    stroking = false;
    progress.Reset();
    std::string why;
    if (!target.Validate(why)) {
        surface = {};
        mask = ScratchMask{};
        error = "ScratchCard: cannot initialise: " + why;
        return false;
    }
    if (!mask.Resize(target.width, target.height, why)) {
        surface = {};
        error = "ScratchCard: cannot initialise: " + why;
        return false;
    }
    // Stored after the mask was resized, so the surface and mask sizes agree.
    surface = target;
    return true;
}

bool ScratchCard::MoveSurface(Rect worldRect) {
    if (mask.Empty())
        return false;
    ScratchSurface moved = surface;
    moved.worldRect = worldRect;
    std::string why;
    if (!moved.Validate(why))
        return false;
    surface = moved;
    return true;
}

bool ScratchCard::SetCoverage(std::span<const std::uint8_t> alpha, std::string& error) {
    std::string why;
    if (!mask.SetCoverage(alpha, why)) {
        error = "ScratchCard: " + why;
        return false;
    }
    Report();
    return true;
}

void ScratchCard::SetInputEnabled(bool enabled) {
    inputEnabled = enabled;
    if (!enabled)
        stroking = false;
}

void ScratchCard::FillInstantly() {
    // The mask holds what is still shown, so scratching everything clears it and restoring fills
    // it.
    mask.Clear();
    Report();
}

void ScratchCard::ClearInstantly() {
    mask.Fill();
    Report();
}

Vector2 ScratchCard::BrushPoint(Vector3 pointerWorld) const {
    const Vector3 p = offsetEnabled ? pointerWorld + offset : pointerWorld;
    return surface.WorldToMask(p.XY());
}

bool ScratchCard::BrushTipNow(std::shared_ptr<const BrushTip>& tip) {
    const Vector2 ppu = surface.PixelsPerWorldUnit();
    // A radius of 0.4 at 100 pixels per unit gives 40 mask pixels. The absolute value lets a
    // mirrored (negative) scale wipe normally.
    const float rx = std::fabs(brushRadius * brushScale.x) * ppu.x;
    const float ry = std::fabs(brushRadius * brushScale.y) * ppu.y;
    // A brush scaled to nothing wipes nothing rather than a single pixel.
    if (!(rx > 0.0f) || !(ry > 0.0f) || !std::isfinite(rx) || !std::isfinite(ry))
        return false;
    tip = brush.Tip(rx, ry);
    return true;
}

void ScratchCard::BeginStroke(Vector3 pointerWorld) {
    if (!inputEnabled || mask.Empty())
        return;
    const Vector2 p = BrushPoint(pointerWorld);
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    stroking = true;
    lastPoint = p;
    std::shared_ptr<const BrushTip> tip;
    if (!BrushTipNow(tip))
        return;
    mask.Stamp(p, *tip, mode);
    Report();
}

void ScratchCard::ContinueStroke(Vector3 pointerWorld) {
    if (!stroking) {
        BeginStroke(pointerWorld);
        return;
    }
    if (!inputEnabled || mask.Empty())
        return;
    const Vector2 p = BrushPoint(pointerWorld);
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    // lastPoint moves on even if there is no usable tip, so a brush that regains its size does not
    // wipe back over the path it skipped. A non-finite point returned earlier, and the stroke
    // resumes from the last good one.
    const Vector2 from = lastPoint;
    lastPoint = p;
    std::shared_ptr<const BrushTip> tip;
    if (!BrushTipNow(tip))
        return;
    mask.StrokeTo(from, p, *tip, mode);
    Report();
}

} // namespace Engine::Scratch
