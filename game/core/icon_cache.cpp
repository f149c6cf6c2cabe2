#include "game/core/icon_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "game/core/character_record.h"
#include "game/core/game_state.h"
#include "game/core/icon_descramble.h"
#include "graphics/images.h"
#include "graphics/palette.h"
#include "graphics/pen.h"
#include "graphics/ports.h"
#include "graphics/raster_ops.h"
#include "graphics/shapes.h"
#include "graphics/text.h"
#include "toolkit/gw_font.h"
#include "toolkit/resource_file.h"
#include "toolkit/widget.h"

IconCacheState g_IconCaches;

namespace iconcache_detail {

Pool allocatePool(size_t bytes) {
    auto* block = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!block) throw std::bad_alloc();
    return Pool(block);
}

}  // namespace iconcache_detail

namespace {

using namespace iconcache_detail;

constexpr uint32_t kOutlineYellow = 0xFFFF00;
constexpr uint32_t kOutlineRed = 0xFF0000;
// An outline this thin is no outline: the picture's edge is framed instead.
constexpr int32_t kFewestOutlinePixels = 20;
constexpr int32_t kEnlargedSide = 48;
constexpr uint32_t kItemLeadBytes = 2;
constexpr uint32_t kItemHeaderBytes = kItemLeadBytes + sizeof(ImageBlockHeader);

uint32_t now() { return toolkitMilliseconds(); }

bool isOpen(const GwResourceFile* archive) { return archive && archive->IsOpen(); }

int32_t sectionOf(const GwResourceFile* archive, const char* tag) {
    return isOpen(archive) ? archive->FindSection(tag) : -1;
}

bool isSlot(int32_t set) { return set >= 0 && set < kSetSlots; }

const SetSources& sourcesOf(const std::array<SetSources, kSetSlots>& sources, int32_t set) {
    static const SetSources none;
    return isSlot(set) ? sources[size_t(set)] : none;
}

// The game archive's picture sets and what stands for each in the 24-bit
// archives; the pictures of the scrambled ones are stored hidden there.
struct SetName {
    const char* game;
    const char* deep;
    bool scrambled;
};
constexpr SetName kIconSets[] = {
    {"HV48", "HV64", true},  {"OAN1", "OAN1", false}, {"OAN2", "OAN2", true},  {"OAN3", "OAN3", true},
    {"MSKN", "MSKN", false}, {"MKNE", "MKNE", false}, {"MSKE", "MSKE", false}, {"MKSE", "MKSE", false},
    {"MSKS", "MSKS", false}, {"MKSW", "MKSW", false}, {"MSKW", "MSKW", false}, {"MKNW", "MKNW", false},
};
// The small sets: only "HV24" may also come from the user archive.
struct SmallSetName {
    const char* tag;
    bool fromUser;
};
constexpr SmallSetName kSmallSets[] = {{"HV24", true}, {"O241", false}, {"O242", false}, {"O243", false}};

// --- Items ----------------------------------------------------------------------

uint16_t u16At(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// A picture inside an item of the read buffer.
struct ItemPicture {
    const uint8_t* rows = nullptr;
    uint32_t rowBytes = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t bitsPerPixel = 0;
    uint16_t dataWord = 0;
    // What follows the rows: the picture's name, when it carries one.
    const uint8_t* after = nullptr;
    uint32_t afterBytes = 0;
};

// The name after a picture's rows: printable characters up to a 0, the
// item's end or the name's room; anything else ends it.
void copyPictureName(const ItemPicture& picture, std::array<char, kPictureNameBytes>& name) {
    name.fill(0);
    for (uint32_t i = 0; i < picture.afterBytes && i + 1 < name.size(); ++i) {
        const uint8_t c = picture.after[i];
        if (c < 0x20 || c > 0x7E) break;
        name[i] = char(c);
    }
}

// True when the item holds an 8- or 24-bit picture of at least one pixel,
// at most side pixels each way, whose rows all lie inside the item.
bool parsePicture(const uint8_t* item, uint32_t length, int32_t side, ItemPicture* out) {
    if (length < kItemHeaderBytes) return false;
    const uint8_t* header = item + kItemLeadBytes;
    const uint16_t width = u16At(header), height = u16At(header + 2);
    const uint16_t rowBytes = u16At(header + 6), bits = u16At(header + 8);
    if (bits != 8 && bits != 24) return false;
    if (width == 0 || height == 0 || width > side || height > side) return false;
    if (rowBytes < uint32_t(width) * (bits / 8)) return false;
    const uint64_t rowsBytes = uint64_t(rowBytes) * height;
    if (rowsBytes > length - kItemHeaderBytes) return false;
    *out = ItemPicture{item + kItemHeaderBytes, rowBytes, width, height, bits, u16At(item),
                       item + kItemHeaderBytes + rowsBytes, uint32_t(length - kItemHeaderBytes - rowsBytes)};
    return true;
}

// Reads the item into the buffer, revealing it first when its set is stored
// scrambled (keyed by its id), and finds its picture. False for an absent
// item, one longer than the buffer, or one whose picture the caches can't hold.
bool readPicture(GwResourceFile* archive, int32_t section, uint16_t id, bool scrambled, uint8_t* buffer,
                 uint32_t capacity, int32_t side, ItemPicture* out) {
    if (!isOpen(archive) || section < 0) return false;
    const uint32_t length = archive->ReadItem(id, buffer, capacity, section);
    if (length == 0) return false;
    if (scrambled) descrambleIconItem(buffer, length, id);
    return parsePicture(buffer, length, side, out);
}

// --- Pictures in pool blocks --------------------------------------------------------

void clearHeader(ImageBlock* block) { std::memset(block, 0, sizeof(ImageBlockHeader)); }

// The picture with its rows packed.
void storePicture(const ItemPicture& picture, ImageBlock* block) {
    const uint32_t rowBytes = uint32_t(picture.width) * (picture.bitsPerPixel / 8);
    *block = ImageBlockHeader{picture.width, picture.height, 0, uint16_t(rowBytes), picture.bitsPerPixel, 1};
    uint8_t* out = gwgxImageBits(block);
    for (uint32_t y = 0; y < picture.height; ++y)
        std::memcpy(out + y * rowBytes, picture.rows + size_t(y) * picture.rowBytes, rowBytes);
}

size_t blockBytes(const ImageBlock* block) {
    return sizeof(ImageBlockHeader) + size_t(block->rowBytes) * block->height;
}

uint32_t pixel24(const uint8_t* p) { return Pixel24::load(p); }

uint32_t channelAverage(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    return out;
}

uint32_t indexColour(uint8_t index) { return index == kIconKeyIndex ? kIconKeyColour : gwgxPaletteColour(index); }

// Every fourth output row and column, from 2 on, lies between two source
// ones; the others take the 48 source rows and columns in order.
bool isBetween(int32_t j) { return j % 4 == 2; }
int32_t takenSource(int32_t j) { return j - (j + 1) / 4; }

// An 8-bit 48 x 48 picture made a 24-bit 64 x 64 one for 64-pixel tiles.
void enlargePicture(const ItemPicture& picture, ImageBlock* block) {
    constexpr int32_t side = IconCache::kSide;
    *block = ImageBlockHeader{uint16_t(side), uint16_t(side), 0, uint16_t(side * 3), 24, 1};
    uint8_t* out = gwgxImageBits(block);
    for (int32_t j = 0; j < side; ++j) {
        if (isBetween(j)) continue;
        const uint8_t* in = picture.rows + size_t(takenSource(j)) * picture.rowBytes;
        uint8_t* row = out + j * side * 3;
        for (int32_t i = 0; i < side; ++i) {
            uint32_t colour;
            if (!isBetween(i)) {
                colour = indexColour(in[takenSource(i)]);
            } else {
                const uint8_t before = in[takenSource(i) - 1], after = in[takenSource(i)];
                if (before == kIconKeyIndex && after == kIconKeyIndex)
                    colour = kIconKeyColour;
                else
                    colour = channelAverage(before == kIconKeyIndex ? 0 : gwgxPaletteColour(before),
                                            after == kIconKeyIndex ? 0 : gwgxPaletteColour(after));
            }
            Pixel24::store(row + i * 3, colour);
        }
    }
    for (int32_t j = 2; j < side; j += 4) {
        const uint8_t* above = out + (j - 1) * side * 3;
        const uint8_t* below = out + (j + 1) * side * 3;
        uint8_t* row = out + j * side * 3;
        for (int32_t i = 0; i < side; ++i) {
            const uint32_t up = pixel24(above + i * 3), down = pixel24(below + i * 3);
            const uint32_t colour = down == kIconKeyColour ? up
                                    : up == kIconKeyColour ? down
                                                           : channelAverage(up, down);
            Pixel24::store(row + i * 3, colour);
        }
    }
}

bool needsEnlarging(const ItemPicture& picture) {
    return g_GameStart.tileSize == IconCache::kSide && picture.bitsPerPixel == 8 && picture.width == kEnlargedSide &&
           picture.height == kEnlargedSide;
}

// The rows and columns the predicates keep, into the target block.
template <typename KeepRow, typename KeepColumn>
const ImageBlock* reduce(const ImageBlock* source, ImageBlock* target, KeepRow keepRow, KeepColumn keepColumn) {
    const int32_t bytes = source->bitsPerPixel / 8;
    int32_t columns[IconCache::kSide];
    int32_t width = 0, height = 0;
    for (int32_t i = 0; i < source->width; ++i)
        if (keepColumn(i)) columns[width++] = i;
    for (int32_t j = 0; j < source->height; ++j) height += keepRow(j) ? 1 : 0;
    *target = ImageBlockHeader{uint16_t(width), uint16_t(height), 0, uint16_t(width * bytes), source->bitsPerPixel, 1};
    uint8_t* out = gwgxImageBits(target);
    for (int32_t j = 0; j < source->height; ++j) {
        if (!keepRow(j)) continue;
        const uint8_t* in = gwgxImageBits(source) + size_t(j) * source->rowBytes;
        if (bytes == 1) {
            for (int32_t c = 0; c < width; ++c) out[c] = in[columns[c]];
        } else {
            for (int32_t c = 0; c < width; ++c) std::memcpy(out + c * 3, in + columns[c] * 3, 3);
        }
        out += width * bytes;
    }
    return target;
}

// An outline form of a 24-bit picture: every see-through pixel with an
// opaque one within radius pixels each way takes the colour; too few such
// pixels, and the picture's outermost ring is framed in yellow instead.
void buildOutline(const ImageBlock* picture, ImageBlock* outline, int32_t radius, uint32_t colour) {
    const int32_t width = picture->width, height = picture->height;
    std::memcpy(outline, picture, blockBytes(picture));
    constexpr int32_t side = IconCache::kSide;
    bool opaque[side][side] = {}, across[side][side] = {};
    const uint8_t* pixels = gwgxImageBits(picture);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) opaque[y][x] = pixel24(pixels + (y * width + x) * 3) != kIconKeyColour;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t i = std::max(0, x - radius); i <= std::min(width - 1, x + radius) && !across[y][x]; ++i)
                across[y][x] = opaque[y][i];
    uint8_t* out = gwgxImageBits(outline);
    int32_t coloured = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (opaque[y][x]) continue;
            bool near = false;
            for (int32_t j = std::max(0, y - radius); j <= std::min(height - 1, y + radius) && !near; ++j)
                near = across[j][x];
            if (!near) continue;
            Pixel24::store(out + (y * width + x) * 3, colour);
            ++coloured;
        }
    }
    if (coloured >= kFewestOutlinePixels) return;
    std::memcpy(outline, picture, blockBytes(picture));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (y == 0 || x == 0 || y == height - 1 || x == width - 1)
                Pixel24::store(out + (y * width + x) * 3, kOutlineYellow);
}

