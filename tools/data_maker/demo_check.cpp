/*
 * Opens the two game archives in a folder and checks their sections and the text window's
 * pictures. The section checks run first, as the pictures are then read from a section found by
 * its tag. The first failure ends the run with its message in error, which success leaves
 * untouched.
 */
#include "tools/data_maker/demo_check.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "tools/data_maker/game_archives.h"
#include "tools/data_maker/text_window_art.h"

namespace datamaker {

namespace {

// Returns false so that a caller can report and leave in one statement; a null error drops the
// text.
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

template <size_t N>
bool checkSections(const GwResourceFile& archive, const std::string& name, const std::array<const char*, N>& tags,
                   std::string* error) {
    if (!archive.IsOpen()) return fail(error, name + " does not open");
    for (size_t i = 0; i < N; ++i) {
        // Position counts too: the tag at index 2 must be found as section 2.
        if (archive.FindSection(tags[i]) != int32_t(i)) {
            return fail(error, name + ": section " + tags[i] + " is not section " + std::to_string(i));
        }
    }
    return true;
}

bool checkPicture(GwResourceFile& archive, int32_t section, uint16_t id, int32_t width, int32_t height,
                  std::string* error) {
    const uint32_t length = archive.ItemSize(id, section);
    std::vector<uint8_t> item(length);
    // A length of 0 or a short read leaves block null, which fails like a wrong size or depth.
    // Pixel values are not compared.
    const ImageBlock* block = length > 0 && archive.ReadItem(id, item.data(), length, section) == length
                                  ? pictureInItem(item.data(), length)
                                  : nullptr;
    if (!block || block->width != width || block->height != height || block->bitsPerPixel != 8) {
        return fail(error, "picture " + std::to_string(id) + " does not read back as drawn");
    }
    return true;
}

}  // namespace

bool checkGameArchives(const std::string& folder, std::string* error) {
    const std::filesystem::path base(folder);
    GwResourceFile pictures8((base / kGameArchive8).c_str());
    GwResourceFile pictures24((base / kGameArchive24).c_str());
    if (!checkSections(pictures8, kGameArchive8, kGameArchive8Tags, error) ||
        !checkSections(pictures24, kGameArchive24, kGameArchive24Tags, error)) {
        return false;
    }
    const int32_t dobs = pictures8.FindSection("DOBS");
    // Every id from kUpStripFirst up to kTextPage must be a strip of the one size.
    for (uint16_t id = kUpStripFirst; id < kTextPage; ++id) {
        if (!checkPicture(pictures8, dobs, id, kTextStripWidth, kTextStripHeight, error)) return false;
    }
    return checkPicture(pictures8, dobs, kTextPage, kTextPageWidth, kTextPageHeight, error);
}

}  // namespace datamaker
