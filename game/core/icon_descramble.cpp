#include "game/core/icon_descramble.h"

// The stream must come out bit for bit as the archives were written: every
// step is one rounded double operation, in this order, never fused.
#ifdef __FAST_MATH__
#error "icon_descramble.cpp must not be built with fast math"
#endif
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

int32_t truncateToInt32(double value) {
    if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
    return INT32_MIN;
}

void descrambleIconItem(uint8_t* bytes, uint32_t length, uint32_t key) {
    const double k = key;
    const double total = length;
    double s = k / 65535.0;
    s = s * 6.30591670052329009;
    for (uint32_t i = 0; i < length; ++i) {
        const double scaled = s * 1000.0;
        bytes[i] ^= static_cast<uint8_t>(static_cast<uint32_t>(truncateToInt32(scaled)));
        const double part = double(i) / total;
        const double step = part * k;
        const double factor = 1.1 - step;
        s = s * factor;
    }
}
