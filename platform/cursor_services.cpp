// Pointer and keyboard calls beyond what the window procedure reads, and the
// cursors of .cur and .ani files. A file is checked in every size and offset
// before a byte of it is used.
#include "platform/cursor_services.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/input.h"
#include "platform/internal.h"

namespace platform {
namespace {

// The code keeps the pointer's display count and turns cursor files into pictured cursors. A file
// is read whole into memory, tried as a plain cursor and then as an animated one, and the decoded
// pixels move into an entry of a list guarded by its own mutex. The decoders write their result
// only once the checks have passed, so the second may reuse the picture the first refused. The
// display count is atomic and needs no lock.
std::atomic<int32_t> displayCount{0};

// Above the named cursors' numbers, so no resource number can name one.
constexpr uintptr_t kFirstFileCursorId = 0x20000;
// Larger files are not cursors.
constexpr long kLargestFile = 1 << 20;
// Bounds each side, so a picture has at most 256 * 256 = 65536 pixels and the size sums in
// decodeCursor stay small.
constexpr int32_t kLargestSide = 256;

// Held through a unique_ptr, because callers keep a pointer to the cursor and its name points into
// path; growth of the list must not move either.
struct FileCursor {
    std::string path;
    Cursor cursor;
};

std::mutex fileCursorsMutex;
std::vector<std::unique_ptr<FileCursor>> fileCursors;

// A view of bytes whose reads past the end fail instead of reading on.
struct Bytes {
    const uint8_t* data = nullptr;
    size_t size = 0;

    // Compares by subtraction, since offset + count could wrap. With size 10, offset 8 and count
    // 4, 4 <= 2 fails. The first test keeps size - offset from going below zero.
    bool has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    // Little-endian whatever the host's order, and works at odd offsets. It checks nothing itself:
    // the caller must have passed has() for these bytes.
    uint16_t u16(size_t at) const { return uint16_t(data[at] | data[at + 1] << 8); }
    uint32_t u32(size_t at) const { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; }
    // Also unchecked; call has() with the same offset and count first. The view borrows the bytes
    // and must not outlive them.
    Bytes from(size_t offset, size_t count) const { return Bytes{data + offset, count}; }
};

struct Picture {
    int32_t width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;
};

// Fails for an empty file, one over kLargestFile, or a short read. Each step runs only if the last
// one succeeded, so the file is closed at one place on every path after opening.
bool readFile(const char* path, std::vector<uint8_t>& contents) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size > 0 && size <= kLargestFile && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        contents.resize(size_t(size));
        ok = std::fread(contents.data(), 1, contents.size(), file) == contents.size();
    }
    std::fclose(file);
    return ok;
}

// Rows are padded to whole 32-bit words. Five pixels of 24 bits are 120 bits: (120 + 31) / 32 = 4
// words, 16 bytes, of which 15 hold pixels.
uint32_t rowStride(int32_t width, int32_t bitsPerPixel) { return (uint32_t(width) * bitsPerPixel + 31) / 32 * 4; }

