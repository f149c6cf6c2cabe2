/*
 * Takes binary PGM and PPM files in and packs pictures into the image blocks and archive items the
 * programs read. parsePnm checks the header and the length before it touches its output, so a
 * failed parse leaves the caller's picture as it was. A Picture holds its colours as red, green,
 * blue; the swap to blue, green, red happens on the way out, in encodePictureItem. The encoders
 * report a size they can't store by an empty vector, the readers by false and an error text.
 */
#include "tools/data_maker/pictures.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

#include "tools/data_maker/byte_writer.h"

namespace datamaker {

namespace {

// Returns false so that a caller can report and leave in one statement; a null error drops the
// text.
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The next decimal number of a PNM header, past white space and comments.
bool headerNumber(const std::vector<uint8_t>& bytes, size_t* at, int32_t* value) {
    // White space and comments may alternate, so the loop goes on until a byte is neither.
    while (*at < bytes.size()) {
        if (bytes[*at] == '#') {
            while (*at < bytes.size() && bytes[*at] != '\n') ++*at;
        } else if (std::isspace(bytes[*at])) {
            ++*at;
        } else {
            break;
        }
    }
    int64_t number = 0;
    size_t digits = 0;
    // Stopping once the number passes 0xFFFFFF bounds it at 167772159, which still fits int32_t
    // however many digits follow.
    while (*at < bytes.size() && std::isdigit(bytes[*at]) && number <= 0xFFFFFF) {
        number = number * 10 + (bytes[*at] - '0');
        ++*at;
        ++digits;
    }
    *value = int32_t(number);
    return digits > 0 && number <= 0xFFFFFF;
}

}  // namespace

bool parsePnm(const std::vector<uint8_t>& bytes, Picture* out, std::string* error) {
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) {
        return fail(error, "not a binary PGM or PPM picture");
    }
    size_t at = 2;
    int32_t width = 0, height = 0, maxValue = 0;
    if (!headerNumber(bytes, &at, &width) || !headerNumber(bytes, &at, &height) ||
        !headerNumber(bytes, &at, &maxValue) || at >= bytes.size() || !std::isspace(bytes[at])) {
        return fail(error, "bad picture header");
    }
    // Just one white-space byte ends the header. Skipping more could swallow pixels, whose values
    // may well be 10 or 32.
    ++at;
    if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF || maxValue != 255) {
        return fail(error, "only pictures of 1 to 65535 pixels a side with 255 as the largest value");
    }
    const int32_t channels = bytes[1] == '5' ? 1 : 3;
    const size_t size = size_t(width) * height * channels;
    // The header check left at no further than the end, so the subtraction can't wrap. Bytes after
    // the last row are ignored.
    if (bytes.size() - at < size) return fail(error, "the picture is cut short");
    out->width = width;
    out->height = height;
    out->channels = channels;
    out->pixels.assign(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + size));
    return true;
}

bool readPnm(const std::string& path, Picture* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "can't open " + path);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parsePnm(bytes, out, error);
}

std::vector<uint8_t> encodeImageBlock(int32_t width, int32_t height, int32_t bitsPerPixel, const uint8_t* rows) {
    const int64_t rowBytes = int64_t(width) * bitsPerPixel / 8;
    // Width, height and row length are 16-bit fields; at 24 bits the row length sets the limit,
    // 21845 pixels. A width or height of 0 passes and gives a header without rows.
    if (width < 0 || height < 0 || height > 0xFFFF || rowBytes > 0xFFFF) return {};
    ByteWriter out;
    out.u16(uint16_t(width));
    out.u16(uint16_t(height));
    out.u16(0);
    out.u16(uint16_t(rowBytes));
    out.u16(uint16_t(bitsPerPixel));
    out.u16(1);
    out.bytes(rows, size_t(rowBytes) * height);
    return out.data();
}

std::vector<uint8_t> encodePictureItem(const Picture& picture) {
    // The swapped copy is a temporary; it lives until the whole expression is done, so its data
    // pointer holds during the call.
    std::vector<uint8_t> block = picture.channels == 1
                                     ? encodeImageBlock(picture.width, picture.height, 8, picture.pixels.data())
                                     : encodeImageBlock(picture.width, picture.height, 24, bgrPixels(picture).data());
    if (block.empty()) return {};
    // Room for the item's data word, which stays 0 unless the caller overwrites it.
    block.insert(block.begin(), 2, 0);
    return block;
}

bool indexColours(const Picture& picture, std::vector<uint8_t>* indices, std::vector<uint8_t>* palette) {
    if (picture.channels != 3) return false;
    std::map<uint32_t, uint8_t> seen;
    palette->assign(768, 0);
    indices->clear();
    for (size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
        const uint8_t* p = &picture.pixels[i];
        const uint32_t colour = uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
        auto found = seen.find(colour);
        if (found == seen.end()) {
            // Checked for a new colour alone: a picture with exactly 256 colours passes, and the
            // 257th fails it. The output vectors are then left partly filled.
            if (seen.size() == 256) return false;
            // Taken before the insertion, so the third new colour gets index 2 and palette bytes 6
            // to 8.
            const auto index = uint8_t(seen.size());
            found = seen.emplace(colour, index).first;
            std::copy(p, p + 3, palette->begin() + 3 * index);
        }
        indices->push_back(found->second);
    }
    return true;
}

std::vector<uint8_t> bgrPixels(const Picture& picture) {
    std::vector<uint8_t> bgr(picture.pixels.size());
    // Steps by whole pixels; one or two stray bytes at the end would stay 0 in the copy.
    for (size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
        bgr[i] = picture.pixels[i + 2];
        bgr[i + 1] = picture.pixels[i + 1];
        bgr[i + 2] = picture.pixels[i];
    }
    return bgr;
}

}  // namespace datamaker
