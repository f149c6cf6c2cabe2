#pragma once
// The current character's macro store: 600 named macros (a command with a
// key binding, flags and a picture) and 30 groups of 12 palette slots. One
// store for the process.
#include <array>
#include <cstdint>

struct MacroRecord {
    char name[64] = {};  // a record whose name is empty is free
    char command[81] = {};
    char key[4] = {};  // 1..12: F1..F12; another byte: that character; 0: no key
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
};

// The one store.
extern HalvCharacter g_MacroStore;
