/*
 * Checks how a preferences record is loaded from and saved to a 124-byte file, and what is left in
 * memory and on disk when the file is rejected or can't be written. The tests work on real files
 * in a folder that the fixture makes and removes. Expected bytes come from sampleFile for a valid
 * file and from rejectedFileImage for a rejected one; recordImage and readBytes give the actual
 * record and file in the same byte form. The record lives in the global g_Preferences, so the
 * fixture and the tables that use it reset its state before going on.
 */
#include "game/core/preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A file that can't be opened gives an empty vector, the same as an empty file, so a comparison
// with expected bytes fails instead of throwing.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
    // Truncating matters when a shorter content replaces a longer one: no old tail may stay behind
    // and change the size.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// There is no range check: offset plus the number of values must stay within bytes, which is never
// grown.
void put(Bytes& bytes, size_t offset, const Bytes& values) {
    std::copy(values.begin(), values.end(), bytes.begin() + ptrdiff_t(offset));
}

// Copies exactly size bytes, so the caller decides whether the terminator goes along: "0123.07"
// with size 8 includes it, "0123.07X" with size 8 leaves it out.
void putText(Bytes& bytes, size_t offset, const char* text, size_t size) {
    std::memcpy(bytes.data() + offset, text, size);
}

// A valid file with a distinct value in every byte, so each field shows
// where it came from.
Bytes sampleFile() {
    Bytes bytes(kPreferencesFileSize);
    // 7 shares no factor with 256, so the pattern can't repeat within 124 bytes even though it
    // wraps: offset 37 gives 262, stored as 6.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
    putText(bytes, 0, "0123.07", 8);
    // Fills offsets 11 to 18 with the name and its terminator. Offsets 19 to 26 keep the pattern,
    // so a load that cleaned up the rest of the name field would be noticed.
    putText(bytes, 11, "Brannoc", 8);
    return bytes;
}

// The default column, as offsets and the bytes the file holds there.
struct DefaultBytes {
    size_t offset;
    Bytes bytes;
};
// Offsets that are not listed have no default and keep what the load left there: 20 to 26 (behind
// the name's terminator), 30, 37, 40, 42, 44 to 51, 64 to 75 and 103 to 106. Numbers of two bytes
// stand low byte first, so 0x90, 0x01 is 400 and 0xFF, 0xFF is -1.
const std::vector<DefaultBytes>& defaultColumn() {
    static const std::vector<DefaultBytes> column = {
        {0, {'0', '1', '2', '3', '.', '0', '7', 0}},
        {8, {0, 1, 1}},
        {11, {'U', 'N', 'T', 'I', 'T', 'L', 'E', 'D', 0}},
        {27, {1, 0, 0}},
        {31, {1, 1, 1, 0, 1, 0}},
        {38, {1, 1}},
        {41, {0}},
        {43, {2}},
        {52, {15, 0, 0x90, 0x01, 0, 0, 0xFF, 0xFF, 0x9E, 0x01, 28, 0}},
        {76, Bytes(12, 0)},
        {88, {0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 35, 0, 127, 0, 127, 0, 0, 0, 0}},
        {107, {200, 0, 200, 0, 0, 0, 100, 0, 100, 0, 100, 0, 100, 0, 0, 0, 0}},
    };
    return column;
}

// The offsets outside these ranges belong to the version (0 to 7), the name (11 to 26) or 16-bit
// words (52 to 99 and 103 to 120).
bool isSingleByte(size_t offset) {
    return (offset >= 8 && offset <= 10) || (offset >= 27 && offset <= 51) || (offset >= 100 && offset <= 102) ||
           offset >= 121;
}

// What the record holds after a file was rejected: the bytes read over the
// earlier record, 255 for single bytes past the end, then the defaults. A
// missing file reads nothing.
Bytes rejectedFileImage(const Bytes& earlier, const std::optional<Bytes>& file) {
    // Missing and empty files both become zero bytes here, so the loop below has to ask file
    // itself to tell them apart.
    const Bytes read = file.value_or(Bytes{});
    // Where the field holding each offset ends: a field the file ends inside
    // keeps the earlier bytes.
    auto fieldEnd = [](size_t offset) -> size_t {
        if (offset < 8) return 8;
        if (offset >= 11 && offset < 27) return 27;
        if (isSingleByte(offset)) return offset + 1;
        // The second run of words starts at an odd offset, so parity must be counted from the
        // start of the run. Offsets 64 and 65 both end at 66, and offsets 103 and 104 both end at
        // 105.
        const size_t wordsStart = offset < 103 ? 52 : 103;
        return offset + 2 - (offset - wordsStart) % 2;
    };
    Bytes image = earlier;
    for (size_t i = 0; i < kPreferencesFileSize; ++i) {
        // A field counts as read only when the file reaches its end. With 20 bytes the name,
        // ending at 27, keeps the earlier bytes; with 30 bytes the single byte at 30 becomes 255,
        // and having no default it stays so. With 65 bytes the word at 64 is half there and keeps
        // both earlier bytes.
        if (fieldEnd(i) <= read.size())
            image[i] = read[i];
        else if (file && isSingleByte(i))
            image[i] = 0xFF;
    }
    // The defaults go on last because they win over whatever was read or filled in.
    for (const DefaultBytes& field : defaultColumn()) put(image, field.offset, field.bytes);
    return image;
}

