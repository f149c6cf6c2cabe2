/*
 * Holds the demo texts and writes them as three scrambled lists and one plain colour list.
 * writeCatalogueFiles passes each text list to writeList, which turns every source line into entry
 * bytes, scrambles them together and saves the result through writeBytes. Failures travel back as
 * false with a reason, and the error pointer must not be null here.
 */
#include "tools/data_maker/catalogue_files.h"

#include <filesystem>
#include <fstream>

namespace datamaker {

namespace {

constexpr uint8_t kScrambleOffset = 0x32;
// Equals a line feed plus kScrambleOffset, so the check for '\n' in scrambleCatalogue depends on
// both values.
constexpr uint8_t kTerminator = 0x3C;

// Message n of the game is entry n - 1: the first line here is message 1.
const std::vector<DemoMessage> kDemoMessages = {
    {1, "{C} attacks you!"},
    {1, "You strike {C}."},
    {1, "{N} misses you."},
    {1, "You miss {N}."},
    {1, "{N} hits you with {O}."},
    {2, "You pick up {O}."},
    {2, "You drop {O}."},
    {2, "{N} hands you {O}."},
    {0, "{N} waves to you."},
    {3, "You feel stronger."},
    {0, "The door is barred from the other side."},
    {1, "{C} falls to {N}."},
    {3, "You have reached a new level!"},
    {3, "{N} weaves a spell over {C}."},
    {0, "A cold wind blows in from the marshes."},
    {4, "{O} glows faintly."},
    {0, "You are too weary to do that."},
    {0, "{N} studies you closely."},
    {4, "You hear {C} somewhere in the reeds."},
    {2, "{N} trades {O} for {O}."},
    {4, "The lantern flickers and goes out."},
    {1, "{C} bites {N}!"},
    {2, "You put {O} into your sack."},
    {159, "A bell rings out across the town square."},
    {3, "Your wounds close."},
};

const std::vector<const char*> kDemoObjectNames = {
    "a rusty sword",     "a wooden shield", "a loaf of bread", "a healing draught", "a silver ring",
    "an oak staff",      "a leather pouch", "a brass lantern", "a coil of rope",    "a map of the fens",
    "a bundle of reeds", "a copper coin",   "an iron key",     "a clay jug",        "a woollen cloak",
};

const std::vector<const char*> kDemoCreatureNames = {
    "a marsh rat",    "a grey wolf",        "a cave bat", "a bog troll", "a river serpent",
    "a goblin scout", "a wandering knight", "a fen wisp", "a heron",     "a mud crab",
};

// Replaces an existing file. Binary mode keeps the bytes as given; text mode on Windows would turn
// the colour list's "\r\n" into "\r\r\n".
bool writeBytes(const std::filesystem::path& path, const void* bytes, size_t size, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
    if (out) return true;
    *error = "can't write " + path.string();
    return false;
}

// The file is opened only once all entries have been converted and scrambled, so a bad text leaves
// an older file untouched. The path is put before the reason to show which list failed.
bool writeList(const std::filesystem::path& path, const std::vector<std::string>& sources, std::string* error) {
    std::vector<std::string> entries;
    for (const std::string& source : sources) {
        std::string entry;
        if (!catalogueEntryFromSource(source, &entry, error)) {
            *error = path.string() + ": " + *error;
            return false;
        }
        entries.push_back(entry);
    }
    std::vector<uint8_t> file;
    if (!scrambleCatalogue(entries, &file, error)) {
        *error = path.string() + ": " + *error;
        return false;
    }
    return writeBytes(path, file.data(), file.size(), error);
}

}  // namespace

bool catalogueEntryFromSource(std::string_view source, std::string* entry, std::string* error) {
    entry->clear();
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '{') {
            // The length test comes first, so a brace near the end of the text is refused without
            // reading past it.
            const bool placeholder = i + 2 < source.size() && source[i + 2] == '}' &&
                                     (source[i + 1] == 'C' || source[i + 1] == 'N' || source[i + 1] == 'O');
            if (!placeholder) {
                *error = "a brace that is not {C}, {N} or {O} in \"" + std::string(source) + "\"";
                return false;
            }
            // Three source characters become two bytes: "{O}" is stored as 0x80 and 'O'. The
            // loop's own step passes the opening brace, and the 2 added below passes the letter
            // and the closing brace.
            entry->push_back(char(kCataloguePlaceholderMark));
            entry->push_back(source[i + 1]);
            i += 2;
            continue;
        }
        // Bytes from 0x80 up fail whether char is signed (below 0x20) or unsigned (above 0x7E), so
        // the mark byte can't come in from the source text itself.
        if (c < 0x20 || c > 0x7E || c == '}') {
            *error = "a character that can't stand in a text in \"" + std::string(source) + "\"";
            return false;
        }
        entry->push_back(c);
    }
    return true;
}

// On failure the file is left empty, never half filled.
bool scrambleCatalogue(const std::vector<std::string>& entries, std::vector<uint8_t>* file, std::string* error) {
    file->clear();
    if (entries.size() > kCatalogueEntries) {
        *error = "more than 255 entries";
        return false;
    }
    for (const std::string& entry : entries) {
        for (const char c : entry) {
            if (c == '\0' || c == '\n') {
                *error = "an entry holds a 0 or a line feed, which would end it";
                file->clear();
                return false;
            }
            // The size before the push is the new byte's position, counted through the whole file
            // and not restarted for each entry. For "a rusty sword" as the first entry, 'a' gives
            // 0x61 + 0x32 = 0x93 at position 0, the space gives 0x52 XOR 1 = 0x53, and the
            // terminator at position 13 is 0x3C XOR 0x0D = 0x31.
            file->push_back(uint8_t(uint8_t(uint8_t(c) + kScrambleOffset) ^ uint8_t(file->size())));
        }
        file->push_back(uint8_t(kTerminator ^ uint8_t(file->size())));
    }
    return true;
}

// {1, 4} becomes "1\r\n4\r\n"; an empty list gives an empty text.
std::string catalogueColourList(const std::vector<int32_t>& numbers) {
    std::string text;
    for (const int32_t number : numbers) text += std::to_string(number) + "\r\n";
    return text;
}

const std::vector<DemoMessage>& demoMessages() { return kDemoMessages; }
const std::vector<const char*>& demoObjectNames() { return kDemoObjectNames; }
const std::vector<const char*>& demoCreatureNames() { return kDemoCreatureNames; }

bool writeCatalogueFiles(const std::string& folder, std::string* error) {
    const std::filesystem::path base(folder);
    std::vector<std::string> messages;
    std::vector<int32_t> numbers;
    // Texts and colours are gathered in one pass, so line n of the colour list belongs to entry n
    // of the message file.
    for (const DemoMessage& message : kDemoMessages) {
        messages.emplace_back(message.text);
        numbers.push_back(message.colourNumber);
    }
    const std::string colours = catalogueColourList(numbers);
    // Stops at the first failure; files written before it remain.
    return writeList(base / kCatalogueMessages, messages, error) &&
           writeBytes(base / kCatalogueColours, colours.data(), colours.size(), error) &&
           writeList(base / kCatalogueObjects, {kDemoObjectNames.begin(), kDemoObjectNames.end()}, error) &&
           writeList(base / kCatalogueCreatures, {kDemoCreatureNames.begin(), kDemoCreatureNames.end()}, error);
}

}  // namespace datamaker
