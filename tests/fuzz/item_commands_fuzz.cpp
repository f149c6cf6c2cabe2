// The item letters that fill the inventory manager ('O', 'F' '0'..'>',
// advanced packet 0, 'N') through the interpreter into a real manager, two
// ways, chosen by the input's first byte:
// - raw: the bytes as the server's frames, cut where the input says;
// - commands: the input read as well-formed commands whose kinds, slot
//   bytes, counts, codes and decimal texts are the input's, each followed by
//   a sentinel coin value that must arrive. A command read too short or too
//   long shows as a sentinel that did not arrive.
// After each input the manager must still hold 89 slots in their order with
// counts that agree with them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/core/protocol/character_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/text_round_commands.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_commands.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Source {
public:
    explicit Source(std::span<const uint8_t> bytes) : bytes(bytes) {}
    bool empty() const { return at >= bytes.size(); }
    uint8_t take() { return empty() ? 0 : bytes[at++]; }
    uint8_t takeNot(uint8_t avoid) {
        const uint8_t b = take();
        return b == avoid ? uint8_t(b ^ 1) : b;
    }
    size_t takeLength(size_t limit) {
        size_t n = take();
        if (n & 0x80) n = (n & 0x7F) << 8 | take();
        return std::min(n, limit);
    }
    void append(Bytes& out, size_t count) {
        for (size_t i = 0; i < count; ++i) out.push_back(take());
    }

private:
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// A decimal text: digits, signs, blanks and anything else the input gives.
void appendDecimal(Source& in, Bytes& out) {
    static const char kChars[] = "0123456789-+ 9999999999";
    const size_t length = in.takeLength(300);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = in.take();
        out.push_back(b & 0x80 ? uint8_t(kChars[b % (sizeof kChars - 1)]) : uint8_t(b ? b : '0'));
    }
    out.push_back(0);
}

void appendContainers(Source& in, Bytes& out) {
    out.push_back('O');
    // Now and then bytes the interpreter skips before the kind.
    const size_t skipped = in.take() % 4;
    for (size_t i = 0; i < skipped; ++i) {
        const uint8_t b = in.take();
        out.push_back(b >= 1 && b <= 13 ? 0 : b);
    }
    const uint8_t kind = uint8_t(1 + in.take() % 13);
    out.push_back(kind);
    if (kind <= 4 || kind == 7 || kind == 8) {
        const size_t records = in.takeLength(400);
        for (size_t i = 0; i < records; ++i) {
            out.push_back(in.takeNot(0));
            in.append(out, 2);
        }
        out.push_back(0);
        return;
    }
    appendDecimal(in, out);
}

void appendEquipment(Source& in, Bytes& out) {
    out.push_back('F');
    out.push_back(uint8_t('0' + in.take() % 18));  // '0'..'A': 15 slots and three dropped fields
    in.append(out, 2);
}

void appendBrewery(Source& in, Bytes& out) {
    out.push_back('n');
    out.push_back(0);
    in.append(out, 2);
    const uint8_t count = in.take();
    out.push_back(count);
    in.append(out, size_t(count) * 3);
}

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "item_commands_fuzz: %s\n", what);
    std::abort();
}

void checkManager(InventoryManager& manager) {
    int32_t free[6] = {};
    const ItemContainer containers[6] = {ItemContainer::sack,   ItemContainer::belt,    ItemContainer::pouch,
                                         ItemContainer::locker, ItemContainer::brewery, ItemContainer::inventory};
    for (int32_t c = 0; c < 6; ++c) {
        const SlotRange range = slotRangeOf(containers[c]);
        for (int32_t i = 0; i < range.count; ++i) {
            ContainerItem* slot = manager.slot(range.first + i);
            check(slot && slot == manager.slotOf(containers[c], i), "slot order");
            check(slot->parent == nullptr, "a slot left the manager");
            if (slot->itemCode == kNoItem) {
                ++free[c];
                check(slot->nameIndex == 0xFFFF, "an empty slot with a name");
            }
        }
    }
    check(
        free[0] == manager.freeSackSlots() && free[1] == manager.freeBeltSlots() && free[2] == manager.freePouchSlots(),
        "free slot counts");
    check(manager.lockerReceived() <= 1, "locker flag");
}

void feedFrames(StreamInterpreter& interpreter, const Bytes& bytes, Source& cuts) {
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t length = std::min<size_t>(bytes.size() - at, (cuts.take() & 31) + 1);
        interpreter.interpretBytes(std::span<const uint8_t>(bytes.data() + at, length));
        at += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static HalvrenGameState game;
    static CommandHandlers handlers;
    static InventoryManager* manager = nullptr;
    if (!manager) {
        manager = new InventoryManager();
        installTextAndRoundCommands(handlers, game);
        installCharacterCommands(handlers, game);
        installItemCommands(handlers, game, *manager);
    }
    manager->clearAll();
    manager->setCorpseCount(0);
    if (size == 0) return 0;

    auto* interpreter = new StreamInterpreter(handlers);
    const std::span<const uint8_t> input(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        Source cuts(input);
        feedFrames(*interpreter, Bytes(input.begin(), input.end()), cuts);
    } else {
        Source in(input);
        Source cuts(input);
        for (int32_t sentinel = 1; !in.empty(); ++sentinel) {
            Bytes command;
            switch (in.take() % 8) {
                case 0:
                case 1:
                case 2:
                case 3:
                    appendContainers(in, command);
                    break;
                case 4:
                case 5:
                    appendEquipment(in, command);
                    break;
                case 6:
                    appendBrewery(in, command);
                    break;
                default:
                    command.push_back('N');
                    break;
            }
            const std::string coins = "O\x06" + std::to_string(sentinel);
            command.insert(command.end(), coins.begin(), coins.end());
            command.push_back(0);
            feedFrames(*interpreter, command, cuts);
            check(interpreter->idle(), "a sentinel left the interpreter inside a command");
            check(manager->coinAmount() == sentinel, "a sentinel did not arrive");
        }
    }
    delete interpreter;
    checkManager(*manager);
    return 0;
}