// Gives each test its own folder and a fresh preferences state, and clears both again afterwards.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetPreferencesState();
        platform::test::Reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The clock value keeps repeated or parallel runs of the same test out of each other's
        // folder.
        std::string name = std::string("prefs-") + info->name() + "-" +
                           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        // Names of parameterized tests contain slashes, which would turn the folder name into a
        // nested path.
        std::replace(name.begin(), name.end(), '/', '-');
        folder = fs::temp_directory_path() / name;
        fs::create_directories(folder);
        file = (folder / "halvren.prm").string();
        // Has to match the path the writing code uses for its temporary file, because tests put
        // obstacles there and check that nothing is left behind.
        temporary = file + ".tmp";
    }
    void TearDown() override {
        // With an error code remove_all reports failure without throwing, so a failed cleanup
        // can't fail the test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        resetPreferencesState();
    }

    fs::path folder;
    std::string file;
    std::string temporary;
};

// Puts the record in memory into file form, so that one expected image can be compared with both
// the record and the file.
Bytes recordImage() {
    const auto image = writePreferences(g_Preferences.record);
    return Bytes(image.begin(), image.end());
}

TEST_F(PreferencesTest, LoadTurnsEachFileIntoRecordAndFile) {
    const Bytes sample = sampleFile();
    auto cut = [&](size_t size) { return Bytes(sample.begin(), sample.begin() + ptrdiff_t(size)); };
    auto withVersion = [&](const char* version) {
        Bytes bytes = sample;
        putText(bytes, 0, version, 8);
        return bytes;
    };
    Bytes longer = sample;
    longer.push_back(0x42);
    Bytes unterminatedName = sample;
    // Sixteen characters fill the name field completely; the literal's terminator is not copied.
    putText(unterminatedName, 11, "Aldwin_of_Marsk!", 16);

    struct Case {
        const char* what;
        std::optional<Bytes> content;  // none: no file
        uint8_t earlier;               // every byte of the record before the load
        PreferencesLoad result;
        const char* name;
    };
    const Case cases[] = {
        {"first start, no file", std::nullopt, 0, PreferencesLoad::defaultsWritten, "UNTITLED"},
        {"empty file", Bytes{}, 0x5A, PreferencesLoad::defaultsWritten, "UNTITLED"},
        {"ends inside the name", cut(20), 0x5A, PreferencesLoad::defaultsWritten, "UNTITLED"},
        {"30 bytes", cut(30), 0x5A, PreferencesLoad::defaultsWritten, "UNTITLED"},
        {"ends inside a kept position", cut(65), 0x5A, PreferencesLoad::defaultsWritten, "UNTITLED"},
        {"123 bytes", cut(123), 0x5A, PreferencesLoad::defaultsWritten, "UNTITLED"},
        {"124 bytes, current version", sample, 0x5A, PreferencesLoad::fileValid, "Brannoc"},
        {"125 bytes, current version", longer, 0x5A, PreferencesLoad::defaultsWritten, "UNTITLED"},
        {"last version character differs", withVersion("0123.08"), 0x5A, PreferencesLoad::defaultsWritten, "UNTITLED"},
        {"version without terminator", withVersion("0123.07X"), 0x5A, PreferencesLoad::defaultsWritten, "UNTITLED"},
        {"name without terminator", unterminatedName, 0x5A, PreferencesLoad::fileValid, "Aldwin_of_Marsk!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetPreferencesState();
        fs::remove(file);
        const Bytes earlier(kPreferencesFileSize, c.earlier);
        // Seeds the record with a known byte before the load. Wherever 0x5A is still found
        // afterwards, the load neither read a field nor set a default.
        readPreferences(g_Preferences.record, earlier.data(), earlier.size());
        if (c.content) writeBytes(file, *c.content);

        EXPECT_EQ(loadPreferences(file.c_str()), c.result);

        // A valid file must come through unchanged. After a rejected one the defaults are written
        // out, so the file must equal the new record, including the bytes that have no default.
        const Bytes expected =
            c.result == PreferencesLoad::fileValid ? *c.content : rejectedFileImage(earlier, c.content);
        EXPECT_EQ(recordImage(), expected);
        EXPECT_EQ(readBytes(file), expected);
        EXPECT_EQ(g_Preferences.record.characterName(), c.name);
        EXPECT_FALSE(fs::exists(temporary));
    }
    EXPECT_TRUE(platform::test::MessageBoxes().empty());
}

TEST_F(PreferencesTest, SecondStartKeepsTheFileByteForByte) {
    ASSERT_EQ(loadPreferences(file.c_str()), PreferencesLoad::defaultsWritten);
    const Bytes first = readBytes(file);

    // Forgets the record made by the first load, so the values checked below must come from the
    // file.
    resetPreferencesState();
    EXPECT_EQ(reloadPreferences(file.c_str()), PreferencesLoad::fileValid);
    // -1 shows that the 16-bit word is read with its sign; without it the value would be 65535.
    EXPECT_EQ(g_Preferences.record.trainingDialog.x, -1);
    EXPECT_EQ(g_Preferences.record.trainingDialog.y, -1);
    EXPECT_EQ(g_Preferences.record.commandWindow.y, 400);
    ASSERT_TRUE(savePreferences(file.c_str()));
    EXPECT_EQ(readBytes(file), first);
}

TEST_F(PreferencesTest, ReloadTakesTheValidFile) {
    Bytes sample = sampleFile();
    put(sample, 111, {0xFE, 0xFF});  // legacy artwork -2
    writeBytes(file, sample);
    EXPECT_EQ(reloadPreferences(file.c_str()), PreferencesLoad::fileValid);
    EXPECT_EQ(recordImage(), sample);
    // The bytes 0xFE, 0xFF form 0xFFFE. The field can hold more than 16 bits, so without sign
    // extension this would read 65534.
    EXPECT_EQ(g_Preferences.record.legacyArtwork, -2);
}

TEST_F(PreferencesTest, FailedWriteKeepsTheOldFile) {
    Bytes valid = sampleFile();
    Bytes rejected = sampleFile();
    putText(rejected, 0, "0122.99", 8);
    // Writes to /dev/full fail for lack of space although opening it succeeds. Systems without
    // this device skip those cases.
    const bool haveFullDevice = fs::exists("/dev/full");

    // The three obstacles stop the write at different steps: opening the temporary file, filling
    // it, and putting it in the place of the real file.
    enum class Obstacle { folderAtTemporary, temporaryOnFullDevice, folderAtFile };
    struct Case {
        const char* what;
        Obstacle obstacle;
        bool load;  // else save
        const char* caption;
    };
    const Case cases[] = {
        {"load: a folder where the temporary file goes", Obstacle::folderAtTemporary, true, "Halvren.prm failure"},
        {"load: the temporary file on a full device", Obstacle::temporaryOnFullDevice, true, "Halvren.prm failure"},
        {"load: a folder in the file's place", Obstacle::folderAtFile, true, "Halvren.prm failure"},
        {"save: a folder where the temporary file goes", Obstacle::folderAtTemporary, false, "Halvren.prm Failure"},
        {"save: the temporary file on a full device", Obstacle::temporaryOnFullDevice, false, "Halvren.prm Failure"},
        {"save: a folder in the file's place", Obstacle::folderAtFile, false, "Halvren.prm Failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.obstacle == Obstacle::temporaryOnFullDevice && !haveFullDevice) continue;
        resetPreferencesState();
        platform::test::Reset();
        // An earlier case may have left a folder at either path, which a plain remove would refuse
        // if it weren't empty. For a symlink, remove_all takes away the link and not its target.
        fs::remove_all(file);
        fs::remove_all(temporary);

        // A load writes only after rejecting a file, so the load cases need an outdated version to
        // reach the failing write.
        const Bytes old = c.load ? rejected : valid;
        if (c.obstacle == Obstacle::folderAtFile)
            fs::create_directory(file);
        else
            writeBytes(file, old);
        if (c.obstacle == Obstacle::folderAtTemporary) fs::create_directory(temporary);
        if (c.obstacle == Obstacle::temporaryOnFullDevice) fs::create_symlink("/dev/full", temporary);

        if (c.load) {
            EXPECT_EQ(reloadPreferences(file.c_str()), PreferencesLoad::defaultsNotWritten);
            // The defaults stay: the rejected file is not read a second time.
            EXPECT_TRUE(g_Preferences.record.hasCurrentVersion());
            EXPECT_EQ(g_Preferences.record.characterName(), "UNTITLED");
        } else {
            readPreferences(g_Preferences.record, valid.data(), valid.size());
            // Makes the record differ from the file, so the checks can tell a kept file from a
            // rewritten one and a kept record from one read again.
            g_Preferences.record.setCharacterName("Someone else");
            EXPECT_FALSE(savePreferences(file.c_str()));
            EXPECT_EQ(g_Preferences.record.characterName(), "Someone else");
        }

        if (c.obstacle == Obstacle::folderAtFile)
            EXPECT_TRUE(fs::is_directory(file));
        else
            EXPECT_EQ(readBytes(file), old);
        // symlink_status looks at the link itself. Only the folder placed by the test may remain;
        // a temporary file or link of a failed write must be gone.
        EXPECT_EQ(fs::exists(fs::symlink_status(temporary)), c.obstacle == Obstacle::folderAtTemporary);

        const auto boxes = platform::test::MessageBoxes();
        // Stops here on a wrong count, because the next lines index the first box.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Initializing Local Data");
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].flags, platform::MB_OK);
    }
}

