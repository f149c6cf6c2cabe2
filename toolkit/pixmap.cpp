/*
 * Loads pictures from archive items and PCX files and draws them through the current port.
 * pictureInItem checks an item's header against its length before the pixels are used, and its
 * result points into the item, so the bytes must outlive it. A PixMap's image wraps the item's
 * bytes, owns a buffer, or wraps a decoded PCX file shared through a small cache. PixMapSmall
 * keeps only a position in the archive and reads the rows again at each draw, while PixMapWithMask
 * copies the picture and keeps its see-through pixels off the screen. A picture that fails to load
 * in its constructor draws nothing.
 */
#include "toolkit/pixmap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/images.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "graphics/pen.h"
#include "graphics/ports.h"
#include "platform/atomic_file.h"
#include "toolkit/gw_port.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

namespace {

constexpr int32_t kKeyRasterOp = 32;
// The key for 24-bit pictures, whatever key the caller names. PixMapWithMask builds its runs with
// this value and draws with it, so both uses must stay equal.
constexpr uint32_t kDeepKeyColour = 0x010101;
// Pictures from PCX files larger than this are refused rather than allocated.
constexpr int64_t kLargestPcxBytes = int64_t{64} << 20;

constexpr uint32_t kHeaderBytes = sizeof(ImageBlockHeader);

// Pictures read from PCX files, kept by path, depth and the file's bytes and
// shared, never written, by every picture read from the same file: the
// game's panels give one large background to many widgets, and decoding it
// again for each was most of what building them cost. An 8-bit picture on a
// 16-bit display takes its colours from the palette of the moment, so only
// 8- and 24-bit pictures are kept.
struct DecodedPcx {
    std::string path;
    int32_t depth = 0;
    // The whole file is part of the key, so a file rewritten under the same path does not match
    // its old picture.
    std::vector<uint8_t> file;
    std::shared_ptr<const GwImageBuffer> picture;
};
constexpr size_t kDecodedPcxKept = 4;

struct DecodedPcxCache {
    std::mutex lock;
    std::deque<DecodedPcx> entries;
};

DecodedPcxCache& decodedPcx() {
    static DecodedPcxCache cache;
    return cache;
}

uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Widened before multiplying: 16-bit operands promote to int, and 50000 * 50000 would overflow it.
uint64_t blockBytes(const ImageBlock& block) { return kHeaderBytes + uint64_t(block.rowBytes) * block.height; }

// The item (length bytes) of a picture, read whole; empty when it is absent,
// empty or does not arrive whole.
std::vector<uint8_t> readItem(GwResourceFile* archive, int32_t section, uint16_t id, bool* found) {
    *found = false;
    if (!archive || !archive->IsOpen()) return {};
    const uint32_t length = archive->ItemSize(id, section);
    if (length == 0) return {};
    *found = true;
    std::vector<uint8_t> item(length);
    // A short read gives an empty vector but leaves found true, which lets callers tell it from an
    // absent item.
    if (archive->ReadItem(id, item.data(), length, section) < length) return {};
    return item;
}

// The current port's pen mask for a key colour, and back afterwards.
class KeyColour {
public:
    // The old values are saved by the initialisers, before the body changes them. gwgxPenMask
    // takes no port, so the one passed in must be the current port or the destructor would restore
    // the wrong mask.
    KeyColour(GrafPort& port, uint32_t key) : port(port), rasterOp(port.rasterOp), penMask(port.penMask) {
        port.rasterOp = kKeyRasterOp;
        gwgxPenMask(key);
    }
    ~KeyColour() {
        port.rasterOp = rasterOp;
        port.penMask = penMask;
    }
    KeyColour(const KeyColour&) = delete;
    KeyColour& operator=(const KeyColour&) = delete;

private:
    GrafPort& port;
    int16_t rasterOp;
    uint32_t penMask;
};

// The local rect at (x, y) of an image's size; a zero extent keeps its edge.
Rect imageRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    GwRect r;
    r.SetOriginSize(int16_t(x), int16_t(y), width, height);
    return r.ToRect();
}

}  // namespace

// Used as a pair with maskTable: index 5 gives colour 5 and mask 0, the see-through index gives
// colour 0 and mask 255.
constexpr std::array<uint32_t, 256> maskColourTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) table[i] = i == kMaskSeeThroughIndex ? 0 : i;
    return table;
}();

