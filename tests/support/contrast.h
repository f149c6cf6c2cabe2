#pragma once
// The contrast ratio of two 0x00RRGGBB colours as the usual accessibility
// guidance measures it: 1 for equal colours, 21 for black on white.
#include <algorithm>
#include <cmath>
#include <cstdint>

inline double contrast(uint32_t a, uint32_t b) {
    auto luminance = [](uint32_t colour) {
        auto linear = [](uint32_t channel) {
            const double c = double(channel & 0xFF) / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour >> 16) + 0.7152 * linear(colour >> 8) + 0.0722 * linear(colour);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
