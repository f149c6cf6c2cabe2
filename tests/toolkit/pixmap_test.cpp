// PixMaps from archives and PCX files made with the data maker's writers:
// plain, key-colour and masked draws, streaming, copies, reloads and bad
// headers.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/images.h"
#include "graphics/pen.h"
#include "tests/support/little_endian.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/pcx_writer.h"
#include "tools/data_maker/pictures.h"

namespace {

namespace fs = std::filesystem;
using Picture = std::vector<std::string>;

// Writes an archive of sound and deliberately damaged pictures, loads them through PixMap,
// PixMapSmall and PixMapWithMask, and compares what they draw with the expected screen pixels.
// PixMapTest's SetUp only prepares the files; a test calls start() itself, because the display's
// depth decides which values its pixels hold. The screen is filled with a paper colour, so a pixel
// that a draw must leave alone can be told from one it wrote. Failed loads are checked by the text
// they print and by the state the picture is left in.
constexpr uint32_t kPaper = 0x123456;
// The colour that masked and key-colour draws of 24-bit pictures leave out. Its three bytes are
// equal, so it reads the same in either byte order.
constexpr uint32_t kKey24 = 0x010101;

// An archive picture: two leading bytes and the image block.
Bytes pictureItem(int32_t width, int32_t height, int32_t bits, const Bytes& rows) {
    // The length of rows isn't passed on, so the caller must supply every row in full: 6 bytes for
    // 3 x 2 at 8 bits, 18 bytes at 24 bits.
    Bytes item = datamaker::encodeImageBlock(width, height, bits, rows.data());
    item.insert(item.begin(), 2, 0);
    return item;
}

// Blue, green, red bytes of 0x00RRGGBB colours.
Bytes bgr(const std::vector<uint32_t>& colours) {
    // For example 0x112233 becomes the bytes 33 22 11.
    Bytes out;
    for (uint32_t c : colours) out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    return out;
}

// Item ids of the fixture archive, all in section "PICT".
enum : uint16_t {
    kIndexed = 1,   // 8-bit 3 x 2: 5 228 229 / 6 7 228
    kDeep = 2,      // 24-bit 3 x 2 with two pixels of 0x010101
    kStreamed = 3,  // 8-bit 5 x 7, pixel (x, y) = 10 y + x
    kLarge = 4,     // 8-bit 6 x 6
    kEmptyItem = 5,
    kBadDepth = 10,
    // The ids count on from 10, which makes kShortRows 12. One test expects that number spelled
    // out in a printed message, so a new id placed before it would break the text.
    kNarrowRows,
    kShortRows,
    kHeaderOnly,
    kTiny,
    kNoWidth,
    kNoHeight,
    kDeepStreamed,
    kDeepShaped,  // 24-bit 19 x 13: a disc and scattered pixels of 0x010101
    kAbsent = 99,
};

// The see-through index 228 stands at positions 1 and 5, that is in the middle of the first row
// and at the end of the second.
const Bytes kIndexedRows = {5, 228, 229, 6, 7, 228};
// The key colour stands at positions 1 and 4, the middle pixel of both rows.
const std::vector<uint32_t> kDeepColours = {0x112233, kKey24, 0x445566, 0x778899, kKey24, 0xAABBCC};

std::vector<uint32_t> deepShape() {
    std::vector<uint32_t> colours;
    for (uint32_t y = 0; y < 13; ++y)
        for (uint32_t x = 0; x < 19; ++x) {
            // x and y are unsigned, so x - 9 wraps for small x, yet its square is still right
            // modulo 2^32: x = 6 gives 9. The disc covers the pixels less than the square root of
            // 30, about 5.5, from (9, 6).
            const bool disc = (x - 9) * (x - 9) + (y - 6) * (y - 6) < 30;
            // A fixed scramble of the coordinates, the same on each run, that picks pixels outside
            // the disc as well. Rows thus hold drawn stretches of differing lengths with gaps
            // between them.
            const bool scattered = (x * 2654435761u ^ y * 40503u) % 3 == 0;
            // The drawn colours lie between 0x203040 and 0x325482, so none can equal the key by
            // accident, and horizontal neighbours always differ.
            colours.push_back(disc || scattered ? 0x203040 + x * 0x10203 + y : kKey24);
        }
    return colours;
}

class PixMapTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        dir = caseFolder("pixmap");
        base = (dir / "pictures").string();

