/*
 * Loads and saves one character's macros as three files: a binary head, a text of the macros and a
 * text of the macro groups. Both directions work on g_MacroStore, while filesState remembers
 * whether a load happened and whether its files may be written. loadCharacterFiles reads the three
 * files before it changes the store, and falls back to the system macros when it refuses one.
 * saveCharacterFiles does nothing until a load has made the files savable. Unnamed macros are left
 * out of the text, so the savers renumber macro references through packedMacroNumbers to match the
 * places the readers give them.
 */
#include "game/core/character_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "game/core/preferences.h"
#include "platform/atomic_file.h"
#include "platform/file_operations.h"

namespace {

// Leaves room for a full command with each character escaped: "command=" and 2 * 79 characters
// make 166.
constexpr size_t kLineLimit = 254;
// Counts characters after unescaping, so a "^D" in the file uses up one of the 79, not two.
constexpr size_t kCommandLimit = 79;
constexpr size_t kLabelLimit = 29;
constexpr size_t kNameLimit = 100;

// Remembers the outcome of the load for the later saves. The system macros taken for an empty
// name, "UNTITLED" or a name that can't name a file leave this untouched, so a real name can still
// be loaded afterwards.
struct CharacterFilesState {
    // A load for a real name happened; later names change nothing.
    bool loaded = false;
    // The files were read (or are new) for a valid name: saves may go there.
    bool savable = false;
    // Empty unless savable is set, so a refused load leaves no name behind.
    std::string name;
};

CharacterFilesState filesState;

// The error stream takes the line when no printer is set or when the printer returns false, so
// messages from start and exit still come out somewhere.
void print(const std::string& line) {
    if (!g_MacroStore.context.print || !g_MacroStore.context.print(line)) std::cerr << line << '\n';
}

// A name part of a path: no folders, no drive, no control bytes.
bool validFileName(std::string_view name) {
    // Dots pass this check; loadCharacterFiles has already cut the name at its first one.
    if (name.empty() || name.size() > kNameLimit) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = uint8_t(c);
        return byte < 0x20 || byte >= 0x7F || c == '/' || c == '\\' || c == ':';
    });
}

// Copies text into a zero-terminated field of `capacity` bytes, at most
// `limit` characters, leaving out control bytes.
void copyCleanText(char* field, size_t capacity, size_t limit, std::string_view text) {
    // Bytes left out don't count towards the limit: with a limit of 3, a tab followed by "abcd"
    // gives "abc".
    size_t used = 0;
    for (const char c : text) {
        if (c == 0) break;
        if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) continue;
        if (used >= limit || used + 1 >= capacity) break;
        field[used++] = c;
    }
    // used is at most capacity - 1 here, so at least the terminator is written, and nothing of a
    // longer earlier text remains behind it.
    std::memset(field + used, 0, capacity - used);
}

// Stops at the capacity as well as at a zero byte, so a field without a terminator is not read
// past its end.
std::string cleanText(const char* field, size_t capacity) {
    std::string text;
    for (size_t i = 0; i < capacity && field[i]; ++i)
        if (uint8_t(field[i]) >= 0x20 && uint8_t(field[i]) != 0x7F) text += field[i];
    return text;
}

