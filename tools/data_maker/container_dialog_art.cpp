/*
 * Paints the sack's row button twice, raised and pressed, and stores both forms in the given
 * archive. One helper draws palette indices for either form and encodes them as a one-channel
 * picture.
 */
#include "tools/data_maker/container_dialog_art.h"

#include <vector>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/demo_art.h"
#include "tools/data_maker/pictures.h"

namespace datamaker {

namespace {

// A bevelled face with three bars, the sack's rows; pressed, the bevel is
// sunk and the bars move one pixel down and right.
std::vector<uint8_t> rowButton(bool pressed) {
    const int32_t w = kSackRowButtonWidth, h = kSackRowButtonHeight;
    std::vector<uint8_t> indices(size_t(w * h), pressed ? kDemoExtra : kDemoFace);
    auto set = [&](int32_t x, int32_t y, uint8_t colour) {
        if (x >= 0 && y >= 0 && x < w && y < h) indices[size_t(y * w + x)] = colour;
    };
    const uint8_t lit = pressed ? kDemoShadow : kDemoLight;
    const uint8_t shaded = pressed ? kDemoLight : kDemoShadow;
    for (int32_t x = 0; x < w; ++x) {
        set(x, 0, lit);
        set(x, h - 1, shaded);
    }
    // The sides come after the top and bottom rows and so own the corners: raised, the top right
    // pixel is shaded.
    for (int32_t y = 0; y < h; ++y) {
        set(0, y, lit);
        set(w - 1, y, shaded);
    }
    const int32_t shift = pressed ? 1 : 0;
    // Raised, the bars fill columns 3 to 10 of rows 3, 5 and 7; pressed, columns 4 to 11 of rows
    // 4, 6 and 8.
    for (int32_t bar = 0; bar < 3; ++bar)
        for (int32_t x = 3; x < w - 3; ++x) set(x + shift, 3 + bar * 2 + shift, kDemoBlack);
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.channels = 1;
    picture.pixels = std::move(indices);
    return encodePictureItem(picture);
}

}  // namespace

void addContainerDialogArt(ArchiveWriter& pictures8) {
    pictures8.AddItem("BTNS", kSackRowButton, rowButton(false));
    pictures8.AddItem("BTNS", uint16_t(kSackRowButton + 1), rowButton(true));
}

}  // namespace datamaker