        Bytes streamed;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x) streamed.push_back(uint8_t(10 * y + x));
        // The sound 3 x 2 item, which is also the starting point for the damaged ones below.
        const Bytes indexed = pictureItem(3, 2, 8, kIndexedRows);
        std::map<uint16_t, Bytes> items = {
            {kIndexed, indexed},
            {kDeep, pictureItem(3, 2, 24, bgr(kDeepColours))},
            {kStreamed, pictureItem(5, 7, 8, streamed)},
            {kLarge, pictureItem(6, 6, 8, Bytes(36, 9))},
            {kEmptyItem, {}},
            {kDeepStreamed, pictureItem(3, 2, 24, bgr(kDeepColours))},
            {kDeepShaped, pictureItem(19, 13, 24, bgr(deepShape()))},
        };
        // Works on a copy of the sound item, so each bad item differs from it in one respect and a
        // refused load points to that respect alone.
        auto damaged = [&](std::function<void(Bytes&)> damage) {
            Bytes b = indexed;
            damage(b);
            return b;
        };
        // The offsets count the two leading bytes first. As these changes use them, the block has
        // its width at 0, its height at 2, the bytes per row at 6 and the depth at 8.
        items[kBadDepth] = damaged([](Bytes& b) { setU16(b, 2 + 8, 7); });
        // Two bytes per row can't hold three 8-bit pixels.
        items[kNarrowRows] = damaged([](Bytes& b) { setU16(b, 2 + 6, 2); });
        items[kShortRows] = damaged([](Bytes& b) { b.pop_back(); });
        // Keeps the two leading bytes and a 12-byte header, with no pixels after it. The next
        // item, 5 bytes long, ends inside the header.
        items[kHeaderOnly] = damaged([](Bytes& b) { b.resize(14); });
        items[kTiny] = damaged([](Bytes& b) { b.resize(5); });
        items[kNoWidth] = damaged([](Bytes& b) { setU16(b, 2, 0); });
        items[kNoHeight] = damaged([](Bytes& b) { setU16(b, 4, 0); });
        // More rows claimed than the item holds.
        items[kShortRows + 100] = damaged([](Bytes& b) { setU16(b, 4, 300); });

        datamaker::ArchiveWriter writer(4);
        ASSERT_TRUE(writer.AddSection("PICT"));
        for (const auto& [id, payload] : items) ASSERT_TRUE(writer.AddItem("PICT", id, payload));
        std::string error;
        ASSERT_TRUE(writer.Write(base, &error)) << error;
        archive = std::make_unique<GwResourceFile>(base.c_str());
        ASSERT_TRUE(archive->IsOpen());
        section = archive->FindSection("PICT");
        // Some cases below pass 0 as the section, and the expected messages of the masked failures
        // contain it as indexNum(0), so the position itself matters here.
        ASSERT_EQ(section, 0);
    }

    void TearDown() override {
        archive.reset();
        fs::remove_all(dir);
        ToolkitDisplayTest::TearDown();
    }

    // Called by the tests and not by SetUp, so that each can choose its depth. The 32 x 24 screen
    // leaves room around the small pictures to check their surroundings.
    void start(int32_t bits = 24) {
        startToolkit(32, 24, bits);
        fillScreen(paper());
    }
    // An 8-bit display's pixels are palette indexes, so the paper must be one too; 250 occurs in
    // none of the archive's pictures.
    uint32_t paper() const { return g_Graphics.displayBitmap->bitsPerPixel == 8 ? 250 : kPaper; }
    GrafPort& port() { return *g_Graphics.currentPort; }

    // The screen's pixels in the area.
    static std::vector<uint32_t> pixels(int32_t left, int32_t top, int32_t width, int32_t height) {
        // Reads row by row from the top, the same order as the pixel lists the results are
        // compared with.
        std::vector<uint32_t> out;
        for (int32_t y = top; y < top + height; ++y)
            for (int32_t x = left; x < left + width; ++x) out.push_back(pixel(x, y));
        return out;
    }

    // What kIndexedRows looks like on a 24-bit display, where each index has been turned into its
    // palette colour.
    std::vector<uint32_t> indexedColours() const {
        std::vector<uint32_t> out;
        for (uint8_t i : kIndexedRows) out.push_back(colourOf(i));
        return out;
    }

    // Also ends the capture, so each call needs a CaptureStdout() of its own before it.
    std::string captured() {
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    fs::path dir;
    std::string base;
    std::unique_ptr<GwResourceFile> archive;
    int32_t section = -1;
};