// A decimal number as the C library's atoi reads it, kept inside int32.
int32_t decimal(std::string_view text) {
    // No digits give 0, and text after the digits is ignored: " 12x" gives 12.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    // Capping inside the loop keeps a long row of digits from overflowing int64. The cap is one
    // above INT32_MAX so that "-2147483648" comes through whole; a positive number that large is
    // brought down to 2147483647 by the clamp below.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(INT32_MAX) + 1);
    if (negative) value = -value;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Splits "key=value": the key is the text before the first '=' after any
// leading ones, the value everything after that '=' (more '=' included).
struct KeyValue {
    std::string_view key;
    std::string_view value;
    bool hasValue = false;
};

// "==label=a=b" gives the key "label" and the value "a=b". A line without '=' becomes a key with
// hasValue false, which is how a bare "end" is told from "end=". The views point into the caller's
// line and last only as long as it does.
KeyValue splitLine(std::string_view line) {
    const size_t start = std::min(line.find_first_not_of('='), line.size());
    line.remove_prefix(start);
    KeyValue split;
    const size_t equals = line.find('=');
    split.key = line.substr(0, equals);
    if (equals != std::string_view::npos) {
        split.value = line.substr(equals + 1);
        split.hasValue = true;
    }
    return split;
}

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts matter too: tolower is undefined for a negative char.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

// Looks at the first letter alone: "Yes" and "y" count as yes, while "1", "true" and an empty
// value count as no.
uint32_t yesNo(std::string_view value) { return !value.empty() && (value[0] == 'Y' || value[0] == 'y'); }

// Both numbers are passed even when the format uses one; the extra is ignored. The result is cut
// at 255 characters, so names, labels and commands are appended directly instead of coming through
// here.
void appendFormat(std::string& out, const char* format, int32_t a, int32_t b) {
    char line[256];
    std::snprintf(line, sizeof line, format, a, b);
    out += line;
}

// The slots a group's block names: every one not holding macro 0, and one
// holding macro 0 only when it has a picture of its own. A slot the block
// leaves out reads back as macro 0, so the file stays the short text a
// player edits and earlier versions wrote.
bool slotIsWritten(const MacroGroup& group, int32_t slot) {
    // An emptied slot holds -1, which is not 0, so it is written and does not come back as macro
    // 0.
    const int32_t picture = group.macroPic[size_t(slot)];
    return group.macroIndex[size_t(slot)] != 0 || (picture != 0 && picture != MacroGroup::kEmptyPicture);
}

// The group count goes first because it bounds the current group: a count of 0 with current group
// 5 becomes 1 and 0. A macro number out of range turns into -1, no macro, rather than the nearest
// valid one, which would pick a macro nobody chose.
void clampStore(HalvCharacter& store) {
    store.groupCount = int16_t(std::clamp<int32_t>(store.groupCount, 1, HalvCharacter::kGroups));
    store.currentGroup = int16_t(std::clamp<int32_t>(store.currentGroup, 0, store.groupCount - 1));
    for (int16_t* macro : {&store.selectedMacro, &store.armedMacro})
        if (*macro < -1 || *macro >= HalvCharacter::kMacros) *macro = -1;
}

// The reset comes first so that nothing of an earlier or half-finished load mixes with the system
// macros.
void useSystemMacros() {
    g_MacroStore.reset();
    loadSystemMacros();
    g_MacroStore.macroCount = int16_t(HalvCharacter::kMacros);
    clampStore(g_MacroStore);
}

// The palette takes the loaded groups.
void showLoadedGroups() {
    HalvCharacter& store = g_MacroStore;
    MacroPaletteView* palette = store.palette;
    if (!palette) return;
    palette->setShownGroup(store.currentGroup);
    // Relies on clampStore having run: the count is at most kGroups and the current group lies
    // below it, so neither index leaves the array.
    for (int32_t g = 0; g < store.groupCount; ++g) palette->addGroupEntry(store.groups[size_t(g)].label);
    palette->chooseGroupEntry(store.currentGroup);
    palette->showGroup(store.groups[size_t(store.currentGroup)]);
}

// Ends a load for a usable name, whether its files were taken or refused. Even a refused load sets
// loaded, so a second call can't swap the macros later, but it keeps savable false so that no save
// replaces the files. The clamp must come before the palette is filled, since that indexes the
// groups.
void finishLoad(std::string_view name, bool savable) {
    g_Preferences.record.setCharacterName(name);
    g_MacroStore.macroCount = int16_t(HalvCharacter::kMacros);
    clampStore(g_MacroStore);
    showLoadedGroups();
    filesState.loaded = true;
    filesState.savable = savable;
    filesState.name = savable ? std::string(name) : std::string();
}

// Tells the player about a failure itself; callers only need to look at the result to decide
// whether to go on.
bool writeFile(const std::string& path, const void* bytes, size_t count) {
    if (platform::WriteFileAtomically(path.c_str(), bytes, count)) return true;
    print("Could not save " + path + "; the old file is kept.");
    return false;
}

}  // namespace

// This and the two paths below join the name in unchecked, so it must have passed validFileName
// first.
std::string characterHeadPath(std::string_view name) {
    return std::string(kCharacterFolder) + "/c_" + std::string(name) + ".txt";
}
std::string macroFilePath(std::string_view name) {
    return std::string(kCharacterFolder) + "/m_" + std::string(name) + ".txt";
}
std::string macroGroupFilePath(std::string_view name) {
    return std::string(kCharacterFolder) + "/mg_" + std::string(name) + ".txt";
}