bool seeThroughEverywhere(const ImageBlock* picture) {
    if (picture->bitsPerPixel != 24 || picture->width == 0) return false;
    const uint8_t* pixels = gwgxImageBits(picture);
    const size_t count = size_t(picture->width) * picture->height;
    for (size_t i = 0; i < count; ++i)
        if (pixel24(pixels + i * 3) != kIconKeyColour) return false;
    return true;
}

// --- Drawing ------------------------------------------------------------------------

int16_t toCoordinate(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

Rect rectAt(int32_t x, int32_t y, int32_t width, int32_t height) {
    return Rect{toCoordinate(x), toCoordinate(y), toCoordinate(x + width), toCoordinate(y + height)};
}

void writeAt(const ImageBlock* image, int32_t x, int32_t y) {
    const Rect r = rectAt(x, y, image->width, image->height);
    gwgxWriteImage(&r, image);
}

// Leaves out the picture's see-through colour, copying its runs of drawn
// pixels when it has them; the port keeps its raster op and key.
void drawSeeThrough(const ImageBlock* image, int32_t x, int32_t y, const ImageRuns* runs = nullptr) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port || !image || image->width == 0 || image->height == 0) return;
    const int16_t op = port->rasterOp;
    const uint32_t key = port->penMask;
    gwgxRasterOp(32);
    gwgxPenMask(image->bitsPerPixel == 8 ? gwgxPaletteColour(kIconKeyIndex) : kIconKeyColour);
    const Rect r = rectAt(x, y, image->width, image->height);
    gwgxWriteImageRuns(&r, image, runs);
    port->rasterOp = op;
    port->penMask = key;
}

