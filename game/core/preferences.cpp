/*
 * Moves the settings record between memory and a fixed-layout binary file. One field walk serves
 * both directions: a reader that tolerates short input and a writer that fills an exact-size
 * image. Loading checks the size and version only after the fields have been read into the record,
 * and falls back to defaults that it writes out at once. Saving first asks an optional callback
 * for the command window's position. Load, reload and save share the global record, without any
 * locking.
 */
#include "game/core/preferences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/file_operations.h"
#include "platform/file_streams.h"
#include "platform/platform.h"

PreferencesState g_Preferences;

namespace {

constexpr const char* kPreferencesText = "Initializing Local Data";

// The one list of the fields in file order, shared by reading and writing so
// the two can't drift apart. Record is LocalPreferences, const for writing.
template <typename Record, typename Codec>
void forEachField(Record& p, Codec& codec) {
    // The order and widths here are the file format. They must add up to kPreferencesFileSize: 8 +
    // 3 + 16 + 25 bytes reach offset 52, eleven points 96, two volumes 100, three sizes 103, two
    // points 111, the low word 113, two points 121 and three bytes 124. A field added or moved
    // shifts all that follow it.
    codec.block(p.version, sizeof p.version);
    for (auto& mode : p.hudDisplayModes) codec.byte(mode);
    codec.block(p.name, sizeof p.name);
    for (auto* field : {&p.autoCarriageReturn,
                        &p.spareByte,
                        &p.rightClickSends,
                        &p.commandLineAlwaysOpen,
                        &p.toolTips,
                        &p.fontSize,
                        &p.animations,
                        &p.lighting,
                        &p.commandLineMode,
                        &p.footStepMoves,
                        &p.creatureListLayout,
                        &p.hudShowsHealth,
                        &p.hudShowsExperience,
                        &p.positionalSound,
                        &p.abridgedCombatMessages,
                        &p.macroDownClick,
                        &p.advertisementFlags,
                        &p.inventoryOpen,
                        &p.sackOpen,
                        &p.sackState,
                        &p.pouchOpen,
                        &p.beltOpen,
                        &p.groundOpen,
                        &p.counterOpen,
                        &p.lockerOpen})
        codec.byte(*field);
    for (auto* point :
         {&p.commandWindow, &p.sparePosition, &p.inventoryDialog, &p.sackDialog, &p.pouchDialog, &p.beltDialog,
          &p.groundDialog, &p.counterDialog, &p.lockerDialog, &p.trainingDialog, &p.questerDialog}) {
        codec.word(point->x);
        codec.word(point->y);
    }
    codec.word(p.soundVolume);
    codec.word(p.musicVolume);
    codec.byte(p.sackItemSize);
    codec.byte(p.beltItemSize);
    codec.byte(p.pouchItemSize);
    for (auto* point : {&p.breweryDialog, &p.partyDialog}) {
        codec.word(point->x);
        codec.word(point->y);
    }
    codec.lowWord(p.legacyArtwork);
    for (auto* point : {&p.partyAbilitiesDialog, &p.arcaneAbilitiesDialog}) {
        codec.word(point->x);
        codec.word(point->y);
    }
    codec.byte(p.lockerItemSize);
    codec.byte(p.groundItemSize);
    codec.byte(p.leftClickActs);
}

// Takes the fields from a file image that may be short.
class FieldReader {
public:
    // A null image counts as empty, so each read is then treated as past the end.
    FieldReader(const uint8_t* bytes, size_t count) : bytes_(bytes), count_(bytes ? count : 0) {}

    // The position advances even past the end, so each field keeps its own offset whatever the
    // file's length.
    void byte(uint8_t& field) {
        field = position_ < count_ ? bytes_[position_] : 255;
        ++position_;
    }
    // All or nothing: a block that is only partly in the image is not copied at all.
    void block(char* field, size_t size) {
        if (fits(size)) std::memcpy(field, bytes_ + position_, size);
        position_ += size;
    }
    // Low byte first, whatever the machine's own order: the bytes 0x90 0x01 give 400.
    void word(int16_t& field) {
        if (fits(2)) field = int16_t(uint16_t(bytes_[position_] | bytes_[position_ + 1] << 8));
        position_ += 2;
    }
    // Going through int16_t keeps the sign, so 0xFF 0xFF gives -1 and not 65535. word() advances
    // the position itself, so only the other branch has to.
    void lowWord(int32_t& field) {
        int16_t value = 0;
        if (fits(2)) {
            word(value);
            field = value;
        } else {
            position_ += 2;
        }
    }

private:
    // The first test guards the unsigned subtraction: at position 12 of 10 bytes, 10 - 12 would
    // wrap to a huge count and seem to fit.
    bool fits(size_t size) const { return position_ <= count_ && count_ - position_ >= size; }