constexpr std::array<uint32_t, 256> maskTable = [] {
    std::array<uint32_t, 256> table{};
    table[kMaskSeeThroughIndex] = 255;
    return table;
}();

const ImageBlock* pictureInItem(const uint8_t* item, uint64_t length) {
    // Checked first, because the header reads need these bytes and the subtraction in the row
    // check below would wrap on a shorter item.
    if (!item || length < kPictureLeadBytes + kHeaderBytes) return nullptr;
    const uint8_t* header = item + kPictureLeadBytes;
    const uint32_t width = readU16(header), height = readU16(header + 2);
    const uint32_t rowBytes = readU16(header + 6), bits = readU16(header + 8);
    if (bits != 8 && bits != 16 && bits != 24) return nullptr;
    // Rows may be padded but not cut short: 10 pixels at 24 bits need a rowBytes of at least 30.
    if (width == 0 || height == 0 || rowBytes < width * (bits / 8)) return nullptr;
    if (uint64_t(rowBytes) * height > length - kPictureLeadBytes - kHeaderBytes) return nullptr;
    // Nothing is copied, so the block is valid only as long as the item's bytes are.
    return reinterpret_cast<const ImageBlock*>(header);
}

// ---- PixMap ----------------------------------------------------------------

PixMap::PixMap(GwResourceFile* archive, int32_t section, uint16_t id) {
    bool found = false;
    std::vector<uint8_t> item = readItem(archive, section, id, &found);
    if (!found) {
        std::printf("\nError reading pixmap (%u)", unsigned(id));
        return;
    }
    if (item.empty()) return;
    // The bytes move to a plain array because clear() frees the payload with delete[]. adopt owns
    // the array from the call on, even when it refuses it, so there is no delete here.
    uint8_t* owned = new uint8_t[item.size()];
    std::memcpy(owned, item.data(), item.size());
    if (!adopt(owned, uint32_t(item.size()))) std::printf("\nError reading pixmap (%u)", unsigned(id));
}

PixMap::PixMap(int32_t width, int32_t height, int32_t bitsPerPixel) {
    // No payload is set, and that is how Reload recognises a picture that must take new pixels
    // into its existing block.
    image = new GwImageBuffer(width, height, bitsPerPixel);
    if (!image->image) clear();
}

PixMap::~PixMap() { clear(); }

void PixMap::clear() {
    // The wrapper goes before shared and payload, since its pixels may lie in either of them.
    delete image;
    image = nullptr;
    shared.reset();
    delete[] payload;
    payload = nullptr;
    payloadSize = 0;
    dataSize = 0;
}

// Takes ownership of the item on both outcomes. The members must be clear beforehand, as the old
// pointers are overwritten without being freed.
bool PixMap::adopt(uint8_t* item, uint32_t length) {
    const ImageBlock* block = pictureInItem(item, length);
    if (!block) {
        delete[] item;
        return false;
    }
    payload = item;
    payloadSize = length;
    image = new GwImageBuffer(const_cast<ImageBlock*>(block));
    return true;
}

void PixMap::Draw(int32_t x, int32_t y) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port || !image || !image->image) return;
    Rect target = imageRect(x, y, Width(), Height());
    // Only the right and bottom edges are cut, so the picture's first pixel stays at (x, y). A
    // picture 100 wide at x 600 under a clip edge of 640 ends at 640.
    target.right = std::min(target.right, port->clipRect.right);
    target.bottom = std::min(target.bottom, port->clipRect.bottom);
    gwgxWriteImage(&target, image->image);
}

void PixMap::DrawTransparent(int32_t x, int32_t y, uint32_t keyColour) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port || !image || !image->image) return;
    const int32_t bits = image->image->bitsPerPixel;
    // At other depths only the raster op changes: keyColour is not used and the port keeps the pen
    // mask it has.
    if (bits != 8 && bits != 24) {
        const int16_t rasterOp = port->rasterOp;
        port->rasterOp = kKeyRasterOp;
        Draw(x, y);
        port->rasterOp = rasterOp;
        return;
    }
    // It has to be a named object: a temporary would restore the port before Draw ran.
    KeyColour key(*port, bits == 8 ? keyColour : kDeepKeyColour);
    Draw(x, y);
}

