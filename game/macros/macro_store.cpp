/*
 * Resets the macro store and searches it linearly by name, where a zero first byte marks a free
 * record.
 */
#include "game/macros/macro_store.h"

#include <cstring>

HalvCharacter g_MacroStore;

void HalvCharacter::reset() {
    for (MacroRecord& record : macros) {
        record.name[0] = 0;
        record.editable = 0;
        record.disabled = 0;
        record.icon = 0;
        record.discid = 0;
    }
    headerBytes[9] = 0;
    headerBytes[10] = 1;
    headerBytes[12] = 17;
    headerBytes[13] = 1;
    headerBytes[14] = 1;
    armedMacro = -1;
}

int32_t HalvCharacter::firstFreeMacro() const {
    for (int32_t i = 0; i < kMacros; ++i)
        if (macros[size_t(i)].name[0] == 0) return i;
    return -1;
}

// Compares up to 64 bytes, case included; an empty name therefore matches the lowest free record,
// and null gives -1.
int32_t HalvCharacter::findMacro(const char* name) const {
    if (!name) return -1;
    for (int32_t i = 0; i < kMacros; ++i)
        if (std::strncmp(macros[size_t(i)].name, name, sizeof macros[0].name) == 0) return i;
    return -1;
}