// False means the end of the text; an empty line returns true with an empty string. A last line
// without a newline is still returned.
bool MacroTextLines::next(std::string& line) {
    line.clear();
    if (atEnd()) return false;
    const auto* begin = text.data() + at;
    const auto* end = text.data() + text.size();
    const auto* newline = std::find(begin, end, uint8_t('\n'));
    at = size_t(newline - text.data()) + (newline == end ? 0 : 1);
    size_t length = size_t(newline - begin);
    if (length > 0 && begin[length - 1] == '\r') --length;
    // The position already lies behind the newline, so what is cut off here is dropped and not
    // read as a line of its own.
    length = std::min(length, kLineLimit);
    const auto* zero = std::find(begin, begin + length, uint8_t(0));
    line.assign(reinterpret_cast<const char*>(begin), size_t(zero - begin));
    return true;
}

// Layout: 7 bytes of version text, 15 header bytes, then six 16-bit numbers from offset 22, low
// byte first, 34 bytes in all. A head of another size or version returns false before the store is
// touched.
bool readCharacterHead(HalvCharacter& store, std::span<const uint8_t> bytes) {
    if (bytes.size() != kCharacterHeadSize || std::memcmp(bytes.data(), kCharacterHeadVersion, 7) != 0) return false;
    std::copy(bytes.begin() + 7, bytes.begin() + 22, store.headerBytes.begin());
    // Going through uint16_t brings negative numbers back: the bytes FF FF give -1, the mark for
    // no macro.
    const auto value = [&bytes](size_t offset) { return int16_t(uint16_t(bytes[offset] | (bytes[offset + 1] << 8))); };
    store.macroCount = value(22);
    store.groupCount = value(24);
    store.currentGroup = value(26);
    store.spare = value(28);
    store.selectedMacro = value(30);
    store.armedMacro = value(32);
    // The numbers come straight from a file and later serve as indices, so they are brought into
    // range before anyone uses them.
    clampStore(store);
    return true;
}

// Reverses the escapes of writeMacroEntry: "LOOK^DNORTH" becomes LOOK, a carriage return and
// NORTH, and "^^D" becomes the two characters "^D".
void unescapeMacroCommand(MacroRecord& record, std::string_view text) {
    size_t used = 0;
    for (size_t i = 0; i < text.size() && used < kCommandLimit; ++i) {
        // Only what the writer writes as it is: printable ASCII.
        const auto byte = uint8_t(text[i]);
        if (byte < 0x20 || byte >= 0x7F) continue;
        if (byte != '^') {
            record.command[used++] = char(byte);
            continue;
        }
        // A '^' at the end escapes nothing.
        if (i + 1 >= text.size()) break;
        // The character after '^' is consumed even when it is no known escape, so "^x" leaves
        // nothing in the command.
        const char next = text[++i];
        if (next == 'D' || next == 'd')
            record.command[used++] = '\r';
        else if (next == 'A' || next == 'a')
            record.command[used++] = '\n';
        else if (next == '^')
            record.command[used++] = '^';
    }
    std::memset(record.command + used, 0, sizeof record.command - used);
}