TEST_F(PixMapTest, PlainDrawsCutAtTheClip) {
    start();
    PixMap deep(archive.get(), section, kDeep);
    ASSERT_EQ(deep.Width(), 3);
    ASSERT_EQ(deep.Height(), 2);
    GwRect bounds;
    deep.Bounds(&bounds);
    // The corners are inclusive, so width 3 and height 2 give 2 and 1.
    EXPECT_EQ(bounds, GwRect(0, 0, 2, 1));
    deep.Draw(4, 5);
    EXPECT_EQ(pixels(4, 5, 3, 2), kDeepColours);
    // The pixels just left of, right of and below the picture, to catch a draw that is one column
    // or row too large.
    EXPECT_EQ(pixel(3, 5), kPaper);
    EXPECT_EQ(pixel(7, 5), kPaper);
    EXPECT_EQ(pixel(4, 7), kPaper);

    // An 8-bit picture takes the palette's colours.
    PixMap indexed(archive.get(), section, kIndexed);
    indexed.Draw(10, 10);
    EXPECT_EQ(pixels(10, 10, 3, 2), indexedColours());

    // Near the clip rect's right and bottom the picture is cut there.
    fillScreen(kPaper);
    // The clip rect's right and bottom are exclusive. Drawn at (8, 7), the picture keeps columns 8
    // and 9 of its first row; column 10 and row 8 fall outside, so only two pixels change.
    port().clipRect = Rect{0, 0, 10, 8};
    deep.Draw(8, 7);
    EXPECT_EQ(pixels(8, 7, 3, 2), (std::vector<uint32_t>{0x112233, kKey24, kPaper, kPaper, kPaper, kPaper}));
}

TEST_F(PixMapTest, KeyColourDrawsLeaveTheKeyOut) {
    start();
    // Values that a key-colour draw would hardly leave behind itself, so the checks after each
    // draw show that the caller's raster op and pen mask were put back.
    port().rasterOp = 3;
    port().penMask = 0x123;
    PixMap deep(archive.get(), section, kDeep);
    // 0x445566 is one of the picture's own colours. It still appears in the expected pixels, which
    // proves that the argument wasn't used as the key.
    deep.DrawTransparent(0, 0, 0x445566);  // the key of a 24-bit picture is always 0x010101
    EXPECT_EQ(pixels(0, 0, 3, 2), (std::vector<uint32_t>{0x112233, kPaper, 0x445566, 0x778899, kPaper, 0xAABBCC}));
    EXPECT_EQ(port().rasterOp, 3);
    EXPECT_EQ(port().penMask, 0x123u);

    PixMap indexed(archive.get(), section, kIndexed);
    // For an 8-bit picture the argument does count. It is given as a colour, not an index, and
    // leaves out the two pixels whose palette entry it is.
    indexed.DrawTransparent(0, 4, colourOf(228));
    std::vector<uint32_t> expected = indexedColours();
    expected[1] = expected[5] = kPaper;
    EXPECT_EQ(pixels(0, 4, 3, 2), expected);
    EXPECT_EQ(port().rasterOp, 3);
    EXPECT_EQ(port().penMask, 0x123u);

    PixMap().DrawTransparent(0, 8, 0);  // no image: nothing
    EXPECT_EQ(pixel(0, 8), kPaper);
}

TEST_F(PixMapTest, KeyColourOnAnEightBitDisplay) {
    start(8);
    PixMap indexed(archive.get(), section, kIndexed);
    // The key is again passed as a colour though the display holds indexes. Only index 5 is left
    // out; 228 is drawn like any other, because it is special to masked pictures and not to a
    // plain PixMap.
    indexed.DrawTransparent(1, 1, colourOf(5));
    EXPECT_EQ(pixels(1, 1, 3, 2), (std::vector<uint32_t>{250, 228, 229, 6, 7, 228}));
}

