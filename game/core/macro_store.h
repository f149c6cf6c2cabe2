#pragma once
// The current character's macro store: 600 named macros (a command with a
// key binding, flags and a picture) and 30 groups of 12 palette slots. One
// store for the process.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class GwResourceFile;
struct HalvrenGameState;

struct MacroRecord {
    char name[64] = {};  // a record whose name is empty is free
    char command[81] = {};
    char key[4] = {};  // 0: no key; 1..12: F1..F12; else printable characters, the first binding
    uint32_t ctrl = 0;
    uint32_t alt = 0;
    uint32_t shift = 0;
    uint32_t ret = 0;  // running the macro sends the command line at once
    uint32_t target = 0;
    uint32_t disabled = 0;
    uint32_t editable = 0;
    uint32_t path = 0;
    uint32_t icon = 0;
    uint32_t discid = 0;
};

struct MacroGroup {
    static constexpr int32_t kSlots = 12;
    static constexpr int32_t kEmptyPicture = 2521;
    char label[32] = {};
    std::array<int32_t, kSlots> macroIndex{};
    std::array<int32_t, kSlots> macroPic{};
};

// What the store asks of the palette strip that shows its groups; the
// palette implements it and registers itself with the store.
class MacroPaletteView {
public:
    virtual ~MacroPaletteView() = default;
    // The number of the group the palette shows.
    virtual int32_t shownGroup() const = 0;
    virtual void setShownGroup(int32_t group) = 0;
    // Shows a group on the twelve buttons.
    virtual void showGroup(MacroGroup& group) = 0;
    // Greys out or gives back one button (slots outside 0..11 are ignored).
    virtual void clearSlot(int32_t slot) = 0;
    virtual void restoreSlot(int32_t slot) = 0;
    virtual void releaseButtons() = 0;
    // The group list: append an entry (the palette's group choice is its
    // callback), choose one, remove one.
    virtual void addGroupEntry(const char* label) = 0;
    virtual void chooseGroupEntry(int32_t entry) = 0;
    virtual void removeGroupEntry(int32_t entry) = 0;
    // The chosen entry of the group list, -1 when none.
    virtual int32_t chosenGroupEntry() const = 0;
};

// What the store needs of the running game; each part may be absent (tests).
struct MacroStoreContext {
    // The discipline tables and the current round; null: no discipline is
    // known and every round is 0.
    HalvrenGameState* game = nullptr;
    // Asks the player, on advisor board 6, whether the new macro should join
    // a group; a yes answer calls addMacroToGroup with the macro number.
    std::function<void(const std::string& text, int32_t macro)> askAdvisor;
    // One line for the player (the text window): false when it could not be
    // shown (no window). Such lines, and all without this seam, go to stderr.
    std::function<bool(const std::string& line)> print;
    // The archive of the system macros.
    std::string archiveName = ".\\data\\halvren";
    // "~a" opens the character's Stats window; empty: it does nothing.
    std::function<void()> openStatsWindow;
};

class HalvCharacter {
public:
    static constexpr int32_t kMacros = 600;
    static constexpr int32_t kGroups = 30;

    // Empties every macro and sets the header values; groups stay.
    void reset();
    // The lowest free macro number, -1 when all are used.
    int32_t firstFreeMacro() const;
    // The lowest macro number of that exact name, -1 when none.
    int32_t findMacro(const char* name) const;
    // Empties every slot that holds the macro, in every group, and shows the
    // palette's group again.
    void removeMacroFromGroups(int32_t macro);
    // No macro waits for its target any more, and the palette shows no
    // button pressed for one.
    void clearSelectedMacro();
    // Step the palette's group, wrapping at either end; nothing without a group.
    void nextGroup();
    void prevGroup();
    // Removes group k (0 .. groupCount - 1) when more than one is left; the
    // later groups move down.
    void deleteGroup(int32_t k);

    std::array<uint8_t, 15> headerBytes{};
    int16_t macroCount = 0;  // the key search scans macros 0 .. macroCount - 1
    int16_t groupCount = 1;
    int16_t currentGroup = 0;
    int16_t spare = 0;
    int16_t selectedMacro = 0;
    int16_t armedMacro = -1;
    std::array<MacroRecord, kMacros> macros{};
    std::array<uint8_t, 32> previousDisciplines{};
    std::array<uint8_t, 32> knownDisciplines{};
    std::array<MacroGroup, kGroups> groups{};

    // The palette strip, null until the main window builds it (and in tests
    // that have none).
    MacroPaletteView* palette = nullptr;
    MacroStoreContext context;
};

// The one store.
extern HalvCharacter g_MacroStore;

// The store as a new process has it (the reset's header values, nothing
// loaded, no palette, no context). Tests call it between cases; the
// application calls it before it builds the palette.
void resetMacroStore();

// The 27 system macros ("MACR" 1000..1026) and the default group (2001, 2002).
void loadSystemMacros();
// One "MACR" item; a missing archive or item leaves the record or group as
// it is.
void loadDefaultMacro(MacroRecord& record, GwResourceFile* archive, uint16_t id);
void loadDefaultMacroGroup(MacroGroup& group, GwResourceFile* archive, uint16_t id);

// The keys a record keeps: none, a function key, or one to three printable
// ASCII characters (a blank included) that can't be read as a function key.
// The files hold exactly these, so a key always reads back as it was written.
bool isMacroKeyCharacter(uint8_t byte);
bool isCanonicalMacroKey(const char (&key)[4]);

// A command whose first character is '~' acts in the client and is never
// sent, whether its macro runs from a palette button or from its key.
bool isClientMacroCommand(const char* command);
// Runs such a command: "~a" opens the Stats window, the others do nothing.
// False, and nothing done, for any other command.
bool runClientMacroCommand(const char* command);

// Name, command, key and the ten flag words.
void copyMacroRecord(MacroRecord& to, const MacroRecord& from);
// Everything zero.
void clearMacroRecord(MacroRecord& record);

// Discipline n (0..127) of the server's list: known from now on, and a
// "form" macro when it has none yet (the advisor offers to group it).
void addDisciplineMacro(std::string_view name, int32_t second, int32_t disciplineFlags, int32_t disciplineId);
// A new discipline list begins: nothing is known until its entries arrive.
void clearKnownDisciplines();
// An advanced discipline learned: its "xform" macro, disabled until its round.
void addAdvancedDisciplineMacro(uint32_t disciplineId);
// Disables the macros of lost disciplines and of advanced ones not yet
// available, enables the others.
void syncDisciplineMacros();
// The key is a discipline number, or 256 + an advanced discipline's.
void disableDisciplineMacro(uint32_t key);
void enableDisciplineMacro(uint32_t key);
void disableUnlistedAdvancedMacros();
// Puts a named macro into the first empty slot, else into a new group
// (while fewer than 30 exist).
void addMacroToGroup(int32_t macro);
// An advanced discipline's macro was used: it is next available after its
// recharge rounds.
void startDisciplineRecharge(const MacroRecord& record);
