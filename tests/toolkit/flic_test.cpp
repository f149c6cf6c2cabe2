// The FLI/FLC frame decoder: each chunk type it draws, animations placed
// partly outside the target, and frames that are cut short or announce more
// than they hold. Frames are written here with a small byte writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/little_endian.h"
#include "toolkit/flic.h"

namespace {

using Picture = std::vector<std::string>;

// Outside the values 0 to 15 that the frames draw, and different from the 0 that a black chunk
// writes, so an untouched pixel is never mistaken for a drawn one.
constexpr uint8_t kUntouched = 0x99;

// Little-endian bytes of a chunk's data.
class Writer {
public:
    // Keeps the low eight bits only and returns the writer, so calls can be chained.
    Writer& u8(int v) {
        bytes.push_back(uint8_t(v));
        return *this;
    }
    // Low byte first: 0x8009 is written as 09 80. The shifted value is cut to a byte by u8.
    Writer& u16(int v) { return u8(v).u8(v >> 8); }
    Writer& raw(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // Lets a whole chain of calls be passed where Bytes are expected, as the argument of chunk()
    // above all.
    operator Bytes() const { return bytes; }

    Bytes bytes;
};

// The size at offset 0 counts the header as well as the data, and the type follows at offset 4.
// Tests that need a wrong size overwrite the first four bytes afterwards.
Bytes chunk(uint16_t type, const Bytes& data) {
    Bytes b(kFlicChunkHeaderSize);
    setU32(b, 0, uint32_t(kFlicChunkHeaderSize + data.size()));
    setU16(b, 4, type);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A frame chunk of the sub-chunks; count overrides how many it announces.
Bytes frame(const std::vector<Bytes>& chunks, int count = -1) {
    Bytes b(kFlicFrameHeaderSize);
    for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
    // Set only after the sub-chunks are appended, because the size covers the header and all of
    // them. Header bytes not set here stay zero.
    setU32(b, 0, uint32_t(b.size()));
    setU16(b, 4, 0xF1FA);
    // The count is independent of what was appended, so a test can announce 40 sub-chunks while
    // holding one.
    setU16(b, 6, uint16_t(count < 0 ? int(chunks.size()) : count));
    return b;
}

// Only the width and height are filled in, as little-endian pairs in header bytes 8 to 11: a width
// of 320 gives 0x40 and 1. x and y place the animation in the target and may be negative.
FlicAnimation animation(int32_t x, int32_t y, int width, int height) {
    FlicAnimation a;
    a.header[8] = uint8_t(width);
    a.header[9] = uint8_t(width >> 8);
    a.header[10] = uint8_t(height);
    a.header[11] = uint8_t(height >> 8);
    a.x = x;
    a.y = y;
    return a;
}

// An 8 x 6 buffer of exactly its size, so that a write outside it is caught.
struct Screen {
    static constexpr int kWidth = 8, kHeight = 6;
    // The target is set up with a pointer into this object's own pixels. A copy of a Screen would
    // still draw into the buffer of the first, so each test makes its own.
    Screen() : pixels(kWidth * kHeight, kUntouched) {
        // An EXPECT, because the ASSERT macros return from the function they are in and cannot be
        // used in a constructor.
        EXPECT_TRUE(FlicTargetInit(target, pixels.data(), kWidth, kHeight));
    }

    // Values below 16 as a hex digit, untouched pixels as '.', others as '?'.
    Picture show() const {
        Picture rows;
        for (int y = 0; y < kHeight; ++y) {
            std::string row;
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t v = pixels[size_t(y * kWidth + x)];
                // The untouched value is tested first. A '?' means a value no test meant to draw,
                // such as a byte of a header taken for a pixel.
                row += v == kUntouched ? '.' : v < 16 ? "0123456789abcdef"[v] : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::vector<uint8_t> pixels;
    FlicTarget target;
};

// One frame drawn into a fresh screen. The expected picture always covers the whole screen, so a
// pixel drawn where none belongs fails the case as well as one that is missing.
struct FrameCase {
    const char* name;
    FlicAnimation animation;
    Bytes frame;
    Picture expected;
};

void runCases(const std::vector<FrameCase>& cases) {
    for (const FrameCase& c : cases) {
        Screen screen;
        // The result is 0 for damaged frames too, so the picture is the only thing that tells how
        // far the decoder got.
        EXPECT_EQ(FlicDecodeFrame(c.animation, c.frame, screen.target), 0) << c.name;
        EXPECT_EQ(screen.show(), c.expected) << c.name;
    }
}

// The sign of a count means opposite things in the two byte formats. In a byte run, 2 5 repeats 5
// twice and 0xFE, which is -2, copies the next two bytes. In a byte delta, 2 copies two bytes and
// 0xFD, which is -3, repeats one byte three times. The first byte of each byte-run row is not
// relied on: it says 9 while the row has two packets, and the row ends when its width is filled.
// In word deltas 0xFFFF is -1, one line skipped, and 0x8009 puts 9 in the last column.
TEST(FlicTest, EachChunkTypeDraws) {
    // clang-format off
    runCases({
        {"byte runs: a repeat and a copy, then a row of one repeat", animation(1, 1, 4, 2),
         frame({chunk(kFlicByteRun, Writer().u8(9).u8(2).u8(5).u8(0xFE).u8(6).u8(7).u8(9).u8(4).u8(3))}),
         {"........", ".5567...", ".3333...", "........", "........", "........"}},
        {"a byte run that passes the row's end is the row's last", animation(0, 0, 3, 2),
         frame({chunk(kFlicByteRun, Writer().u8(0).u8(4).u8(5).u8(0).u8(3).u8(6))}),
         {"5555....", "666.....", "........", "........", "........", "........"}},
        {"raw copy", animation(2, 1, 3, 2), frame({chunk(kFlicCopy, Writer().raw({1, 2, 3, 4, 5, 6}))}),
         {"........", "..123...", "..456...", "........", "........", "........"}},
        {"black over the animation's area", animation(1, 2, 3, 2), frame({chunk(kFlicBlack, {})}),
         {"........", "........", ".000....", ".000....", "........", "........"}},
        {"byte deltas: copies and repeats from a first line", animation(1, 0, 7, 6),
         frame({chunk(kFlicDeltaFli, Writer()
                                         .u16(1)
                                         .u16(2)
                                         .u8(2)                    // line 1: two packets
                                         .u8(1).u8(2).u8(1).u8(2)  // skip 1, copy 1 2
                                         .u8(1).u8(0xFD).u8(4)     // skip 1, three 4s
                                         .u8(1)                    // line 2: one packet
                                         .u8(0).u8(0xFF).u8(8))}),  // one 8
         {"........", "..12.444", ".8......", "........", "........", "........"}},
        {"word deltas: a line skip, the last column, copies and repeats", animation(0, 0, 8, 6),
         frame({chunk(kFlicDeltaFlc, Writer()
                                         .u16(2)
                                         .u16(0xFFFF)      // skip one line
                                         .u16(0x8009)      // column 7 of this line
                                         .u16(2)           // two packets
                                         .u8(0).u8(1).u16(0x0201)    // copy one word
                                         .u8(1).u8(0xFE).u16(0x0403)  // skip 1, the word twice
                                         .u16(0)            // a line without packets
                                         .u16(1).u8(5).u8(0xFF).u16(0x0605))}),  // not read: two lines done
         {"........", "12.34349", "........", "........", "........", "........"}},
        {"colour chunks and unknown types change nothing", animation(0, 0, 8, 6),
         frame({chunk(kFlicColor256, Writer().u16(1).u8(0).u8(1).raw({1, 2, 3})),
                chunk(kFlicColor64, Writer().u16(1).u8(0).u8(1).raw({1, 2, 3})), chunk(3, Bytes(8, 1)),
                chunk(5, Bytes(8, 1)), chunk(17, Bytes(8, 1)), chunk(0, {}), chunk(0xFFFF, Bytes(4, 2))}),
         Picture(6, "........")},
        {"chunks in order: black, then a copy over part of it", animation(0, 0, 2, 2),
         frame({chunk(kFlicBlack, {}), chunk(kFlicDeltaFli, Writer().u16(1).u16(1).u8(1).u8(1).u8(1).u8(7))}),
         {"00......", "07......", "........", "........", "........", "........"}},
    });
    // clang-format on
}

// What is cut off must still be read, or the rest of the data would be misplaced. The raw copy at
// (-1, -1) loses its row 1 2 3 and the first byte of the other two, leaving 5 6 and 8 9. Cutting
// may also split a word: three words holding 1 to 6 start at column -3, so 4, the second byte of
// its word, lands in column 0. The word 7 8 repeated three times from there shows as 8 7 8. A
// last-column byte at 6 + 4 - 1 = 9 is off the screen and is dropped.
TEST(FlicTest, AnimationsPartlyOutsideDrawOnlyWhatShows) {
    // clang-format off
    runCases({
        {"byte runs left of and below the target", animation(-2, 4, 4, 3),
         frame({chunk(kFlicByteRun, Writer()
                                        .u8(0).u8(0xFC).raw({1, 2, 3, 4})  // copy 4: 3 4 show
                                        .u8(0).u8(4).u8(9)                   // repeat 4: two show
                                        .u8(0).u8(4).u8(5))}),               // below: none
         {"........", "........", "........", "........", "34......", "99......"}},
        {"raw copy above and left of the target", animation(-1, -1, 3, 3),
         frame({chunk(kFlicCopy, Writer().raw({1, 2, 3, 4, 5, 6, 7, 8, 9}))}),
         {"56......", "89......", "........", "........", "........", "........"}},
        {"black past the right and bottom edges", animation(6, 4, 5, 5), frame({chunk(kFlicBlack, {})}),
         {"........", "........", "........", "........", "......00", "......00"}},
        {"byte deltas right of the target", animation(5, 0, 8, 6),
         frame({chunk(kFlicDeltaFli, Writer()
                                         .u16(0).u16(2)
                                         .u8(1).u8(0).u8(5).raw({1, 2, 3, 4, 5})  // 1 2 3 show
                                         .u8(1).u8(2).u8(0xFC).u8(6))}),          // 6 at column 7 only
         {".....123", ".......6", "........", "........", "........", "........"}},
        {"word deltas cut at the left, the words' bytes keeping their order", animation(-3, 0, 4, 6),
         frame({chunk(kFlicDeltaFlc, Writer()
                                         .u16(2)
                                         .u16(1).u8(0).u8(3).u16(0x0201).u16(0x0403).u16(0x0605)
                                         .u16(1).u8(0).u8(0xFD).u16(0x0807))}),
         {"456.....", "878.....", "........", "........", "........", "........"}},
        {"the last-column byte outside the target is dropped", animation(6, 0, 4, 6),
         frame({chunk(kFlicDeltaFlc, Writer().u16(1).u16(0x8005).u16(0))}), Picture(6, "........")},
        {"line skips past the target's bottom", animation(0, 0, 4, 6),
         frame({chunk(kFlicDeltaFlc, Writer().u16(1).u16(0xFFF0).u16(1).u8(0).u8(1).u16(0x0101))}),
         Picture(6, "........")},
    });
    // clang-format on
}

// Decoding stops at the first chunk that cannot be read in full, and what was drawn before it
// stays. Most of the damaged chunks are followed by copy7, which is intact. Where the animation is
// 3 or 4 pixels wide, copy7 has enough bytes for a row, so 7s in the first row would show that the
// decoder had gone on.
TEST(FlicTest, FramesCutShortOrOverAnnouncedEndWhereTheirDataEnds) {
    const Bytes black = chunk(kFlicBlack, {});
    const Bytes copy7 = chunk(kFlicCopy, Bytes(4, 7));
    const Picture blackOnly = {"00......", "00......", "........", "........", "........", "........"};
    const Picture blackThen7 = {"77......", "77......", "........", "........", "........", "........"};
    Bytes tooSmall = chunk(kFlicCopy, Bytes(4, 7));
    // Less than the chunk header itself. Such a size gives no usable position for the next chunk,
    // so the intact one behind it is not drawn either.
    setU32(tooSmall, 0, 5);
    Bytes tooLarge = chunk(kFlicCopy, Bytes(4, 7));
    // The chunk's data is all there, but a size reaching past the frame is enough for the whole
    // chunk to be refused.
    setU32(tooLarge, 0, 200);
    Bytes truncated = frame({black, copy7});
    // The last chunk lacks a single byte, and none of it is drawn: the result is black only,
    // without even the row that could still be filled.
    truncated.resize(truncated.size() - 1);
    Bytes declaredShort = frame({black, copy7});
    // Here the bytes of the second chunk are present, but the frame's own size ends right after
    // the first. The smaller of the declared size and the bytes held sets the limit.
    setU32(declaredShort, 0, uint32_t(kFlicFrameHeaderSize + black.size()));
    Bytes headerOnly = frame({black});
    // One byte less than a frame header, so no field of it may be relied on and nothing is drawn.
    headerOnly.resize(kFlicFrameHeaderSize - 1);

    // clang-format off
    runCases({
        {"whole", animation(0, 0, 2, 2), frame({black, copy7}), blackThen7},
        {"a sub-chunk size below its header", animation(0, 0, 2, 2), frame({black, tooSmall, copy7}), blackOnly},
        {"a sub-chunk size past the frame", animation(0, 0, 2, 2), frame({black, tooLarge}), blackOnly},
        {"a frame cut inside its last sub-chunk", animation(0, 0, 2, 2), truncated, blackOnly},
        {"a frame whose own size ends before a sub-chunk", animation(0, 0, 2, 2), declaredShort, blackOnly},
        {"more sub-chunks announced than held", animation(0, 0, 2, 2), frame({black}, 40), blackOnly},
        {"a frame shorter than its header", animation(0, 0, 2, 2), headerOnly, Picture(6, "........")},
        {"raw rows past the data: whole rows stay", animation(0, 0, 3, 3),
         frame({chunk(kFlicCopy, Writer().raw({1, 2, 3, 4, 5})), copy7}),
         {"123.....", "........", "........", "........", "........", "........"}},
        {"a byte-run copy count past the data", animation(0, 0, 4, 2),
         frame({chunk(kFlicByteRun, Writer().u8(0).u8(2).u8(5).u8(0x9C).raw({1, 2, 3})), copy7}),
         {"55......", "........", "........", "........", "........", "........"}},
        {"a byte run's repeated byte missing", animation(0, 0, 4, 2),
         frame({chunk(kFlicByteRun, Writer().u8(0).u8(2).u8(5).u8(2)), copy7}),
         {"55......", "........", "........", "........", "........", "........"}},
        {"a byte-delta line count past the data", animation(0, 0, 8, 6),
         frame({chunk(kFlicDeltaFli, Writer().u16(0).u16(1000).u8(1).u8(0).u8(1).u8(3)), copy7}),
         {"3.......", "........", "........", "........", "........", "........"}},
        {"a byte-delta packet count past the data", animation(0, 0, 8, 6),
         frame({chunk(kFlicDeltaFli, Writer().u16(0).u16(1).u8(200).u8(0).u8(1).u8(3).u8(0)), copy7}),
         {"3.......", "........", "........", "........", "........", "........"}},
        {"a byte-delta copy size past the data", animation(0, 0, 8, 6),
         frame({chunk(kFlicDeltaFli, Writer().u16(0).u16(1).u8(2).u8(0).u8(0xFE).u8(4).u8(0).u8(100).raw({1, 2})),
                copy7}),
         {"44......", "........", "........", "........", "........", "........"}},
        {"a word-delta line count past the data", animation(0, 0, 8, 6),
         frame({chunk(kFlicDeltaFlc, Writer().u16(900).u16(1).u8(0).u8(1).u16(0x0202)), copy7}),
         {"22......", "........", "........", "........", "........", "........"}},
        {"a word-delta copy count past the data", animation(0, 0, 8, 6),
         frame({chunk(kFlicDeltaFlc, Writer().u16(1).u16(2).u8(0).u8(1).u16(0x0303).u8(0).u8(127).u16(0x0101)),
                copy7}),
         {"33......", "........", "........", "........", "........", "........"}},
        {"a word-delta repeat without its word", animation(0, 0, 8, 6),
         frame({chunk(kFlicDeltaFlc, Writer().u16(1).u16(1).u8(0).u8(0x80).u8(1)), copy7}), Picture(6, "........")},
        {"word-delta line skips that never end", animation(0, 0, 8, 6),
         frame({chunk(kFlicDeltaFlc, Writer().u16(1).u16(0xC000).u16(0xC000).u16(0xC000)), copy7}),
         Picture(6, "........")},
    });
    // clang-format on
}

// Given only a buffer size, the target takes the 320 x 200 screen, which needs 64000 bytes. One
// byte less is refused, and a refused target is left empty, so that drawing into it later has no
// effect.
TEST(FlicTest, TargetsCarryTheirBufferSize) {
    std::vector<uint8_t> small(63999, kUntouched);
    FlicTarget target;
    EXPECT_FALSE(FlicTargetInit(target, small.data(), small.size()));
    EXPECT_EQ(target.pixels, nullptr);
    EXPECT_EQ(FlicTargetWidth(target), 0);
    // A large animation into the refused target draws nothing.
    const FlicAnimation a = animation(0, 0, 320, 200);
    // The animation is as large as a full screen, so if the refused target had kept its pointer
    // the clear would show in the count below.
    FlicDecodeFrame(a, frame({chunk(kFlicBlack, {})}), target);
    EXPECT_EQ(std::count(small.begin(), small.end(), 0), 0);

    std::vector<uint8_t> screen(64000, kUntouched);
    ASSERT_TRUE(FlicTargetInit(target, screen.data(), screen.size()));
    EXPECT_EQ(FlicTargetWidth(target), 320);
    EXPECT_EQ(FlicTargetHeight(target), 200);
    EXPECT_EQ(target.reserved0, 0u);
    EXPECT_EQ(target.reserved1, 1u);
    FlicDecodeFrame(a, frame({chunk(kFlicBlack, {})}), target);
    // The clear must reach every byte of the buffer, the last one included.
    EXPECT_EQ(std::count(screen.begin(), screen.end(), 0), 64000);

    struct Case {
        uint8_t* pixels;
        int32_t width, height;
        bool accepted;
    };
    // All four cases use the same target, and the first is accepted. The refused ones after it
    // must therefore bring the width and height back to 0 and not leave the 10 x 7 from before.
    for (const Case& c : {Case{screen.data(), 10, 7, true}, Case{nullptr, 10, 7, false},
                          Case{screen.data(), 0, 7, false}, Case{screen.data(), 10, -1, false}}) {
        EXPECT_EQ(FlicTargetInit(target, c.pixels, c.width, c.height), c.accepted) << c.width << "x" << c.height;
        EXPECT_EQ(FlicTargetWidth(target), c.accepted ? c.width : 0);
        EXPECT_EQ(FlicTargetHeight(target), c.accepted ? c.height : 0);
    }
}

// The span functions take target coordinates and cut to the target on their own, without the help
// of an animation. FlicClipSpan is tested first, then the functions that draw.
TEST(FlicTest, SpansAreCutToTheTarget) {
    Screen screen;
    struct Clip {
        int32_t x, y, length;
        int32_t result, clippedX, clippedLength;
    };
    // Cutting at the left moves x to 0 and shortens the length by as much: -2 with length 5
    // becomes 0 with 3. At the right only the length changes: 6 with 9 becomes 6 with 2. A span
    // that ends just before column 0, such as -3 with length 3, has nothing left and gives 0, as
    // does an empty one.
    for (const Clip& c :
         {Clip{2, 0, 3, 1, 2, 3}, Clip{-2, 1, 5, 1, 0, 3}, Clip{6, 5, 9, 1, 6, 2}, Clip{8, 0, 1, 0, 8, 1},
          Clip{-3, 0, 3, 0, -3, 3}, Clip{0, 6, 1, 0, 0, 1}, Clip{0, -1, 4, 0, 0, 4}, Clip{1, 1, 0, 0, 1, 0}}) {
        int32_t x = c.x, length = c.length;
        EXPECT_EQ(FlicClipSpan(screen.target, &x, c.y, &length), c.result) << c.x << "," << c.y << " " << c.length;
        // x and the length are compared only for spans that are kept; for the others the listed
        // values are not checked, and callers should not use them.
        if (c.result) {
            EXPECT_EQ(std::make_pair(x, length), std::make_pair(c.clippedX, c.clippedLength));
        }
    }

    const uint8_t source[] = {1, 2, 3, 4};
    // The source must advance together with x: the 1 falls off at the left and 2 3 4 are drawn
    // from column 0.
    FlicCopySpan(screen.target, -1, 0, source, 4);
    FlicFillSpan(screen.target, 6, 1, 5, 10);
    FlicFillWordSpan(screen.target, -1, 2, 0x0201, 2);  // 1 falls off; 2 1 2 show
    // The last argument counts words, not pixels: four words from column 5 would cover eight
    // pixels, of which 3 4 3 fit.
    FlicFillWordSpan(screen.target, 5, 3, 0x0403, 4);
    FlicPutPixel(screen.target, 7, 5, 9);
    // One column past either edge. An unchecked write would land in the neighbouring row's memory:
    // column 8 of row 5 is past the buffer, and column -1 is the end of row 4.
    FlicPutPixel(screen.target, 8, 5, 9);
    FlicPutPixel(screen.target, -1, 5, 9);
    EXPECT_EQ(screen.show(), (Picture{"234.....", "......55", "212.....", ".....343", "........", ".......9"}));
}

// The index carries on from packet to packet. In the first check a skip of 2 and two colours lead
// to index 4, a skip of 1 and three colours to 8, and the last packet, whose count of 0 means 256,
// is cut to the 256 - 8 = 248 entries left.
TEST(FlicTest, ColourPacketsReachTheCallbackWithinThePalette) {
    struct Packet {
        int32_t index, count;
        uint8_t firstRed;
        // Lets whole lists of packets be compared with EXPECT_EQ.
        bool operator==(const Packet&) const = default;
    };
    auto collect = [](const Bytes& data) {
        std::vector<Packet> packets;
        // The lambda has no captures, so the list it fills travels through the context pointer.
        // The first byte of the triples is recorded to show that the data handed over belongs to
        // this packet and not to the one before.
        FlicDecodeColor256(data, &packets, [](void* context, int32_t index, const uint8_t* triples, int32_t count) {
            static_cast<std::vector<Packet>*>(context)->push_back(Packet{index, count, triples[0]});
        });
        return packets;
    };
    auto triples = [](int count, uint8_t first) {
        // Three bytes for each colour; only the very first byte is set, as that is the one the
        // callback records.
        Bytes b(size_t(count) * 3, 0);
        b[0] = first;
        return b;
    };

    // Skips add to the index, a count of 0 is 256, and what passes entry 255 is dropped.
    EXPECT_EQ(collect(Writer()
                          .u16(3)
                          .u8(2)
                          .u8(2)
                          .raw(triples(2, 10))
                          .u8(1)
                          .u8(3)
                          .raw(triples(3, 20))
                          .u8(0)
                          .u8(0)
                          .raw(triples(256, 30))),
              (std::vector<Packet>{{2, 2, 10}, {5, 3, 20}, {8, 248, 30}}));
    // The first packet fills the palette, so the second would start at index 256. It is left out
    // altogether, and the callback is not called with a count of 0.
    EXPECT_EQ(collect(Writer().u16(2).u8(0).u8(0).raw(triples(256, 1)).u8(0).u8(1).raw(triples(1, 2))),
              (std::vector<Packet>{{0, 256, 1}}));
    // Packets past the data, announced or cut short, are not handed over.
    EXPECT_EQ(collect(Writer().u16(9).u8(0).u8(1).raw(triples(1, 4))), (std::vector<Packet>{{0, 1, 4}}));
    // Four colours are announced and three are there. The packet is dropped whole, not cut to the
    // three.
    EXPECT_EQ(collect(Writer().u16(1).u8(0).u8(4).raw(triples(3, 4))), std::vector<Packet>{});
    // A single byte is not even a full packet count.
    EXPECT_EQ(collect(Writer().u8(1)), std::vector<Packet>{});
}

// Both functions can be called without a frame around them. FlicDecodeCopy then takes the bare
// pixel data with no chunk header, and both still cut to the target: the clear at (5, 4) shows
// three of its four columns and two of its three rows.
TEST(FlicTest, ClearAndCopyWorkByThemselves) {
    Screen screen;
    const FlicAnimation a = animation(5, 4, 4, 3);
    FlicClearFrame(a, screen.target);
    FlicDecodeCopy(animation(-1, 0, 2, 3), Bytes{1, 2, 3, 4, 5}, screen.target);  // two rows and a half
    EXPECT_EQ(screen.show(), (Picture{"2.......", "4.......", "........", "........", ".....000", ".....000"}));
}

}  // namespace