// Reads one entry up to its "end", a line without a key (a blank one, say) or the end of the text.
// The result tells whether it got a name; on false the caller offers the same record to the next
// entry.
bool parseMacroEntry(MacroRecord& record, MacroTextLines& lines) {
    bool named = false;
    std::string line;
    while (lines.next(line)) {
        if (!line.empty() && line[0] == '#') continue;
        const KeyValue split = splitLine(line);
        // Matches by prefix, so "end", "end=" and "ending" all close the entry.
        if (split.key.empty() || split.key.starts_with("end")) break;
        if (split.key == "name") {
            if (split.value.empty()) continue;
            copyCleanText(record.name, sizeof record.name, sizeof record.name - 1, split.value);
            named = record.name[0] != 0;
            continue;
        }
        // Fields ahead of the name are ignored, which is why the writer puts "name=" first.
        if (!named || split.value.empty()) continue;
        const std::string_view key = split.key;
        const std::string_view value = split.value;
        if (key == "command") {
            unescapeMacroCommand(record, value);
        } else if (key == "key") {
            // "F5" is a function key, but "F" alone is the letter, hence the check for two
            // characters.
            if (value.size() < 2 || (value[0] != 'F' && value[0] != 'f')) {
                // Up to three characters; a key holding a byte the file
                // can't write back (a control byte, Latin-1 or UTF-8) is
                // refused, so that the macro keeps no key.
                const std::string_view characters = value.substr(0, 3);
                std::memset(record.key, 0, sizeof record.key);
                if (std::all_of(characters.begin(), characters.end(),
                                [](char c) { return isMacroKeyCharacter(uint8_t(c)); }))
                    std::memcpy(record.key, characters.data(), characters.size());
            } else {
                // The function number itself is stored as the key's byte, 1 to 12, below the
                // printable characters, so the two kinds can't be confused. "F0" and "F13" leave
                // the key as it was; the writer uses "F0" for no key.
                const int32_t function = decimal(value.substr(1));
                if (function >= 1 && function <= 12) {
                    std::memset(record.key, 0, sizeof record.key);
                    record.key[0] = char(function);
                }
            }
        } else if (key == "ctrl") {
            record.ctrl = yesNo(value);
        } else if (key == "alt") {
            record.alt = yesNo(value);
        } else if (key == "shift") {
            record.shift = yesNo(value);
        } else if (key == "ret") {
            record.ret = yesNo(value);
        } else if (key == "target") {
            record.target = yesNo(value);
        } else if (key == "disabled") {
            record.disabled = yesNo(value);
        } else if (key == "editable") {
            record.editable = yesNo(value);
        } else if (key == "path") {
            record.path = yesNo(value);
        } else if (key == "icon") {
            // A negative number survives the round trip: -1 is stored as 0xFFFFFFFF and written
            // back as -1 through the int32_t cast in writeMacroEntry.
            record.icon = uint32_t(decimal(value));
        } else if (key == "discid") {
            record.discid = uint32_t(decimal(value));
        }
    }
    return named;
}

// Reads one group's block in three states: lines are skipped until "label", then "index" opens a
// slot and "endindex" closes it, until "end" finishes the group. Unlike the macro entries, keys
// match in either case, and blank lines are skipped.
void parseMacroGroupText(MacroGroup& group, MacroTextLines& lines) {
    enum class State { start, inGroup, inSlot } state = State::start;
    int32_t slot = 0;
    std::string line;
    while (lines.next(line)) {
        if (!line.empty() && line[0] == '#') continue;
        line = line.substr(0, line.find('\r'));
        const KeyValue split = splitLine(line);
        // "label=" and "end=" count without a value: an empty label must
        // not let the next group's block shift into this one.
        if (split.key.empty() || !split.hasValue) continue;
        // An "end" ahead of any label closes the block too; that group then stays as it was and
        // still takes up its place in the order.
        if (state != State::inSlot && sameIgnoringCase(split.key, "end")) break;
        if (state == State::start) {
            if (!sameIgnoringCase(split.key, "label")) continue;
            copyCleanText(group.label, sizeof group.label, kLabelLimit, split.value);
            slot = 0;
            state = State::inGroup;
        } else if (split.value.empty()) {
            continue;
        } else if (state == State::inGroup) {
            if (!sameIgnoringCase(split.key, "index")) continue;
            slot = decimal(split.value);
            if (slot < 0 || slot >= MacroGroup::kSlots) slot = 0;
            state = State::inSlot;
        } else if (sameIgnoringCase(split.key, "macroIndex")) {
            group.macroIndex[size_t(slot)] = decimal(split.value);
        } else if (sameIgnoringCase(split.key, "macroPic")) {
            group.macroPic[size_t(slot)] = decimal(split.value);
        } else if (sameIgnoringCase(split.key, "endindex")) {
            state = State::inGroup;
        }
    }
    // Checked once the whole block is read, as the file can name any number. Afterwards each slot
    // holds -1 or a valid macro number, and a slot emptied here loses its picture as well.
    for (int32_t s = 0; s < MacroGroup::kSlots; ++s) {
        const int32_t macro = group.macroIndex[size_t(s)];
        if (macro >= -1 && macro < HalvCharacter::kMacros) continue;
        group.macroIndex[size_t(s)] = -1;
        group.macroPic[size_t(s)] = MacroGroup::kEmptyPicture;
    }
}

