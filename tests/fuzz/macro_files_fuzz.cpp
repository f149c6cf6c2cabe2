// The character's head, macro and group readers fed the same bytes from
// memory: every string stays terminated, every count and macro number in
// range and every key one the files hold, and what is written back reads
// back to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "game/macros/character_files.h"

namespace {

void require(bool condition, const char* what = "a field out of range") {
    if (condition) return;
    std::fprintf(stderr, "macro_files_fuzz: %s\n", what);
    std::abort();
}

void checkStore(const HalvCharacter& store) {
    require(store.groupCount >= 1 && store.groupCount <= HalvCharacter::kGroups);
    require(store.currentGroup >= 0 && store.currentGroup < store.groupCount);
    require(store.selectedMacro >= -1 && store.selectedMacro < HalvCharacter::kMacros);
    require(store.armedMacro >= -1 && store.armedMacro < HalvCharacter::kMacros);
    for (const MacroRecord& record : store.macros) {
        require(std::memchr(record.name, 0, sizeof record.name) != nullptr);
        require(std::strlen(record.command) <= 79);
        require(isCanonicalMacroKey(record.key), "a key the files can't hold");
    }
    for (const MacroGroup& group : store.groups) {
        require(std::strlen(group.label) <= 29);
        for (const int32_t macro : group.macroIndex) require(macro >= -1 && macro < HalvCharacter::kMacros);
    }
}

std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* store = new HalvCharacter;
    static auto* again = new HalvCharacter;
    *store = HalvCharacter{};
    const std::span<const uint8_t> bytes(data, size);
    readCharacterHead(*store, bytes);
    readMacroText(*store, bytes);
    readMacroGroupText(*store, bytes);
    checkStore(*store);

    // Writing settles the text after one round: a second round changes nothing.
    *again = *store;
    std::string macros = macroText(*again);
    std::string groups = macroGroupText(*again);
    readMacroText(*again, bytesOf(macros));
    readMacroGroupText(*again, bytesOf(groups));
    const std::string settledMacros = macroText(*again);
    const std::string settledGroups = macroGroupText(*again);
    readMacroText(*again, bytesOf(settledMacros));
    readMacroGroupText(*again, bytesOf(settledGroups));
    checkStore(*again);
    require(macroText(*again) == settledMacros, "the macro file changes at its second save");
    require(macroGroupText(*again) == settledGroups, "the group file changes at its second save");
    require(readCharacterHead(*again, characterHeadBytes(*again)), "the head written does not read back");
    return 0;
}
