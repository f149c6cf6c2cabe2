// The character's three files as the game loads them from disk (here from
// memory): any head, macro and group file, each present or missing, through
// the whole load with its refusals, the system macros and the palette; then
// what a save would write, loaded again as the next process would. The head
// and the macro file read back exactly; the group file settles after one
// save (a group past the group count that follows an unused one moves up).
//
// Input: a flags byte (bit 0, 1, 2: the head, macro and group file exist), a
// byte with the head's length, two bytes with the macro file's (low byte
// first), then the head, the macro file and the group file, each cut to what
// is left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/preferences.h"
#include "game/core/character_files.h"
#include "platform/memory_files.h"
#include "tests/fuzz/macro_store_checks.h"
#include "tests/game/core/macro_test_support.h"

namespace {

constexpr char kName[] = "FuzzHero";
constexpr char kArchive[] = "character_files_fuzz/halvren";

struct Files {
    bool present[3] = {};
    std::vector<uint8_t> bytes[3];  // head, macros, groups
};

struct Saved {
    std::vector<uint8_t> head;
    std::string macros;
    std::string groups;
};

using fuzzcheck::require;

// The system macros' archive, in memory for the whole run.
void setSystemMacroArchive() {
    static std::vector<uint8_t> index, data;
    if (index.empty()) {
        datamaker::ArchiveWriter archive;
        datamaker::addSystemMacros(archive);
        std::string error;
        if (!archive.Encode(&index, &data, &error)) std::abort();
    }
    platform::test::SetMemoryFile((std::string(kArchive) + ".ndx").c_str(), index.data(), index.size());
    platform::test::SetMemoryFile((std::string(kArchive) + ".dat").c_str(), data.data(), data.size());
}

// A new process loads the files; a missing one is a path nothing answers for.
void load(const Files& files, macrotest::RecordingPalette& palette) {
    resetMacroStore();
    resetPreferencesState();
    g_MacroStore.context.archiveName = kArchive;
    // Refusals are told to the player; here nobody reads them.
    g_MacroStore.context.print = [](const std::string&) { return true; };
    g_MacroStore.palette = &palette;
    const std::string paths[3] = {characterHeadPath(kName), macroFilePath(kName), macroGroupFilePath(kName)};
    platform::test::ClearMemoryFiles();
    setSystemMacroArchive();
    for (int i = 0; i < 3; ++i)
        if (files.present[i])
            platform::test::SetMemoryFile(paths[i].c_str(), files.bytes[i].data(), files.bytes[i].size());
    loadCharacterFiles(kName);
}

void checkLoaded(const macrotest::RecordingPalette& palette) {
    const HalvCharacter& store = g_MacroStore;
    fuzzcheck::checkMacroStore(store);
    // The palette lists the loaded groups and shows the current one.
    require(palette.entries.size() == size_t(store.groupCount) && palette.chosen == store.currentGroup &&
                palette.showed.size() == 1,
            "the palette does not show the loaded groups");
    require(g_Preferences.record.characterName() == kName, "the preferences do not name the character");
}

// What saveCharacterFiles writes; a macro file without a named macro is not
// rewritten, so the old one stays.
Files saved(const Files& before, Saved* texts) {
    const HalvCharacter& store = g_MacroStore;
    texts->head = characterHeadBytes(store);
    texts->macros = macroText(store);
    texts->groups = macroGroupText(store);
    Files after = before;
    after.present[0] = after.present[2] = true;
    after.bytes[0] = texts->head;
    after.bytes[2].assign(texts->groups.begin(), texts->groups.end());
    if (!texts->macros.empty()) {
        after.present[1] = true;
        after.bytes[1].assign(texts->macros.begin(), texts->macros.end());
    }
    return after;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    Files files;
    size_t at = 4;
    const size_t lengths[3] = {data[1], size_t(data[2]) | size_t(data[3]) << 8, size};
    for (int i = 0; i < 3; ++i) {
        files.present[i] = data[0] & (1u << i);
        const size_t length = std::min(lengths[i], size - at);
        files.bytes[i].assign(data + at, data + at + length);
        at += length;
    }

    macrotest::RecordingPalette palette;
    load(files, palette);
    checkLoaded(palette);
    if (characterFilesSavable()) {
        Saved first, second, third;
        const Files once = saved(files, &first);
        macrotest::RecordingPalette again;
        load(once, again);
        require(characterFilesSavable(), "saved files are refused");
        checkLoaded(again);
        const Files twice = saved(once, &second);
        require(second.head == first.head, "the head changes at the next save");
        require(second.macros == first.macros, "the macro file changes at the next save");
        macrotest::RecordingPalette last;
        load(twice, last);
        saved(twice, &third);
        require(third.head == second.head && third.macros == second.macros && third.groups == second.groups,
                "the files change at the third save");
    }
    g_MacroStore.palette = nullptr;
    platform::test::ClearMemoryFiles();
    return 0;
}
