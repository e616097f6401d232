#pragma once
// A colour in 8-bit channels, as text vertices carry it.

#include <cstdint>

namespace Engine {

struct Color32 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    friend bool operator==(const Color32&, const Color32&) = default;
};

} // namespace Engine
