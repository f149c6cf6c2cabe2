/*
 * Reads a PCF bitmap font, gzip-compressed or plain, and redraws the glyphs of a range of codes
 * into a BitmapFont whose cells share one size. The directory at the front leads to the tables:
 * accelerators give the font's ascent and descent, metrics each glyph's box, bitmaps its rows, and
 * encodings map a code to a glyph index. Each table is read in order through its own bounded
 * reader, whose failure flag gathers errors over a run of reads. The result is handed over only
 * after the last glyph is copied, so a failed parse leaves the caller's font as it was.
 */
#include "tools/data_maker/pcf_reader.h"

#include <zlib.h>

#include <algorithm>
#include <optional>

namespace datamaker {

namespace {

constexpr uint32_t kAccelerators = 1u << 1;
constexpr uint32_t kMetrics = 1u << 2;
constexpr uint32_t kBitmaps = 1u << 3;
constexpr uint32_t kEncodings = 1u << 5;
constexpr uint32_t kBdfAccelerators = 1u << 8;

constexpr uint32_t kCompressedMetrics = 0x100;
constexpr uint32_t kByteOrderMsb = 1u << 2;
constexpr uint32_t kBitOrderMsb = 1u << 3;
constexpr uint16_t kNoGlyph = 0xFFFF;
constexpr int32_t kMaxTables = 64;

struct TableEntry {
    uint32_t type, format, size, offset;
};

// Reads one table; every read is bounded by the table, and a read past its
// end marks the reader as failed.
class TableReader {
public:
    // The entry must already lie within the bytes, which findTable checks. The format word is
    // little-endian whatever the table's byte order, and its byte-order bit decides how the later
    // numbers are read.
    TableReader(const std::vector<uint8_t>& bytes, const TableEntry& entry)
        : base(bytes.data() + entry.offset), size(entry.size) {
        format = le32();
        bigEndian = format & kByteOrderMsb;
    }

    uint8_t u8() { return has(1) ? base[position++] : 0; }
    uint16_t u16() {
        if (!has(2)) return 0;
        const uint8_t* p = base + position;
        position += 2;
        return bigEndian ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
    }
    int16_t i16() { return int16_t(u16()); }
    int32_t i32() {
        if (!has(4)) return 0;
        const uint8_t* p = base + position;
        position += 4;
        const uint32_t v = bigEndian ? uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]
                                     : uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
        return int32_t(v);
    }
    // Returns a pointer into the font's bytes, not a copy, or null when fewer than count bytes
    // remain.
    const uint8_t* span(size_t count) {
        if (!has(count)) return nullptr;
        const uint8_t* p = base + position;
        position += count;
        return p;
    }
    size_t Position() const { return position; }

    uint32_t format = 0;
    bool bigEndian = false;
    bool failed = false;

private:
    uint32_t le32() {
        if (!has(4)) return 0;
        const uint8_t* p = base + position;
        position += 4;
        return uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
    }
    // A read that doesn't fit leaves the position alone and sets a flag that nothing clears, so
    // callers may read many values, getting zeros past the end, and check once afterwards.
    bool has(size_t count) {
        if (position + count > size) {
            failed = true;
            return false;
        }
        return true;
    }

    const uint8_t* base;
    size_t size;
    size_t position = 0;
};

struct Metrics {
    int32_t left = 0, right = 0, width = 0, ascent = 0, descent = 0;
};

uint32_t le32At(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at + 3]) << 24 | bytes[at + 2] << 16 | bytes[at + 1] << 8 | bytes[at];
}

