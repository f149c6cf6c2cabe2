#pragma once
// The framed shell of the game's own dialogs (inventory, training, view
// player): a plain window without the toolkit's title bar, its content
// surrounded by a five-pixel frame of nested coloured lines.
#include <array>
#include <cstdint>

#include "toolkit/geometry_managers.h"
#include "toolkit/shell.h"

// The frame's lines from the outside in, as palette indices.
inline constexpr std::array<uint8_t, 5> kHalvFrameColours = {145, 106, 15, 106, 184};
inline constexpr int32_t kHalvFrameWidth = 5;

// A board of the window's size laid over the content board; it draws only
// its lines, so the content shows inside them.
class halvFrame : public GwBulletinBoard {
public:
    halvFrame(uint16_t width, uint16_t height);
    ~halvFrame() override = default;
    void Draw(GwRect area) override;
};

class ArdoShell : public GwShell {
public:
    ArdoShell() = default;
    ~ArdoShell() override = default;
    // Shows the shell at (x, y) in a window framed by a halvFrame: the
    // window is the shell's size plus the frame on every side.
    void Popup(int16_t x, int16_t y) override;
};