TEST_F(PixMapTest, FailedLoadsLeaveAnEmptyPicture) {
    start();
    GwResourceFile closed((dir / "missing").string().c_str());
    struct Case {
        const char* name;
        GwResourceFile* from;
        int32_t section;
        uint16_t id;
    };
    const Case cases[] = {
        {"absent item", archive.get(), section, kAbsent},
        {"absent section", archive.get(), -1, kIndexed},
        {"closed archive", &closed, 0, kIndexed},
        {"no archive", nullptr, 0, kIndexed},
        {"empty item", archive.get(), section, kEmptyItem},
        {"depth 7", archive.get(), section, kBadDepth},
        {"rows narrower than the width", archive.get(), section, kNarrowRows},
        {"rows past the item", archive.get(), section, kShortRows},
        {"many more rows than the item", archive.get(), section, kShortRows + 100},
        {"header only", archive.get(), section, kHeaderOnly},
        {"shorter than a header", archive.get(), section, kTiny},
        {"no width", archive.get(), section, kNoWidth},
        {"no height", archive.get(), section, kNoHeight},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        PixMap picture(c.from, c.section, c.id);
        EXPECT_EQ(captured(), "\nError reading pixmap (" + std::to_string(c.id) + ")") << c.name;
        EXPECT_EQ(picture.Width(), 0) << c.name;
        EXPECT_EQ(picture.Height(), 0) << c.name;
        EXPECT_EQ(picture.image, nullptr) << c.name;
        EXPECT_EQ(picture.payload, nullptr) << c.name;
        GwRect bounds;
        picture.Bounds(&bounds);
        // The far corner is worked out as size minus one, so an empty picture gives -1 and -1.
        EXPECT_EQ(bounds, GwRect(0, 0, -1, -1)) << c.name;
        // Both draws must cope with a picture that has no image and leave the paper as it was.
        picture.Draw(0, 0);
        picture.DrawTransparent(0, 0, 0);
        EXPECT_EQ(pixel(0, 0), kPaper) << c.name;
    }
}

TEST_F(PixMapTest, ReloadsStayWithinWhatThePictureHolds) {
    start();
    PixMap picture(archive.get(), section, kDeep);
    // The new item needs 6 bytes of pixels where the old one had 18, so it fits into the existing
    // block although the depth changes.
    picture.Reload(archive.get(), section, kIndexed);
    ASSERT_EQ(picture.Width(), 3);
    picture.Draw(0, 0);
    EXPECT_EQ(pixels(0, 0, 3, 2), indexedColours());

    // A bad item on reload leaves an empty picture, which later reloads leave alone.
    ::testing::internal::CaptureStdout();
    picture.Reload(archive.get(), section, kShortRows);
    EXPECT_EQ(captured(), "\nError reading pixmap (12)");
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.payload, nullptr);
    // The failed reload gave up the picture's memory, so even a sound item now has nothing to be
    // loaded into, and the picture stays empty.
    picture.Reload(archive.get(), section, kDeep);
    EXPECT_EQ(picture.Width(), 0);

    // A blank picture takes an item that fits its block, and refuses a larger one.
    PixMap blank(3, 2, 24);
    ASSERT_EQ(blank.Width(), 3);
    blank.Reload(archive.get(), section, kDeep);
    fillScreen(kPaper);
    blank.Draw(0, 0);
    EXPECT_EQ(pixels(0, 0, 3, 2), kDeepColours);
    ::testing::internal::CaptureStdout();
    // This item is sound but needs 36 bytes of pixels, where the blank picture has 18. It is
    // refused with the same message as a damaged one, yet the picture keeps its size and depth
    // instead of becoming empty.
    blank.Reload(archive.get(), section, kLarge);
    EXPECT_EQ(captured(), "\nError reading pixmap (4)");
    EXPECT_EQ(blank.Width(), 3);
    EXPECT_EQ(blank.image->image->bitsPerPixel, 24);
    EXPECT_EQ(PixMap(40000, 1, 24).Width(), 0);  // a blank picture too wide to describe
}