// The icon number of a picture no archive has, over its blank stand-in.
void writeNumber(uint16_t icon, int32_t x, int32_t y) {
    GrafPort* port = g_Graphics.currentPort;
    FontHeader* const font = port->font;
    const uint16_t face = port->textFace;
    const uint32_t pen = port->penColor, back = port->backColor;
    const Point pen0 = port->penLocation;
    const HalvrenGameState* app = runningGame();
    if (app && app->fonts[0] && app->fonts[0]->Header()) gwgxSetFont(app->fonts[0]->Header());
    gwgxTextFace(0x80);
    gwgxPenColor(gwgxPaletteColour(0));
    gwgxBackColor(gwgxPaletteColour(7));
    char text[8];
    std::snprintf(text, sizeof text, "%u", unsigned(icon));
    gwgxMoveTo(x + 2, y + 2);
    gwgxDrawString(text);
    port->font = font;
    port->textFace = face;
    port->penColor = pen;
    port->backColor = back;
    port->penLocation = pen0;
}

template <int PictureBits, typename Target>
uint32_t convertPixel(const uint8_t* p) {
    if constexpr (PictureBits == 8) {
        if constexpr (Target::bits == 8)
            return p[0];
        else if constexpr (Target::bits == 16)
            return gwgxPack555(gwgxPaletteColour(p[0]));
        else
            return gwgxPaletteColour(p[0]);
    } else {
        const uint32_t colour = pixel24(p);
        if constexpr (Target::bits == 8)
            return gwgxNearestIndex(colour);
        else if constexpr (Target::bits == 16)
            return gwgxPack555(colour);
        else
            return colour;
    }
}