// Swaps nibbles, then pairs, then single bits: 0x01 becomes 0x10, 0x40 and finally 0x80.
uint8_t reverseBits(uint8_t b) {
    b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Returns false so that a caller can report and leave in one statement; error may be null.
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

bool parsePcfFont(const std::vector<uint8_t>& bytes, int32_t first, int32_t last, BitmapFont* out, std::string* error) {
    if (first < 0 || last > 0xFFFF || last < first) return fail(error, "bad range of codes");
    if (bytes.size() < 8 || bytes[0] != 1 || bytes[1] != 'f' || bytes[2] != 'c' || bytes[3] != 'p') {
        return fail(error, "not a PCF font");
    }
    const uint32_t tableCount = le32At(bytes, 4);
    // le32At checks no bounds, so this test keeps findTable's reads inside the file: 8 bytes of
    // header, then 16 for each entry.
    if (tableCount > kMaxTables || 8 + size_t(tableCount) * 16 > bytes.size()) return fail(error, "bad table count");

    auto findTable = [&](uint32_t type) -> std::optional<TableEntry> {
        for (uint32_t i = 0; i < tableCount; ++i) {
            const size_t at = 8 + size_t(i) * 16;
            TableEntry e{le32At(bytes, at), le32At(bytes, at + 4), le32At(bytes, at + 8), le32At(bytes, at + 12)};
            // The sum is taken in 64 bits because offset plus size could wrap in 32. An entry that
            // runs past the file counts as missing.
            if (e.type == type && uint64_t(e.offset) + e.size <= bytes.size()) return e;
        }
        return std::nullopt;
    };

    auto accelEntry = findTable(kBdfAccelerators);
    if (!accelEntry) accelEntry = findTable(kAccelerators);
    const auto metricsEntry = findTable(kMetrics);
    const auto bitmapsEntry = findTable(kBitmaps);
    const auto encodingsEntry = findTable(kEncodings);
    if (!accelEntry || !metricsEntry || !bitmapsEntry || !encodingsEntry) return fail(error, "a table is missing");

    TableReader accel(bytes, *accelEntry);
    // Eight single bytes come before the ascent and descent and aren't needed here.
    for (int i = 0; i < 8; ++i) accel.u8();
    const int32_t fontAscent = accel.i32();
    const int32_t fontDescent = accel.i32();
    if (accel.failed || fontAscent < 0 || fontDescent < 0 || fontAscent + fontDescent < 1 ||
        fontAscent + fontDescent > 255) {
        return fail(error, "bad font ascent or descent");
    }

    TableReader metricsTable(bytes, *metricsEntry);
    std::vector<Metrics> metrics;
    // The format's upper bits choose the layout. Compressed metrics have a 16-bit count and one
    // byte for each value, stored with 0x80 added: 0x85 means 5 and 0x7E means -2.
    const bool compressed = (metricsTable.format & 0xFFFFFF00u) == kCompressedMetrics;
    const int32_t glyphCount = compressed ? metricsTable.i16() : metricsTable.i32();
    if (glyphCount < 0 || glyphCount > 0x10000) return fail(error, "bad glyph count");
    for (int32_t g = 0; g < glyphCount; ++g) {
        Metrics m;
        if (compressed) {
            m.left = metricsTable.u8() - 0x80;
            m.right = metricsTable.u8() - 0x80;
            m.width = metricsTable.u8() - 0x80;
            m.ascent = metricsTable.u8() - 0x80;
            m.descent = metricsTable.u8() - 0x80;
        } else {
            m.left = metricsTable.i16();
            m.right = metricsTable.i16();
            m.width = metricsTable.i16();
            m.ascent = metricsTable.i16();
            m.descent = metricsTable.i16();
            // Skips the glyph's attributes, which the compressed layout doesn't have.
            metricsTable.u16();
        }
        metrics.push_back(m);
    }
    if (metricsTable.failed) return fail(error, "short metrics table");

    TableReader bitmaps(bytes, *bitmapsEntry);
    const int32_t bitmapCount = bitmaps.i32();
    // One glyph index is used for both metrics and offsets, so the two must be equally long.
    if (bitmapCount != glyphCount) return fail(error, "bitmap and metrics counts differ");
    std::vector<int32_t> offsets(bitmapCount);
    for (int32_t& o : offsets) o = bitmaps.i32();
    int32_t sizes[4];
    for (int32_t& s : sizes) s = bitmaps.i32();
    // The table lists a data size for each of the four row paddings; the low two format bits tell
    // which was used. Index 2 means rows padded to 4 bytes, and sizes[2] is the length of the
    // data.
    const uint32_t padIndex = bitmaps.format & 3;
    const int32_t dataSize = sizes[padIndex];
    const uint8_t* data = dataSize >= 0 ? bitmaps.span(size_t(dataSize)) : nullptr;
    if (bitmaps.failed || !data) return fail(error, "short bitmap table");
    const int32_t pad = 1 << padIndex;
    const int32_t scanUnit = 1 << ((bitmaps.format >> 4) & 3);
    const bool bitMsb = bitmaps.format & kBitOrderMsb;
    const bool byteMsb = bitmaps.format & kByteOrderMsb;

    TableReader encodings(bytes, *encodingsEntry);
    const int32_t firstCol = encodings.i16();
    const int32_t lastCol = encodings.i16();
    const int32_t firstRow = encodings.i16();
    const int32_t lastRow = encodings.i16();
    encodings.i16();  // default character
    if (encodings.failed || lastCol < firstCol || lastRow < firstRow || firstCol < 0 || firstRow < 0) {
        return fail(error, "bad encoding table");
    }
    const int32_t columns = lastCol - firstCol + 1;
    std::vector<uint16_t> glyphOfCell(size_t(columns) * (lastRow - firstRow + 1));
    for (uint16_t& g : glyphOfCell) g = encodings.u16();
    if (encodings.failed) return fail(error, "short encoding table");

    // Gives the glyph index of a code, or -1 when its cell is outside the table, empty or names a
    // glyph without metrics; other results can index metrics and offsets directly. The high byte
    // is the row: with rows from 0 and columns 0x20 to 0x7F, code 0x0141 is cell 1 * 96 + 33 =
    // 129.
    auto glyphOf = [&](int32_t code) -> int32_t {
        const int32_t row = code >> 8, column = code & 0xFF;
        if (row < firstRow || row > lastRow || column < firstCol || column > lastCol) return -1;
        const uint16_t g = glyphOfCell[size_t(row - firstRow) * columns + (column - firstCol)];
        return g == kNoGlyph || g >= glyphCount ? -1 : g;
    };

    // The cell is as wide as the widest glyph among the requested codes, and at least 1. The limit
    // of 255 lets each glyph's width fit its byte.
    int32_t advance = 1;
    for (int32_t code = first; code <= last; ++code) {
        const int32_t g = glyphOf(code);
        if (g >= 0) advance = std::max(advance, metrics[g].width);
    }
    if (advance > 255) return fail(error, "glyphs wider than 255 pixels");

    BitmapFont font = BitmapFont::Blank(uint16_t(advance), uint16_t(fontAscent + fontDescent), uint16_t(fontAscent),
                                        uint16_t(first), uint16_t(last));
    const int32_t rowBytes = font.RowBytes();
    std::vector<uint8_t> source;
    for (int32_t code = first; code <= last; ++code) {
        FontGlyph& glyph = font.glyphs[code - first];
        const int32_t g = glyphOf(code);
        if (g < 0) {
            glyph.width = 0;
            continue;
        }
        const Metrics& m = metrics[g];
        glyph.width = uint8_t(std::clamp(m.width, 0, advance));
        const int32_t inkWidth = m.right - m.left;
        const int32_t inkRows = m.ascent + m.descent;
        // A glyph without ink, such as a space, keeps its width but has no rows to copy, so its
        // offset isn't checked.
        if (inkWidth <= 0 || inkRows <= 0) continue;
        // Rounds a row up to whole padding units: 10 pixels take 2 bytes with a padding of 1, and
        // 4 bytes with a padding of 4.
        const int32_t sourceRowBytes = (inkWidth + 8 * pad - 1) / (8 * pad) * pad;
        const int64_t sourceSize = int64_t(sourceRowBytes) * inkRows;
        if (offsets[g] < 0 || offsets[g] + sourceSize > dataSize) return fail(error, "a glyph lies past the bitmaps");

        // Works on a copy, since the steps below reorder it in place until the leftmost pixel of
        // each row is the top bit of its first byte.
        source.assign(data + offsets[g], data + offsets[g] + sourceSize);
        if (!bitMsb) {
            for (uint8_t& b : source) b = reverseBits(b);
        }
        // When bit and byte order differ, the bytes of each scan unit run right to left, so a
        // 4-byte unit 3 2 1 0 is turned into 0 1 2 3. Rows must hold whole units, or a swap would
        // mix two rows.
        if (bitMsb != byteMsb && scanUnit > 1 && sourceRowBytes % scanUnit == 0) {
            for (size_t at = 0; at + scanUnit <= source.size(); at += scanUnit) {
                std::reverse(source.begin() + at, source.begin() + at + scanUnit);
            }
        }
        for (int32_t r = 0; r < inkRows; ++r) {
            // Lines the glyph up on the common baseline: with a font ascent of 12 and a glyph
            // ascent of 9, its first row lands on row 3. Rows outside the cell are dropped.
            const int32_t y = fontAscent - m.ascent + r;
            if (y < 0 || y >= font.height) continue;
            for (int32_t c = 0; c < inkWidth; ++c) {
                // The left bearing may be negative, and ink left of the cell is cut off. On the
                // right the limit is the row's stored bytes, not the advance.
                const int32_t x = m.left + c;
                if (x < 0 || x >= rowBytes * 8) continue;
                if (source[size_t(r) * sourceRowBytes + c / 8] & (0x80 >> (c % 8))) {
                    glyph.bits[size_t(y) * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
                }
            }
        }
    }
    *out = std::move(font);
    return true;
}

bool readMaybeCompressed(const std::string& path, std::vector<uint8_t>* out, std::string* error) {
    // zlib reads files that are not compressed as they are.
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return fail(error, "can't open " + path);
    out->clear();
    uint8_t buffer[65536];
    int n = 0;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0) out->insert(out->end(), buffer, buffer + n);
    // gzread gives 0 at the end of the file and a negative number on an error, so the last result
    // tells the two apart. After an error, out keeps what was read so far.
    const bool ok = n == 0;
    gzclose(file);
    return ok ? true : fail(error, "can't read " + path);
}

// Parsing starts only if the whole file was read; error then holds the message of whichever step
// failed.
bool readPcfFont(const std::string& path, int32_t first, int32_t last, BitmapFont* out, std::string* error) {
    std::vector<uint8_t> bytes;
    return readMaybeCompressed(path, &bytes, error) && parsePcfFont(bytes, first, last, out, error);
}

}  // namespace datamaker