TEST_F(PixMapTest, SubImagesCopyOnlyWhatLiesOnThePicture) {
    start();
    PixMap deep(archive.get(), section, kDeep);
    // The two corners are inclusive: (1, 0) to (2, 1) is an area of 2 x 2. At 3 bytes a pixel that
    // gives the data size of 12 checked below.
    std::unique_ptr<PixMap> part = deep.SubImage(gwgxPackPoint(1, 0), gwgxPackPoint(2, 1));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Width(), 2);
    EXPECT_EQ(part->Height(), 2);
    EXPECT_EQ(part->dataSize, 12u);
    part->Draw(0, 0);
    // The key colour is copied and drawn like any other here; only the transparent and masked
    // draws leave it out.
    EXPECT_EQ(pixels(0, 0, 2, 2), (std::vector<uint32_t>{kKey24, 0x445566, kKey24, 0xAABBCC}));

    // An area past the picture's edge keeps its blank pixels there.
    std::unique_ptr<PixMap> over = deep.SubImage(gwgxPackPoint(2, 1), gwgxPackPoint(4, 2));
    ASSERT_NE(over, nullptr);
    // Of the 3 x 2 area from (2, 1) to (4, 2) just one pixel lies on the picture, its last one,
    // and it lands at the copy's top left. The others stay 0.
    EXPECT_EQ(over->Width(), 3);
    over->Draw(10, 10);
    EXPECT_EQ(pixels(10, 10, 3, 2), (std::vector<uint32_t>{0xAABBCC, 0, 0, 0, 0, 0}));
    // The same at the other end: the area starts one pixel before the picture, so the picture's
    // first pixel must land at (1, 1) of the copy and not at (0, 0).
    std::unique_ptr<PixMap> before = deep.SubImage(gwgxPackPoint(-1, -1), gwgxPackPoint(0, 0));
    ASSERT_NE(before, nullptr);
    before->Draw(20, 10);
    EXPECT_EQ(pixels(20, 10, 2, 2), (std::vector<uint32_t>{0, 0, 0, 0x112233}));

    EXPECT_EQ(deep.SubImage(gwgxPackPoint(2, 0), gwgxPackPoint(1, 1)), nullptr);  // nothing between the corners
    // A picture of another depth than the display's gives a blank copy.
    PixMap indexed(archive.get(), section, kIndexed);
    std::unique_ptr<GwImageBuffer> copy = indexed.CopyImageRect(gwgxPackPoint(0, 0), gwgxPackPoint(1, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Width(), 2);
    EXPECT_EQ(copy->image->bitsPerPixel, 24);
    for (int32_t i = 0; i < copy->Size(); ++i) EXPECT_EQ(gwgxImageBits(copy->image)[i], 0);
}

TEST_F(PixMapTest, PicturesFromPcxFiles) {
    start();
    writeFileBytes(dir / "deep.pcx", datamaker::encodePcx24(3, 2, bgr(kDeepColours).data()));
    Bytes palette(768);
    for (int i = 0; i < 256; ++i) {
        // Entry i is red i, green 0x40 and blue 255 - i, so index 1 comes out as 0x0140FE. Three
        // distinct channels reveal any mix-up in their order.
        palette[3 * i] = uint8_t(i);
        palette[3 * i + 1] = 0x40;
        palette[3 * i + 2] = uint8_t(255 - i);
    }
    writeFileBytes(dir / "flat.pcx", datamaker::encodePcx8(3, 1, Bytes{1, 2, 3}.data(), palette.data()));
    writeFileBytes(dir / "junk.pcx", Bytes(300, 0x55));

    PixMap deep;
    // Set so that the file is read while the screen port has a raster op other than 0; the decoded
    // pixels must still come out unchanged.
    port().rasterOp = 4;
    deep.ReadPCX((dir / "deep.pcx").string().c_str());
    EXPECT_EQ(g_Graphics.currentPort, g_Graphics.screenPort);
    ASSERT_EQ(deep.Width(), 3);
    ASSERT_EQ(deep.Height(), 2);
    // A picture read from a PCX file doesn't count its pixels in dataSize, unlike one made by
    // SubImage().
    EXPECT_EQ(deep.dataSize, 0u);
    deep.Draw(1, 1);
    EXPECT_EQ(pixels(1, 1, 3, 2), kDeepColours);

    // An 8-bit file on a 24-bit display takes the file's palette.
    PixMap flat;
    flat.ReadPCX((dir / "flat.pcx").string().c_str());
    ASSERT_EQ(flat.Width(), 3);
    flat.Draw(1, 5);
    EXPECT_EQ(pixels(1, 5, 3, 1), (std::vector<uint32_t>{0x0140FE, 0x0240FD, 0x0340FC}));

    for (const char* bad : {"junk.pcx", "missing.pcx"}) {
        // Starts with a loaded picture on purpose: a failed read must empty it, not leave the old
        // image in place.
        PixMap picture(archive.get(), section, kDeep);
        picture.ReadPCX((dir / bad).string().c_str());
        EXPECT_EQ(picture.Width(), 0) << bad;
        EXPECT_EQ(picture.image, nullptr) << bad;
    }
}