void PixMap::Reload(GwResourceFile* archive, int32_t section, uint16_t id) {
    if (!image) return;
    // A picture shared with others takes pixels of its own first.
    unshare();
    // unshare leaves no image when the private copy could not be allocated.
    if (!image) return;
    bool found = false;
    std::vector<uint8_t> item = readItem(archive, section, id, &found);
    if (!found) {
        std::printf("\nError reading pixmap (%u)", unsigned(id));
        // Returning before clear() keeps the old picture when the item is absent.
        return;
    }
    // Only pictures adopted from an archive have a payload. Blank, PCX and SubImage pictures come
    // this way, a shared one after unshare has given it a buffer.
    if (!payload) {
        // A blank picture takes the new pixels into its own block, which must hold them.
        const ImageBlock* block = pictureInItem(item.data(), item.size());
        ImageBlock* own = image->image;
        // Capacity counts pixel bytes alone, so the header is added to compare like with like. An
        // item that arrived short gives a null block and also ends here, with the old pixels kept.
        if (!block || !own || blockBytes(*block) > kHeaderBytes + uint64_t(image->Capacity())) {
            std::printf("\nError reading pixmap (%u)", unsigned(id));
            return;
        }
        // The header is copied along with the rows, so the picture takes the new item's width,
        // height and depth while the buffer keeps its capacity.
        std::memcpy(own, block, size_t(blockBytes(*block)));
        return;
    }
    // The new item goes into a buffer of its own, so nothing reads the old
    // one once it is gone.
    clear();
    // Here the old picture is already gone, so an item that did not arrive whole leaves this one
    // empty.
    if (item.empty()) return;
    uint8_t* owned = new uint8_t[item.size()];
    std::memcpy(owned, item.data(), item.size());
    if (!adopt(owned, uint32_t(item.size()))) std::printf("\nError reading pixmap (%u)", unsigned(id));
}

int32_t PixMap::Width() const { return image ? image->Width() : 0; }

int32_t PixMap::Height() const { return image ? image->Height() : 0; }

void PixMap::Bounds(GwRect* out) const {
    // The corners are inclusive: a 10 by 5 picture gives (0, 0, 9, 4), and an empty one has right
    // and bottom at -1.
    if (out) *out = GwRect(0, 0, Width() - 1, Height() - 1);
}

void PixMap::ReadPCX(const char* path) {
    // Clearing first means that any return below without a picture leaves this one empty, and that
    // share has nothing to free.
    clear();
    std::vector<uint8_t> file;
    if (!path || platform::ReadWholeFile(path, INT32_MAX, &file) != platform::FileReadStatus::ok ||
        !gwgxIsPCXFile(file.data(), file.size()))
        return;
    // The header holds the last column and row, so 639 and 479 give 640 by 480. The PCX check
    // above must pass before these bytes are read.
    const int32_t width = readU16(file.data() + 8) + 1, height = readU16(file.data() + 10) + 1;
    const int32_t depth = displayDepth();
    // The size is worked out in 64 bits: 5000 by 5000 at 24 bits is 75,000,000 bytes, over the
    // limit of 67,108,864.
    if (!GwBitmap::CanHold(width, height) || int64_t(width) * height * (depth / 8) > kLargestPcxBytes) return;

    const bool keep = depth == 8 || depth == 24;
    if (keep) {
        DecodedPcxCache& cache = decodedPcx();
        std::lock_guard<std::mutex> hold(cache.lock);
        for (const DecodedPcx& kept : cache.entries) {
            // The cheap comparisons come first, so file contents are compared only for an entry of
            // the same depth and path.
            if (kept.depth == depth && kept.path == path && kept.file == file) {
                share(kept.picture);
                return;
            }
        }
    }

    // The decoder draws into the current port, so a temporary port over a bitmap stands in for it
    // while the file is decoded and read back.
    GrafPort* previous = g_Graphics.currentPort;
    GwBitmap bitmap(width, height, depth);
    GrafPort port{};
    GwPort::Init(&port);
    GwPort::AttachBitmap(&port, &bitmap);
    const Point origin{0, 0};
    gwgxDrawPCXFile(file.data(), file.size(), &origin);
    auto buffer = std::make_unique<GwImageBuffer>(width, height, bitmap.bitsPerPixel);
    if (buffer->image) GwRect(0, 0, width - 1, height - 1).ReadImage(*buffer);
    // This comes after ReadImage, which needs the temporary port, and before the returns below:
    // port and bitmap are locals and must not stay current once they are gone.
    GwPort::SetCurrent(previous);
    if (!buffer->image) return;
    if (!keep) {
        image = buffer.release();
        return;
    }

    std::shared_ptr<const GwImageBuffer> picture(buffer.release());
    // Passes a second reference, as the cache entry below takes over this one.
    share(picture);
    DecodedPcxCache& cache = decodedPcx();
    std::lock_guard<std::mutex> hold(cache.lock);
    cache.entries.push_front(DecodedPcx{path, depth, std::move(file), std::move(picture)});
    // New entries go in at the front and a hit does not move its entry, so a fifth picture drops
    // the one added first. Pictures still showing the dropped pixels keep them alive through their
    // own reference.
    if (cache.entries.size() > kDecodedPcxKept) cache.entries.pop_back();
}

