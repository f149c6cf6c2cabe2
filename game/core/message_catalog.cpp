/*
 * Decodes the message and name files into tables of C strings and prints messages to the text
 * window piece by piece. beginMessage picks an entry with its colour and class, each formatMessage
 * call with a nonzero argument prints the text up to the next placeholder and the name the
 * argument stands for, and an argument of 0 prints the rest and ends the message. The position,
 * colour and suppressed flag kept between these calls belong to one message at a time, so a second
 * beginMessage drops what was left of the first.
 */
#include "game/core/message_catalog.h"

#include <climits>
#include <cstdio>
#include <string>

#include "game/core/call_hook.h"
#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/text_window.h"
#include "platform/file_streams.h"
#include "toolkit/file_helpers.h"

namespace {

constexpr uint8_t kTerminator = 0x3C;
constexpr uint8_t kOffset = 0x32;
// A placeholder is a byte from 0x80 up followed by a letter, so such bytes can't be part of the
// shown text.
constexpr uint8_t kFirstMark = 0x80;
constexpr uint8_t kCombatClass = 1;
// A colour-list line longer than this keeps its first characters; no
// number the list can mean needs more.
constexpr int32_t kColourLineCapacity = 64;

bool isMark(char c) { return uint8_t(c) >= kFirstMark; }

// The colour-list number as the standard conversion reads a line: an
// optional sign and the digits that follow, held to the range of an int
// instead of overflowing.
int32_t leadingNumber(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Once past 2147483648 the value stops growing, so the 64-bit number can't overflow
        // however many digits follow. That limit is one above INT_MAX so that -2147483648 still
        // comes out exactly. Text without digits gives 0.
        if (value <= int64_t(INT_MAX) + 1) value = value * 10 + (*p - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int32_t(value);
}

}  // namespace

// Null stands for a number outside the table as well as an entry the file didn't reach; callers
// take both as nothing to show.
const char* MessageCatalog::EntryTable::entry(int32_t index) const {
    return index >= 0 && index < kEntries ? entries[size_t(index)] : nullptr;
}

void MessageCatalog::unscramble(const uint8_t* bytes, size_t size, EntryTable& table) {
    // The entries point into the buffer, so they are dropped before it is replaced. For the same
    // reason the buffer must not change size while they are in use.
    table.entries.fill(nullptr);
    // One 0 past the end closes an entry the file cuts off.
    table.buffer.assign(size + 1, 0);
    char* const buffer = table.buffer.data();
    int32_t count = 0;
    bool inEntry = false;
    for (size_t i = 0; i < size && count < kEntries; ++i) {
        // The entry starts before its first byte is decoded, so two terminators in a row give an
        // empty string, while entries after the end of the file stay null.
        if (!inEntry) {
            table.entries[size_t(count)] = buffer + i;
            inEntry = true;
        }
        // The key is the low byte of the position and starts over every 256 bytes. At position 1
        // the byte 0x72 gives 0x73, and less 0x32 that is 0x41, 'A'. The terminator is tested
        // before the offset is taken off: 0x3E at position 2 gives 0x3C and ends the entry.
        const uint8_t plain = uint8_t(bytes[i] ^ uint8_t(i));
        if (plain == kTerminator) {
            buffer[i] = 0;
            ++count;
            inEntry = false;
        } else {
            buffer[i] = char(uint8_t(plain - kOffset));
        }
    }
}

bool MessageCatalog::loadMessageFile(const char* path, EntryTable& table) {
    // Cleared first, so a failed load leaves an empty table and not the previous file's texts.
    table.entries.fill(nullptr);
    table.buffer.clear();
    std::vector<uint8_t> bytes;
    bool read = false;
    if (platform::FileStream* file = path ? platform::FileStreamOpen(path, platform::FileAccess::read) : nullptr) {
        const int64_t size = platform::FileStreamSize(file);
        if (size >= 0 && size <= kMaxFileSize) {
            bytes.resize(size_t(size));
            // A short read counts as a failure, so a partly filled buffer is never decoded.
            read = platform::FileStreamRead(file, bytes.data(), bytes.size()) == bytes.size();
        }
        platform::FileStreamClose(file);
    }
    if (!read) {
        std::fputs("Error loading message file\n", stdout);
        return false;
    }
    unscramble(bytes.data(), bytes.size(), table);
    return true;
}

uint8_t MessageCatalog::colourOfNumber(int32_t number) {
    switch (number) {
        case 0:
            return 0;
        case 1:
            return 40;
        case 2:
            return 31;
        case 3:
            return 71;
        case 4:
            return 63;
        default:
            // Other numbers are the colour itself, cut to a byte: 300 becomes 44.
            return uint8_t(number);
    }
}

bool MessageCatalog::loadColourList(const char* path) {
    colours.fill(0);
    classes.fill(0);
    platform::FileStream* file = path ? platform::FileStreamOpen(path, platform::FileAccess::read) : nullptr;
    if (!file) return false;
    char line[kColourLineCapacity];
    // Line i belongs to message i. Messages beyond the last line keep colour and class 0 from the
    // fill above.
    for (int32_t i = 0; i < kEntries && ReadLine(file, line, kColourLineCapacity); ++i) {
        const int32_t number = leadingNumber(line);
        // The class keeps the listed number before it is mapped: a line "1" gives class 1 and
        // colour 40.
        classes[size_t(i)] = uint8_t(number);
        colours[size_t(i)] = colourOfNumber(number);
    }
    platform::FileStreamClose(file);
    return true;
}

void MessageCatalog::load() {
    // The four loads don't depend on each other; a file that fails leaves only its own table
    // empty.
    loadMessageFile(kMessageFile, messages);
    loadColourList(kColourListFile);
    loadMessageFile(kObjectNameFile, objectNames);
    loadMessageFile(kCreatureNameFile, creatureNames);
}

void MessageCatalog::beginMessage(HalvrenGameState& game, int32_t entry) {
    const char* text = messages.entry(entry);
    // For an unknown entry this is null, which makes the following formatMessage and closeMessage
    // calls print nothing.
    currentPosition = messageStart = text;
    if (!text) {
        currentColour = currentClass = 0;
        suppressed = false;
        return;
    }
    currentColour = colours[size_t(entry)];
    currentClass = classes[size_t(entry)];
    suppressed = currentClass == kCombatClass && g_Preferences.record.abridgedCombatMessages != 0;
    if (!suppressed) appendChar(game.textWindow, '\r', 0);
}

// Returns 1 while the message goes on and 0 once it is closed. For an entry of mark, 'C', " hits
// ", mark, 'O', argument 5 prints creature entry 4, argument 2 prints " hits " and object entry 1,
// and 0 ends it.
int32_t MessageCatalog::formatMessage(HalvrenGameState& game, uint8_t argument) {
    if (argument == 0) {
        closeMessage(game);
        return 0;
    }
    // A suppressed message still answers 1 and takes its arguments, so the caller can feed it like
    // any other.
    if (!currentPosition || suppressed) return 1;

    const char* p = currentPosition;
    for (; *p && !isMark(*p); ++p) appendChar(game.textWindow, *p, currentColour);
    if (!*p) {
        // A surplus argument: the text has no placeholder left.
        currentPosition = p;
        return 1;
    }
    const char* const mark = p++;
    const char letter = *p;
    // A mark as the entry's last byte ends the message; the letter is never
    // read from past the entry's end.
    if (!letter) {
        currentPosition = p;
        return 1;
    }
    currentPosition = ++p;
    // A placeholder at the very start of the entry begins the sentence, which decides between
    // "Someone" and "someone".
    printPlaceholder(game, letter, mark == messageStart, argument);
    return 1;
}

void MessageCatalog::printPlaceholder(HalvrenGameState& game, char letter, bool sentenceStart, uint8_t argument) {
    dispScroll* const window = game.textWindow;
    const bool person = letter == 'C' || letter == 'N';
    if (argument == kUnnamed) {
        if (person) {
            appendChar(window, sentenceStart ? 'S' : 's', currentColour);
            appendText(window, "omeone", currentColour, false);
        } else if (letter == 'O') {
            appendText(window, "something", currentColour, false);
        }
        return;
    }
    // Arguments count from 1, as 0 is taken by the end of the message: argument 1 is entry 0.
    const int32_t index = int32_t(argument) - 1;
    const char* name = nullptr;
    // Declared outside the switch because name may point into it until the text is appended.
    std::string rowName;
    switch (letter) {
        case 'C':
            name = creatureNames.entry(index);
            break;
        case 'O':
            name = objectNames.entry(index);
            break;
        case 'N':
            if (index < kCreatureRows && creatureRowName) {
                // The panel's name need not be terminated: it is copied to its length.
                const std::string_view shown = creatureRowName(index);
                rowName.assign(shown.data(), shown.size());
                name = rowName.c_str();
            }
            break;
        default:
            break;
    }
    // Without a name the placeholder is left out and the message continues after it.
    if (name && *name) appendText(window, name, currentColour, false);
}

void MessageCatalog::closeMessage(HalvrenGameState& game) {
    const char* const rest = currentPosition;
    const bool shown = rest && !suppressed;
    // Cleared before anything is printed, so a second closing call finds no message. The colour
    // stays set for the tail below.
    currentPosition = messageStart = nullptr;
    if (!shown) return;
    // Placeholders no argument filled are left out: only their text shows.
    std::string tail;
    for (const char* p = rest; *p; ++p) {
        if (!isMark(*p)) {
            // Steps from the mark to its letter, and the loop's own step then passes the letter:
            // "a", mark, "N", "b" leaves "ab". A mark as the last byte ends the scan before it can
            // run past the zero.
            tail.push_back(*p);
        } else if (!*++p) {
            break;
        }
    }
    if (!tail.empty()) appendText(game.textWindow, tail.c_str(), currentColour, false);
    // Inside a poll the reader shows all its texts at once at the poll's end.
    if (g_StreamReader.polling) return;
    flushText(game.textWindow);
}