// Pictures read from one file share one decoded block; a file that changed
// is decoded again, and a shared picture that reloads takes pixels of its own.
TEST_F(PixMapTest, PicturesFromOneFileShareTheirPixelsUntilTheFileChanges) {
    start();
    const std::string path = (dir / "shared.pcx").string();
    writeFileBytes(dir / "shared.pcx", datamaker::encodePcx24(3, 2, bgr(kDeepColours).data()));
    PixMap first, second;
    first.ReadPCX(path.c_str());
    second.ReadPCX(path.c_str());
    ASSERT_NE(first.image, nullptr);
    ASSERT_NE(second.image, nullptr);
    // Compares the pointers, not the pixels: both pictures refer to the same decoded block.
    EXPECT_EQ(first.image->image, second.image->image);
    second.Draw(1, 1);
    EXPECT_EQ(pixels(1, 1, 3, 2), kDeepColours);

    // The same size, other pixels.
    std::vector<uint32_t> changed(kDeepColours.rbegin(), kDeepColours.rend());
    // The colours are the old ones in reverse, so the width, height and depth stay the same and
    // can't reveal the change. The first two pictures still hold the old block while the third is
    // read.
    writeFileBytes(dir / "shared.pcx", datamaker::encodePcx24(3, 2, bgr(changed).data()));
    PixMap third;
    third.ReadPCX(path.c_str());
    third.Draw(1, 1);
    EXPECT_EQ(pixels(1, 1, 3, 2), changed);

    // A reload writes into the picture's own block, never the shared one.
    first.Reload(archive.get(), section, kDeep);
    // The reload gave the first picture its own block. The redraw of the second one then shows
    // that the pixels they had shared were not written to.
    EXPECT_NE(first.image->image, second.image->image);
    second.Draw(1, 1);
    EXPECT_EQ(pixels(1, 1, 3, 2), kDeepColours);
}

