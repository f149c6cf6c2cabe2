#include "tools/data_maker/program_icon.h"

#include <algorithm>
#include <cmath>

#include "tools/data_maker/archive_writer.h"
#include "toolkit/desktop_pictures.h"

namespace datamaker {

namespace {

struct Colour {
    uint8_t r, g, b;
};

constexpr Colour kSeeThrough{1, 1, 1};
constexpr Colour kRim{52, 34, 20};
constexpr Colour kRimLight{176, 132, 64};
constexpr Colour kStone{150, 148, 140};
constexpr Colour kStoneShade{96, 94, 90};
constexpr Colour kWindow{36, 28, 24};
constexpr Colour kFlag{200, 36, 32};

Colour mix(Colour a, Colour b, double t) {
    auto part = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return Colour{part(a.r, b.r), part(a.g, b.g), part(a.b, b.b)};
}

// What lies inside the badge at (x, y), pixel centres from the top-left.
Colour scene(double x, double y) {
    constexpr double kMiddle = kProgramIconSide / 2.0;
    const double hill = 33 + 5 * std::cos((x - kMiddle) / 9.0);
    // The tower: a shaft with battlements, a door and a window, and its flag.
    const bool shaft = x >= 18 && x < 30 && y >= 14 && y < hill + 2;
    const bool battlement = x >= 16 && x < 32 && y >= 10 && y < 14 && int(x - 16) % 4 < 2;
    const bool pole = x >= 23.5 && x < 24.5 && y >= 3 && y < 10;
    const bool flag = x >= 24.5 && x < 31 && y >= 3 && y < 7.5 - (x - 24.5) * 0.3;
    if (flag) return kFlag;
    if (pole) return kWindow;
    if (shaft || battlement) {
        const bool door = x >= 22 && x < 26 && y >= hill - 5;
        const bool window = x >= 23 && x < 25 && y >= 18 && y < 22;
        if (door || window) return kWindow;
        return x >= 26 ? kStoneShade : kStone;
    }
    if (y >= hill) return mix(Colour{92, 156, 58}, Colour{44, 96, 36}, std::clamp((y - hill) / 12.0, 0.0, 1.0));
    return mix(Colour{120, 176, 232}, Colour{214, 232, 246}, std::clamp(y / 34.0, 0.0, 1.0));
}

}  // namespace

Picture drawProgramIcon() {
    Picture picture;
    picture.width = picture.height = kProgramIconSide;
    picture.channels = 3;
    constexpr double kMiddle = kProgramIconSide / 2.0;
    constexpr double kOuter = kMiddle - 0.5, kInner = kOuter - 3;
    for (int y = 0; y < kProgramIconSide; ++y)
        for (int x = 0; x < kProgramIconSide; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double distance = std::hypot(cx - kMiddle, cy - kMiddle);
            Colour c = kSeeThrough;
            if (distance < kInner)
                c = scene(cx, cy);
            else if (distance < kOuter)
                // The rim catches the light at its top left.
                c = mix(kRimLight, kRim, std::clamp((cx + cy) / kProgramIconSide, 0.0, 1.0));
            picture.pixels.insert(picture.pixels.end(), {c.r, c.g, c.b});
        }
    return picture;
}

void addProgramIcon(ArchiveWriter& system) {
    system.AddSection(kProgramIconSection);
    system.AddItem(kProgramIconSection, kProgramIconId, encodePictureItem(drawProgramIcon()));
}

}  // namespace datamaker