    const uint8_t* bytes_;
    size_t count_;
    size_t position_ = 0;
};

// Writes without bounds checks, relying on the field walk to fill exactly the image's size. It
// takes const references because the record is const on this path.
class FieldWriter {
public:
    explicit FieldWriter(std::array<uint8_t, kPreferencesFileSize>& image) : image_(image) {}

    void byte(const uint8_t& field) { image_[position_++] = field; }
    void block(const char* field, size_t size) {
        std::memcpy(image_.data() + position_, field, size);
        position_ += size;
    }
    void word(const int16_t& field) {
        // The cast to unsigned makes the shift well defined for negative values: -1 is stored as
        // 0xFF 0xFF.
        image_[position_++] = uint8_t(uint16_t(field));
        image_[position_++] = uint8_t(uint16_t(field) >> 8);
    }
    void lowWord(const int32_t& field) { word(int16_t(field)); }

private:
    std::array<uint8_t, kPreferencesFileSize>& image_;
    size_t position_ = 0;
};

// std::rename gets its paths directly, so backslashes are turned into slashes here; target and
// temporary file both start from this result and share a folder.
std::string localPath(const char* path) {
    std::string local = path;
    std::replace(local.begin(), local.end(), '\\', '/');
    return local;
}

// One byte more than a valid file holds, so a longer file shows as such.
size_t readFileImage(platform::FileStream* file, uint8_t (&image)[kPreferencesFileSize + 1]) {
    // A read may give fewer bytes than asked, so it repeats until the buffer is full or a read
    // gives nothing.
    size_t count = 0;
    while (count < sizeof image) {
        const size_t got = platform::FileStreamRead(file, image + count, sizeof image - count);
        if (got == 0) break;
        count += got;
    }
    return count;
}

// Reads the file into the record; false when it does not open.
bool readPreferencesFile(const char* path, LocalPreferences& record, size_t* count) {
    platform::FileStream* file = platform::FileStreamOpen(path, platform::FileAccess::read);
    if (!file) return false;
    uint8_t image[kPreferencesFileSize + 1] = {};
    *count = readFileImage(file, image);
    platform::FileStreamClose(file);
    // The record is overwritten even when the file later proves invalid, so callers must check the
    // count and version. When the file does not open, neither record nor count is touched.
    readPreferences(record, image, *count);
    return true;
}

bool isValidFile(const LocalPreferences& record, size_t count) {
    return count == kPreferencesFileSize && record.hasCurrentVersion();
}

// Writes the record beside the file and renames it over the file, so a
// failure at any step leaves the old file whole.
bool writePreferencesFile(const char* path) {
    // The image is built before any file is opened, so what is written is the record as it stood
    // on entry.
    const std::array<uint8_t, kPreferencesFileSize> image = writePreferences(g_Preferences.record);
    const std::string target = localPath(path);
    const std::string temporary = target + ".tmp";
    platform::FileStream* file = platform::FileStreamOpen(temporary.c_str(), platform::FileAccess::createWrite);
    if (!file) return false;
    const bool written = platform::FileStreamWrite(file, image.data(), image.size());
    // The order matters: the close comes first, so the stream is closed even after a failed write,
    // and the rename runs only when both close and write succeeded.
    if (platform::FileStreamClose(file) && written && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    // Any failure after the open ends here, so no partial temporary file is left beside the old
    // one.
    platform::DeleteFile(temporary.c_str());
    return false;
}

void showFailure(const char* caption) { platform::MessageBox(nullptr, kPreferencesText, caption, platform::MB_OK); }

}  // namespace

bool LocalPreferences::hasCurrentVersion() const {
    // Compares all 8 bytes, the terminator included.
    return std::memcmp(version, kPreferencesVersion, sizeof version) == 0;
}

std::string LocalPreferences::characterName() const {
    // The search stops at the array's end, so a name filling all 16 bytes without a 0 is still
    // read within bounds.
    return std::string(name, std::find(name, name + sizeof name, '\0'));
}

// Only the text and its 0 are replaced: "temp" over "UNTITLED" leaves "LED" behind the terminator,
// and writePreferences() stores those bytes too.
void LocalPreferences::setCharacterName(std::string_view text) {
    const size_t length = std::min(text.size(), sizeof name - 1);
    std::memcpy(name, text.data(), length);
    name[length] = '\0';
}

int32_t LocalPreferences::fontSizeChoice() const { return fontSize <= 2 ? fontSize : 1; }

int32_t LocalPreferences::lightingMode() const { return lighting <= 3 ? lighting : 0; }

int32_t LocalPreferences::itemSizeChoice(uint8_t itemSize) { return itemSize <= 2 ? itemSize : 0; }

// Fields not named here, such as the open flags, creatureListLayout and the sack, pouch, belt and
// brewery positions, keep whatever the preceding read left in them. The version must be set, or
// the file written from this record would be rejected at the next load.
void applyPreferenceDefaults(LocalPreferences& p) {
    std::memcpy(p.version, kPreferencesVersion, sizeof p.version);
    p.hudDisplayModes[0] = 0;
    p.hudDisplayModes[1] = 1;
    p.hudDisplayModes[2] = 1;
    p.setCharacterName("UNTITLED");
    p.autoCarriageReturn = 1;
    p.spareByte = 0;
    p.rightClickSends = 0;
    p.toolTips = 1;
    p.fontSize = 1;
    p.animations = 1;
    p.lighting = 0;
    p.commandLineMode = 1;
    p.footStepMoves = 0;
    p.hudShowsHealth = 1;
    p.hudShowsExperience = 1;
    p.abridgedCombatMessages = 0;
    p.advertisementFlags = 2;
    p.commandWindow = {15, 400};
    p.sparePosition = {0, -1};
    p.inventoryDialog = {414, 28};
    p.groundDialog = {0, 0};
    p.counterDialog = {0, 0};
    p.lockerDialog = {0, 0};
    p.trainingDialog = {-1, -1};
    p.questerDialog = {3, 35};
    p.soundVolume = 127;
    p.musicVolume = 127;
    p.sackItemSize = 0;
    p.beltItemSize = 0;
    p.pouchItemSize = 0;
    p.partyDialog = {200, 200};
    p.legacyArtwork = 0;
    p.partyAbilitiesDialog = {100, 100};
    p.arcaneAbilitiesDialog = {100, 100};
    p.lockerItemSize = 0;
    p.groundItemSize = 0;
    p.leftClickActs = 0;
}

void readPreferences(LocalPreferences& preferences, const uint8_t* bytes, size_t count) {
    FieldReader reader(bytes, count);
    forEachField(preferences, reader);
}

std::array<uint8_t, kPreferencesFileSize> writePreferences(const LocalPreferences& preferences) {
    std::array<uint8_t, kPreferencesFileSize> image{};
    FieldWriter writer(image);
    forEachField(preferences, writer);
    return image;
}

PreferencesLoad loadPreferences(const char* path) {
    size_t count = 0;
    // When the file does not open, count is still 0, so the check below fails and the defaults
    // replace "temp" with "UNTITLED".
    if (!readPreferencesFile(path, g_Preferences.record, &count)) g_Preferences.record.setCharacterName("temp");
    if (isValidFile(g_Preferences.record, count)) return PreferencesLoad::fileValid;

    applyPreferenceDefaults(g_Preferences.record);
    if (writePreferencesFile(path)) return PreferencesLoad::defaultsWritten;
    // The defaults stay in the record, so the game can go on with them although nothing was saved.
    showFailure("Halvren.prm failure");
    return PreferencesLoad::defaultsNotWritten;
}

// The second read goes into a copy, so a file that has become short or of another version can't
// damage the good record. The result is that of the first load, even when the second read fails.
PreferencesLoad reloadPreferences(const char* path) {
    const PreferencesLoad result = loadPreferences(path);
    if (result != PreferencesLoad::fileValid) return result;
    // The file may have changed since; only a valid one replaces the record.
    LocalPreferences again = g_Preferences.record;
    size_t count = 0;
    if (!readPreferencesFile(path, again, &count))
        g_Preferences.record.setCharacterName("temp");
    else if (isValidFile(again, count))
        g_Preferences.record = again;
    return result;
}

// Without a callback, or when it gives false, the position already in the record is saved again.
bool savePreferences(const char* path) {
    int16_t x = 0, y = 0;
    if (g_Preferences.commandWindowPosition && g_Preferences.commandWindowPosition(&x, &y))
        g_Preferences.record.commandWindow = {x, y};
    if (writePreferencesFile(path)) return true;
    showFailure("Halvren.prm Failure");
    return false;
}

// This also drops the window position callback, which must be set again before a save can ask for
// the position.
void resetPreferencesState() { g_Preferences = PreferencesState{}; }
