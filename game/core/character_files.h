#pragma once
// The character's three files in the folder "crts" below the working
// folder: the binary head "c_<name>.txt" (34 bytes), the macro file
// "m_<name>.txt" and the group file "mg_<name>.txt" (text a player may edit,
// LF line ends). They are read once per process, when the server first names
// a real character, and written whole after every confirmed change and at
// exit; each write replaces its file in one step.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/macro_store.h"

constexpr const char* kCharacterFolder = "crts";
constexpr size_t kCharacterHeadSize = 34;
constexpr const char kCharacterHeadVersion[8] = "0603.06";
// A macro or group file longer than this is not read.
constexpr size_t kMacroFileLimit = 4u << 20;

std::string characterHeadPath(std::string_view name);
std::string macroFilePath(std::string_view name);
std::string macroGroupFilePath(std::string_view name);

// Fills the store from the character's files, once per process. "UNTITLED"
// (or no name) gives the system macros and leaves the next name free to
// load; so does a name that can't be a file name (with a message). A head
// file of another version is replaced at once by the system macros' head,
// and the macro and group files are read as usual. A damaged head file or a
// file that can't be read gives the system macros for the session, a
// message, and no saves: the files stay as they are.
void loadCharacterFiles(std::string_view name);
// Writes the three files of the loaded character (macros, groups, then the
// head); nothing before a valid load. False, after a message, when a file
// could not be written: it keeps its old content.
bool saveCharacterFiles();
// The exit save: the application is gone, so messages go to stderr.
void destroyMacroSetAtExit();
// Nothing loaded, nothing to save.
void resetCharacterFilesState();

bool characterFilesSavable();
// The name the files were loaded for, cut at its first '.'.
const std::string& loadedCharacterName();

// Lines of a text file in memory: each ends at LF (a CR before it is
// dropped) and is cut at a 0 byte and after 254 bytes.
class MacroTextLines {
public:
    explicit MacroTextLines(std::span<const uint8_t> text) : text(text) {}
    bool atEnd() const { return at >= text.size(); }
    // False at the end of the text.
    bool next(std::string& line);

private:
    std::span<const uint8_t> text;
    size_t at = 0;
};

// The head's bytes over the store; false (the store untouched) when they are
// not 34 bytes starting with the version text. Counts out of range are
// brought into range.
bool readCharacterHead(HalvCharacter& store, std::span<const uint8_t> bytes);
// One macro block into the record; true when it named the record.
bool parseMacroEntry(MacroRecord& record, MacroTextLines& lines);
// One group block into the group.
void parseMacroGroupText(MacroGroup& group, MacroTextLines& lines);
// The command from its escaped text: "^D" CR, "^A" LF, "^^" '^'; bytes
// other than printable ASCII are dropped; at most 79 characters.
void unescapeMacroCommand(MacroRecord& record, std::string_view text);
// Every record cleared (and disabled), then filled block by block in order.
void readMacroText(HalvCharacter& store, std::span<const uint8_t> text);
// The 30 groups from a fresh state, block by block in order.
void readMacroGroupText(HalvCharacter& store, std::span<const uint8_t> text);

// Macros are written packed in number order, so slots and the head name them
// by their number among the written ones; -1 for a free record.
std::array<int32_t, HalvCharacter::kMacros> packedMacroNumbers(const HalvCharacter& store);
std::vector<uint8_t> characterHeadBytes(const HalvCharacter& store);
// Empty when no macro has a name.
std::string macroText(const HalvCharacter& store);
std::string macroGroupText(const HalvCharacter& store);
void writeMacroEntry(const MacroRecord& record, std::string& out, int32_t number);
// The group's block, its slots already packed: the slots not holding macro
// 0, and those holding it with a picture of their own (neither 0 nor the
// empty slot's).
void writeMacroGroupText(const MacroGroup& group, std::string& out, int32_t number);