// The area of the picture and mask that lands on the bitmap, in picture coordinates.
struct MaskedArea {
    int32_t left, top;  // the picture's corner on the bitmap
    int32_t x0, y0, x1, y1;
};

template <int PictureBits, int MaskBits, typename Target>
void writeMaskedRows(const Bitmap& bitmap, const ImageBlock* picture, const ImageBlock* mask, uint32_t maskSkip,
                     const ImageRuns* maskRuns, const MaskedArea& a) {
    constexpr int32_t pictureBytes = PictureBits / 8, maskBytes = MaskBits / 8;
    for (int32_t y = a.y0; y < a.y1; ++y) {
        const uint8_t* in = gwgxImageBits(picture) + size_t(y) * picture->rowBytes;
        const uint8_t* m = gwgxImageBits(mask) + size_t(y) * mask->rowBytes;
        // The row's first pixel on the bitmap; the picture may start left of it.
        uint8_t* out = bitmap.rows[a.top + y] + size_t(a.left + a.x0) * Target::bytes;
        if constexpr (PictureBits == 24 && MaskBits == 24 && Target::bits == 24) {
            if (maskRuns) {
                // The mask's runs of drawn pixels are where the picture shows.
                const ImageRun* runs = maskRuns->runs();
                for (uint16_t r = maskRuns->rowFirst()[y], end = maskRuns->rowFirst()[y + 1]; r < end; ++r) {
                    const int32_t from = std::max<int32_t>(runs[r].start, a.x0);
                    const int32_t to = std::min<int32_t>(runs[r].start + runs[r].length, a.x1);
                    if (from < to) std::memcpy(out + (from - a.x0) * 3, in + from * 3, size_t(to - from) * 3);
                }
            } else {
                gwgxKeyedRow24(out, in + a.x0 * 3, m + a.x0 * 3, a.x1 - a.x0, maskSkip, true);
            }
            continue;
        }
        for (int32_t x = a.x0; x < a.x1; ++x, out += Target::bytes) {
            bool skip;
            if constexpr (MaskBits == 8)
                skip = m[x] == kIconKeyIndex;
            else
                skip = pixel24(m + x * maskBytes) == maskSkip;
            if (!skip) Target::store(out, convertPixel<PictureBits, Target>(in + x * pictureBytes));
        }
    }
}

