/*
 * Draws the icon by computing each pixel's colour from its position and stores it as one 24-bit
 * item. The distance from the middle decides whether a pixel belongs to the scene, the rim or the
 * see-through outside. Within the scene the parts are tested from front to back, and the first
 * that covers the point gives the colour.
 */
#include "tools/data_maker/program_icon.h"

#include <algorithm>
#include <cmath>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/picture_drawing.h"
#include "toolkit/desktop_pictures.h"

namespace datamaker {

namespace {

constexpr Rgb kRim{52, 34, 20};
constexpr Rgb kRimLight{176, 132, 64};
constexpr Rgb kStone{150, 148, 140};
constexpr Rgb kStoneShade{96, 94, 90};
constexpr Rgb kWindow{36, 28, 24};
constexpr Rgb kFlag{200, 36, 32};

// t = 0 gives a and t = 1 gives b; rounding to nearest treats rising and falling components alike,
// so 176 to 52 at 0.5 is 114.
Rgb mix(Rgb a, Rgb b, double t) {
    auto part = [t](int32_t x, int32_t y) { return int32_t(std::lround(x + (y - x) * t)); };
    return Rgb{part(a.red, b.red), part(a.green, b.green), part(a.blue, b.blue)};
}

// What lies inside the badge at (x, y), pixel centres from the top-left.
Rgb scene(double x, double y) {
    constexpr double kMiddle = kProgramIconSide / 2.0;
    // The ground line, with y down: 38 at x = 24 and about 28.6 at the left and right edges.
    const double hill = 33 + 5 * std::cos((x - kMiddle) / 9.0);
    // The tower: a shaft with battlements, a door and a window, and its flag.
    const bool shaft = x >= 18 && x < 30 && y >= 14 && y < hill + 2;
    // Teeth two pixels wide with gaps of two: x from 16 to 18, 20 to 22, 24 to 26 and 28 to 30.
    const bool battlement = x >= 16 && x < 32 && y >= 10 && y < 14 && int(x - 16) % 4 < 2;
    const bool pole = x >= 23.5 && x < 24.5 && y >= 3 && y < 10;
    // The lower edge rises away from the pole, from 7.5 at x = 24.5 to 5.7 at x = 30.5.
    const bool flag = x >= 24.5 && x < 31 && y >= 3 && y < 7.5 - (x - 24.5) * 0.3;
    if (flag) return kFlag;
    if (pole) return kWindow;
    if (shaft || battlement) {
        const bool door = x >= 22 && x < 26 && y >= hill - 5;
        const bool window = x >= 23 && x < 25 && y >= 18 && y < 22;
        if (door || window) return kWindow;
        return x >= 26 ? kStoneShade : kStone;
    }
    if (y >= hill) return mix(Rgb{92, 156, 58}, Rgb{44, 96, 36}, std::clamp((y - hill) / 12.0, 0.0, 1.0));
    return mix(Rgb{120, 176, 232}, Rgb{214, 232, 246}, std::clamp(y / 34.0, 0.0, 1.0));
}

}  // namespace

std::vector<uint8_t> drawProgramIcon() {
    constexpr double kMiddle = kProgramIconSide / 2.0;
    // 23.5 and 20.5, which makes the rim three pixels wide.
    constexpr double kOuter = kMiddle - 0.5, kInner = kOuter - 3;
    return pixelItem24(kProgramIconSide, kProgramIconSide, [](int32_t x, int32_t y) -> Rgb {
        const double cx = x + 0.5, cy = y + 0.5;
        const double distance = std::hypot(cx - kMiddle, cy - kMiddle);
        if (distance < kInner) return scene(cx, cy);
        // The rim catches the light at its top left.
        if (distance < kOuter) return mix(kRimLight, kRim, std::clamp((cx + cy) / kProgramIconSide, 0.0, 1.0));
        return kKey24;
    });
}

void addProgramIcon(ArchiveWriter& system) {
    system.AddSection(kProgramIconSection);
    system.AddItem(kProgramIconSection, kProgramIconId, drawProgramIcon());
}

}  // namespace datamaker
