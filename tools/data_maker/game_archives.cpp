/*
 * Assembles the game's 8-bit and 24-bit archives in memory and writes each to the folder once it
 * is full. All sections are added first, in the order of the tag tables, and then the art, sound
 * and macro modules add their items to one archive or to both. Since many modules fill both, the
 * two writers live side by side until the shared calls are done.
 */
#include "tools/data_maker/game_archives.h"

#include <filesystem>

#include "tools/data_maker/advisor_pictures.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/container_dialog_art.h"
#include "tools/data_maker/creature_pictures.h"
#include "tools/data_maker/cursor_pictures.h"
#include "tools/data_maker/credits_movie.h"
#include "tools/data_maker/demo_sounds.h"
#include "tools/data_maker/hud_art.h"
#include "tools/data_maker/icon_pictures.h"
#include "tools/data_maker/inventory_art.h"
#include "tools/data_maker/item_pictures.h"
#include "tools/data_maker/main_window_art.h"
#include "tools/data_maker/macro_palette_art.h"
#include "tools/data_maker/map_pictures.h"
#include "tools/data_maker/pictures.h"
#include "tools/data_maker/skills_art.h"
#include "tools/data_maker/system_macros.h"
#include "tools/data_maker/text_window_art.h"
#include "tools/data_maker/trade_pictures.h"
#include "tools/data_maker/training_art.h"
#include "tools/data_maker/widget_pictures.h"

namespace datamaker {

namespace {

// Wraps one byte per pixel, a palette index, as a single-channel picture and returns it encoded as
// an archive item.
std::vector<uint8_t> pictureItem(int32_t width, int32_t height, std::vector<uint8_t> indices) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 1;
    picture.pixels = std::move(indices);
    return encodePictureItem(picture);
}

void addTextWindowPictures(ArchiveWriter& archive) {
    constexpr Hidden kGrades[] = {Hidden::Much, Hidden::Some, Hidden::Little, Hidden::Nothing};
    for (const bool up : {true, false}) {
        // Each direction takes 8 numbers in a row, two phases for each of the four grades. The up
        // strip for Hidden::Some in phase 1 is kUpStripFirst + 3. The order of kGrades is
        // therefore part of the numbering, and reordering it would put pictures under the wrong
        // numbers.
        uint16_t number = up ? kUpStripFirst : kDownStripFirst;
        for (const Hidden hidden : kGrades) {
            for (int32_t phase = 0; phase < 2; ++phase) {
                archive.AddItem("DOBS", number++,
                                pictureItem(kTextStripWidth, kTextStripHeight, textWindowStrip(up, hidden, phase)));
            }
        }
    }
    archive.AddItem("DOBS", kTextPage, pictureItem(kTextPageWidth, kTextPageHeight, textWindowPage()));
}

// The size is deduced from the table, so a tag added there needs no change here. The table's order
// becomes the order of the sections, which the game's lookup depends on.
template <size_t N>
void addSections(ArchiveWriter& archive, const std::array<const char*, N>& tags) {
    for (const char* tag : tags) archive.AddSection(tag);
}

}  // namespace

bool writeGameArchives(const std::string& folder, std::string* error) {
    const std::filesystem::path base(folder);

    ArchiveWriter pictures8;
    // Done before any item is added, so the sections' order does not hang on which module runs
    // first.
    addSections(pictures8, kGameArchive8Tags);
    ArchiveWriter pictures24;
    addSections(pictures24, kGameArchive24Tags);
    addIconPictures(pictures8, pictures24);
    addMapPictures(pictures8, pictures24);
    addTextWindowPictures(pictures8);
    addMainWindowPictures(pictures8, pictures24);
    addMacroPaletteArt(pictures8);
    addAdvisorPictures(pictures8);
    addDemoSounds(pictures8);
    // After the demo sounds: it fills the combat samples they leave out.
    addCreaturePictures(pictures8, pictures24);
    addItemPictures(pictures8, pictures24);
    addInventoryArt(pictures8, pictures24);
    addSystemMacros(pictures8);
    addCreditsMovie(pictures8);
    addContainerDialogArt(pictures8);
    addTradePictures(pictures8, pictures24);
    addTrainingArt(pictures8);
    addSkillsArt(pictures8);
    addHudArt(pictures8, pictures24);
    // The 8-bit archive is complete here, as the calls below add to the 24-bit one alone. An item
    // added to it after this point would not reach the file. If the write fails, the 24-bit
    // archive is not written either.
    if (!pictures8.Write((base / kGameArchive8).string(), error)) return false;

    addDemoSounds24(pictures24);
    addCursorPictures(pictures24);
    addWidgetPictures(pictures24);
    // The last write's result is the function's own, with the reason already in error when it
    // fails.
    return pictures24.Write((base / kGameArchive24).string(), error);
}

}  // namespace datamaker
