#pragma once
// The demo set's system macros, in the 8-bit game archive's "MACR" section:
// items 1000 to 1026 the 27 macros every new character starts with (each a
// line "name command key ctrl alt shift ret target path picture", '^' for a
// blank, the key a function key's byte 1..8 so that no typed letter runs
// one), 2001 the default group's label and its twelve macro numbers, 2002
// their twelve pictures.
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

constexpr uint16_t kFirstSystemMacro = 1000;
constexpr int32_t kSystemMacroCount = 27;
constexpr uint16_t kDefaultMacroGroup = 2001;

void addSystemMacros(ArchiveWriter& pictures8);

}  // namespace datamaker
