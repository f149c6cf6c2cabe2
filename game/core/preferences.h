#pragma once
// The player's local settings: one process-wide record, kept in the 124-byte
// file "halvren.prm" in the working folder. Every part of the game reads and
// writes the fields in memory; they reach the file at the next save.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr const char* kPreferencesFileName = "halvren.prm";
constexpr size_t kPreferencesFileSize = 124;
constexpr const char kPreferencesVersion[8] = "0123.07";

struct PreferencesPoint {
    int16_t x = 0;
    int16_t y = 0;
};

// Fields in file order; the comments give each one's offset in the file.
// Bytes are kept exactly as read: values a reader can't use are checked by
// the accessors below, where they are used.
struct LocalPreferences {
    char version[8] = {};             // 0, zero-terminated
    uint8_t hudDisplayModes[3] = {};  // 8..10, flipped by a click on the HUD widget
    char name[16] = {};               // 11, the current character; may lack a terminator
    uint8_t autoCarriageReturn = 0;   // 27
    uint8_t spareByte = 0;            // 28
    uint8_t rightClickSends = 0;      // 29
    uint8_t commandLineAlwaysOpen = 0;
    uint8_t toolTips = 0;
    uint8_t fontSize = 0;  // 32: 0 small, 1 medium, 2 large
    uint8_t animations = 0;
    uint8_t lighting = 0;         // 34: 0 none, 1 static, 2 dynamic (low), 3 dynamic (high)
    uint8_t commandLineMode = 0;  // 35: bit value 4 Talk, 8 Yell, otherwise Command
    uint8_t footStepMoves = 0;
    uint8_t creatureListLayout = 0;
    uint8_t hudShowsHealth = 0;
    uint8_t hudShowsExperience = 0;
    uint8_t positionalSound = 0;  // 40: cleared whenever sound effects are switched
    uint8_t abridgedCombatMessages = 0;
    uint8_t macroDownClick = 0;
    uint8_t advertisementFlags = 0;  // 43: bit value 1 = advertisements enabled
    uint8_t inventoryOpen = 0;       // 44
    uint8_t sackOpen = 0;
    uint8_t sackState = 0;
    uint8_t pouchOpen = 0;
    uint8_t beltOpen = 0;
    uint8_t groundOpen = 0;
    uint8_t counterOpen = 0;
    uint8_t lockerOpen = 0;            // 51
    PreferencesPoint commandWindow;    // 52
    PreferencesPoint sparePosition;    // 56
    PreferencesPoint inventoryDialog;  // 60
    PreferencesPoint sackDialog;
    PreferencesPoint pouchDialog;
    PreferencesPoint beltDialog;
    PreferencesPoint groundDialog;
    PreferencesPoint counterDialog;
    PreferencesPoint lockerDialog;
    PreferencesPoint trainingDialog;
    PreferencesPoint questerDialog;  // 92
    int16_t soundVolume = 0;         // 96: 0 off, 127 on
    int16_t musicVolume = 0;         // 98: 0 off, 127 on
    uint8_t sackItemSize = 0;        // 100: 0 normal, 1 small, 2 tiny
    uint8_t beltItemSize = 0;
    uint8_t pouchItemSize = 0;
    PreferencesPoint breweryDialog;          // 103
    PreferencesPoint partyDialog;            // 107
    int32_t legacyArtwork = 0;               // 111: the file keeps the low 16 bits
    PreferencesPoint partyAbilitiesDialog;   // 113
    PreferencesPoint arcaneAbilitiesDialog;  // 117
    uint8_t lockerItemSize = 0;              // 121
    uint8_t groundItemSize = 0;              // 122, ground and counter lists
    uint8_t leftClickActs = 0;               // 123: left click moves and acts on the hex

    // True when the version block holds "0123.07" with its terminator.
    bool hasCurrentVersion() const;
    // The name up to its terminator, at most all 16 bytes.
    std::string characterName() const;
    // Stores at most 15 characters and a terminator; the bytes after the
    // terminator stay as they were.
    void setCharacterName(std::string_view text);

    // 0, 1 or 2; a value the file should not hold reads as medium (1).
    int32_t fontSizeChoice() const;
    // 0 to 3; a value the file should not hold reads as no lighting (0).
    int32_t lightingMode() const;
    // An item-size byte as 0, 1 or 2; other values read as normal (0).
    static int32_t itemSizeChoice(uint8_t itemSize);
};

// Sets every field that has a default; the others keep their values.
void applyPreferenceDefaults(LocalPreferences& preferences);

// Fills the record field by field from the first `count` bytes of a file's
// image. Past the end a single byte becomes 255 and a block (version, name,
// a 16-bit value) keeps what the record held.
void readPreferences(LocalPreferences& preferences, const uint8_t* bytes, size_t count);
// The record's file image, field by field.
std::array<uint8_t, kPreferencesFileSize> writePreferences(const LocalPreferences& preferences);

enum class PreferencesLoad {
    fileValid,           // the record holds the file
    defaultsWritten,     // the file was missing or invalid; defaults were saved
    defaultsNotWritten,  // the defaults are in the record, but the file could not be written
};

// Reads the file into the record; when it is missing, not 124 bytes or of
// another version, sets the defaults over what was read and writes them.
PreferencesLoad loadPreferences(const char* path = kPreferencesFileName);
// The application entry's load: loadPreferences, and when the file was valid
// a second read of it, taken only when it is still valid (the name becomes
// "temp" when it no longer opens). The record is left alone when the defaults
// could not be written, so the file that was rejected never overwrites them.
PreferencesLoad reloadPreferences(const char* path = kPreferencesFileName);
// Stores the command-line window's position in the record (when the window
// exists), then writes the file. False, after a message box, when it could
// not be written; the old file is then left as it was.
bool savePreferences(const char* path = kPreferencesFileName);

// Where the command-line window stands: its frame's position while it is
// shown, else the one it remembers. False when there is no such window.
using CommandWindowPositionSource = bool (*)(int16_t* x, int16_t* y);

struct PreferencesState {
    LocalPreferences record;
    CommandWindowPositionSource commandWindowPosition = nullptr;
};

extern PreferencesState g_Preferences;

// A first start: every field 0, no command-line window.
void resetPreferencesState();