// Offsets 52 to 55 hold x and then y, low byte first: 300 is 0x012C and gives 0x2C, 0x01; -2 gives
// 0xFE, 0xFF. Without a position from the source the stored 15 and 400 stay.
TEST_F(PreferencesTest, SaveStoresTheCommandWindowPosition) {
    struct Case {
        const char* what;
        CommandWindowPositionSource source;
        Bytes position;
    };
    const Case cases[] = {
        {"no command-line window", nullptr, {15, 0, 0x90, 0x01}},
        {"the window is gone", [](int16_t*, int16_t*) { return false; }, {15, 0, 0x90, 0x01}},
        {"the window stands at (300, -2)",
         [](int16_t* x, int16_t* y) {
             *x = 300;
             *y = -2;
             return true;
         },
         {0x2C, 0x01, 0xFE, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetPreferencesState();
        applyPreferenceDefaults(g_Preferences.record);
        g_Preferences.commandWindowPosition = c.source;
        ASSERT_TRUE(savePreferences(file.c_str()));
        const Bytes saved = readBytes(file);
        ASSERT_EQ(saved.size(), kPreferencesFileSize);
        EXPECT_EQ(Bytes(saved.begin() + 52, saved.begin() + 56), c.position);
    }
}

TEST_F(PreferencesTest, OddValuesAreCheckedWhereUsed) {
    struct Case {
        uint8_t raw;
        int32_t fontSize, lighting, itemSize;
    };
    // An out-of-range byte falls back to a value that differs by setting: 3 is a lighting mode of
    // its own, but gives font size 1 and item size 0. 255 is also what rejectedFileImage expects
    // in single bytes past a file's end.
    const Case cases[] = {
        {0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 1, 3, 0}, {4, 1, 0, 0}, {255, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.raw));
        LocalPreferences preferences;
        preferences.fontSize = c.raw;
        preferences.lighting = c.raw;
        EXPECT_EQ(preferences.fontSizeChoice(), c.fontSize);
        EXPECT_EQ(preferences.lightingMode(), c.lighting);
        EXPECT_EQ(LocalPreferences::itemSizeChoice(c.raw), c.itemSize);
        // The byte itself stays as it was.
        EXPECT_EQ(preferences.fontSize, c.raw);
    }
}

TEST_F(PreferencesTest, CharacterNameStaysWithinItsSixteenBytes) {
    LocalPreferences preferences;
    // No terminator anywhere in the field, so reading the name must stop at 16 characters by
    // itself.
    std::memset(preferences.name, 'Z', sizeof preferences.name);
    EXPECT_EQ(preferences.characterName(), std::string(16, 'Z'));

    preferences.setCharacterName("Ab");
    EXPECT_EQ(preferences.characterName(), "Ab");
    EXPECT_EQ(preferences.name[3], 'Z');  // bytes after the terminator stay

    // The setter keeps 15 characters and spends the last byte on a terminator, unlike a name from
    // a file, which may use all 16.
    preferences.setCharacterName("A name far longer than sixteen");
    EXPECT_EQ(preferences.characterName(), "A name far long");
    EXPECT_EQ(preferences.name[15], '\0');
}

TEST_F(PreferencesTest, LegacyArtworkKeepsItsLowSixteenBitsInTheFile) {
    LocalPreferences preferences;
    // Needs more than 16 bits: 0x12345 loses its leading 1, and 0x2345 is stored as 0x45, 0x23.
    preferences.legacyArtwork = 0x12345;
    const auto image = writePreferences(preferences);
    EXPECT_EQ(image[111], 0x45);
    EXPECT_EQ(image[112], 0x23);
}

}  // namespace