// One pixel of a bottom-up device-independent row as 0x00RRGGBB.
uint32_t pixelColour(const uint8_t* row, int32_t x, int32_t bitsPerPixel, const Bytes& colours) {
    // Entries are four bytes in the order blue, green, red, unused. The table may hold fewer
    // colours than the pixel bits can name, so an index past its end gives black rather than a
    // read outside it.
    auto fromTable = [&](uint32_t index) {
        if (!colours.has(size_t(index) * 4, 4)) return 0u;
        const uint8_t* c = colours.data + size_t(index) * 4;
        return uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
    };
    switch (bitsPerPixel) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            return fromTable((row[x / 8] >> (7 - x % 8)) & 1);
        case 4:
            // Two pixels to a byte, the left one in the high half: x = 3 takes the low half of
            // byte 1.
            return fromTable((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
        case 8:
            return fromTable(row[x]);
        case 24:
            return uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
        default:  // 32
            // Keeps the fourth byte on top, unlike the other depths. decodeCursor uses it as alpha
            // or masks it off.
            return uint32_t(row[x * 4 + 3]) << 24 | uint32_t(row[x * 4 + 2]) << 16 | uint32_t(row[x * 4 + 1]) << 8 |
                   row[x * 4];
    }
}

// The first image of a cursor file: a directory of images, each a
// device-independent bitmap of twice its height (colours, then the mask).
bool decodeCursor(const Bytes& file, Picture& picture) {
    // Six bytes of header (0, type 2 for cursors, image count), then the first 16-byte directory
    // entry, which starts at 6. The reads stand behind has(0, 6) and short-circuit on shorter
    // input.
    if (!file.has(0, 6) || file.u16(0) != 0 || file.u16(2) != 2 || file.u16(4) == 0 || !file.has(6, 16)) return false;
    const uint32_t hotX = file.u16(10), hotY = file.u16(12);
    const uint32_t imageSize = file.u32(14), imageOffset = file.u32(18);
    if (!file.has(imageOffset, imageSize)) return false;
    const Bytes image = file.from(imageOffset, imageSize);

    if (!image.has(0, 40)) return false;
    const uint32_t headerSize = image.u32(0);
    const int32_t width = int32_t(image.u32(4));
    const int32_t doubleHeight = int32_t(image.u32(8));
    const int32_t bitsPerPixel = image.u16(14);
    const uint32_t compression = image.u32(16);
    uint32_t colourCount = image.u32(32);
    if (headerSize < 40 || compression != 0 || width < 1 || width > kLargestSide || doubleHeight < 2 ||
        doubleHeight % 2 != 0 || doubleHeight / 2 > kLargestSide)
        return false;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    const int32_t height = doubleHeight / 2;
    // Deeper pictures hold colours directly, so no table is skipped for them. For the rest, 0
    // means a full table, and a count too large for the depth is cut to it: 4 bits give at most
    // 16.
    if (bitsPerPixel > 8)
        colourCount = 0;
    else if (colourCount == 0 || colourCount > (1u << bitsPerPixel))
        colourCount = 1u << bitsPerPixel;

    const size_t coloursAt = headerSize;
    const size_t colourBytes = size_t(colourCount) * 4;
    const size_t pixelsAt = coloursAt + colourBytes;
    const size_t pixelStride = rowStride(width, bitsPerPixel), maskStride = rowStride(width, 1);
    const size_t maskAt = pixelsAt + pixelStride * size_t(height);
    // The mask comes last, so a mask that fits proves that the pixels before it fit too. For 32 x
    // 32 at 4 bits with a 40-byte header: pixels at 40 + 64 = 104, mask at 104 + 16 * 32 = 616,
    // and 616 + 4 * 32 = 744 bytes are needed.
    if (!image.has(coloursAt, colourBytes) || !image.has(maskAt, maskStride * size_t(height))) return false;
    const Bytes colours = image.from(coloursAt, colourBytes);

    // 32-bit pictures carry their own see-through parts when any alpha is set.
    bool ownAlpha = false;
    if (bitsPerPixel == 32)
        for (int32_t y = 0; y < height && !ownAlpha; ++y)
            for (int32_t x = 0; x < width && !ownAlpha; ++x)
                ownAlpha = image.data[pixelsAt + size_t(y) * pixelStride + size_t(x) * 4 + 3] != 0;

    picture.width = width;
    picture.height = height;
    // A hot spot outside the picture moves to its nearest edge: 40 in a 32-pixel width becomes 31.
    picture.hotX = int32_t(std::min<uint32_t>(hotX, uint32_t(width - 1)));
    picture.hotY = int32_t(std::min<uint32_t>(hotY, uint32_t(height - 1)));
    picture.argb.assign(size_t(width) * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        // Rows run bottom-up.
        const uint8_t* row = image.data + pixelsAt + size_t(height - 1 - y) * pixelStride;
        const uint8_t* mask = image.data + maskAt + size_t(height - 1 - y) * maskStride;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t colour = pixelColour(row, x, bitsPerPixel, colours);
            if (!ownAlpha) {
                // A set mask bit makes the pixel wholly see-through whatever its colour; a clear
                // one makes it opaque. With alpha of its own the picture ignores the mask.
                const bool clear = (mask[x / 8] >> (7 - x % 8)) & 1;
                colour = clear ? 0 : (colour & 0xFFFFFF) | 0xFF000000u;
            }
            picture.argb[size_t(y) * width + x] = colour;
        }
    }
    return true;
}

