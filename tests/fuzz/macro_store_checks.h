#pragma once
// What every loaded character store must hold, whatever its files were:
// terminated strings, counts and macro numbers in range and keys the files
// can write back. A failure names the target and aborts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/core/macro_store.h"

namespace fuzzcheck {

inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

inline void checkMacroStore(const HalvCharacter& store) {
    require(store.groupCount >= 1 && store.groupCount <= HalvCharacter::kGroups, "the group count is out of range");
    require(store.currentGroup >= 0 && store.currentGroup < store.groupCount, "the current group is out of range");
    require(store.selectedMacro >= -1 && store.selectedMacro < HalvCharacter::kMacros,
            "the selected macro is out of range");
    require(store.armedMacro >= -1 && store.armedMacro < HalvCharacter::kMacros, "the armed macro is out of range");
    for (const MacroRecord& record : store.macros) {
        require(std::memchr(record.name, 0, sizeof record.name) != nullptr, "a macro name is not terminated");
        require(std::memchr(record.command, 0, sizeof record.command) != nullptr && std::strlen(record.command) <= 79,
                "a macro command is too long");
        require(isCanonicalMacroKey(record.key), "a key the files can't hold");
    }
    for (const MacroGroup& group : store.groups) {
        require(std::memchr(group.label, 0, sizeof group.label) != nullptr && std::strlen(group.label) <= 29,
                "a group label is too long");
        for (const int32_t macro : group.macroIndex)
            require(macro >= -1 && macro < HalvCharacter::kMacros, "a group names a macro out of range");
    }
}

}  // namespace fuzzcheck
