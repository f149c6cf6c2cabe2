/*
 * Turns 24-bit archive pictures into 32-bit pixels with alpha and gives the platform the program
 * icon made that way. loadProgramIcon finds the section, readDesktopPicture converts the item, and
 * a failure at either step returns false before the platform is called.
 */
#include "toolkit/desktop_pictures.h"

#include "graphics/images.h"
#include "platform/platform.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"

namespace {

// The 24-bit pictures' see-through colour.
constexpr uint32_t kSeeThrough = 0x010101;

}  // namespace

bool readDesktopPicture(GwResourceFile* archive, int32_t section, uint16_t id, DesktopPicture* out) {
    if (!archive || !archive->IsOpen() || section < 0 || !out) return false;
    PixMap picture(archive, section, id);
    const ImageBlock* image = picture.image ? picture.image->image : nullptr;
    // All checks come before the first write to out, so a refused picture leaves it untouched.
    if (!image || image->bitsPerPixel != 24 || image->width < 1 || image->height < 1) return false;
    const int32_t width = image->width, height = image->height;
    const uint8_t* bits = gwgxImageBits(image);
    out->width = width;
    out->height = height;
    out->argb.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        // Rows start rowBytes apart, which allows for padding after the pixels.
        const uint8_t* p = bits + size_t(y) * image->rowBytes;
        uint32_t* row = &out->argb[size_t(y) * size_t(width)];
        for (int32_t x = 0; x < width; ++x, p += 3) {
            // Bytes are stored blue, green, red: 0x10, 0x20, 0x30 become 0xFF302010, while three
            // bytes of 0x01 become 0.
            const uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            row[x] = rgb == kSeeThrough ? 0 : 0xFF000000u | rgb;
        }
    }
    return true;
}

bool loadProgramIcon(GwResourceFile* system) {
    DesktopPicture icon;
    if (!system || !system->IsOpen()) return false;
    if (!readDesktopPicture(system, system->FindSection(kProgramIconSection), kProgramIconId, &icon)) return false;
    return platform::SetIconPicture(kProgramIconName, icon.width, icon.height, icon.argb.data());
}
