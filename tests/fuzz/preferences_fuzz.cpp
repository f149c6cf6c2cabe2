// The preferences file "halvren.prm" read from the input cut to every length
// from 0 to 200 bytes, over a record that already holds other values: each
// field that fits in the cut is taken as it stands, a single byte past the
// end becomes 255 and a longer field past the end keeps what the record held,
// so the record written back shows exactly that.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/core/preferences.h"

namespace {

constexpr size_t kLongest = 200;

struct Field {
    size_t size;
    bool single;  // a single byte: 255 past the end of the file
};

// The file's fields in order, as the file's layout gives them.
std::vector<Field> fileFields() {
    std::vector<Field> fields;
    const auto add = [&](size_t count, size_t size) {
        for (size_t i = 0; i < count; ++i) fields.push_back({size, size == 1});
    };
    add(1, 8);   // version
    add(3, 1);   // display toggles
    add(1, 16);  // name
    add(25, 1);  // switches and open flags, 27..51
    add(24, 2);  // positions and volumes, 52..99
    add(3, 1);   // item sizes, 100..102
    add(5, 2);   // brewery and party positions, legacy artwork, 103..112
    add(4, 2);   // ability dialog positions, 113..120
    add(3, 1);   // item sizes and the click switch, 121..123
    return fields;
}

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<Field> fields = fileFields();
    // What the record held before: a full image of other bytes, which must
    // itself read back unchanged.
    static const auto before = [] {
        std::array<uint8_t, kPreferencesFileSize> image{};
        for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(0xA5 ^ (i * 7));
        return image;
    }();
    static const LocalPreferences held = [] {
        LocalPreferences record;
        readPreferences(record, before.data(), before.size());
        require(writePreferences(record) == before);
        return record;
    }();

    // Only the cut's bytes are readable: a copy of exactly that length.
    const size_t longest = std::min(size, kLongest);
    for (size_t length = 0; length <= longest; ++length) {
        const std::vector<uint8_t> file(data, data + length);
        LocalPreferences record = held;
        readPreferences(record, file.empty() ? nullptr : file.data(), file.size());

        std::array<uint8_t, kPreferencesFileSize> expected{};
        size_t at = 0;
        for (const Field& field : fields) {
            for (size_t i = 0; i < field.size; ++i) {
                if (at + field.size <= length)
                    expected[at + i] = data[at + i];
                else
                    expected[at + i] = field.single ? 255 : before[at + i];
            }
            at += field.size;
        }
        require(at == kPreferencesFileSize);
        require(writePreferences(record) == expected);

        // A name without its terminator is read within its 16 bytes.
        require(record.characterName().size() <= sizeof record.name);
    }
    return 0;
}
