#include "tools/data_maker/demo_data.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/font_writer.h"
#include "tools/data_maker/pcf_reader.h"

namespace datamaker {

namespace {

constexpr int32_t kFirstCode = 32;
constexpr int32_t kLastCode = 126;

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out) return true;
    *error = "can't write " + path.string();
    return false;
}

}  // namespace

bool writeDemoData(const std::string& folder, const std::string& fontsFolder, std::string* error) {
    const std::filesystem::path base(folder);
    std::error_code failure;
    std::filesystem::create_directories(base, failure);
    if (failure) {
        *error = "can't make " + folder;
        return false;
    }

    ArchiveWriter system;
    system.AddSection("TOOL");
    if (!system.Write((base / "system").string(), error)) return false;

    BitmapFont font;
    const std::string source = (std::filesystem::path(fontsFolder) / kSystemFontSource).string();
    if (!readPcfFont(source, kFirstCode, kLastCode, &font, error)) return false;
    const std::vector<uint8_t> bytes = encodeFnt1(font);
    if (bytes.empty()) {
        *error = source + " can't be written as FNT1";
        return false;
    }
    return writeFile(base / "system72.fnt", bytes, error);
}

}  // namespace datamaker