TEST_F(PixMapTest, StreamedPicturesDrawInBands) {
    start(8);
    // The streamed pictures below are made with a null archive, which stands for this one.
    g_Toolkit.gameResources = new GwResourceFile(base.c_str());
    std::vector<uint32_t> expected;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x) expected.push_back(uint32_t(10 * y + x));

    // Bands of 3 rows: 3, 3 and the last row alone; a limit of 0 still streams a row at a time.
    for (int32_t limit : {3, 7, 100, 0}) {
        fillScreen(250);
        PixMapSmall streamed(nullptr, section, kStreamed, limit);
        EXPECT_EQ(streamed.Width(), 5);
        EXPECT_EQ(streamed.Height(), 7);
        // The limit is held between 1 and the picture's height: 3 stays 3, 7 stays 7, 100 becomes
        // 7 and 0 becomes 1.
        EXPECT_EQ(streamed.rowsPerBand, std::max(1, std::min(7, limit)));
        GwRect bounds;
        streamed.Bounds(&bounds);
        EXPECT_EQ(bounds, GwRect(0, 0, 4, 6));
        streamed.Draw(2, 3);
        EXPECT_EQ(pixels(2, 3, 5, 7), expected) << "limit " << limit;
        // The first column to the right of the picture, 2 + 5, and then the first row below it, 3
        // + 7, must still be paper, so no band ran past its area.
        EXPECT_EQ(pixel(7, 3), 250u);
        EXPECT_EQ(pixel(2, 10), 250u);
        streamed.DrawTransparent(0, 0, 0);  // it holds no image
        EXPECT_EQ(pixel(0, 0), 250u);
    }

    // Only sound 8-bit pictures stream; anything else is empty.
    for (uint16_t id : {uint16_t(kDeepStreamed), uint16_t(kShortRows), uint16_t(kShortRows + 100), uint16_t(kTiny),
                        uint16_t(kAbsent)}) {
        fillScreen(250);
        PixMapSmall bad(nullptr, section, id, 4);
        EXPECT_EQ(bad.Width(), 0) << id;
        GwRect bounds;
        bad.Bounds(&bounds);
        // An empty streamed picture reports zeros, where an empty PixMap reports -1 for its right
        // and bottom.
        EXPECT_EQ(bounds, GwRect(0, 0, 0, 0)) << id;
        bad.Draw(0, 0);
        EXPECT_EQ(pixel(0, 0), 250u) << id;

        // Unlike an empty PixMap, an empty streamed picture does take a later item, here from an
        // archive that is passed in.
        bad.Reload(archive.get(), section, kIndexed);
        EXPECT_EQ(bad.Width(), 3) << id;
        EXPECT_EQ(bad.Height(), 2) << id;
        bad.Draw(0, 0);
        EXPECT_EQ(pixels(0, 0, 3, 2), (std::vector<uint32_t>(kIndexedRows.begin(), kIndexedRows.end()))) << id;
    }
}

TEST_F(PixMapTest, MaskedPicturesShowTheBackgroundThroughIndex228) {
    for (int32_t bits : {24, 8}) {
        start(bits);
        const uint32_t back = paper();
        PixMapWithMask masked(archive.get(), section, kIndexed);
        ASSERT_EQ(masked.Width(), 3);
        ASSERT_EQ(masked.Height(), 2);
        masked.Draw(2, 2);
        // The value a palette index has on the screen: the index itself at 8 bits, its palette
        // colour at 24.
        const auto shown = [&](uint8_t i) { return bits == 8 ? uint32_t(i) : colourOf(i); };
        EXPECT_EQ(pixels(2, 2, 3, 2), (std::vector<uint32_t>{shown(5), back, shown(229), shown(6), shown(7), back}))
            << bits << " bits";
        EXPECT_EQ(port().rasterOp, 0);
        // Takes the graphics down again so that start() can bring them up at another depth in the
        // next round and after the loop.
        resetGraphicsState();
        resetGraphicsBringup();
    }

    // A 24-bit picture leaves 0x010101 out.
    start(24);
    PixMapWithMask deep(archive.get(), section, kDeep);
    deep.Draw(0, 0);
    EXPECT_EQ(pixels(0, 0, 3, 2), (std::vector<uint32_t>{0x112233, kPaper, 0x445566, 0x778899, kPaper, 0xAABBCC}));
    GwRect bounds;
    deep.Bounds(&bounds);
    EXPECT_EQ(bounds, GwRect(0, 0, 2, 1));

    PixMapWithMask blank(4, 3);
    EXPECT_EQ(blank.Width(), 4);
    EXPECT_EQ(blank.Height(), 3);
    EXPECT_EQ(blank.image->bitsPerPixel, 24);
}