template <int PictureBits, typename Target>
void writeMaskedFor(const Bitmap& bitmap, const ImageBlock* picture, const ImageBlock* mask, uint32_t maskSkip,
                    const ImageRuns* maskRuns, const MaskedArea& a) {
    if (mask->bitsPerPixel == 8)
        writeMaskedRows<PictureBits, 8, Target>(bitmap, picture, mask, maskSkip, nullptr, a);
    else
        writeMaskedRows<PictureBits, 24, Target>(bitmap, picture, mask, maskSkip, maskRuns, a);
}

// Writes the picture's pixels straight into the current port's bitmap at
// port point (x, y) wherever the mask is not see-through (maskSkip: the
// 24-bit mask colour that is), over the part that both cover and the bitmap
// holds. The mask's runs, when given, are its pixels that differ from maskSkip.
void writeThroughMask(const ImageBlock* picture, const ImageBlock* mask, uint32_t maskSkip, const ImageRuns* maskRuns,
                      int32_t x, int32_t y) {
    const GrafPort* port = g_Graphics.currentPort;
    if (!port || !port->bitmap || !port->bitmap->rows) return;
    const Bitmap& bitmap = *port->bitmap;
    const int32_t left = x + port->position.x - port->portRect.left;
    const int32_t top = y + port->position.y - port->portRect.top;
    const int32_t width = std::min(picture->width, mask->width), height = std::min(picture->height, mask->height);
    const MaskedArea a{left,
                       top,
                       std::max(0, -left),
                       std::max(0, -top),
                       std::min(width, int32_t(bitmap.width) - left),
                       std::min(height, int32_t(bitmap.height) - top)};
    if (a.x0 >= a.x1 || a.y0 >= a.y1) return;
    const bool drawn = gwgxWithPixelDepth(bitmap.bitsPerPixel, [&](auto target) {
        using Target = decltype(target);
        if (picture->bitsPerPixel == 8)
            writeMaskedFor<8, Target>(bitmap, picture, mask, maskSkip, nullptr, a);
        else
            writeMaskedFor<24, Target>(bitmap, picture, mask, maskSkip, maskRuns, a);
    });
    if (!drawn) return;
    const Rect touched = rectAt(left + a.x0, top + a.y0, a.x1 - a.x0, a.y1 - a.y0);
    gwgxReportRect(&touched);
}

// Fills a cell with the colour, copying whatever the port's raster op; the
// port keeps its own back colour.
void eraseCell(const Rect& cell, uint32_t colour) {
    GrafPort* port = g_Graphics.currentPort;
    const uint32_t back = port->backColor;
    const int16_t op = port->rasterOp;
    gwgxBackColor(colour);
    gwgxRasterOp(0);
    gwgxEraseRect(&cell);
    port->rasterOp = op;
    port->backColor = back;
}

ImageBlock* blockAt(const Pool& pool, size_t index, uint32_t bytes) {
    return reinterpret_cast<ImageBlock*>(pool.get() + index * bytes);
}

bool isEmpty(const IconCacheEntry& e) { return e.set < 0; }
bool isEmpty(const SmallIconEntry& e) { return e.icon == 0; }

// Whether a miss takes entry a rather than b: an empty entry before any in
// use, else the one used longer ago; on a tie the one met first stays. Empty
// entries carry the time the cache was made or emptied, which a picture
// loaded in that same millisecond shares: by time alone the next miss would
// replace it while hundreds of entries stand empty, and it would be read again.
template <typename Entry>
bool takenBefore(const Entry& a, const Entry& b) {
    if (isEmpty(a) != isEmpty(b)) return isEmpty(a);
    return a.lastUse < b.lastUse;
}

}  // namespace

// --- IconCache ----------------------------------------------------------------------

IconCache::IconCache(const IconArchives& from)
    : archives(from),
      picturePool(allocatePool(size_t(kEntries) * kBlockBytes)),
      outlinePool(allocatePool(size_t(kEntries) * 2 * kBlockBytes)),
      runPool(allocatePool(size_t(kEntries) * kRunBlockBytes)),
      readBuffer(allocatePool(kReadBufferBytes)),
      scratch(allocatePool(kBlockBytes)),
      maskScratch(allocatePool(kBlockBytes)) {
    for (const SetName& name : kIconSets) {
        const int32_t set = sectionOf(archives.game, name.game);
        if (!isSlot(set)) continue;
        sources[size_t(set)] =
            SetSources{sectionOf(archives.data24, name.deep), sectionOf(archives.user24, name.deep), name.scrambled};
    }
    hv48Set = sectionOf(archives.game, "HV48");
    stats.entries = kEntries;
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].picture = blockAt(picturePool, i, kBlockBytes);
        entries[i].outlines = {blockAt(outlinePool, 2 * i, kBlockBytes), blockAt(outlinePool, 2 * i + 1, kBlockBytes)};
        entries[i].runs = reinterpret_cast<ImageRuns*>(runPool.get() + i * kRunBlockBytes);
    }
    // The pools start zeroed.
    emptyEntries();
}

