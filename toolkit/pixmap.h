#pragma once
// Pictures the toolkit and the game draw into the current port. In an
// archive a picture is an item of two leading bytes and an image block (a
// 12-byte header {width, height, 0, rowBytes, bitsPerPixel, 1} and the rows).
// Every header is checked against the bytes that hold it; a picture that
// fails to load is empty (0 x 0) and draws nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/graphics_types.h"
#include "graphics/image_runs.h"
#include "toolkit/gw_rect.h"
#include "toolkit/image_buffer.h"

class GwResourceFile;

// Bytes of an archive picture before its image block.
constexpr uint32_t kPictureLeadBytes = 2;
// The palette index that PixMapWithMask leaves out.
constexpr uint8_t kMaskSeeThroughIndex = 228;

// The image block of a picture item of `length` bytes when its header is
// sound (8, 16 or 24 bits, at least one pixel, rows as wide as the width,
// every row inside the item); null otherwise.
const ImageBlock* pictureInItem(const uint8_t* item, uint64_t length);

// A whole picture in memory, drawn opaque or with one key colour left out.
class PixMap {
public:
    PixMap() = default;
    PixMap(GwResourceFile* archive, int32_t section, uint16_t id);
    // A blank picture.
    PixMap(int32_t width, int32_t height, int32_t bitsPerPixel);
    virtual ~PixMap();
    PixMap(const PixMap&) = delete;
    PixMap& operator=(const PixMap&) = delete;

    // At (x, y) of the current port, cut at its clip rect.
    virtual void Draw(int32_t x, int32_t y);
    // The same, leaving out the key colour (0x00RRGGBB) of an 8-bit picture
    // or the colour 0x010101 of a 24-bit one.
    virtual void DrawTransparent(int32_t x, int32_t y, uint32_t keyColour);
    // Reads the pixels again, from another item perhaps. A picture that has
    // no image stays empty; a blank one takes the item only when it fits it.
    virtual void Reload(GwResourceFile* archive, int32_t section, uint16_t id);
    virtual int32_t Width() const;
    virtual int32_t Height() const;
    // {0, 0, width - 1, height - 1}.
    virtual void Bounds(GwRect* out) const;

    // Replaces the picture with a PCX file's.
    void ReadPCX(const char* path);
    // A new picture of the area between two packed corners (inclusive); null
    // when there is nothing to copy.
    std::unique_ptr<PixMap> SubImage(uint32_t corner1, uint32_t corner2) const;
    // A new image of the area at the display's depth; only a picture of that
    // depth is copied, and only its part inside the area. Null for an empty area.
    std::unique_ptr<GwImageBuffer> CopyImageRect(uint32_t corner1, uint32_t corner2) const;

    // The item as read; the image block lies at payload + 2.
    uint8_t* payload = nullptr;
    uint32_t payloadSize = 0;
    // rowBytes x height for pictures cut out of another; 0 otherwise.
    uint32_t dataSize = 0;
    GwImageBuffer* image = nullptr;

protected:
    void clear();
    // Borrows the block of a decoded picture that others read too; while
    // shared, the pixels are never written.
    void share(std::shared_ptr<const GwImageBuffer> picture);
    // Takes a copy of the shared pixels as its own.
    void unshare();
    std::shared_ptr<const GwImageBuffer> shared;
    // Takes a loaded item as the picture; frees it when its header is unsound.
    bool adopt(uint8_t* item, uint32_t length);
};

// A large 8-bit picture of the game's archive that is never held whole: each
// draw streams it in bands of rows.
class PixMapSmall : public PixMap {
public:
    // The first argument is not read. rowLimit bounds the rows of one band.
    PixMapSmall(void* unused, int32_t section, uint16_t id, int32_t rowLimit);

    void Draw(int32_t x, int32_t y) override;
    void Reload(GwResourceFile* archive, int32_t section, uint16_t id) override;
    int32_t Width() const override { return width; }
    int32_t Height() const override { return height; }
    // A zero extent gives 0.
    void Bounds(GwRect* out) const override;

    GwResourceFile* archive = nullptr;
    int32_t section = 0;
    int32_t id = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    int32_t rowsPerBand = 1;

private:
    // Reads and checks the picture's header; an unsound one leaves it 0 x 0.
    void bind(GwResourceFile* from, int32_t sectionIndex, uint16_t itemId);

    uint32_t rowsOffset = 0;  // of the first row in the data file
};

// A picture drawn with palette index 228 left out: 8-bit pictures through a
// mask, 24-bit ones with the colour 0x010101 left out.
class PixMapWithMask {
public:
    // The last argument is not read.
    PixMapWithMask(GwResourceFile* archive, int32_t section, uint16_t id, int32_t unused = 0);
    // A blank picture at the current port's depth.
    PixMapWithMask(uint16_t width, uint16_t height);
    virtual ~PixMapWithMask();
    PixMapWithMask(const PixMapWithMask&) = delete;
    PixMapWithMask& operator=(const PixMapWithMask&) = delete;

    virtual int32_t Width() const;
    virtual int32_t Height() const;
    virtual void Bounds(GwRect* out) const;

    void Draw(int32_t x, int32_t y);
    // Copies the item's image block into the picture's own allocation, at
    // most `capacity` bytes and never more than the allocation holds.
    void Reload(GwResourceFile* archive, int32_t section, uint16_t id, int32_t capacity);

    // Translated copies Draw uses when they are present.
    ImageBlock* cachedColour = nullptr;
    ImageBlock* cachedMask = nullptr;
    ImageBlock* image = nullptr;
    int32_t imageCapacity = 0;  // bytes of the allocation, header included

private:
    void allocate(int32_t width, int32_t height);
    void release();
    // Works out a 24-bit picture's runs of drawn pixels once it is loaded.
    void buildRuns();
    const ImageRuns* drawnRuns() const;

    // The runs Draw copies instead of testing every pixel for the key;
    // empty when the picture has none.
    std::vector<uint32_t> runs;
};

// Index to itself, 228 to 0: the colour copy of a masked 8-bit picture on an
// 8-bit port.
extern const std::array<uint32_t, 256> maskColourTable;
// 228 to 255, everything else to 0: its mask.
extern const std::array<uint32_t, 256> maskTable;
