#pragma once
// A component that makes its own draw commands (a skeleton's sprites, for example). The render-list
// builder asks it in tree order: inside a canvas its commands join the canvas's graphics at its
// place among its siblings; outside any canvas it is a world renderer ordered by DrawSortingOrder().
// The builder applies the canvas groups' alpha and the masks' clipping to what it appends.

#include <vector>

namespace Engine {

struct DrawCommand;

class CustomDrawable {
public:
    virtual ~CustomDrawable() = default;

    // Appends this frame's commands, positions in world units.
    virtual void AppendDraws(std::vector<DrawCommand>& out) = 0;
    // Order among the world renderers; not used inside a canvas.
    virtual int DrawSortingOrder() const { return 0; }
};

} // namespace Engine
