#include "game/app/cursor_pictures.h"

#include <vector>

#include "graphics/images.h"
#include "platform/platform.h"
#include "toolkit/image_buffer.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"

namespace {

// The 24-bit pictures' see-through colour.
constexpr uint32_t kSeeThrough = 0x010101;

}  // namespace

int32_t loadCursorPictures(GwResourceFile* archive24) {
    if (!archive24 || !archive24->IsOpen()) return 0;
    const int32_t section = archive24->FindSection(kCursorSection);
    if (section < 0) return 0;
    int32_t loaded = 0;
    for (size_t i = 0; i < kCursorNames.size(); ++i) {
        PixMap picture(archive24, section, uint16_t(i + 1));
        const ImageBlock* image = picture.image ? picture.image->image : nullptr;
        if (!image || image->bitsPerPixel != 24) continue;
        const int32_t width = image->width, height = image->height;
        const uint8_t* bits = gwgxImageBits(image);
        std::vector<uint32_t> argb(size_t(width) * size_t(height));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = bits + size_t(y) * image->rowBytes + size_t(x) * 3;
                const uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                argb[size_t(y * width + x)] = rgb == kSeeThrough ? 0 : 0xFF000000u | rgb;
            }
        // The hot spot is the picture's middle: every cursor aims with it.
        if (platform::SetCursorPicture(kCursorNames[i], width, height, width / 2, height / 2, argb.data())) ++loaded;
    }
    return loaded;
}