// An animated cursor: a RIFF "ACON" whose "fram" list holds one cursor file
// per frame in "icon" chunks; the first frame stands for the whole.
bool decodeAnimatedCursor(const Bytes& file, Picture& picture) {
    auto tag = [&](size_t at, const char* name) {
        return file.has(at, 4) && std::memcmp(file.data + at, name, 4) == 0;
    };
    // The tags sit at 0 and 8 with the RIFF length between them, which is not consulted: the walk
    // is bounded by the real size of the file.
    if (!tag(0, "RIFF") || !tag(8, "ACON")) return false;
    size_t at = 12;
    while (file.has(at, 8)) {
        const size_t size = file.u32(at + 4);
        const size_t body = at + 8;
        if (!file.has(body, size)) return false;
        if (tag(at, "LIST") && size >= 4 && tag(body, "fram")) {
            size_t inner = body + 4;
            // body + size was checked against the file above, so staying inside the list also
            // stays inside the file.
            while (inner + 8 <= body + size) {
                const size_t frameSize = file.u32(inner + 4);
                if (frameSize > body + size - (inner + 8)) return false;
                // The first icon chunk decides the result; when it can't be decoded, later frames
                // are not tried.
                if (tag(inner, "icon")) return decodeCursor(file.from(inner + 8, frameSize), picture);
                // Chunks are padded to an even length: a 5-byte frame advances 8 + 5 + 1 = 14.
                inner += 8 + frameSize + (frameSize & 1);
            }
            return false;
        }
        at = body + size + (size & 1);
    }
    return false;
}

}  // namespace

int32_t ShowCursor(BOOL show) {
    // The fetch calls return the old value, so the step is applied again to get this call's own
    // result. From 0, one hide gives -1 and hides the pointer; the next show gives 0 and brings it
    // back.
    const int32_t count = show ? displayCount.fetch_add(1) + 1 : displayCount.fetch_sub(1) - 1;
    backend().cursorDisplayChanged(count >= 0);
    return count;
}

BOOL SetCursorPos(int32_t x, int32_t y) {
    // When the back end doesn't move a real pointer, the position is set through the test call
    // instead; both ways report success.
    if (backend().warpPointer(x, y)) return 1;
    test::SetCursorPos(x, y);
    return 1;
}

BOOL GetKeyboardState(uint8_t* table) {
    if (!table) return 0;
    // GetAsyncKeyState has its top bit set for a key that is down, which makes the value negative.
    // The other bits of each entry stay 0.
    for (int32_t key = 0; key < 256; ++key) table[key] = GetAsyncKeyState(key) < 0 ? 0x80 : 0;
    return 1;
}

HCURSOR LoadCursorFromFile(const char* path) {
    if (!path) return nullptr;
    std::vector<uint8_t> contents;
    if (!readFile(path, contents)) return nullptr;
    const Bytes file{contents.data(), contents.size()};
    Picture picture;
    if (!decodeCursor(file, picture) && !decodeAnimatedCursor(file, picture)) return nullptr;

    // Taken only now, so reading and decoding a file doesn't hold up other threads.
    std::lock_guard lock(fileCursorsMutex);
    auto made = std::make_unique<FileCursor>();
    made->path = path;
    Cursor& cursor = made->cursor;
    // The list only grows, so its length under the lock gives a number no earlier file cursor has:
    // the third gets 0x20002.
    cursor.id = kFirstFileCursorId + fileCursors.size();
    cursor.name = made->path.c_str();
    cursor.picture = std::move(picture.argb);
    cursor.pictureWidth = picture.width;
    cursor.pictureHeight = picture.height;
    cursor.hotX = picture.hotX;
    cursor.hotY = picture.hotY;
    // Set last, with release order: a thread that sees it true through the acquire load in
    // ReadCursorPicture also sees the finished picture fields.
    cursor.pictured.store(true, std::memory_order_release);
    fileCursors.push_back(std::move(made));
    return &fileCursors.back()->cursor;
}

namespace test {

bool ReadCursorPicture(HCURSOR cursor, CursorPicture* picture) {
    if (!cursor || !picture || !cursor->pictured.load(std::memory_order_acquire)) return false;
    *picture = CursorPicture{cursor->pictureWidth, cursor->pictureHeight, cursor->hotX, cursor->hotY, cursor->picture};
    return true;
}

bool DecodeCursorFile(const uint8_t* data, size_t size, CursorPicture* picture) {
    if (!data || !picture) return false;
    const Bytes file{data, size};
    Picture decoded;
    if (!decodeCursor(file, decoded) && !decodeAnimatedCursor(file, decoded)) return false;
    *picture = CursorPicture{decoded.width, decoded.height, decoded.hotX, decoded.hotY, std::move(decoded.argb)};
    return true;
}

int32_t CursorDisplayCount() { return displayCount.load(); }

void ResetCursorServices() { displayCount = 0; }

}  // namespace test

}  // namespace platform
