// The creature, combat, character and advanced letters (C M m c F f P n)
// through the interpreter into the game's handlers and tables, two ways,
// chosen by the input's first byte:
// - raw: the bytes as the server's frames, cut where the input says;
// - commands: the input read as a list of well-formed commands whose values
//   are the input's (slots, counts, ids, texts of any length), each followed
//   by a sentinel packet whose values must reach the tables. A command read
//   too short or too long shows as a sentinel that did not arrive.
// After each input every text of the tables must still end inside its field.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "game/core/game_state.h"
#include "game/core/protocol/advanced_commands.h"
#include "game/core/protocol/character_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/text_round_commands.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The input, a byte at a time; 0 once it is used up.
class Source {
public:
    // Keeps a view and not a copy, so the bytes given must outlive the Source. Two Sources over
    // the same bytes move independently, as the position belongs to the object.
    explicit Source(std::span<const uint8_t> bytes) : bytes(bytes) {}
    bool empty() const { return at >= bytes.size(); }
    // Reading past the end is allowed and gives zeros, so a command begun on the last input byte
    // is still completed to its full length.
    uint8_t take() { return empty() ? 0 : bytes[at++]; }
    // A byte other than `avoid`.
    uint8_t takeNot(uint8_t avoid) {
        // Flipping the lowest bit always gives a different value: with 0 to avoid, 0 becomes 1;
        // with 0xFF to avoid, 0xFF becomes 0xFE.
        const uint8_t b = take();
        return b == avoid ? uint8_t(b ^ 1) : b;
    }
    // Up to `limit`, from one or two bytes.
    size_t takeLength(size_t limit) {
        size_t n = take();
        // A set high bit means a second byte follows, the first giving the upper seven bits: 0x81
        // then 0x2C is 0x12C, or 300. A used-up input gives 0, so lists built from this length
        // come out empty.
        if (n & 0x80) n = (n & 0x7F) << 8 | take();
        return std::min(n, limit);
    }
    void append(Bytes& out, size_t count) {
        for (size_t i = 0; i < count; ++i) out.push_back(take());
    }
    // A text of non-zero bytes, of any length up to `limit`, and its 0.
    void appendText(Bytes& out, size_t limit) {
        const size_t length = takeLength(limit);
        // A 0 inside the text would end it early and leave the rest to be read as the next
        // command. After the input's end this adds ones, so the chosen length still holds.
        for (size_t i = 0; i < length; ++i) out.push_back(takeNot(0));
        out.push_back(0);
    }

private:
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// Low byte first: 0x01000002 goes out as 02 00 00 01.
void append32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Writes the letter and a body that is complete by the letter's own rule: a fixed length, or
// records up to a closing byte. A change in how a handler reads its letter has to be matched here,
// or the sentinel behind the command is misread.
void appendCreatureCommand(Source& in, Bytes& out, uint8_t letter) {
    out.push_back(letter);
    switch (letter) {
        case 'C': {
            out.push_back(in.take());
            const uint8_t hex = in.take();
            out.push_back(hex);
            // A second byte of 0 ends the command at once; any other value is followed by 50
            // bytes.
            if (hex != 0) in.append(out, 50);
            return;
        }
        case 'M': {
            const size_t records = in.takeLength(30);
            for (size_t i = 0; i < records; ++i) {
                // A record opens with one of the 26 values 0x21 to 0x3A, and seven bytes follow
                // it.
                out.push_back(uint8_t(0x21 + in.take() % 26));
                in.append(out, 7);
            }
            const uint8_t end = in.take();
            // The list ends at the first byte outside the record range, so a closing byte such as
            // 0x25 would pass for one more record and is replaced by 0.
            out.push_back(end >= 0x21 && end <= 0x3A ? 0 : end);
            return;
        }
        case 'm': {
            const size_t records = in.takeLength(40);
            for (size_t i = 0; i < records; ++i) {
                // Only the first byte of a record is compared with the closing 0xFF, so it must
                // differ, while the four bytes after it may hold any value.
                out.push_back(in.takeNot(0xFF));
                in.append(out, 4);
            }
            out.push_back(0xFF);
            return;
        }
        case 'c': {
            const uint8_t kind = in.take() % 3;
            out.push_back(kind);
            // Kind 1 has a body of 15 bytes, kinds 0 and 2 one of 5.
            in.append(out, kind == 1 ? 4 + 4 + 4 + 2 + 1 : 4 + 1);
            return;
        }
        case 'f':
        case 'P':
            in.append(out, letter == 'f' ? 3 : 2);
            return;
        default:
            return;
    }
}

void appendCharacterField(Source& in, Bytes& out) {
    static const char kCodes[] = "!\"()*+,-./0123456789:;<=>?@ABCDEFGH";
    // The array's size counts the literal's closing 0, so one is taken off to keep that 0 from
    // being picked as a code.
    const char code = kCodes[in.take() % (sizeof kCodes - 1)];
    out.push_back('F');
    out.push_back(uint8_t(code));
    switch (code) {
        case '!':
        case '(':
        case '*':
        case '+':
        case ',':
        case '-':
            // Digits or not, as many as the input gives.
            in.appendText(out, 400);
            return;
        case '"':
        case ')':
        case 'B':
        case 'C':
        case 'G':
            in.append(out, 1);
            return;
        case '/':
            in.append(out, 100);
            return;
        case 'E':
            in.append(out, 32);
            return;
        case 'F':
            in.append(out, 15);
            return;
        case '.': {
            const size_t entries = in.takeLength(20);
            for (size_t i = 0; i < entries; ++i) {
                // At least one letter and, below, at least one digit, even when the length read is
                // 0. An entry looks like AB-12:x and then 0xFF; up to 21 digits allow numbers
                // beyond 32 bits.
                const size_t name = 1 + in.takeLength(100);
                for (size_t k = 0; k < name; ++k) out.push_back(uint8_t('A' + in.take() % 26));
                out.push_back('-');
                const size_t digits = 1 + in.takeLength(20);
                for (size_t k = 0; k < digits; ++k) out.push_back(uint8_t('0' + in.take() % 10));
                out.push_back(':');
                const size_t tail = in.takeLength(100);
                for (size_t k = 0; k < tail; ++k) out.push_back(in.takeNot(0xFF));
                out.push_back(0xFF);
            }
            // The closing byte lies between 0 and 0x20, below the letter A, so it cannot be taken
            // for the start of another name.
            out.push_back(uint8_t(in.take() % 0x21));
            return;
        }
        case 'H':
            // Not a field: the code alone.
            return;
        default:
            in.append(out, 2);
            return;
    }
}

void appendAdvancedPacket(Source& in, Bytes& out) {
    static const uint8_t kTypes[] = {0, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 35, 36, 100};
    const uint8_t pick = in.take();
    // Now and then a type without a body of its own.
    const uint8_t type = pick >= 0xF0 ? uint8_t(pick - 0xF0 + 1) : kTypes[pick % sizeof kTypes];
    out.push_back('n');
    out.push_back(type);
    switch (type) {
        case 0: {
            in.append(out, 2);
            const uint8_t count = in.take();
            out.push_back(count);
            in.append(out, size_t(count) * 3);
            return;
        }
        case 20: {
            const size_t records = in.takeLength(600);
            for (size_t i = 0; i < records; ++i) {
                // Bit 24 is set in every record's number because a number of 0 closes the list;
                // even two zero input bytes give 0x01000000.
                append32(out, in.take() | 0x100u * in.take() | 1u << 24);
                in.append(out, 20);
                in.appendText(out, 300);
            }
            append32(out, 0);
            return;
        }
        case 21: {
            const size_t pairs = in.takeLength(700);
            // This list has no closing mark: the count goes first, and exactly eight bytes for
            // each pair must follow.
            append32(out, uint32_t(pairs));
            in.append(out, pairs * 8);
            return;
        }
        case 22:
            in.append(out, 9);
            return;
        case 23: {
            const size_t records = in.takeLength(40);
            for (size_t i = 0; i < records; ++i) {
                out.push_back(in.takeNot(0xFF));
                in.append(out, 14);
            }
            out.push_back(0xFF);
            return;
        }
        case 24:
            in.append(out, 101);
            return;
        case 25:
            in.append(out, 305);
            return;
        case 26:
            in.append(out, 1);
            return;
        case 28: {
            const size_t rows = in.takeLength(20);
            for (size_t i = 0; i < rows; ++i) {
                // The size before the text shows whether anything but its 0 was added; if not, an
                // x is put in front of that 0.
                const size_t before = out.size();
                in.appendText(out, 600);
                // An empty text would end the list early.
                if (out.size() == before + 1) out.insert(out.end() - 1, 'x');
            }
            out.push_back(0);
            return;
        }
        case 31:
        case 36:
            in.append(out, 12);
            return;
        case 32:
        case 35: {
            const size_t records = in.takeLength(40);
            for (size_t i = 0; i < records; ++i) {
                const uint8_t first = in.take();
                // The list closes with 0xFFFFFFFF, which no record may start with. A first byte of
                // 0xFF therefore gives 0xFFFFFFFE, and any other stays the low byte: 5 with a top
                // byte of 0xFF is 0xFF000005.
                append32(out, first == 0xFF ? 0xFFFFFFFEu : first | uint32_t(in.take()) << 24);
                in.append(out, type == 32 ? 8 : 4);
            }
            append32(out, 0xFFFFFFFF);
            return;
        }
        case 33:
            in.appendText(out, 600);
            return;
        case 100: {
            const uint8_t flags = in.take();
            out.push_back(flags);
            if (flags == 0) return;
            uint8_t count = in.take();
            out.push_back(count);
            // With bit 0 set a text follows the count, and a count of 0 ends the packet after it.
            // Without that bit a count of 0 is followed by a second count, which is the one the
            // rows go by and may be 0 too.
            if (flags & 1) {
                in.appendText(out, 100);
                if (count == 0) return;
            } else if (count == 0) {
                count = in.take();
                out.push_back(count);
            }
            for (uint8_t i = 0; i < count; ++i) {
                out.push_back(in.take());
                const uint8_t mask = in.take();
                out.push_back(mask);
                // The mask decides what a row carries: 0x07 means four bytes, a text and one more
                // byte. A mask of 0 is followed by a single byte instead, and bits 6 and 7 add
                // nothing.
                if (mask == 0) out.push_back(in.take());
                if (mask & 0x01) in.append(out, 4);
                if (mask & 0x02) in.appendText(out, 100);
                for (int bit = 2; bit < 6; ++bit)
                    if (mask & (1u << bit)) out.push_back(in.take());
            }
            return;
        }
        default:
            return;
    }
}

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "creature_packets_fuzz: %s\n", what);
    std::abort();
}

