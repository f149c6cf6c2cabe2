// Loads the message catalogue's four files from bytes the input gives and
// prints every message number (the one without an entry too) into a text
// window with argument bytes from the input, so that a text, a name or a
// placeholder read past its entry is caught.
//
// Input: a flags byte (bit 0: abridged combat messages; bit 1: the creature
// panel answers with names), four 16-bit lengths (low byte first) of the
// message file, the colour list, the object names and the creature names,
// those files' bytes one after another (each cut to what is left), then the
// argument bytes, taken in turn for message after message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/core/game_state.h"
#include "game/core/message_catalog.h"
#include "game/core/preferences.h"
#include "game/core/text_window.h"
#include "graphics/ports.h"
#include "platform/memory_files.h"
#include "toolkit/toolkit_state.h"

namespace {

constexpr size_t kHeader = 9;
// Arguments a message gets before its closing 0, at most.
constexpr size_t kMaxArguments = 12;

struct Setup {
    HalvrenGameState game;
};

Setup& setup() {
    static Setup* made = [] {
        gwgxInitDisplay(200, 320, 24, nullptr);
        gwgxInitGraphics();
        g_Toolkit.displayPort = g_Graphics.currentPort;
        return new Setup;
    }();
    return *made;
}

// Names of the creature rows: full 16-byte rows without a terminator.
std::string_view rowName(int32_t row) {
    static const char rows[3][16] = {
        {'A', 'l', 'd', 'a', 'A', 'l', 'd', 'a', 'A', 'l', 'd', 'a', 'A', 'l', 'd', 'a'},
        {'B', 'r', 'a', 'n', 'n'},
        {},
    };
    if (row < 0 || row >= MessageCatalog::kCreatureRows) std::abort();
    return {rows[row % 3], sizeof rows[0]};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader) return 0;
    Setup& s = setup();
    const uint8_t flags = data[0];
    size_t at = kHeader;
    // The files are read from memory: none is written per input.
    const char* paths[4] = {"moo.enc", "moo.col", "ooo.enc", "coo.enc"};
    for (int i = 0; i < 4; ++i) {
        const size_t wanted = size_t(data[1 + 2 * i]) | size_t(data[2 + 2 * i]) << 8;
        const size_t length = std::min(wanted, size - at);
        platform::test::SetMemoryFile(paths[i], data + at, length);
        at += length;
    }
    // Without argument bytes every placeholder kind still gets one of each sort.
    static const uint8_t kSomeArguments[] = {1, 255, 3, 26, 27, 254};
    const bool given = at < size;
    const uint8_t* arguments = given ? data + at : kSomeArguments;
    const size_t argumentCount = given ? size - at : sizeof kSomeArguments;

    MessageCatalog catalog;
    catalog.loadMessageFile(paths[0], catalog.messages);
    catalog.loadColourList(paths[1]);
    catalog.loadMessageFile(paths[2], catalog.objectNames);
    catalog.loadMessageFile(paths[3], catalog.creatureNames);
    if (flags & 2) catalog.creatureRowName = rowName;
    g_Preferences.record.abridgedCombatMessages = flags & 1;

    s.game.textWindow = new dispScroll(nullptr);
    size_t next = 0;
    for (int32_t entry = 0; entry <= MessageCatalog::kEntries; ++entry) {
        catalog.beginMessage(s.game, entry);
        for (size_t n = 0; n < kMaxArguments; ++n) {
            const uint8_t argument = arguments[next++ % argumentCount];
            if (argument == 0) break;
            if (catalog.formatMessage(s.game, argument) != 1) std::abort();
        }
        if (catalog.formatMessage(s.game, 0) != 0) std::abort();
        if (catalog.currentPosition) std::abort();
    }
    delete s.game.textWindow;
    s.game.textWindow = nullptr;
    resetTextWindowState();
    return 0;
}