// Clears all records first and marks them disabled, so places the file doesn't fill stay disabled.
// An entry without a "disabled" line stays disabled too.
void readMacroText(HalvCharacter& store, std::span<const uint8_t> text) {
    for (MacroRecord& record : store.macros) {
        clearMacroRecord(record);
        record.disabled = 1;
    }
    MacroTextLines lines(text);
    size_t next = 0;
    // The place moves on only after a named entry, so unnamed blocks leave no gap. The number in
    // an entry's "# Macro" heading is a comment and plays no part.
    while (!lines.atEnd() && next < store.macros.size())
        if (parseMacroEntry(store.macros[next], lines)) ++next;
}

// Groups are matched by their order in the text, not by label or heading. When the text runs out,
// the remaining groups keep the fresh defaults set here.
void readMacroGroupText(HalvCharacter& store, std::span<const uint8_t> text) {
    MacroTextLines lines(text);
    for (MacroGroup& group : store.groups) {
        group = MacroGroup{};
        parseMacroGroupText(group, lines);
    }
}

// Gives each macro the place it will have after a save and a load, or -1 if it has no name: names
// "a", "", "b" give 0, -1, 1. The name is cleaned first because the reader drops control bytes as
// well, so a name made of nothing else would be lost.
std::array<int32_t, HalvCharacter::kMacros> packedMacroNumbers(const HalvCharacter& store) {
    std::array<int32_t, HalvCharacter::kMacros> packed{};
    int32_t next = 0;
    for (size_t i = 0; i < packed.size(); ++i)
        packed[i] = cleanText(store.macros[i].name, sizeof store.macros[i].name).empty() ? -1 : next++;
    return packed;
}

// Writes the layout readCharacterHead reads. The selected and armed macros are translated to their
// places in the saved text: with macro 1 unnamed, a selected macro 2 is written as 1, and a
// selected macro without a name as -1.
std::vector<uint8_t> characterHeadBytes(const HalvCharacter& store) {
    const auto packed = packedMacroNumbers(store);
    const auto pack = [&packed](int16_t macro) {
        return macro >= 0 && macro < HalvCharacter::kMacros ? int16_t(packed[size_t(macro)]) : int16_t(-1);
    };
    std::vector<uint8_t> bytes(kCharacterHeadVersion, kCharacterHeadVersion + 7);
    bytes.insert(bytes.end(), store.headerBytes.begin(), store.headerBytes.end());
    for (const int16_t value : {store.macroCount, store.groupCount, store.currentGroup, store.spare,
                                pack(store.selectedMacro), pack(store.armedMacro)}) {
        bytes.push_back(uint8_t(uint16_t(value) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(value) >> 8));
    }
    return bytes;
}

// Writes one entry in the form parseMacroEntry reads, name first. The number appears only in the
// comment heading, counted from 1.
void writeMacroEntry(const MacroRecord& record, std::string& out, int32_t number) {
    appendFormat(out, "#\n# Macro %2d/%2d\n#\n", number + 1, HalvCharacter::kMacros);
    out += "name=" + cleanText(record.name, sizeof record.name) + "\n";
    out += "command=";
    // '^' is doubled so that it isn't read back as the start of an escape. Bytes that are neither
    // printable ASCII nor one of the escaped ones are left out.
    for (size_t i = 0; i < sizeof record.command - 1 && record.command[i]; ++i) {
        const auto byte = uint8_t(record.command[i]);
        if (byte == '^')
            out += "^^";
        else if (byte == '\r')
            out += "^D";
        else if (byte == '\n')
            out += "^A";
        else if (byte >= 0x20 && byte < 0x7F)
            out += char(byte);
    }
    out += "\n";
    // Only keys that read back as they are: of any other, the binding first
    // character when it is printable, else no key.
    const auto key = uint8_t(record.key[0]);
    // A key byte of 0 falls in here too and is written as "F0", which reads back as no key.
    if (key <= 12)
        appendFormat(out, "key=F%1d\n", key, 0);
    else if (isCanonicalMacroKey(record.key))
        out += "key=" + std::string(record.key) + "\n";
    else if (isMacroKeyCharacter(key))
        out += "key=" + std::string(1, char(key)) + "\n";
    else
        out += "key=F0\n";
    const std::pair<const char*, uint32_t> flags[] = {
        {"ctrl", record.ctrl},     {"alt", record.alt},           {"shift", record.shift},       {"ret", record.ret},
        {"target", record.target}, {"disabled", record.disabled}, {"editable", record.editable}, {"path", record.path},
    };
    for (const auto& [name, value] : flags) out += std::string(name) + (value ? "=Y\n" : "=N\n");
    appendFormat(out, "icon=%d\n", int32_t(record.icon), 0);
    appendFormat(out, "discid=%d\n", int32_t(record.discid), 0);
    out += "end\n";
}

