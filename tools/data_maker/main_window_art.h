#pragma once
// The game's main window pictures that the data maker draws, all in the
// demo palette's colours: the main board's background and the start picture
// (PCX files in the run folder), and the pictures and tooltip texts the main
// window, its command-line window and their buttons read from the game's
// archives. A button's picture is at its number, its pressed form at the
// next number.
#include <cstdint>
#include <string>
#include <vector>

namespace datamaker {

class ArchiveWriter;

// The main board's background, a calm marble that widgets read well on.
constexpr const char* kMainBoardFile = "nmarble2.pcx";
constexpr int32_t kMainBoardWidth = 800;
constexpr int32_t kMainBoardHeight = 603;
// Its tone in shades of the grey stone ramp: light on average, so that the
// creature names in 63 read on it, and never lighter than the brightest
// shade, so that the widgets' faces and the text window's page stand out.
constexpr double kMainBoardMiddleShade = 12.5;
constexpr double kMainBoardBrightestShade = 10.8;
// The title card shown while the game starts.
constexpr const char* kStartPictureFile = "halvren.pcx";
constexpr int32_t kStartPictureWidth = 640;
constexpr int32_t kStartPictureHeight = 480;

// "DOBS" of the 8-bit archive.
// The command-line window's collapse box: it takes the place of the thin
// title bar's minimise button, so it has that button's size and bevel.
constexpr uint16_t kCommandWindowBox = 2401;
constexpr int32_t kCommandWindowBoxWidth = 9;
constexpr int32_t kCommandWindowBoxHeight = 8;
// The command-line window's board: the line's well at (12, 13) and a tray
// behind the mode buttons at x 496, 532 and 568.
constexpr uint16_t kCommandBoard = 2320;
constexpr int32_t kCommandBoardWidth = 605;
constexpr int32_t kCommandBoardHeight = 50;
constexpr uint16_t kChatButton = 2209;
constexpr uint16_t kYellButton = 2211;
constexpr uint16_t kCommandButton = 2213;
constexpr int32_t kModeButtonWidth = 34;
constexpr int32_t kModeButtonHeight = 44;
// The creature list's layout button: 2405 while the list is in rows (its
// layout setting 0), 2403 while it is in two columns (setting 1).
constexpr uint16_t kLayoutColumnsButton = 2403;
constexpr uint16_t kLayoutRowsButton = 2405;
constexpr int32_t kLayoutButtonWidth = 10;
constexpr int32_t kLayoutButtonHeight = 12;
// The container buttons as the 8-bit archive numbers them, drawn opaque.
constexpr uint16_t kSackButton8 = 1701;
constexpr uint16_t kPouchButton8 = 1703;
constexpr uint16_t kBeltButton8 = 1705;
constexpr uint16_t kInventoryButton8 = 1709;
constexpr int32_t kContainerButtonWidth8 = 28;
constexpr int32_t kContainerButtonHeight8 = 26;
// The backs of the two hands: in the 8-bit archive for the small layout,
// whose hands stand between the container buttons and the macro palette (a
// 48-pixel item and a rim); in the 24-bit archive, which the large layout
// reads first, one 64-pixel item picture big.
constexpr uint16_t kRightHandPicture = 2201;
constexpr uint16_t kLeftHandPicture = 2202;
constexpr int32_t kSmallHandPictureSide = 52;
constexpr int32_t kHandPictureSide = 64;

// "DOBS" of the 24-bit archive: the container buttons as tabs along the
// main board's foot, 0x010101 (see-through) beside their rounded corners.
constexpr uint16_t kSackButton24 = 1701;
constexpr uint16_t kPouchButton24 = 1705;
constexpr uint16_t kBeltButton24 = 1709;
constexpr uint16_t kInventoryButton24 = 1713;
constexpr int32_t kContainerButtonWidth24 = 34;
constexpr int32_t kContainerButtonHeight24 = 13;

// "TOOL" of the 8-bit archive: the main window's tooltip texts, without an
// end byte (the toolkit ends what it reads).
struct ToolTipText {
    uint16_t id;
    const char* text;
};
const std::vector<ToolTipText>& mainWindowToolTips();

// Palette indices, row by row.
std::vector<uint8_t> mainBoardBackground();
std::vector<uint8_t> startPicture();

// Adds the pictures and the "TOOL" section with its texts to the game's
// archives.
void addMainWindowPictures(ArchiveWriter& pictures8, ArchiveWriter& pictures24);
// Writes the two PCX files, in the demo palette, into the run folder.
bool writeMainWindowFiles(const std::string& folder, std::string* error);
// Reads the archives' pictures and texts back with the toolkit's reader.
bool checkMainWindowPictures(const std::string& folder, std::string* error);

}  // namespace datamaker
