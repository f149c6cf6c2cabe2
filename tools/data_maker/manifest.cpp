/*
 * Reads a text manifest line by line and feeds its sections and items into an archive writer held
 * by the caller. A line's words are split first, then its payload is built from raw bytes or an
 * encoded picture, and only then is it added. The first bad line stops the load with its path and
 * number in the error, while items from earlier lines have already been added.
 */
#include "tools/data_maker/manifest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/data_maker/pictures.h"

namespace datamaker {

namespace {

// Base 0 lets the prefix choose the radix: "0x10" gives 16, "16" gives 16 and "010" gives 8.
// Trailing characters, as in "12a", fail the length test, and stoul's exceptions become false.
bool parseId(const std::string& text, uint16_t* id) {
    try {
        size_t used = 0;
        const unsigned long value = std::stoul(text, &used, 0);
        if (used != text.size() || value > 0xFFFF) return false;
        *id = uint16_t(value);
        return true;
    } catch (...) {
        return false;
    }
}

bool readBytes(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

bool loadManifest(const std::string& manifestPath, ArchiveWriter* archive, std::string* error) {
    std::ifstream in(manifestPath);
    if (!in) {
        *error = "can't open " + manifestPath;
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(manifestPath).parent_path();
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        const std::string where = manifestPath + ":" + std::to_string(lineNumber) + ": ";
        // A '#' cuts the line wherever it stands, so a path can't contain one.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string tag, idText, kind, path, extra;
        if (!(words >> tag)) continue;
        words >> idText >> kind >> path >> extra;
        // A lone tag declares a section, which may stay empty.
        if (idText.empty()) {
            if (!archive->AddSection(tag)) {
                *error = where + "bad section tag";
                return false;
            }
            continue;
        }
        uint16_t id = 0;
        // A fifth word is refused, so paths can't contain spaces.
        if (!parseId(idText, &id) || path.empty() || !extra.empty()) {
            *error = where + "expected TAG ID KIND PATH";
            return false;
        }
        // An absolute path replaces the folder.
        const std::string file = (folder / path).string();
        std::vector<uint8_t> payload;
        if (kind == "raw") {
            if (!readBytes(file, &payload)) {
                *error = where + "can't read " + file;
                return false;
            }
        } else if (kind == "picture") {
            Picture picture;
            std::string reason;
            if (!readPnm(file, &picture, &reason)) {
                *error = where + reason;
                return false;
            }
            payload = encodePictureItem(picture);
        } else {
            *error = where + "unknown kind " + kind;
            return false;
        }
        if (!archive->AddItem(tag, id, std::move(payload))) {
            *error = where + "bad tag, too many sections or an id given twice";
            return false;
        }
    }
    return true;
}

}  // namespace datamaker