void IconCache::emptyEntries() {
    const uint32_t created = now();
    for (IconCacheEntry& e : entries) {
        e.icon = 0;
        e.dataWord = 0;
        e.lastUse = created;
        e.found = 0;
        e.set = -1;
    }
}

// A block holds what its header says and nothing more, so clearing the
// headers clears the pools.
void IconCache::empty() {
    emptyEntries();
    for (IconCacheEntry& e : entries) {
        clearHeader(e.picture);
        clearHeader(e.outlines[0]);
        clearHeader(e.outlines[1]);
        gwgxClearImageRuns(e.runs);
    }
}

const IconCacheEntry* IconCache::find(uint16_t icon, int32_t set) const {
    for (const IconCacheEntry& e : entries)
        if (e.icon == icon && e.set == set) return &e;
    return nullptr;
}

IconCacheEntry& IconCache::lookup(uint16_t icon, int32_t set) {
    ++stats.lookups;
    size_t oldest = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        IconCacheEntry& e = entries[i];
        if (e.icon == icon && e.set == set) {
            ++stats.hits;
            return e;
        }
        if (takenBefore(e, entries[oldest])) oldest = i;
    }
    ++stats.misses;
    const uint32_t started = now();
    load(set, icon, entries[oldest]);
    stats.missMilliseconds += now() - started;
    return entries[oldest];
}

void IconCache::load(int32_t set, uint16_t icon, IconCacheEntry& entry) {
    const uint32_t started = now();
    entry.icon = icon;
    entry.set = set;
    entry.found = 0;
    const SetSources& from = sourcesOf(sources, set);
    uint8_t* buffer = readBuffer.get();
    const auto read = [&](GwResourceFile* archive, int32_t section, uint16_t id, bool scrambled, ItemPicture* out) {
        return readPicture(archive, section, id, scrambled, buffer, kReadBufferBytes, kSide, out);
    };

    ItemPicture picture;
    const bool legacy = g_GameStart.legacyArtwork != 0;
    bool found = legacy && read(archives.game, set, icon, false, &picture);
    if (!found && from.data24 >= 0 && isOpen(archives.data24)) {
        // The player's own pictures come first and are never scrambled.
        if (from.user24 >= 0 && isOpen(archives.user24) && archives.user24->ItemSize(icon, from.user24) > 0)
            found = read(archives.user24, from.user24, icon, false, &picture);
        if (!found) found = read(archives.data24, from.data24, icon, from.scrambled, &picture);
    }
    if (!found && !legacy) found = read(archives.game, set, icon, false, &picture);
    entry.found = found ? 1 : 0;
    // A picture that is nowhere shows the blank picture, always stored scrambled.
    const bool stored = found || read(archives.data24, 0, uint16_t(kBlankPicture), true, &picture);

    entry.name.fill(0);
    if (!stored) {
        entry.dataWord = 0;
        clearHeader(entry.picture);
    } else {
        entry.dataWord = picture.dataWord;
        if (found) copyPictureName(picture, entry.name);
        if (needsEnlarging(picture))
            enlargePicture(picture, entry.picture);
        else
            storePicture(picture, entry.picture);
    }
    clearHeader(entry.outlines[0]);
    clearHeader(entry.outlines[1]);
    gwgxBuildImageRuns(entry.picture, kIconKeyColour, entry.runs, kRunBlockBytes);
    entry.lastUse = now();
    stats.loadMilliseconds += entry.lastUse - started;
}

const ImageBlock* IconCache::outlineOf(IconCacheEntry& entry, int32_t kind) {
    const ImageBlock* picture = entry.picture;
    if (picture->bitsPerPixel != 24 || picture->width == 0) return nullptr;
    ImageBlock* outline = entry.outlines[kind == 0 ? 0 : 1];
    if (outline->width == 0)
        buildOutline(picture, outline, kind == 0 ? 2 : 4, kind == 0 ? kOutlineYellow : kOutlineRed);
    return outline;
}

