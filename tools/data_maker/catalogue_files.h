#pragma once
// The game's message catalogue in the demo data set: the message texts
// ("data/moo.enc"), the object names ("data/ooo.enc") and the creature names
// ("data/coo.enc"), each stored scrambled, and the messages' colour list
// ("data/moo.col").
//
// A catalogue file holds its entries one after another, each followed by a
// terminator. Byte i of the file is ((text byte + 0x32) mod 256) XOR (i mod
// 256); the terminator is 0x3C XOR (i mod 256). In a message text a mark
// byte (0x80) and a letter make a placeholder: "C" a creature name, "N" the
// name of a creature row on screen, "O" an object name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace datamaker {

constexpr uint8_t kCataloguePlaceholderMark = 0x80;
// Each list holds at most this many entries.
constexpr size_t kCatalogueEntries = 255;

// The file names relative to the run folder.
constexpr const char* kCatalogueMessages = "data/moo.enc";
constexpr const char* kCatalogueObjects = "data/ooo.enc";
constexpr const char* kCatalogueCreatures = "data/coo.enc";
constexpr const char* kCatalogueColours = "data/moo.col";

// One entry of the text source, where "{C}", "{N}" and "{O}" stand for the
// placeholders, as the bytes of the entry. False with a reason for any other
// brace or a byte outside printable ASCII.
bool catalogueEntryFromSource(std::string_view source, std::string* entry, std::string* error);

// The entries scrambled as one catalogue file. False with a reason when
// there are more than kCatalogueEntries, or when an entry holds a 0 or a
// line feed: the line feed scrambles to the terminator and would end the
// entry, the 0 would end its text.
bool scrambleCatalogue(const std::vector<std::string>& entries, std::vector<uint8_t>* file, std::string* error);

// The colour list: one decimal number a line, each line ended by a carriage
// return and a line feed.
std::string catalogueColourList(const std::vector<int32_t>& numbers);

// The demo catalogue's text source.
struct DemoMessage {
    int32_t colourNumber;  // 0 black, 1 combat, 2 to 4 the other classes, else a palette index
    const char* text;
};
const std::vector<DemoMessage>& demoMessages();
const std::vector<const char*>& demoObjectNames();
const std::vector<const char*>& demoCreatureNames();

// Writes the four files under folder (whose "data" folder must exist).
// False with a reason when a file can't be made.
bool writeCatalogueFiles(const std::string& folder, std::string* error);

}  // namespace datamaker