void PixMap::share(std::shared_ptr<const GwImageBuffer> picture) {
    // Wraps the shared pixels without copying them. The wrapper's type does not stop a write, so
    // code that changes pixels must call unshare first. The image is taken before the move empties
    // the argument.
    image = new GwImageBuffer(picture->image);
    shared = std::move(picture);
}

// Gives a shared picture its own copy of the pixels and does nothing for any other. Only pixel
// bytes are copied, because the new buffer has a header of its own for the same size and depth.
void PixMap::unshare() {
    if (!shared) return;
    auto own = std::make_unique<GwImageBuffer>(shared->Width(), shared->Height(), shared->image->bitsPerPixel);
    if (own->image) std::memcpy(gwgxImageBits(own->image), gwgxImageBits(shared->image), size_t(shared->Size()));
    delete image;
    // When the copy could not be allocated the picture becomes empty rather than staying shared,
    // so callers must test image again.
    image = own->image ? own.release() : nullptr;
    shared.reset();
}

std::unique_ptr<GwImageBuffer> PixMap::CopyImageRect(uint32_t corner1, uint32_t corner2) const {
    const Point from = gwgxUnpackPoint(corner1), to = gwgxUnpackPoint(corner2);
    // Both corners belong to the area: (2, 3) to (5, 3) is 4 by 1. Corners in reverse order give a
    // size below 1 and no copy.
    const int32_t areaWidth = to.x - from.x + 1, areaHeight = to.y - from.y + 1;
    if (areaWidth < 1 || areaHeight < 1) return nullptr;
    const int32_t depth = displayDepth();
    auto copy = std::make_unique<GwImageBuffer>(areaWidth, areaHeight, depth);
    if (!copy->image) return nullptr;
    const ImageBlock* source = image ? image->image : nullptr;
    // No depth conversion is done: without a picture of the display's depth the caller gets the
    // buffer with no pixels copied into it.
    if (!source || source->bitsPerPixel != depth) return copy;

    // Only the part of the area that lies on the picture is copied.
    const int32_t bytes = depth / 8;
    // For x from -2 to 5 on a picture 4 wide, the copy is 8 wide, left is 0 and right is 4, so the
    // four pixels land in columns 2 to 5 of the copy.
    const int32_t left = std::max<int32_t>(from.x, 0), top = std::max<int32_t>(from.y, 0);
    const int32_t right = std::min<int32_t>(to.x + 1, source->width);
    const int32_t bottom = std::min<int32_t>(to.y + 1, source->height);
    const uint8_t* pixels = gwgxImageBits(source);
    uint8_t* target = gwgxImageBits(copy->image);
    const int32_t targetRowBytes = copy->image->rowBytes;
    // The left < right test matters when the area lies wholly beside the picture: right - left
    // would be negative and turn into a huge length for memcpy.
    for (int32_t y = top; y < bottom && left < right; ++y) {
        std::memcpy(target + size_t(y - from.y) * targetRowBytes + size_t(left - from.x) * bytes,
                    pixels + size_t(y) * source->rowBytes + size_t(left) * bytes, size_t(right - left) * bytes);
    }
    return copy;
}

std::unique_ptr<PixMap> PixMap::SubImage(uint32_t corner1, uint32_t corner2) const {
    std::unique_ptr<GwImageBuffer> copy = CopyImageRect(corner1, corner2);
    if (!copy) return nullptr;
    auto picture = std::make_unique<PixMap>();
    // Read from the copy while it still holds the buffer; the release below empties it.
    picture->dataSize = uint32_t(copy->image->rowBytes) * copy->image->height;
    picture->image = copy.release();
    return picture;
}