TEST_F(PixMapTest, MaskedPictureFailures) {
    start();
    struct Case {
        const char* name;
        GwResourceFile* from;
        uint16_t id;
        std::string printed;
    };
    // The messages tell two stages apart: an item that isn't found, where dataFile is 1 or 0 for
    // an archive given or not, and an item that is found but can't be used.
    const Case cases[] = {
        {"absent", archive.get(), kAbsent, "\ncouldn't find image of id (99) indexNum(0) dataFile(1)"},
        {"no archive", nullptr, kIndexed, "\ncouldn't find image of id (1) indexNum(0) dataFile(0)"},
        {"bad depth", archive.get(), kBadDepth, "\nerror loading image"},
        {"rows past the item", archive.get(), kShortRows, "\nerror loading image"},
        {"shorter than a header", archive.get(), kTiny, "\nerror loading image"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        PixMapWithMask masked(c.from, section, c.id);
        EXPECT_EQ(captured(), c.printed) << c.name;
        EXPECT_EQ(masked.Width(), 0) << c.name;
        EXPECT_EQ(masked.image, nullptr) << c.name;
        masked.Draw(0, 0);
        EXPECT_EQ(pixel(0, 0), kPaper) << c.name;
    }

    // A reload never writes past the picture's own block, whatever capacity it is given.
    PixMapWithMask masked(archive.get(), section, kIndexed);
    ::testing::internal::CaptureStdout();
    // The capacity given here is far more than the picture has. The item's 36 bytes of pixels must
    // be refused on the strength of the picture's real block, and the old image stays.
    masked.Reload(archive.get(), section, kLarge, 1 << 20);
    EXPECT_EQ(captured(), "\nerror loading image");
    EXPECT_EQ(masked.Width(), 3);
    // With its real capacity the picture does take the 24-bit item, although it was first loaded
    // from an 8-bit one of the same size.
    masked.Reload(archive.get(), section, kDeep, masked.imageCapacity);
    EXPECT_EQ(masked.image->bitsPerPixel, 24);
    ::testing::internal::CaptureStdout();
    masked.Reload(archive.get(), section, kIndexed, 12);  // room for the header only
    EXPECT_EQ(captured(), "\nerror loading image");
}

// A 24-bit masked picture is drawn from the runs of its drawn pixels, worked
// out when it is loaded: the same pixels as the key-colour write, wherever it
// lands and however it is cut, and again after a reload changes the picture.
TEST_F(PixMapTest, AMaskedDeepPictureDrawsWhatTheKeyColourWriteDraws) {
    start(24);
    PixMapWithMask shaped(archive.get(), section, kDeepShaped);
    PixMapWithMask reloaded(archive.get(), section, kDeepShaped);
    // Goes from 19 x 13 to 3 x 2, so runs left over from the first item would show at once as
    // stray pixels.
    reloaded.Reload(archive.get(), section, kDeep, reloaded.imageCapacity);
    struct Placement {
        const char* name;
        int32_t x, y;
        Rect clip;
    };
    const Rect whole{0, 0, 32, 24};
    // For the 19 x 13 picture these leave everything, its lower right 12 x 8, its upper left 10 x
    // 7, and the 9 x 6 inside the clip rect. The reloaded 3 x 2 picture falls wholly outside in
    // the second and fourth, where nothing may be drawn.
    const Placement placements[] = {
        {"inside", 3, 4, whole},
        {"across the top left", -7, -5, whole},
        {"across the bottom right", 22, 17, whole},
        {"cut by a clip rect", 2, 1, Rect{5, 3, 14, 9}},
    };
    for (PixMapWithMask* picture : {&shaped, &reloaded})
        for (const Placement& place : placements) {
            SCOPED_TRACE(std::string(place.name) + (picture == &reloaded ? ", reloaded" : ""));
            port().clipRect = place.clip;
            fillScreen(paper());
            // Saved because the reference image is written by hand with another raster op and pen
            // mask. Both are put back before the picture draws, so it can't profit from leftover
            // settings.
            const int16_t op = port().rasterOp;
            const uint32_t key = port().penMask;
            port().rasterOp = 32;
            gwgxPenMask(kKey24);
            // The right and bottom of this Rect are exclusive, hence the full width and height are
            // added without taking one off.
            const Rect at{int16_t(place.x), int16_t(place.y), int16_t(place.x + picture->Width()),
                          int16_t(place.y + picture->Height())};
            gwgxWriteImage(&at, picture->image);
            port().rasterOp = op;
            port().penMask = key;
            // The whole screen is kept, not just the picture's area, so a run that spills beyond
            // the edge or the clip rect is found as well.
            const std::vector<uint32_t> plain = pixels(0, 0, 32, 24);
            // Clears the reference away; otherwise a Draw that did nothing would still pass the
            // comparison.
            fillScreen(paper());
            picture->Draw(place.x, place.y);
            EXPECT_EQ(pixels(0, 0, 32, 24), plain);
            EXPECT_EQ(port().rasterOp, op);
        }
}

}  // namespace
