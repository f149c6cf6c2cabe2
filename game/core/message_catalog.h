#pragma once
// The message catalogue: the 255 texts the server names by number, each with
// a colour and a class, and the two name lists (objects, creatures) the
// texts' placeholders draw on. The server sends a message number and then
// one argument byte per placeholder; each byte prints the text up to and
// including its placeholder, and a closing 0 prints the rest and shows it.
//
// The three text files are stored scrambled: the byte at offset i is
// ((text byte + 0x32) mod 256) XOR (i mod 256), and each entry ends with a
// byte that unscrambles to 0x3C. In a text, a byte of 0x80 or above is a
// placeholder mark and the byte after it its letter ("C" creature name,
// "N" name of a creature row on screen, "O" object name).
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

struct HalvrenGameState;

constexpr const char* kMessageFile = ".\\data\\moo.enc";
constexpr const char* kColourListFile = ".\\data\\moo.col";
constexpr const char* kObjectNameFile = ".\\data\\ooo.enc";
constexpr const char* kCreatureNameFile = ".\\data\\coo.enc";

class MessageCatalog {
public:
    static constexpr int32_t kEntries = 255;
    // Catalogue files larger than this are refused as unreadable; the game's
    // own are a few kilobytes.
    static constexpr int64_t kMaxFileSize = 4 << 20;
    // Placeholder argument that stands for an unnamed one ("someone", "something").
    static constexpr uint8_t kUnnamed = 255;
    // "N" names a row of the creature panel, 1 to this many.
    static constexpr int32_t kCreatureRows = 26;

    // One unscrambled file: the bytes, each entry ended by a 0 (and one more
    // 0 after the last byte), and the start of each entry; null for entries
    // the file does not reach.
    struct EntryTable {
        std::vector<char> buffer;
        std::array<const char*, kEntries> entries{};

        // The entry's text; null when the index is outside 0..254 or the entry is absent.
        const char* entry(int32_t index) const;
    };

    // Reads and unscrambles one file into the table, replacing what it held.
    // A missing, unreadable or oversized file prints "Error loading message
    // file" to the standard output, leaves the table without entries and
    // gives false.
    bool loadMessageFile(const char* path, EntryTable& table);
    // The same from bytes already read.
    static void unscramble(const uint8_t* bytes, size_t size, EntryTable& table);
    // Reads the colour list: one decimal number per line for messages 0, 1,
    // 2 ..., the message's class and, through a small table, its colour.
    // Messages without a line, and all of them when the file is missing,
    // get colour 0 and class 0. False when the file did not open.
    bool loadColourList(const char* path = kColourListFile);
    // The game's four files, in the order the game reads them.
    void load();

    // The colour a colour-list number gives.
    static uint8_t colourOfNumber(int32_t number);

    // Starts message `entry` (the number received minus one). Unless the
    // message is suppressed (a combat message, class 1, while abridged combat
    // messages are preferred) it begins on a fresh line. An index outside
    // 0..254 or an absent entry starts a message that prints nothing.
    void beginMessage(HalvrenGameState& game, int32_t entry);
    // One argument byte of the current message: prints the text up to the
    // next placeholder and that placeholder filled from the byte; 0 prints
    // the rest, shows the window and ends the message. 1 while more
    // arguments are to come, 0 after the closing 0.
    int32_t formatMessage(HalvrenGameState& game, uint8_t argument);

    EntryTable messages;
    EntryTable objectNames;
    EntryTable creatureNames;
    std::array<uint8_t, kEntries> colours{};
    std::array<uint8_t, kEntries> classes{};

    // The name shown in row 0..25 of the creature panel; empty when there is
    // no panel yet or the row holds nothing.
    std::function<std::string_view(int32_t row)> creatureRowName;

    // The message being printed.
    uint8_t currentColour = 0;
    uint8_t currentClass = 0;
    // Next unprinted byte; null when no message is open or it prints nothing.
    const char* currentPosition = nullptr;
    // The message's first byte: a placeholder there begins a sentence.
    const char* messageStart = nullptr;
    bool suppressed = false;

private:
    void printPlaceholder(HalvrenGameState& game, char letter, bool sentenceStart, uint8_t argument);
    void closeMessage(HalvrenGameState& game);
};
