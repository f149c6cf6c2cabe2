/*
 * Builds the demo data set in one folder, one kind of file after another: the toolkit's archive,
 * the desktop tile, the fonts, then the files other modules make. Each step returns false with a
 * reason in error, and the first failure ends the run, leaving the files already written where
 * they are. The game's archives come near the end because the checks that follow read the finished
 * files back from the folder.
 */
#include "tools/data_maker/demo_data.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/catalogue_files.h"
#include "tools/data_maker/demo_art.h"
#include "tools/data_maker/demo_check.h"
#include "tools/data_maker/demo_preferences.h"
#include "tools/data_maker/demo_sounds.h"
#include "tools/data_maker/font_writer.h"
#include "tools/data_maker/game_archives.h"
#include "tools/data_maker/main_window_art.h"
#include "tools/data_maker/pcf_reader.h"
#include "tools/data_maker/pcx_writer.h"
#include "tools/data_maker/pictures.h"
#include "tools/data_maker/program_icon.h"

namespace datamaker {

namespace {

// The range is printable ASCII, from space to tilde, so a font made here has 95 codes.
constexpr int32_t kFirstCode = 32;
constexpr int32_t kLastCode = 126;

struct DemoFont {
    const char* file;
    const char* source;
    bool bold;
};

constexpr DemoFont kDemoFonts[] = {
    {"system72.fnt", kSystemFontSource, false},
    {"6x10.fnt", kWidgetFontSource, false},
    {"chicago.fnt", kTitleFontSource, true},
    // The game's, in its data folder.
    {"data/small.fnt", kSmallGameFontSource, false},
    {"data/medium.fnt", kMediumGameFontSource, false},
    {"data/large.fnt", kLargeGameFontSource, false},
};

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open stays failed through the write, so this one test also reports a
    // path that could not be opened.
    if (out) return true;
    *error = "can't write " + path.string();
    return false;
}

std::vector<uint8_t> barButtonItem(BarGlyph glyph, bool pressed) {
    Picture picture;
    picture.width = kDemoBarButtonWidth;
    picture.height = kDemoBarButtonHeight;
    picture.channels = 1;
    picture.pixels = demoBarButton(glyph, pressed);
    return encodePictureItem(picture);
}

bool writeSystemArchive(const std::filesystem::path& base, std::string* error) {
    ArchiveWriter system;
    // The thin title bars look their buttons up as section 0.
    system.AddSection("BTNS");
    const std::pair<uint16_t, BarGlyph> buttons[] = {
        {kBarMinimiseId, BarGlyph::Minimise},
        {kBarRestoreId, BarGlyph::Restore},
        {kBarCloseId, BarGlyph::Close},
    };
    for (const auto& [id, glyph] : buttons) {
        system.AddItem("BTNS", id, barButtonItem(glyph, false));
        // The ids lie four apart, so the pressed forms at 129, 133 and 137 never meet the next
        // button's id.
        system.AddItem("BTNS", uint16_t(id + 1), barButtonItem(glyph, true));
    }
    // Added second, so that "BTNS" keeps its place as section 0.
    system.AddSection("TOOL");
    addProgramIcon(system);
    return system.Write((base / "system").string(), error);
}

bool writeFont(const std::filesystem::path& base, const std::string& fontsFolder, const DemoFont& demo,
               std::string* error) {
    BitmapFont font;
    const std::string source = (std::filesystem::path(fontsFolder) / demo.source).string();
    if (!readPcfFont(source, kFirstCode, kLastCode, &font, error)) return false;
    // The bold face is made before encoding, since it widens the advance and with it possibly the
    // bytes of a row.
    const std::vector<uint8_t> bytes = encodeFnt1(demo.bold ? boldFont(font) : font);
    // An inconsistent font comes back from encodeFnt1 as no bytes; without this test it would
    // become an empty file.
    if (bytes.empty()) {
        *error = source + " can't be written as FNT1";
        return false;
    }
    return writeFile(base / demo.file, bytes, error);
}

}  // namespace

bool writeDemoData(const std::string& folder, const std::string& fontsFolder, std::string* error) {
    const std::filesystem::path base(folder);
    std::error_code failure;
    // Makes the base folder too, as the parent of "data", and accepts folders that exist. The
    // later writes rely on both, since opening a stream makes no folders.
    std::filesystem::create_directories(base / "data", failure);
    if (failure) {
        *error = "can't make " + (base / "data").string();
        return false;
    }

    if (!writeSystemArchive(base, error)) return false;

    const std::vector<uint8_t> tile = demoTile();
    const std::array<uint8_t, 768> palette = demoPalette();
    if (!writeFile(base / "tile.pcx", encodePcx8(kDemoTileSize, kDemoTileSize, tile.data(), palette.data()), error)) {
        return false;
    }

    for (const DemoFont& font : kDemoFonts) {
        if (!writeFont(base, fontsFolder, font, error)) return false;
    }
    if (!writeCatalogueFiles(folder, error)) return false;
    if (!writeDemoMusic(folder, error)) return false;
    if (!writeMainWindowFiles(folder, error)) return false;
    if (!writeDemoPreferences(folder, error)) return false;
    // The order matters: && stops at the first failure, so the checks run on archives that have
    // just been written.
    return writeGameArchives(folder, error) && checkGameArchives(folder, error) &&
           checkMainWindowPictures(folder, error);
}

}  // namespace datamaker