// Taking the array by reference keeps its size N, so the search for the 0 stops at the field's own
// end.
template <size_t N>
bool terminated(const char (&field)[N]) {
    return std::memchr(field, 0, N) != nullptr;
}

void checkTexts(const ServerTables& t) {
    for (const DisciplineRecord& record : t.disciplineList) check(terminated(record.name), "discipline name");
    for (const PartyMember& member : t.partyMembers) check(terminated(member.name), "member name");
    check(terminated(t.partyName), "party name");
    check(terminated(t.viewedPlayer.name), "viewed player name");
}

// Feeds the bytes in frames of 1 to 32 bytes, their lengths from `cuts`.
void feedFrames(StreamInterpreter& interpreter, const Bytes& bytes, Source& cuts) {
    size_t at = 0;
    while (at < bytes.size()) {
        // Adding 1 keeps every frame from being empty, so the loop always moves on: 0x20 gives 1
        // byte, 0xFF gives 32. Once the cuts are used up, each frame is one byte.
        const size_t length = std::min<size_t>(bytes.size() - at, (cuts.take() & 31) + 1);
        interpreter.interpretBytes(std::span<const uint8_t>(bytes.data() + at, length));
        at += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static HalvrenGameState game;
    static CommandHandlers handlers;
    static bool installed = false;
    // The handlers are installed with this one game object, so it stays for the whole run and is
    // cleared in place for each input.
    if (!installed) {
        installTextAndRoundCommands(handlers, game);
        installCharacterCommands(handlers, game);
        installAdvancedCommands(handlers, game);
        installed = true;
    }
    game.tables = ServerTables{};
    game.character->reset();
    if (size == 0) return 0;

    // A new interpreter for each input keeps a command left half read by one input from running on
    // into the next.
    auto* interpreter = new StreamInterpreter(handlers);
    const std::span<const uint8_t> input(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        // The same bytes serve as content and as cuts. Each frame holds at least one byte, so the
        // cuts cannot run out first. The stream may stop inside a command, which is why idle is
        // not asked for here.
        Source cuts(input);
        feedFrames(*interpreter, Bytes(input.begin(), input.end()), cuts);
    } else {
        Source in(input);
        Source cuts(input);
        // Every round takes at least the kind byte, so the loop ends. The number rises by one each
        // round, so values left by an earlier sentinel cannot pass for this one's.
        for (uint32_t sentinel = 1; !in.empty(); ++sentinel) {
            Bytes command;
            const uint8_t kind = in.take() % 10;
            static const uint8_t kLetters[] = {'C', 'M', 'm', 'c', 'f', 'P'};
            if (kind < 6)
                appendCreatureCommand(in, command, kLetters[kind]);
            else if (kind < 8)
                appendCharacterField(in, command);
            else
                appendAdvancedPacket(in, command);
            // The party bars of a value only this step uses.
            command.push_back('n');
            command.push_back(31);
            // Three different values, for example 1, 0xFFFFFFFE and 3 in the first round, so
            // fields that are swapped or shifted by some bytes do not match.
            append32(command, sentinel);
            append32(command, ~sentinel);
            append32(command, sentinel * 3);
            feedFrames(*interpreter, command, cuts);
            check(interpreter->idle(), "a sentinel left the interpreter inside a command");
            check(game.tables.partyBarValue == sentinel && game.tables.partyLeaderPoints == ~sentinel &&
                      game.tables.partyBarMaximum == sentinel * 3,
                  "a sentinel did not arrive");
        }
    }
    delete interpreter;
    checkTexts(game.tables);
    return 0;
}