void IconCache::drawTerrainIcon(uint16_t icon, int32_t x, int32_t y, int32_t set) {
    IconCacheEntry& e = lookup(icon, set);
    e.lastUse = now();
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    const int16_t op = port->rasterOp;
    gwgxRasterOp(0);
    if (e.picture->width != 0) writeAt(e.picture, x, y);
    if (!e.found) writeNumber(icon, x, y);
    port->rasterOp = op;
}

void IconCache::drawIcon(uint16_t icon, int32_t x, int32_t y, int32_t set, bool outline, int32_t outlineKind) {
    IconCacheEntry& e = lookup(icon, set);
    e.lastUse = now();
    if (!e.found) return;
    // An 8-bit picture has no outline form: it is drawn plain.
    if (outline)
        if (const ImageBlock* framed = outlineOf(e, outlineKind)) return drawSeeThrough(framed, x, y);
    drawSeeThrough(e.picture, x, y, e.runs);
}

void IconCache::drawIcon48(uint16_t icon, int32_t x, int32_t y, int32_t set, bool outline, int32_t outlineKind) {
    IconCacheEntry& e = lookup(icon, set);
    e.lastUse = now();
    if (!e.found) return;
    const ImageBlock* image = e.picture;
    // Reduced from the outline form, so that a marked creature keeps its
    // mark on the smaller cells.
    if (outline)
        if (const ImageBlock* framed = outlineOf(e, outlineKind)) image = framed;
    if (image->height != 48) {
        const auto keep = [](int32_t i) { return i % 4 != 2; };
        image = reduce(image, reinterpret_cast<ImageBlock*>(scratch.get()), keep, keep);
    }
    drawSeeThrough(image, x, y);
}

void IconCache::drawIconHalf(uint16_t icon, int32_t x, int32_t y, int32_t set) {
    IconCacheEntry& e = lookup(icon, set);
    e.lastUse = now();
    if (!e.found) return;
    const ImageBlock* image = e.picture;
    auto* target = reinterpret_cast<ImageBlock*>(scratch.get());
    if (image->height == 48) {
        const auto keep = [](int32_t i) { return i % 3 != 2; };
        image = reduce(image, target, keep, keep);
    } else if (image->height != 32) {
        image = reduce(
            image, target, [](int32_t j) { return j % 2 == 0; }, [](int32_t i) { return i % 2 == 1; });
    }
    drawSeeThrough(image, x, y);
}

void IconCache::drawIconEdgeMasked(uint16_t icon, int32_t x, int32_t y, uint16_t maskIcon, int32_t maskSet,
                                   int32_t secondMaskSet, int32_t side) {
    IconCacheEntry& pictureEntry = lookup(icon, hv48Set);
    pictureEntry.lastUse = now();
    const bool pictureFound = pictureEntry.found != 0;
    // A mask lookup that misses loads into the least recently used entry,
    // which may be the picture's: then the picture is drawn from a copy.
    const IconCacheEntry* cachedMask = find(maskIcon, maskSet);
    const bool maskLoads = !cachedMask || (seeThroughEverywhere(cachedMask->picture) && !find(maskIcon, secondMaskSet));
    // On 48-pixel cells a 64-pixel picture and its mask lose the same rows
    // and columns, as drawIcon48 does.
    const auto keep = [](int32_t i) { return i % 4 != 2; };
    const ImageBlock* picture = pictureEntry.picture;
    auto* copy = reinterpret_cast<ImageBlock*>(scratch.get());
    if (side == 48 && pictureFound && picture->height == kSide)
        picture = reduce(picture, copy, keep, keep);
    else if (maskLoads)
        picture = static_cast<const ImageBlock*>(std::memcpy(copy, picture, blockBytes(picture)));

    IconCacheEntry* mask = &lookup(maskIcon, maskSet);
    mask->lastUse = now();
    uint32_t maskSkip = kIconKeyColour;
    if (seeThroughEverywhere(mask->picture)) {
        // The neighbour's mask, read inverted: its black is left out and its
        // see-through colour drawn.
        mask = &lookup(maskIcon, secondMaskSet);
        mask->lastUse = now();
        if (mask->found) maskSkip = 0x000000;
    }
    if (!pictureFound || !mask->found) return;
    const ImageBlock* maskPicture = mask->picture;
    // The mask's own runs serve while it is drawn as loaded and read the usual way round.
    const bool ownRuns = maskSkip == kIconKeyColour && mask->runs->rows == maskPicture->height;
    const ImageRuns* maskRuns = ownRuns ? mask->runs : nullptr;
    if (side == 48 && maskPicture->height == kSide) {
        maskPicture = reduce(maskPicture, reinterpret_cast<ImageBlock*>(maskScratch.get()), keep, keep);
        maskRuns = nullptr;
    }
    writeThroughMask(picture, maskPicture, maskSkip, maskRuns, x, y);
}

