// What a laid-out or rasterised text is looked up by: its characters, pixel size, outline
// width and alignment.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/ui/UiTypes.h"

namespace Engine {

struct TextKey {
    std::string Text;
    int PixelSize = 0;
    int Outline = 0;
    TextAlign Align = TextAlign::Left;
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const noexcept {
        std::size_t h = std::hash<std::string>{}(k.Text);
        h ^= std::hash<int>{}(k.PixelSize * 131 + k.Outline * 7 + int(k.Align)) + 0x9e3779b9 +
             (h << 6) + (h >> 2);
        return h;
    }
};

}  // namespace Engine