// Returns an empty text when no macro has a name, and saveCharacterFiles then writes no macro
// file. The explanatory lines all start with '#', so the reader skips them.
std::string macroText(const HalvCharacter& store) {
    const auto packed = packedMacroNumbers(store);
    if (std::none_of(packed.begin(), packed.end(), [](int32_t p) { return p >= 0; })) return {};
    std::string out;
    appendFormat(out,
                 "#\n# Halvren Macro File\n# (%d Macros Maximum)\n#\n# To enter a carriage return (ENTER) use ^D\n"
                 "# For example:\n# command=LOOK^DTAKE BOTTLE^DLOOK\n",
                 HalvCharacter::kMacros, 0);
    out += "#\n# (max of 79 characters in the command field)\n";
    out +=
        "#\n# To specify a function key (F1-F12) in the KEY field, use the letter combinations \"F1\" through "
        "\"F12\"\n#\n";
    // Entries come out in store order with the unnamed ones skipped, which is the order
    // packedMacroNumbers counts in; the groups and the head depend on that.
    for (size_t i = 0; i < packed.size(); ++i)
        if (packed[i] >= 0) writeMacroEntry(store.macros[i], out, packed[i]);
    return out;
}

// The reader needs the '=' in "label=" and "end=" even when the label is empty, so both are
// written in any case. The label after "end=" has no effect when read.
void writeMacroGroupText(const MacroGroup& group, std::string& out, int32_t number) {
    appendFormat(out, "#\n# MacroGroup %2d/%2d\n#\n", number + 1, HalvCharacter::kGroups);
    const std::string label = cleanText(group.label, sizeof group.label);
    out += "label=" + label + "\n";
    for (int32_t s = 0; s < MacroGroup::kSlots; ++s) {
        if (!slotIsWritten(group, s)) continue;
        appendFormat(out, "index=%d\nmacroIndex=%d\n", s, group.macroIndex[size_t(s)]);
        appendFormat(out, "macroPic=%d\nendindex=%d\n", group.macroPic[size_t(s)], s);
    }
    out += "end=" + label + "\n";
}

// Translates macro numbers in a copy of each group, so the store keeps its own numbering while the
// game runs on.
std::string macroGroupText(const HalvCharacter& store) {
    const auto packed = packedMacroNumbers(store);
    std::string out;
    for (int32_t g = 0; g < HalvCharacter::kGroups; ++g) {
        MacroGroup group = store.groups[size_t(g)];
        for (int32_t s = 0; s < MacroGroup::kSlots; ++s) {
            int32_t& macro = group.macroIndex[size_t(s)];
            if (macro == -1) continue;
            // A slot whose macro won't be in the file is emptied together with its picture;
            // otherwise its old number would point at whichever macro moves into that place.
            if (macro < 0 || macro >= HalvCharacter::kMacros || packed[size_t(macro)] < 0) {
                macro = -1;
                group.macroPic[size_t(s)] = MacroGroup::kEmptyPicture;
            } else {
                macro = packed[size_t(macro)];
            }
        }
        // A group in use is written even when it names no slot, so later
        // groups keep their places; of the others only those naming a slot.
        bool used = false;
        for (int32_t s = 0; s < MacroGroup::kSlots; ++s) used = used || slotIsWritten(group, s);
        if (used || g < store.groupCount) writeMacroGroupText(group, out, g);
    }
    return out;
}

