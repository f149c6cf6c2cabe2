/*
 * Reads one desktop picture for each cursor name from the 24-bit archive, passes it to the
 * platform and counts those accepted.
 */
#include "game/app/cursor_pictures.h"

#include "platform/platform.h"
#include "toolkit/desktop_pictures.h"
#include "toolkit/resource_file.h"

int32_t loadCursorPictures(GwResourceFile* archive24) {
    if (!archive24 || !archive24->IsOpen()) return 0;
    const int32_t section = archive24->FindSection(kCursorSection);
    if (section < 0) return 0;
    int32_t loaded = 0;
    for (size_t i = 0; i < kCursorNames.size(); ++i) {
        DesktopPicture picture;
        // An item that cannot be read costs only its own cursor: numbering follows the name's
        // index, so later names keep their pictures.
        if (!readDesktopPicture(archive24, section, uint16_t(i + 1), &picture)) continue;
        // The hot spot is the picture's middle: every cursor aims with it.
        if (platform::SetCursorPicture(kCursorNames[i], picture.width, picture.height, picture.width / 2,
                                       picture.height / 2, picture.argb.data()))
            ++loaded;
    }
    return loaded;
}
