#pragma once
// What the macro tests share: a small store whose files are known byte for
// byte, a palette that records what the store asks of it, and the data
// maker's system macros in an archive of their own.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/macro_store.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/system_macros.h"

namespace macrotest {

inline void setMacro(MacroRecord& record, const char* name, const char* command) {
    clearMacroRecord(record);
    std::strncpy(record.name, name, sizeof record.name - 1);
    std::strncpy(record.command, command, sizeof record.command - 1);
}

// Macro 1 is free, so the written numbers of macros 2 and 3 are 1 and 2;
// group 1 has an empty label.
inline void makeGoldenStore(HalvCharacter& store) {
    store.reset();
    MacroRecord& look = store.macros[0];
    setMacro(look, "Look", "look");
    look.key[0] = 1;
    look.ret = 1;
    look.icon = 2501;
    MacroRecord& greet = store.macros[2];
    setMacro(greet, "Say hi", "say ^hi~|{}\rwave\n");
    greet.editable = 1;
    greet.icon = 2541;
    MacroRecord& fire = store.macros[3];
    setMacro(fire, "Fire", "xform 5");
    fire.key[0] = 'f';
    fire.ctrl = 1;
    fire.target = 1;
    fire.path = 1;
    fire.disabled = 1;
    fire.editable = 1;
    fire.icon = 2790;
    fire.discid = 261;
    for (MacroGroup& group : store.groups) group = MacroGroup{};
    for (int g = 0; g < 2; ++g) {
        store.groups[size_t(g)].macroIndex.fill(-1);
        store.groups[size_t(g)].macroPic.fill(MacroGroup::kEmptyPicture);
    }
    std::strcpy(store.groups[0].label, "Basics");
    store.groups[0].macroIndex[0] = 0;
    store.groups[0].macroPic[0] = 2501;
    store.groups[0].macroIndex[1] = 2;
    store.groups[0].macroPic[1] = 2541;
    store.groups[1].macroIndex[0] = 3;
    store.groups[1].macroPic[0] = 2790;
    store.macroCount = 600;
    store.groupCount = 2;
    store.currentGroup = 1;
    store.spare = 7;
    store.selectedMacro = 2;
    store.armedMacro = 3;
}

// The data maker's "MACR" items in `base`.dat/.ndx.
inline void writeSystemMacroArchive(const std::filesystem::path& base) {
    std::filesystem::create_directories(base.parent_path());
    datamaker::ArchiveWriter archive;
    datamaker::addSystemMacros(archive);
    std::string error;
    archive.Write(base.string(), &error);
}

// Records what the store asks of the palette.
class RecordingPalette : public MacroPaletteView {
public:
    int32_t shownGroup() const override { return shown; }
    void setShownGroup(int32_t group) override { shown = group; }
    void showGroup(MacroGroup& group) override { showed.push_back(group.label); }
    void clearSlot(int32_t slot) override { cleared.push_back(slot); }
    void restoreSlot(int32_t slot) override { restored.push_back(slot); }
    void releaseButtons() override { ++releases; }
    void addGroupEntry(const char* label) override { entries.emplace_back(label); }
    void chooseGroupEntry(int32_t entry) override { chosen = entry; }
    void removeGroupEntry(int32_t entry) override { entries.erase(entries.begin() + entry); }
    int32_t chosenGroupEntry() const override { return chosen; }

    int32_t shown = 0;
    int32_t chosen = -1;
    int32_t releases = 0;
    std::vector<std::string> showed;
    std::vector<int32_t> cleared;
    std::vector<int32_t> restored;
    std::vector<std::string> entries;
};

}  // namespace macrotest