// The first usable name wins: later calls return at once until resetCharacterFilesState. All three
// files are read before the store changes, so a refusal never leaves half of them loaded.
void loadCharacterFiles(std::string_view name) {
    if (filesState.loaded) return;
    name = name.substr(0, name.find('\0'));
    if (name.empty() || name == "UNTITLED") {
        useSystemMacros();
        return;
    }
    // "Bran.txt" loads as "Bran". A name that begins with a dot becomes empty here and is turned
    // down by validFileName.
    name = name.substr(0, name.find('.'));
    if (name == "UNTITLED") {
        useSystemMacros();
        return;
    }
    if (!validFileName(name)) {
        print("This character's name can't name a file: the system macros are used and nothing is saved.");
        useSystemMacros();
        return;
    }

    const std::string headPath = characterHeadPath(name);
    const std::string macroPath = macroFilePath(name);
    const std::string groupPath = macroGroupFilePath(name);
    std::vector<uint8_t> head, macros, groups;
    const auto headStatus = platform::ReadWholeFile(headPath.c_str(), kMacroFileLimit, &head);
    const auto macroStatus = platform::ReadWholeFile(macroPath.c_str(), kMacroFileLimit, &macros);
    const auto groupStatus = platform::ReadWholeFile(groupPath.c_str(), kMacroFileLimit, &groups);

    // A head that begins with another version text is replaced; one of this
    // version that is not whole is damaged.
    const bool headPresent = headStatus == platform::FileReadStatus::ok;
    // A head shorter than 7 bytes can't show its version, so it is treated as damaged rather than
    // as another version's.
    const bool otherVersion =
        headPresent && head.size() >= 7 && std::memcmp(head.data(), kCharacterHeadVersion, 7) != 0;
    std::string refused;
    if (headStatus == platform::FileReadStatus::unreadable)
        refused = headPath + " can't be read";
    else if (headPresent && !otherVersion && head.size() != kCharacterHeadSize)
        refused = headPath + " is damaged";
    else if (macroStatus == platform::FileReadStatus::unreadable)
        refused = macroPath + " can't be read";
    else if (groupStatus == platform::FileReadStatus::unreadable)
        refused = groupPath + " can't be read";
    // Refusing keeps the player's files from being overwritten by system macros at the next save:
    // finishLoad gets false, and saveCharacterFiles then returns early.
    if (!refused.empty()) {
        print(refused + ": the system macros are used and the character's files are left as they are.");
        useSystemMacros();
        finishLoad(name, false);
        return;
    }

    HalvCharacter& store = g_MacroStore;
    if (otherVersion) {
        // The system macros' head, written at once; the macro and group
        // files are still the player's.
        useSystemMacros();
        // If this write fails, the player is told and the load goes on; the next save writes the
        // head again.
        const std::vector<uint8_t> fresh = characterHeadBytes(store);
        writeFile(headPath, fresh.data(), fresh.size());
    } else if (headPresent) {
        readCharacterHead(store, head);
    }
    store.macroCount = int16_t(HalvCharacter::kMacros);
    // The group file counts only alongside a macro file, because its slots name macros by their
    // places there. Without a macro file the system macros replace what the head set up.
    if (macroStatus == platform::FileReadStatus::ok) {
        readMacroText(store, macros);
        if (groupStatus == platform::FileReadStatus::ok) readMacroGroupText(store, groups);
    } else {
        useSystemMacros();
    }
    finishLoad(name, true);
}

// Writes macros, groups and head in that order and stops at the first failure, so the head never
// goes out ahead of the files it refers to. All three texts use the same packed numbers, so the
// store must not change between them.
bool saveCharacterFiles() {
    if (!filesState.savable) return false;
    const std::string& name = filesState.name;
    if (!platform::CreateFolder(kCharacterFolder)) {
        print(std::string("Could not make the folder ") + kCharacterFolder + "; the macros are not saved.");
        return false;
    }
    const HalvCharacter& store = g_MacroStore;
    // The head last: it names macros by their places in the other files.
    const std::string macros = macroText(store);
    if (!macros.empty() && !writeFile(macroFilePath(name), macros.data(), macros.size())) return false;
    const std::string groups = macroGroupText(store);
    if (!writeFile(macroGroupFilePath(name), groups.data(), groups.size())) return false;
    const std::vector<uint8_t> head = characterHeadBytes(store);
    return writeFile(characterHeadPath(name), head.data(), head.size());
}

// The context is cleared before saving so that print writes to the error stream instead of calling
// into windows that no longer exist.
void destroyMacroSetAtExit() {
    // The application and its windows are gone by now.
    g_MacroStore.context = MacroStoreContext{};
    g_MacroStore.palette = nullptr;
    const std::string& name = filesState.name;
    // Leaves out names of one or two characters, and also the empty name that a refused load or no
    // load at all leaves behind.
    if (name == "UNTITLED" || name.size() < 3) return;
    saveCharacterFiles();
}

// Lets the next call load a character again; the macros in g_MacroStore stay as they are.
void resetCharacterFilesState() { filesState = CharacterFilesState{}; }

// False before a load, after a refused one and while the system macros stand in for a missing or
// unusable name.
bool characterFilesSavable() { return filesState.savable; }
const std::string& loadedCharacterName() { return filesState.name; }
