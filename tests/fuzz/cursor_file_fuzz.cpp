// Feeds arbitrary bytes to the cursor file decoder (.cur and .ani), the
// reader behind cursors loaded from files.
//
// The first input byte picks the form: odd, the rest is the file as it is;
// even, a one-image cursor directory pointing just past itself comes first, so
// that the bitmap header and the size checks are reached quickly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/cursor_services.h"
#include "tests/support/little_endian.h"

namespace {

std::vector<uint8_t> fileFrom(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    if (data[0] & 1) return std::vector<uint8_t>(data + 1, data + size);
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 2);
    put16(out, 1);
    out.insert(out.end(), {32, 32, 0, 0});
    put16(out, 3);
    put16(out, 4);
    put32(out, uint32_t(size - 1));
    put32(out, 22);
    out.insert(out.end(), data + 1, data + size);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes = fileFrom(data, size);
    platform::test::CursorPicture picture;
    if (!platform::test::DecodeCursorFile(bytes.data(), bytes.size(), &picture)) return 0;
    // A picture is whole and its hot spot lies on it.
    if (picture.width < 1 || picture.height < 1 || picture.argb.size() != size_t(picture.width) * picture.height ||
        picture.hotX < 0 || picture.hotX >= picture.width || picture.hotY < 0 || picture.hotY >= picture.height)
        __builtin_trap();
    return 0;
}