// ---- PixMapSmall -----------------------------------------------------------

PixMapSmall::PixMapSmall(void*, int32_t sectionIndex, uint16_t itemId, int32_t rowLimit) {
    // bind runs first because the band size depends on the height it finds. A height of 200 with a
    // rowLimit of 64 gives 64 rows; a failed bind leaves the height at 0 and the band at 1.
    bind(g_Toolkit.gameResources, sectionIndex, itemId);
    // A band holds at least one row.
    rowsPerBand = std::max(1, std::min(height, rowLimit));
}

// Records where the rows lie and reads only the header. The archive pointer is kept for later
// draws, so the archive must stay valid as long as this picture uses it.
void PixMapSmall::bind(GwResourceFile* from, int32_t sectionIndex, uint16_t itemId) {
    archive = from;
    section = sectionIndex;
    id = itemId;
    // Zeroed before the checks, so that an early return leaves a picture that Draw skips.
    width = height = rowBytes = 0;
    rowsOffset = 0;
    if (!archive || !archive->IsOpen()) return;
    const uint32_t length = archive->ItemSize(itemId, sectionIndex);
    const uint32_t offset = archive->ItemDataOffset(itemId, sectionIndex);
    uint8_t lead[kPictureLeadBytes + kHeaderBytes];
    // Seek takes a signed 32-bit position, so a larger offset is refused before the cast. An
    // offset of 0 counts as no item.
    if (length < sizeof lead || offset == 0 || offset > INT32_MAX ||
        archive->Seek(int32_t(offset), 0) != int32_t(offset) ||
        archive->ReadRaw(lead, sizeof lead) != sizeof lead)
        return;
    // The rows are checked against the item's length without reading them.
    const uint8_t* header = lead + kPictureLeadBytes;
    const uint32_t w = readU16(header), h = readU16(header + 2), rb = readU16(header + 6), bits = readU16(header + 8);
    if (bits != 8 || w == 0 || h == 0 || rb < w) return;
    if (uint64_t(rb) * h > length - sizeof lead) return;
    width = int32_t(w);
    height = int32_t(h);
    rowBytes = int32_t(rb);
    rowsOffset = offset + uint32_t(sizeof lead);
}

void PixMapSmall::Reload(GwResourceFile* from, int32_t sectionIndex, uint16_t itemId) {
    // rowsPerBand stays as the constructor set it; Draw limits the last band to the rows that
    // remain, so it works for any new height.
    bind(from, sectionIndex, itemId);
}

void PixMapSmall::Draw(int32_t x, int32_t y) {
    if (!archive || width == 0 || height == 0 || rowsPerBand < 1) return;
    const size_t bandBytes = size_t(rowBytes) * size_t(rowsPerBand);
    std::vector<uint8_t> band(kHeaderBytes + bandBytes);
    // One buffer serves the whole picture: a header in front, then room for the rows of one band,
    // overwritten on each pass.
    auto* block = reinterpret_cast<ImageBlock*>(band.data());
    *block = ImageBlockHeader{uint16_t(width), 0, 0, uint16_t(rowBytes), 8, 1};
    // Sought again for each draw, because other reads of the archive may have moved its position
    // since.
    if (rowsOffset > INT32_MAX || archive->Seek(int32_t(rowsOffset), 0) != int32_t(rowsOffset)) return;
    for (int32_t done = 0; done < height;) {
        // 200 rows in bands of 64 come out as 64, 64, 64 and 8.
        const int32_t rows = std::min(height - done, rowsPerBand);
        const uint32_t bytes = uint32_t(rows) * uint32_t(rowBytes);
        // Each read continues where the last one stopped, so nothing else may move the archive's
        // position inside this loop. A short read ends the draw with the earlier bands already on
        // screen.
        if (archive->ReadRaw(gwgxImageBits(block), bytes) != bytes) return;
        block->height = uint16_t(rows);
        // Right and bottom are exclusive, so one band's bottom is the next one's top and no row is
        // drawn twice.
        const Rect target{int16_t(x), int16_t(y + done), int16_t(x + width), int16_t(y + done + rows)};
        gwgxWriteImage(&target, block);
        done += rows;
    }
}

void PixMapSmall::Bounds(GwRect* out) const {
    if (!out) return;
    GwRect r;
    r.SetSize(width, height);
    *out = r;
}

