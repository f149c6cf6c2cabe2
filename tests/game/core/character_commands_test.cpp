// The character letters F (every field code), f and P, with the reset and
// round letters where they reach the record: byte strings through the real
// interpreter into a game state of the test's own, whole and split in two
// at every byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/core/protocol/character_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/text_round_commands.h"
#include "game/core/character_record.h"
#include "game/core/floating_numbers.h"
#include "graphics/kernel_seam.h"
#include "tests/game/letters.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds server bytes by chaining. The base takes this type as its parameter, so the base's calls
// can be mixed in one chain with the two added here.
struct Stream : gametest::LetterBytes<Stream> {
    // The round number travels as four bytes, low byte first, between the letters R and r:
    // round(3) is R, 3, 0, 0, 0, r.
    Stream& round(uint32_t value) {
        return text("R")
            .b({int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF), int(value >> 24)})
            .text("r");
    }
    // Packs the levels as the command carries them: two bits for each of 128 effects, four effects
    // to a byte. An index has to be 0 to 127 and a level 0 to 3, or bits would land outside the
    // block or in a neighbour.
    Stream& levels(std::initializer_list<std::pair<int, int>> effectLevels) {
        uint8_t block[32] = {};
        // The lowest index of a byte sits in its top bits. Effect 0 at level 1 is 1 << 6 = 0x40,
        // effect 3 at level 3 is 3 << 0 = 0x03, and together they make the first byte 0x43.
        for (auto [index, level] : effectLevels) block[index / 4] |= uint8_t(level << (2 * (3 - index % 4)));
        text("FE");
        bytes.insert(bytes.end(), block, block + 32);
        return *this;
    }
};

// The level letter as a last command: it must land whatever came before.
constexpr int32_t kSentinelLevel = 77;
// If the case's bytes left a command unfinished, these letters would be swallowed as its body and
// the level would not become 77. The value is also unlike the level of 12 that one of the cases
// sets.
Bytes withSentinel(Bytes bytes) {
    Stream s;
    s.bytes = std::move(bytes);
    return s.text("F+").field("77").bytes;
}

// Palette entries that make the red and the blue of the numbers distinct.
constexpr int32_t kRed = 1;
constexpr int32_t kBlue = 2;

// One complete game with its interpreter and a log of the calls that reach the outside. The hooks
// capture this object's address, so a Rig must stay where it was built and must not be copied or
// moved.
struct Rig {
    HalvrenGameState game;
    CommandHandlers handlers;
    // Built on the handlers before the constructor body fills them in, so the tests rely on the
    // interpreter seeing handlers that are installed later. It is declared after them because
    // members are initialised in order of declaration.
    StreamInterpreter interpreter{handlers};
    std::vector<std::string> calls;

