#include "Engine/Render/Sprite.h"

#include <algorithm>

namespace Engine {

float Sprite::AlphaAt(float u, float v) const {
    if (!pixels || width <= 0 || height <= 0 ||
        pixels->size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return 1;
    int x = std::clamp(static_cast<int>(u * static_cast<float>(width)), 0, width - 1);
    int y = std::clamp(static_cast<int>((1 - v) * static_cast<float>(height)), 0, height - 1);
    return static_cast<float>((*pixels)[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                         static_cast<std::size_t>(x)) *
                                            4 +
                                        3]) /
           255.0f;
}

} // namespace Engine