// --- SmallIconCache -----------------------------------------------------------------

SmallIconCache::SmallIconCache(const IconArchives& from)
    : archives(from),
      picturePool(allocatePool(size_t(kEntries) * kBlockBytes)),
      readBuffer(allocatePool(kReadBufferBytes)) {
    for (const SmallSetName& name : kSmallSets) {
        const int32_t set = sectionOf(archives.game, name.tag);
        if (!isSlot(set)) continue;
        sources[size_t(set)] =
            SetSources{sectionOf(archives.data24, name.tag), name.fromUser ? sectionOf(archives.user24, name.tag) : -1};
    }
    for (size_t i = 0; i < entries.size(); ++i) entries[i].picture = blockAt(picturePool, i, kBlockBytes);
    emptyEntries();
}

void SmallIconCache::emptyEntries() {
    const uint32_t created = now();
    for (SmallIconEntry& e : entries) {
        e.icon = 0;
        e.lastUse = created;
        e.set = -1;
    }
}

void SmallIconCache::empty() {
    emptyEntries();
    for (SmallIconEntry& e : entries) clearHeader(e.picture);
}

SmallIconEntry& SmallIconCache::lookup(uint16_t icon, int32_t set) {
    size_t oldest = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        SmallIconEntry& e = entries[i];
        if (e.icon == icon && e.set == set) return e;
        if (takenBefore(e, entries[oldest])) oldest = i;
    }
    load(set, icon, entries[oldest]);
    return entries[oldest];
}

void SmallIconCache::load(int32_t set, uint16_t icon, SmallIconEntry& entry) {
    entry.icon = icon;
    entry.set = set;
    const SetSources& from = sourcesOf(sources, set);
    uint8_t* buffer = readBuffer.get();
    const auto read = [&](GwResourceFile* archive, int32_t section, ItemPicture* out) {
        return readPicture(archive, section, icon, false, buffer, kReadBufferBytes, kSide, out);
    };
    ItemPicture picture;
    bool found = false;
    // In 8-bit picture mode only the game archive's pictures count.
    if (g_GameStart.legacyArtwork == 0)
        found = read(archives.user24, from.user24, &picture) || read(archives.data24, from.data24, &picture);
    if (!found) found = read(archives.game, set, &picture);
    if (found) {
        storePicture(picture, entry.picture);
    } else {
        entry.icon = 0;
        clearHeader(entry.picture);
    }
    entry.lastUse = now();
}

void SmallIconCache::draw(uint16_t icon, int32_t x, int32_t y, int32_t set, uint8_t windowBackColour) {
    if (!g_Graphics.currentPort) return;
    const Rect cell = rectAt(x, y, kSide, kSide);
    if (icon == 0 || icon == kEmptyItemCode) {
        eraseCell(cell, gwgxPaletteColour(kEmptySmallIconColour));
        return;
    }
    SmallIconEntry& e = lookup(icon, set);
    e.lastUse = now();
    // Not the port's back colour: the row's name text leaves its own there.
    eraseCell(cell, gwgxPaletteColour(windowBackColour));
    if (e.icon != 0) drawSeeThrough(e.picture, x, y);
}

// --- The game's caches --------------------------------------------------------------

void createIconCaches(const IconArchives& archives) {
    IconCacheState& s = g_IconCaches;
    s.icons = std::make_unique<IconCache>(archives);
    s.smallIcons = std::make_unique<SmallIconCache>(archives);
}

void destroyIconCaches() {
    IconCacheState& s = g_IconCaches;
    s.icons.reset();
    s.smallIcons.reset();
}

void drawSmallIcon(uint16_t icon, int32_t x, int32_t y, int32_t set, uint8_t windowBackColour) {
    if (SmallIconCache* cache = g_IconCaches.smallIcons.get()) cache->draw(icon, x, y, set, windowBackColour);
}
