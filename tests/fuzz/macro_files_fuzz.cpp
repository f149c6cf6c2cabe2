// The character's head, macro and group readers fed the same bytes from
// memory: every string stays terminated, every count and macro number in
// range and every key one the files hold, and what is written back reads
// back to the same text.
#include <cstdint>
#include <memory>
#include <span>

#include "game/core/character_files.h"
#include "tests/fuzz/macro_store_checks.h"

namespace {

using fuzzcheck::checkMacroStore;
using fuzzcheck::require;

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
    checkMacroStore(*store);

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
    checkMacroStore(*again);
    require(macroText(*again) == settledMacros, "the macro file changes at its second save");
    require(macroGroupText(*again) == settledGroups, "the group file changes at its second save");
    require(readCharacterHead(*again, characterHeadBytes(*again)), "the head written does not read back");
    return 0;
}