// ---- PixMapWithMask --------------------------------------------------------

PixMapWithMask::PixMapWithMask(GwResourceFile* archive, int32_t section, uint16_t id, int32_t) {
    bool found = false;
    const std::vector<uint8_t> item = readItem(archive, section, id, &found);
    if (!found) {
        std::printf("\ncouldn't find image of id (%d) indexNum(%d) dataFile(%ld)", int(id), int(section),
                    long(archive ? archive->IsOpen() : 0));
        return;
    }
    if (item.empty()) {
        std::printf("\ncould read full image");
        return;
    }
    const ImageBlock* block = pictureInItem(item.data(), item.size());
    if (!block) {
        std::printf("\nerror loading image");
        return;
    }
    // This first read only supplies the size; Reload reads the item again into the block allocated
    // here.
    allocate(block->width, block->height);
    Reload(archive, section, id, imageCapacity);
    // allocate zeroes the block, so a width of 0 means that Reload refused the item. A 24-bit
    // picture of 10 by 10 under an 8-bit port needs 300 pixel bytes but has room for 100, and ends
    // up released here.
    if (image && image->width == 0) release();
}

PixMapWithMask::PixMapWithMask(uint16_t width, uint16_t height) {
    allocate(width, height);
    if (!image) return;
    const GrafPort* port = g_Graphics.currentPort;
    // Follows the same rule as allocate, 8 bits when there is no bitmap, so the header describes
    // rows that fit the block.
    const int32_t depth = port && port->bitmap ? port->bitmap->bitsPerPixel : 8;
    *image = ImageBlockHeader{width, height, 0, uint16_t(width * (depth / 8)), uint16_t(depth), 1};
}

PixMapWithMask::~PixMapWithMask() { release(); }

void PixMapWithMask::release() {
    // The blocks are allocated as byte arrays and have to be freed as such, not as ImageBlock
    // objects.
    delete[] reinterpret_cast<uint8_t*>(image);
    delete[] reinterpret_cast<uint8_t*>(cachedColour);
    delete[] reinterpret_cast<uint8_t*>(cachedMask);
    image = cachedColour = cachedMask = nullptr;
    imageCapacity = 0;
    runs.clear();
}

// Room for the picture at the current port's depth, zeroed.
void PixMapWithMask::allocate(int32_t width, int32_t height) {
    const GrafPort* port = g_Graphics.currentPort;
    const int32_t bytes = port && port->bitmap ? port->bitmap->bitsPerPixel / 8 : 1;
    // Row widths are rounded up to an even pixel count: 5 pixels at 24 bits get 6 * 3 = 18 bytes.
    // The sum is made in 64 bits so that the limit below sees the true size.
    const int64_t size = int64_t(kHeaderBytes) + int64_t(height) * (((width + 1) & ~1) * int64_t(std::max(bytes, 1)));
    // A refused size leaves image null, which the callers test.
    if (width < 0 || height < 0 || size > INT32_MAX) return;
    image = reinterpret_cast<ImageBlock*>(new uint8_t[size_t(size)]());
    imageCapacity = int32_t(size);
}

int32_t PixMapWithMask::Width() const { return image ? image->width : 0; }

int32_t PixMapWithMask::Height() const { return image ? image->height : 0; }

void PixMapWithMask::Bounds(GwRect* out) const {
    if (out) *out = GwRect(0, 0, Width() - 1, Height() - 1);
}

void PixMapWithMask::Reload(GwResourceFile* archive, int32_t section, uint16_t id, int32_t capacity) {
    if (!image) return;
    bool found = false;
    const std::vector<uint8_t> item = readItem(archive, section, id, &found);
    const ImageBlock* block = pictureInItem(item.data(), item.size());
    // The caller's capacity can lower the limit but not raise it above what was allocated.
    const int64_t room = std::min<int64_t>(capacity, imageCapacity);
    // An absent or short item also gives a null block. In each case the old pixels and their runs
    // stay as they were.
    if (!block || int64_t(blockBytes(*block)) > room) {
        std::printf("\nerror loading image");
        return;
    }
    std::memcpy(image, block, size_t(blockBytes(*block)));
    buildRuns();
}