    Rig() {
        // The floating numbers are shared by the whole program and not part of the game state.
        // Without this, numbers from the previous run would show up in the description of this
        // one.
        floatingNumbers().clear();
        // Two known disciplines for the effect row to look up. They differ in id, picture and
        // name, and the second also has the flag 0x8000, which keeps its icon from blinking near
        // its end.
        DisciplineRecord fireball;
        fireball.id = 500;
        fireball.picture = 2700;
        std::strcpy(fireball.name, "Fireball");
        DisciplineRecord ward = fireball;
        ward.id = 501;
        ward.picture = 2701;
        ward.flags = 0x8000;
        std::strcpy(ward.name, "Ward");
        game.tables.addDiscipline(fireball);
        game.tables.addDiscipline(ward);

        CharacterCommandSeams seams;
        seams.clearDisciplines = [this] { calls.push_back("clear disciplines"); };
        seams.addDisciplineMacro = [this](const DisciplineEntryFields& e) {
            std::ostringstream s;
            // The flags are printed through int, because a character type would appear as a raw
            // character. The byte 0x80 comes out as -128 this way.
            s << "discipline " << e.name << " " << e.number << " " << int(e.flags) << " " << e.id;
            calls.push_back(s.str());
        };
        game.hooks.syncDisciplineMacros = [this] { calls.push_back("sync"); };
        game.hooks.redrawStatus = [this] { calls.push_back("status"); };
        installTextAndRoundCommands(handlers, game);
        installCharacterCommands(handlers, game, seams);
        // The equipment and hand letters belong to the items and the HUD:
        // here they only show what the interpreter decoded.
        handlers.setEquipment = [this](const EquipmentFields& f) { log("equip", f.slot, f.itemCode); };
        handlers.handItem = [this](const HandItemFields& f) { log("hand", f.hand, f.itemCode); };
        // These links stand in for the parts of the game that react to the record: they only write
        // to the log, so no files are loaded and nothing is drawn.
        dCharStat& c = *game.character;
        c.links.redrawPlayerHex = [this] { calls.push_back("hex 40"); };
        c.links.loadCharacterFiles = [this](const std::string& name) { calls.push_back("load " + name); };
        c.links.hexMarkerControl = [this](bool pending) { calls.push_back(pending ? "marker pending" : "marker now"); };
        c.links.updateFigure = [this](bool male) { log("figure", male, 0); };
        c.links.classMaskChanged = [this] { calls.push_back("class"); };
    }
    // Shared form for handlers with two numbers, giving lines such as "equip 0 4660".
    void log(const char* what, int32_t a, int32_t b) {
        calls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    dCharStat& character() { return *game.character; }
};

// Gives each number as its text, an @ and its palette index, followed by a space: a loss of 10 in
// red is "-10@1 ". Slots that are not shown are left out, and the order is that of the slots.
std::string describeNumbers(const FloatingNumberList& list) {
    std::string text;
    for (const FloatingNumber& number : list.slots)
        if (number.shown()) text += number.text + "@" + std::to_string(number.colour) + " ";
    return text;
}

// Everything the letters can change, as text.
std::string describe(Rig& rig) {
    // Used to compare two runs, so a field the letters can change but that is missing here could
    // differ without notice.
    const dCharStat& c = rig.character();
    std::ostringstream s;
    s << "male " << int(c.male) << " figure " << int(c.figure) << " status " << c.statusPicture << " advisor "
      << c.advisorPicture << " player " << c.playerPicture << " xp " << c.experience << " health " << c.health << "/"
      << c.maxHealth << " ep " << c.energy << "/" << c.maxEnergy << " enc " << int(c.encumbrance) << " level "
      << c.level << " class " << c.classMask << " age " << c.age << " flags " << int(c.effectFlags) << " variant "
      << int(c.pictureVariant) << " name '" << c.name << "'\n";
    // The elements are one byte wide and would print as characters, so they go through int to stay
    // readable when a comparison fails.
    for (int8_t b : c.flagBytes) s << int(b) << ",";
    s << "\n";
    for (uint8_t b : c.effectLevels) s << int(b) << ",";
    s << "\n";
    for (const EffectIcon& icon : c.effectList)
        s << "[" << icon.toolTip << "|" << icon.toolTipOn << "|" << icon.picture << "|" << icon.blink << "|"
          << icon.identifier << "]";
    s << "\nhealth numbers " << describeNumbers(floatingNumbers().health) << "\nxp numbers "
      << describeNumbers(floatingNumbers().experience) << "\n";
    // The log is part of the description, so a hook called twice, or in another order, makes two
    // runs differ even if the record ends up the same.
    for (const std::string& call : rig.calls) s << call << ";";
    s << "\nidle " << rig.interpreter.idle();
    return s.str();
}

// The 11 used fields as "tip/picture/blink/id"; empty fields as "-".
std::vector<std::string> row(const dCharStat& c) {
    // Turns the used part of the row into short strings, so that a whole row can be compared at
    // once and a failure shows which field is wrong.
    std::vector<std::string> fields;
    for (size_t i = 0; i < dCharStat::kEffectRowUsed; ++i) {
        const EffectIcon& f = c.effectList[i];
        // A field equal to a default icon counts as empty and is given as "-", so the tests can
        // also see that nothing was left in a field that should have been cleared.
        if (f == EffectIcon{}) {
            fields.push_back("-");
            continue;
        }
        fields.push_back(f.toolTip + "/" + std::to_string(f.picture) + "/" + (f.blink ? "blink" : "still") + "/" +
                         std::to_string(f.identifier));
    }
    return fields;
}

// One byte stream with its starting effects and a check of the result. The check gets the whole
// Rig, since the outcome may lie in the record, the log or the shared numbers.
struct Case {
    const char* name;
    Bytes bytes;
    // Timed effects in place before the bytes arrive.
    std::vector<ActiveEffect> timed;
    // Called once, for the reference run. The split runs are only compared with its description.
    std::function<void(Rig&)> check;
};

// Collects the cases in a function, so each call returns fresh values. The bytes leave out the
// sentinel, which the test adds.
std::vector<Case> cases() {
    std::vector<Case> all;
    // Health starts at 0, so the 100 floats nothing. Then 90 gives -10 in red, the second 90 gives
    // nothing, and 120 gives +30 in blue.
    all.push_back(
        {"health: none from 0, none for the same value, loss red, gain blue",
         Stream{}.text("F!").field("100").text("F!").field("90").text("F!").field("90").text("F!").field("120").bytes,
         {},
         [](Rig& r) {
             EXPECT_EQ(r.character().health, 120);
             EXPECT_EQ(describeNumbers(floatingNumbers().health),
                       "-10@" + std::to_string(kRed) + " +30@" + std::to_string(kBlue) + " ");
         }});
    // The two health values are held at INT32_MAX and INT32_MIN. Their difference, -4294967295,
    // does not fit 32 bits either and is shown as -2147483648. The last field is 2^32 + 1, which
    // would become 1 if it wrapped.
    all.push_back(
        {"decimal fields saturate and their difference never overflows",
         Stream{}.text("F!").field("99999999999").text("F!").field("-99999999999").text("F,").field("4294967297").bytes,
         {},
         [](Rig& r) {
             EXPECT_EQ(r.character().health, INT32_MIN);
             EXPECT_EQ(r.character().maxHealth, INT32_MAX);
             EXPECT_EQ(describeNumbers(floatingNumbers().health), "-2147483648@" + std::to_string(kRed) + " ");
         }});
    // The gain from 1000.5 to 1010.9 is 10.4 and floats as +10. The text 1e400 is too large for a
    // double, so it counts as not finite, just like nan and -inf.
    all.push_back({"experience: the truncated gain floats; values that are not finite are dropped",
                   Stream{}
                       .text("F(")
                       .field("1000.5")
                       .text("F(")
                       .field("1010.9")
                       .text("F(")
                       .field("1e400")
                       .text("F(")
                       .field("nan")
                       .text("F(")
                       .field("-inf")
                       .bytes,
                   {},
                   [](Rig& r) {
                       // The last finite value stays, so none of the three dropped fields reached
                       // the record.
                       EXPECT_DOUBLE_EQ(r.character().experience, 1010.9);
                       EXPECT_EQ(describeNumbers(floatingNumbers().experience).substr(0, 4), "+10@");
                   }});
    all.push_back(
        {"the small and decimal fields, flag bytes, sex, figure, class mask",
         [] {
             // The hundred flag bytes need a loop, so the stream is built in a lambda that is
             // called on the spot.
             Stream s;
             s.text("F)").b({0x25}).text("F*").field("33").text("F-").field("40").text("F+").field("12");
             s.text("F/");
             // Nearly every byte holds its own index, so a byte that landed in the wrong place
             // would show. Byte 47 is 0xFE instead and is read as signed, which gives the age of
             // -2 checked below.
             for (int i = 0; i < 100; ++i) s.b({i == 47 ? 0xFE : i == 49 ? 0x04 : i});
             s.text("FBM").text("FC").b({0}).text("FC").b({5}).text("FD").word(0x0102);
             return s.bytes;
         }(),
         {},
         [](Rig& r) {
             const dCharStat& c = r.character();
             // The byte sent was 0x25; its 0x20 bit is not kept.
             EXPECT_EQ(c.encumbrance, 5);
             EXPECT_EQ(c.energy, 33);
             EXPECT_EQ(c.maxEnergy, 40);
             EXPECT_EQ(c.flagBytes[99], 99);
             EXPECT_EQ(c.age, -2);
             EXPECT_EQ(c.male, 1);
             EXPECT_EQ(c.figure, 5) << "a figure of 0 keeps the figure";
             EXPECT_EQ(c.classMask, 0x0102u);
             EXPECT_EQ(r.calls, (std::vector<std::string>{"marker pending", "figure 1 0", "figure 1 0", "class"}));
         }});
    // The equipment slot is the distance of the code from the character 0: the code > is 14 places
    // on and gives slot 14. The codes ?, @ and A and the hand code # still have their two bytes
    // read, or the commands after them would be out of step.
    all.push_back(
        {"equipment and hands reach their handlers; dropped codes and hands change nothing",
         Stream{}
             .text("F0")
             .word(0x1234)
             .text("F>")
             .word(1)
             .text("F?")
             .word(7)
             .text("F@")
             .word(7)
             .text("FA")
             .word(7)
             .text("f!")
             .word(9)
             .text("f\"")
             .word(10)
             .text("f#")
             .word(11)
             .text("F\x7F")
             .bytes,
         {},
         [](Rig& r) {
             EXPECT_EQ(r.calls, (std::vector<std::string>{"equip 0 4660", "equip 14 1", "hand 1 9", "hand 2 10"}));
         }});
    // A name is a fixed 15 bytes with no length and no end mark, so each one here is filled up to
    // 15. Bob, a zero and eleven x bytes make one field, and the x bytes are read but not part of
    // the name.
    all.push_back({"names: 15 bytes whole, cut at a 0, each handed to the loader (which refuses unsafe ones)",
                   Stream{}
                       .text("FFAbcdefghijklmno")
                       .text("FF")
                       .text("Bob")
                       .b({0})
                       .text("xxxxxxxxxxx")
                       .text("FF../etc/passwd")
                       .b({0, 0})
                       .text("FFa:b")
                       .b({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                       .text("FFa\\b")
                       .b({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                       .text("FFa")
                       .b({9})
                       .text("b")
                       .b({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                       .text("FF..")
                       .b({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                       .text("FF")
                       .b({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                       .bytes,
                   {},
                   [](Rig& r) {
                       // Each name reaches the loader just as it was decoded, separators and
                       // control characters included. Deciding which names may be used for files
                       // is therefore left to the loader, and the decoding must not be taken as a
                       // filter.
                       EXPECT_EQ(r.calls, (std::vector<std::string>{"load Abcdefghijklmno", "load Bob",
                                                                    "load ../etc/passwd", "load a:b", "load a\\b",
                                                                    "load a\tb", "load ..", "load "}));
                       // The last field is all zeros, and an empty name replaces the earlier one
                       // like any other.
                       EXPECT_STREQ(r.character().name, "");
                   }});
    // Both pictures are sent with variant 3, which adds 1536: 17581 becomes 19117 and 17591
    // becomes 19127.
    all.push_back({"the player picture: first P chooses status and advisor pictures, later ones keep them",
                   Stream{}.text("FG").b({3}).text("P").word(17581).text("FG").b({3}).text("P").word(17591).bytes,
                   {},
                   [](Rig& r) {
                       const dCharStat& c = r.character();
                       EXPECT_EQ(c.statusPicture, 7001u);
                       EXPECT_EQ(c.advisorPicture, 10015u);
                       EXPECT_EQ(c.playerPicture, 17591u + 1536);
                       EXPECT_EQ(c.pictureVariant, 3) << "stored only after 19117";
                       // The status redraw appears once for two pictures, in line with the status
                       // picture being chosen by the first one alone, while the hex is redrawn for
                       // both.
                       EXPECT_EQ(r.calls, (std::vector<std::string>{"hex 40", "status", "hex 40"}));
                   }});
    // The effect block is 0x40, which is effect 0 at level 1, and 31 zeros. These are given as a
    // string with an explicit length, because a literal would end at its first zero.
    all.push_back({"another player picture: status 7067, no advisor; N keeps them and blanks the values",
                   Stream{}
                       .text("P")
                       .word(1234)
                       .text("F!")
                       .field("50")
                       .text("FE")
                       .b({0x40})
                       .text(std::string(31, '\0'))
                       .text("FFAnna")
                       .b({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                       .text("N")
                       .bytes,
                   {},
                   [](Rig& r) {
                       const dCharStat& c = r.character();
                       EXPECT_EQ(c.statusPicture, 7067u);
                       EXPECT_EQ(c.advisorPicture, 0u);
                       // The reset blanks the player's own picture but leaves the status and
                       // advisor pictures, the opposite of what the first picture letter sets
                       // together.
                       EXPECT_EQ(c.playerPicture, kBlankPicture);
                       EXPECT_EQ(c.health, 0);
                       EXPECT_STREQ(c.name, "Anna");
                       EXPECT_EQ(row(c)[0], "-") << "the reset clears the effect it had";
                   }});
    // An entry is a name, a minus, a number, a colon and bytes up to 0xFF. The last two bytes
    // before the 0xFF are the flags and the id, so the extra "ab" of the first entry is ignored,
    // and an entry with a single byte there is skipped.
    all.push_back({"disciplines: names cut to 63, short or out-of-range entries skipped, a blank ends the list",
                   Stream{}
                       .text("F.")
                       .text("Heal-5:ab")
                       .b({1, 7, 0xFF})
                       .text(std::string(70, 'N') + "-12:")
                       .b({0x80, 107, 0xFF})
                       .text("Short-1:")
                       .b({7, 0xFF})
                       .text("Far-2:")
                       .b({0, 108, 0xFF})
                       .text("Over-2:")
                       .b({0, 0xE0, 0xFF})
                       .text(" ")
                       .bytes,
                   {},
                   [](Rig& r) {
                       // The id is 107 less the byte sent: 7 gives 100 and 107 gives 0, the
                       // lowest. The byte 108 would give -1, so that entry is dropped. The sync
                       // comes last, once the blank has closed the list.
                       EXPECT_EQ(r.calls, (std::vector<std::string>{"clear disciplines", "discipline Heal 5 1 100",
                                                                    "discipline " + std::string(63, 'N') + " 12 -128 0",
                                                                    "sync"}));
                   }});
    // The entry is not finished, so no discipline is reported, and the sync is missing because the
    // list was not closed. The sentinel then shows that the next command is read normally.
    all.push_back({"a control byte inside the number ends the command without closing the list",
                   Stream{}.text("F.").text("Heal-5").b({0x0D}).bytes,
                   {},
                   [](Rig& r) { EXPECT_EQ(r.calls, (std::vector<std::string>{"clear disciplines"})); }});
    // The first block shows effects 0, 3 and 4. The hidden flag then takes field 0 and moves them
    // up by one, so effect 0 is in field 1 when the second block arrives.
    all.push_back(
        {"effect row: hidden first, then levels in index order, unnamed and level 2",
         Stream{}.levels({{3, 3}, {4, 1}, {0, 1}}).text("F\"").b({0x20}).levels({{3, 2}, {4, 1}, {110, 3}}).bytes,
         {},
         [](Rig& r) {
             // Effect 0 is gone because the second block replaces all levels and has none for it.
             // Effect 3 now takes field 1, right behind the hidden icon.
             const std::vector<std::string> expected = {"Hidden/2019/still/0",
                                                        "ProtFire/2001/still/0",
                                                        "LimInv/2019/still/0",
                                                        "-",
                                                        "-",
                                                        "-",
                                                        "-",
                                                        "-",
                                                        "-",
                                                        "-",
                                                        "-"};
             // Level 2 keeps what field 1 showed (effect 0's picture); 110 never shows.
             EXPECT_EQ(row(r.character()), expected);
         }});
    // At round 3 the timed effects have 8 - 3 = 5, 4 - 3 = 1 and 9 - 3 = 6 rounds left. The 5
    // blinks and the 6 does not; the 1 would, but Ward has the flag against it.
    all.push_back({"effect row: timed effects after the levels, blinking under 6 rounds unless marked",
                   Stream{}.levels({{0, 1}, {3, 3}}).round(3).bytes,
                   {{0, 9}, {500, 8}, {777, 4}, {501, 4}, {500, 9}},
                   [](Rig& r) {
                       // The entry with discipline 0 is an unused one, and 777 is not in the
                       // discipline table, so neither takes a field. The same discipline may
                       // appear twice, since each timed effect gets its own field.
                       const std::vector<std::string> expected = {"Effect 0/2001/still/0",
                                                                  "ProtFire/2001/blink/0",
                                                                  "Fireball (5 rounds)/2700/blink/500",
                                                                  "Ward (1 rounds)/2701/still/501",
                                                                  "Fireball (6 rounds)/2700/still/500",
                                                                  "-",
                                                                  "-",
                                                                  "-",
                                                                  "-",
                                                                  "-",
                                                                  "-"};
                       EXPECT_EQ(row(r.character()), expected);
                   }});
    all.push_back({"effect row: 11 fields at most, levels first, the timed ones dropped",
                   [] {
                       // Twelve levels are set for eleven fields, so effect 33, the highest index,
                       // finds no room, and the timed effect after the levels finds none either.
                       Stream s;
                       s.levels({{3, 1},
                                 {4, 1},
                                 {10, 1},
                                 {15, 1},
                                 {18, 1},
                                 {22, 1},
                                 {26, 1},
                                 {27, 1},
                                 {28, 1},
                                 {29, 1},
                                 {30, 1},
                                 {33, 1}});
                       return s.bytes;
                   }(),
                   {{500, 3}},
                   [](Rig& r) {
                       const std::vector<std::string> fields = row(r.character());
                       EXPECT_EQ(fields.front(), "ProtFire/2001/still/0");
                       // The eleventh field belongs to effect 30, the eleventh index in the block.
                       EXPECT_EQ(fields.back(), "ProtStun/2004/still/0");
                       EXPECT_EQ(r.character().effectList[11], EffectIcon{}) << "the row's last four are never used";
                   }});
    return all;
}

// Prepares the state outside the Rig that the cases depend on: the palette, from which the colours
// of the numbers are found, and the shared floating numbers.
class CharacterCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedPalette, g_PaletteColorTable, sizeof savedPalette);
        // Every entry becomes the same middle grey first, so the two set below are the only red
        // and blue that a colour search can find.
        std::memset(g_PaletteColorTable, 0x80, sizeof g_PaletteColorTable);
        // The bytes are in the order blue, green, red and one unused, so red has its 255 in the
        // third place.
        const uint8_t red[4] = {0, 0, 255, 0}, blue[4] = {255, 0, 0, 0};
        std::memcpy(g_PaletteColorTable[kRed], red, 4);
        std::memcpy(g_PaletteColorTable[kBlue], blue, 4);
    }
    // The palette and the numbers are shared with the other tests in the program, so both are put
    // back or emptied here.
    void TearDown() override {
        std::memcpy(g_PaletteColorTable, savedPalette, sizeof savedPalette);
        floatingNumbers().clear();
    }
    uint8_t savedPalette[256][4] = {};
};

// Returns a pointer because the hooks of a Rig hold its address; the object stays in place while
// the pointer is handed on.
std::unique_ptr<Rig> rigFor(const Case& test) {
    auto rig = std::make_unique<Rig>();
    // The timed effects take the first entries in the order given, which is also the order in
    // which the row shows them.
    for (size_t i = 0; i < test.timed.size(); ++i) rig->game.tables.activeEffects[i] = test.timed[i];
    return rig;
}

TEST_F(CharacterCommandsTest, EachFieldThroughTheInterpreterAndEverySplit) {
    // The trace adds the case's name to failures, which matters because the comparison below
    // prints long texts that do not say which case they belong to.
    for (const Case& test : cases()) {
        SCOPED_TRACE(test.name);
        const Bytes bytes = withSentinel(test.bytes);
        auto whole = rigFor(test);
        // The reference run is fed one byte per call, in spite of the variable's name. The runs
        // that get all bytes in one call are the first and the last split below.
        for (uint8_t byte : bytes) whole->interpreter.interpretByte(byte);
        // Checked before the case itself: if the sentinel did not land, the stream was read out of
        // step and the other results mean little.
        EXPECT_EQ(whole->character().level, kSentinelLevel) << "the command after them lands";
        EXPECT_TRUE(whole->interpreter.idle());
        test.check(*whole);
        // Taken before any other Rig is made, because the constructor clears the shared numbers
        // that the description reads.
        const std::string expected = describe(*whole);
        // Both ends are included. A split at 0 or at the full length gives one empty part, so this
        // also covers an empty call before and after the data.
        for (size_t split = 0; split <= bytes.size(); ++split) {
            auto rig = rigFor(test);
            const std::span<const uint8_t> all(bytes);
            rig->interpreter.interpretBytes(all.first(split));
            rig->interpreter.interpretBytes(all.subspan(split));
            // A failing comparison ends the whole test, later cases included, so a single
            // difference is not repeated for each split.
            ASSERT_EQ(describe(*rig), expected) << "split at " << split;
        }
    }
}

}  // namespace
