/*
 * Collects bytes for a file image; the wider writers split their value by shifts, so 0x1234 is
 * stored as 34 12 whatever the host's byte order.
 */
#pragma once
// Little-endian bytes appended to a growing buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace datamaker {

class ByteWriter {
public:
    void u8(uint8_t v) { buffer.push_back(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void i16(int16_t v) { u16(uint16_t(v)); }
    void u32(uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void bytes(const uint8_t* p, size_t count) { buffer.insert(buffer.end(), p, p + count); }
    void zeros(size_t count) { buffer.insert(buffer.end(), count, 0); }

    size_t size() const { return buffer.size(); }
    const std::vector<uint8_t>& data() const { return buffer; }
    // Lets a caller move the finished buffer out instead of copying it, as ArchiveWriter::Encode
    // does.
    std::vector<uint8_t>& data() { return buffer; }

private:
    std::vector<uint8_t> buffer;
};

}  // namespace datamaker