void PixMapWithMask::buildRuns() {
    // Swapping with an empty vector gives the memory back; clear() would keep it.
    std::vector<uint32_t>().swap(runs);
    // Runs describe narrow pictures only: a wider one goes through the keyed image write.
    if (!image || image->bitsPerPixel != 24 || image->width > kWidestRunsRow) return;
    // The storage needed for count runs: the header, height + 1 row entries and the runs, rounded
    // up to whole words, so 41 bytes take 11. It is used for the worst case first, where a row 5
    // wide can hold 3 runs, and then for the real count.
    const auto wordsFor = [this](size_t count) {
        const size_t bytes =
            sizeof(ImageRuns) + (size_t(image->height) + 1) * sizeof(uint16_t) + count * sizeof(ImageRun);
        return (bytes + sizeof(uint32_t) - 1) / sizeof(uint32_t);
    };
    // A row holds at most one run every other pixel.
    runs.resize(wordsFor(size_t(image->height) * ((size_t(image->width) + 1) / 2)));
    if (!gwgxBuildImageRuns(image, kDeepKeyColour, runs.data(), runs.size() * sizeof(uint32_t))) {
        std::vector<uint32_t>().swap(runs);
        return;
    }
    // The count is read from the buffer before it is cut to size. Shrinking may move the storage,
    // so pointers from drawnRuns must not be kept across it.
    runs.resize(wordsFor(drawnRuns()->runCount));
    runs.shrink_to_fit();
}

const ImageRuns* PixMapWithMask::drawnRuns() const {
    return runs.empty() ? nullptr : reinterpret_cast<const ImageRuns*>(runs.data());
}

void PixMapWithMask::Draw(int32_t x, int32_t y) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port || !port->bitmap || !image || image->width == 0 || image->height == 0) return;
    const Rect target = imageRect(x, y, image->width, image->height);
    if (image->bitsPerPixel == 24) {
        // The key must match the one buildRuns used. drawnRuns may be null here, as it is for a
        // picture too wide to have runs.
        KeyColour key(*port, kDeepKeyColour);
        gwgxWriteImageRuns(&target, image, drawnRuns());
        return;
    }
    if (image->bitsPerPixel != 8) return;

    const int32_t depth = port->bitmap->bitsPerPixel;
    const ImageBlock* colour = cachedColour;
    const ImageBlock* mask = cachedMask;
    // Declared outside the block below because colour and mask point into them until the last
    // write.
    std::vector<uint8_t> colourCopy, maskCopy;
    if (!colour || !mask) {
        if (depth != 8 && depth != 24) return;
        // On a deep port the mask must keep every bit of a colour and the
        // colour copy must carry the palette's colours, not the indices.
        std::array<uint32_t, 256> deepColour{}, deepMask{};
        if (depth == 24) {
            for (uint32_t i = 0; i < 256; ++i) {
                // The palette is read at draw time, so copies made here carry the colours in force
                // now.
                deepColour[i] = i == kMaskSeeThroughIndex ? 0 : gwgxPaletteColour(i);
                deepMask[i] = i == kMaskSeeThroughIndex ? 0xFFFFFF : 0;
            }
        }
        const uint32_t* colourTable = depth == 24 ? deepColour.data() : maskColourTable.data();
        const uint32_t* maskTableFor = depth == 24 ? deepMask.data() : maskTable.data();
        // A call without a destination only returns the size needed. Both copies have the same
        // dimensions and depth, so one size serves for both.
        const int32_t bytes = gwgxXlateImage(image, nullptr, depth, 0, colourTable);
        if (bytes <= 0) return;
        colourCopy.resize(size_t(bytes));
        maskCopy.resize(size_t(bytes));
        gwgxXlateImage(image, reinterpret_cast<ImageBlock*>(colourCopy.data()), depth, 0, colourTable);
        gwgxXlateImage(image, reinterpret_cast<ImageBlock*>(maskCopy.data()), depth, 0, maskTableFor);
        colour = reinterpret_cast<const ImageBlock*>(colourCopy.data());
        mask = reinterpret_cast<const ImageBlock*>(maskCopy.data());
    }
    // The mask has to go first, since the colour write combines with what the mask write leaves in
    // the port.
    port->rasterOp = 7;
    gwgxWriteImage(&target, mask);
    port->rasterOp = 1;
    gwgxWriteImage(&target, colour);
    // This route ends with raster op 0 whatever the caller had set, while the 24-bit route puts
    // the old one back.
    port->rasterOp = 0;
}
