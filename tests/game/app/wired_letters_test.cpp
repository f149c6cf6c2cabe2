// Every command letter and every advanced packet type, once, into the game
// as its entry wires it: each must reach its real effect (a slot, a field, a
// window, a line on the wire or in the text window), not only a handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/app/advisor.h"
#include "game/core/server_sends.h"
#include "game/core/sound_cache.h"
#include "game/core/character_record.h"
#include "game/app/character_sheets.h"
#include "game/app/game_services.h"
#include "game/character/hands.h"
#include "game/character/party_dialog.h"
#include "game/character/training_dialog.h"
#include "game/items/ground_lists.h"
#include "game/items/quester_dialog.h"
#include "game/items/shop_dialog.h"
#include "game/core/macro_store.h"
#include "game/playarea/autotile.h"
#include "game/playarea/creature_table.h"
#include "game/playarea/map_view_model.h"
#include "game/playarea/terrain_view.h"
#include "platform/platform.h"
#include "tests/game/server_bytes.h"
#include "tests/game/wired_game.h"
#include "toolkit/menus.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/scroll_box.h"
#include "tools/data_maker/creature_pictures.h"
#include "tools/data_maker/item_pictures.h"

namespace {

using namespace serverbytes;
using WiredGameTest = gametest::StartedGameTest;

// Gives the checks short ways into the started game. The accessors return references to the game's
// own objects, so a check reads the state the packets changed, and they need the game to be
// running: a null model or list would be dereferenced here.
class WiredLettersTest : public WiredGameTest {
protected:
    MapViewModel& map() { return *game->mapModel; }
    creatureTable& creatures() { return *creatureList(); }
    dCharStat& player() { return *game->character; }
    // A container without that slot reads as item code 0 instead of following a null pointer, so a
    // case with a missing slot fails its comparison in the ordinary way and the remaining cases
    // still run.
    uint16_t slotItem(ItemContainer container, int32_t index) {
        const ContainerItem* slot = items().slotOf(container, index);
        return slot ? slot->itemCodeOf() : 0;
    }
    // A macro record counts only when it has a name and the wanted discipline id. A record with an
    // empty name is skipped even if its id happens to match.
    bool macroFor(uint32_t discipline) const {
        for (const MacroRecord& record : g_MacroStore.macros)
            if (record.name[0] && record.discid == discipline) return true;
        return false;
    }
};

// A creature record of `C`: the slot and cell, picture, facing and two small
// numbers, items B, A and C, kind, sex, the two flag bytes and the name.
Bytes creature(int slot, int hex, uint16_t picture, uint8_t number, uint8_t kind, const char* name) {
    // The letter and the fixed fields take 18 bytes, so the name starts at offset 18. Small
    // numbers travel with 0x20 added: a number of 7 goes out as 0x27. The padding below fills the
    // 35 bytes left for the name with zeros, so a name of up to 34 characters keeps its end; a
    // longer one would be cut.
    Bytes record = cat({raw("C"), Bytes{hexByte(slot), hexByte(hex)}, u16(picture), Bytes{0x20, uint8_t(0x20 + number), 0x25},
                        u16(0x2020), u16(0x2020), u16(0x2020), Bytes{kind, 'M', 0, 0}, raw(name)});
    // The record is 52 bytes after the letter.
    record.resize(53, 0);
    return record;
}

// A discipline description of type 20: its id, five values and its name.
Bytes discipline(uint32_t id, const char* name) {
    // The caller follows the last description with a zero le32 in the place where a further id
    // would stand, and that ends the list.
    return cat({le32(id), le32(2700), le32(0), le32(3), le32(0), le32(0), text(name)});
}

// Runs all cases through one game instead of a fresh one each. The set-up opens the party window,
// switches on the settings some cases depend on and queues one command; the loop at the end then
// feeds each input and runs its check straight after.
TEST_F(WiredLettersTest, EveryLetterAndAdvancedPacketReachesItsEffect) {
    // The windows the server's packets fill while they are open.
    openPartyDialog(*game);
    // Sound and animations go on before the first packet, because the "S sound" case looks for its
    // sample in the cache and the "c" case expects a running animation.
    game->soundCache->setSoundEnabled(true);
    g_Preferences.record.animations = 1;
    const uint16_t sample = datamaker::kCombatSampleFirst;

    // The name labels a failure, the input is fed as one block, and the check runs only after the
    // whole block has been interpreted. The checks capture by reference, so they can be called
    // only while this test's locals exist.
    struct Case {
        const char* name;
        Bytes input;
        std::function<void()> check;
    };
    // The order of the cases matters, as many build on the ones before. "w" removes the wall that
    // "W" placed, "i" takes 300 from the pile of 300 and 301 that "I" laid, and "c" names the
    // creature id 4242 that "m" gave to row 1. A case moved or removed can break a later one.
    const std::vector<Case> cases = {
        // Text, advisor, sound, ready, round and reset.
        {"D", cat({raw("D"), text("Hello from the fens")}), [&] { EXPECT_TRUE(printed("Hello from the fens")); }},
        {"d", cat({raw("d"), Bytes{10, 0}}), [&] { EXPECT_TRUE(printed("You feel stronger.")); }},
        {"0", cat({raw("0R"), le32(1234)}),
         [&] {
             // Both fields of the packet show up in one line: the R after the letter is the hand,
             // and the four bytes after it are the price.
             EXPECT_TRUE(printed("price(1234) of hand(R)"));
         }},
        {"1", cat({raw("1"), text("Mind the bog")}),
         [&] {
             // The assertion keeps back() from being called on an empty list. The advisor cases
             // that follow call back() without such a guard, relying on the message this case
             // leaves behind.
             ASSERT_FALSE(game->advisor->messages().empty());
             EXPECT_EQ(game->advisor->messages().back().board, 5);
             EXPECT_EQ(game->advisor->messages().back().text, "Mind the bog");
         }},
        {"5", cat({raw("5"), u16(6), raw("Notice")}),
         [&] { EXPECT_EQ(game->advisor->messages().back().text, "Notice"); }},
        {"6", cat({raw("6"), u16(3)}),
         [&] { EXPECT_EQ(game->advisor->messages().back().text, "Your hands are full"); }},
        {"7", cat({raw("7"), Bytes{1}, u16(0x4321), text("a rock")}),
         [&] { EXPECT_EQ(game->advisor->messages().back().text, "You are looking at a rock"); }},
        {"8", cat({raw("8"), Bytes{1}, text("x"), text("y")}),
         [&] { EXPECT_EQ(g_Preferences.record.advertisementFlags & 3, 3); }},
        {"4", cat({raw("4"), repeat(14, 'b')}), [&] { EXPECT_TRUE(game->interpreter->idle()); }},
        {"S sound", cat({raw("S"), Bytes{0}, u16(sample), Bytes{0, 0, 0}}),
         [&] {
             // Every cache slot is searched, so the check does not depend on which slot the sample
             // was put in.
             bool cached = false;
             for (const SoundSlot& slot : game->soundCache->slots) cached = cached || slot.id == sample;
             EXPECT_TRUE(cached) << "the sample was read to be played";
         }},
        {"S music", cat({raw("S"), Bytes{1}, u16(2), Bytes{0, 0, 0}}), [&] { EXPECT_EQ(game->areaMusic, 2); }},
        {"b", raw("b"), [&] { EXPECT_EQ(g_SendPacing.sendReady, 0); }},
        {"B", raw("B"),
         [&] {
             // The whole list is compared, not just its last entry. It was emptied just before the
             // loop, so this also proves that none of the cases up to here sent a line of its own.
             EXPECT_EQ(gametest::sent, std::vector<std::string>{"look\r"}) << "the queued line goes out";
         }},
        {"R", cat({raw("R"), le32(77)}),
         [&] {
             // The frame opened here stays open through all the map cases and the first creature
             // cases, until "r" closes it.
             EXPECT_EQ(game->currentRound, 77u);
             EXPECT_TRUE(game->interpreter->frameOpen());
         }},

        // Map, inside the round's frame.
        {"T", cat({raw("T"), u16(13146), Bytes{hexByte(10), 0}}), [&] { EXPECT_EQ(map().record(10).floor, 13146); }},
        {"U", cat({raw("U"), u16(13147), Bytes{hexByte(11), 0}}), [&] { EXPECT_EQ(map().record(11).floor2, 13147); }},
        {"W", cat({raw("W"), u16(15649), Bytes{hexByte(autotileCellOfHex(12)), 0}}),
         [&] { EXPECT_NE(g_Autotile.walls.cells[size_t(autotileCellOfHex(12))].present, 0); }},
        {"w", cat({raw("w"), Bytes{hexByte(autotileCellOfHex(12)), 0}}),
         [&] { EXPECT_EQ(g_Autotile.walls.cells[size_t(autotileCellOfHex(12))].present, 0); }},
        {"X", cat({raw("X"), u16(14000), Bytes{hexByte(autotileCellOfHex(13)), 0}}),
         [&] { EXPECT_NE(g_Autotile.effects.cells[size_t(autotileCellOfHex(13))].present, 0); }},
        {"x", cat({raw("x"), Bytes{hexByte(autotileCellOfHex(13)), 0}}),
         [&] { EXPECT_EQ(g_Autotile.effects.cells[size_t(autotileCellOfHex(13))].present, 0); }},
        {"I", cat({raw("I"), Bytes{hexByte(14)}, u16(300), u16(301), Bytes{0}}),
         [&] { EXPECT_EQ(map().objectsAt(14), (std::vector<uint16_t>{300, 301})); }},
        {"i", cat({raw("i"), Bytes{hexByte(14)}, u16(300), Bytes{0}}),
         [&] { EXPECT_EQ(map().objectsAt(14), (std::vector<uint16_t>{301})); }},
        {"A G V", cat({raw("A"), Bytes{hexByte(15)}, u16(500), raw("G"), Bytes{hexByte(15)}, u16(501), raw("V"),
                       Bytes{hexByte(15)}, u16(502)}),
         [&] {
             // Three packets in one input write to the same cell. Their pictures differ, so a
             // letter that wrote to another letter's layer would show up here.
             EXPECT_EQ(map().record(15).layerA, 500);
             EXPECT_EQ(map().record(15).layerG, 501);
             EXPECT_EQ(map().record(15).layerV, 502);
         }},
        {"a g v", cat({raw("a"), Bytes{hexByte(15), 0}, raw("g"), Bytes{hexByte(15), 0}, raw("v"),
                       Bytes{hexByte(15), 0}}),
         [&] {
             // Each small letter empties the layer its capital filled. All three layers held a
             // picture after the case before, so a 0 here can only come from these packets.
             EXPECT_EQ(map().record(15).layerA, 0);
             EXPECT_EQ(map().record(15).layerG, 0);
             EXPECT_EQ(map().record(15).layerV, 0);
         }},
        {"o", cat({raw("o"), Bytes{uint8_t(0x20 + 16), 0x21, 0}}), [&] { EXPECT_EQ(map().record(16).door, 0x21); }},
        {"h", cat({raw("h"), repeat(17, 0), Bytes{4}, repeat(63, 0)}),
         [&] { EXPECT_EQ(map().record(17).cellFlags, 4); }},
        {"9", cat({raw("9"), repeat(81, 9), Bytes{0, 0}}),
         [&] { EXPECT_EQ(map().currentLightRecord().size(), 83u); }},

        // Creatures.
        {"C", creature(0, 20, datamaker::kCreatureRat, 7, 0, "Rat"),
         [&] {
             // The rat enters as row 0 on cell 20. The "M" case after this one starts from exactly
             // that row and cell.
             EXPECT_STREQ(creatures().row(0).live.name.data(), "Rat");
             EXPECT_EQ(map().record(20).creatures.size(), 1u);
         }},
        {"M", cat({raw("M"), Bytes{hexByte(0), hexByte(1), hexByte(21)}, u16(datamaker::kCreatureRat),
                   Bytes{0x20, 0x20, 0x20, 0}}),
         [&] {
             // The input names slot 0, slot 1 and cell 21. Afterwards the creature is in row 1 on
             // cell 21 and cell 20 is empty, which shows that it was moved and not copied.
             EXPECT_EQ(creatures().row(1).live.hex, 21);
             EXPECT_EQ(map().record(21).creatures.size(), 1u);
             EXPECT_TRUE(map().record(20).creatures.empty());
         }},
        {"m", cat({raw("m"), Bytes{1}, le32(4242), Bytes{0xFF}}), [&] { EXPECT_EQ(creatures().row(1).live.id, 4242u); }},
        {"r", raw("r"),
         [&] {
             // Closes the frame that "R" opened, so this case has to stay behind the map changes
             // that are meant to fall inside that frame.
             EXPECT_FALSE(game->interpreter->frameOpen());
             EXPECT_EQ(game->firstFrame, 0u);
             EXPECT_TRUE(terrainView()->mapDrawn()) << "the frame's end drew the map";
         }},
        {"c", cat({raw("c"), Bytes{2}, le32(4242), Bytes{18}}),
         [&] { EXPECT_TRUE(creatures().row(1).anim.running) << "the row shows the result"; }},

        // The character.
        {"F numbers", cat({raw("F!"), text("40"), raw("F,"), text("50"), raw("F*"), text("6"), raw("F-"), text("9"),
                           raw("F+"), text("12"), raw("F("), text("7.5")}),
         [&] {
             // Six packets, each with its own F and field sign, arrive in one input. All six
             // values differ, so two fields written in each other's place would fail.
             EXPECT_EQ(player().health, 40);
             EXPECT_EQ(player().maxHealth, 50);
             EXPECT_EQ(player().energy, 6);
             EXPECT_EQ(player().maxEnergy, 9);
             EXPECT_EQ(player().level, 12);
             EXPECT_DOUBLE_EQ(player().experience, 7.5);
         }},
        {"F bytes", cat({raw("F)"), Bytes{0x23}, raw("FB"), raw("M"), raw("FC"), Bytes{2}, raw("FD"),
                         u16(0x0104), raw("F\""), Bytes{0}}),
         [&] {
             // The byte 0x23 arrives as 3, that is, with 0x20 taken off. The two bytes of the
             // class mask differ, so reading them in the wrong order would give 0x0401 instead of
             // 0x0104.
             EXPECT_EQ(player().encumbrance, 3);
             EXPECT_EQ(player().male, 1);
             EXPECT_EQ(player().figure, 2);
             EXPECT_EQ(player().classMask, 0x0104u);
         }},
        {"F records", cat({raw("F/"), repeat(100, 3), raw("FE"), repeat(32, 0), raw("FF"), text("Tamsin"), repeat(8, 0)}),
         [&] {
             // Only the last of the 100 bytes is looked at, which shows that the record was stored
             // to its end. The name comes after two long records, so a wrong length for either
             // would shift it.
             EXPECT_EQ(player().flagBytes[99], 3);
             EXPECT_STREQ(player().name, "Tamsin");
         }},
        {"F disciplines", cat({raw("F."), raw("Sword-12:ab"), Bytes{0x05, 0xFA, 0xFF}, Bytes{0x20}}),
         [&] { EXPECT_TRUE(macroFor(113)) << "the discipline's macro"; }},
        {"F equipment", cat({raw("F0"), u16(datamaker::kItemSword)}),
         [&] { EXPECT_EQ(slotItem(ItemContainer::inventory, 0), datamaker::kItemSword); }},
        {"f", cat({raw("f"), Bytes{0x21}, u16(datamaker::kItemShield)}),
         [&] { EXPECT_EQ(player().rightHand->itemCode, datamaker::kItemShield); }},
        {"P", cat({raw("P"), u16(17591)}), [&] { EXPECT_NE(player().playerPicture, kBlankPicture); }},

        // Items, lists, shop, quester and training.
        {"O slots", cat({raw("O"), Bytes{1, 1}, u16(datamaker::kItemPotion), Bytes{0}}),
         [&] { EXPECT_EQ(slotItem(ItemContainer::sack, 0), datamaker::kItemPotion); }},
        {"O coins", cat({raw("O"), Bytes{6}, text("250")}), [&] { EXPECT_EQ(items().coinAmount(), 250); }},
        {"L", cat({raw("L"), Bytes{1, 2}, u16(0x7832), Bytes{9, 0}}),
         [&] { EXPECT_EQ(groundCatalog().categoryCount, 1); }},
        {"l", cat({raw("l"), Bytes{1, 2}, u16(datamaker::kItemBread), Bytes{3, 0}}),
         [&] { EXPECT_EQ(groundCatalog().itemCount, 1); }},
        {"p", cat({creature(2, 30, datamaker::kCreatureMerchant, 1, 10, "Merchant"), raw("p"),
                   u16(datamaker::kItemKey), be32(40), Bytes{0}}),
         [&] {
             // The same input first puts a merchant in slot 2 and then sends the stock. The stock
             // is kept even though no shop window opens for it.
             ASSERT_EQ(shopStock()->count, 1);
             EXPECT_EQ(openShop(), nullptr) << "no merchant is selected";
         }},
        {"Q", cat({raw("Q"), Bytes{1}, le32(10005), le32(7), text("Welcome"), text("Bye"), text("Hello")}),
         [&] { EXPECT_NE(questerDialog(), nullptr); }},
        {"2", cat({raw("2"), be32(0xFFFF0000), repeat(60, 0)}), [&] { EXPECT_TRUE(items().trainingDialog); }},
        {"3", cat({raw("3"), Bytes{4, 12, 50}}),
         [&] {
             // This needs the window that the "2" case opened. The first byte counts the labels
             // from 1, so 4 is valueLabels[3], and the bytes 12 and 50 appear as the whole and the
             // hundredths of "12.50".
             ASSERT_TRUE(items().trainingDialog);
             const GwLabel* label = items().trainingDialog.window->valueLabels[3];
             ASSERT_NE(label, nullptr);
             EXPECT_EQ(gametest::text(label->text), "12.50");
         }},

        // Advanced packets.
        {"n 0", advanced(0, Bytes{9, 0, 1, 2, 0x10, 0x68}),
         [&] { EXPECT_EQ(slotItem(ItemContainer::brewery, 2), 0x1068); }},
        {"n 20", advanced(20, cat({discipline(300, "Ember"), le32(0)})),
         [&] { EXPECT_NE(game->tables.findDiscipline(300), nullptr); }},
        {"n 21", advanced(21, cat({le32(1), le32(300), le32(0)})),
         [&] { EXPECT_TRUE(macroFor(256 + 300)) << "the advanced discipline's macro"; }},
        {"n 22", advanced(22, cat({Bytes{5}, le32(300), le32(4)})),
         [&] { EXPECT_EQ(game->tables.activeEffects[5].roundsLeft, 4); }},
        {"n 23", advanced(23, cat({Bytes{2}, le32(1), le32(2), le32(3), Bytes{1, 0}, Bytes{0xFF}})),
         [&] { EXPECT_EQ(game->tables.slotStates[2].flags, 1u); }},
        {"n 24", advanced(24, cat({le32(1), le32(2), repeat(76, 0x20), Bytes{'F', 0}, raw("Osk"), repeat(12, 0)})),
         [&] { EXPECT_TRUE(items().viewPlayerDialog) << "the other player's window"; }},
        {"n 25", advanced(25, cat({Bytes{0x10, 0, 2, 1, 0}, repeat(300, 0)})),
         [&] { EXPECT_EQ(game->tables.unspentAbilityPoints, 2u); }},
        {"n 26", advanced(26, Bytes{1}), [&] { EXPECT_EQ(items().brewReady(), 1) << "brewing is allowed"; }},
        {"n 27", advanced(27), [&] { EXPECT_TRUE(game->interpreter->idle()); }},
        {"n 28", advanced(28, cat({text("Lantern"), text("Rope"), Bytes{0}})),
         [&] { EXPECT_EQ(game->scenarioList->items.Count(), 2); }},
        {"n 29", advanced(29),
         [&] {
             // The walk visits every entry without stopping early, so the flag keeps a match once
             // it is found. The cast yields null for entries of other widget kinds, and those are
             // passed over.
             bool found = false;
             ForEachChild(game->showMenu->children, [&](GwWidget* entry) {
                 auto* button = dynamic_cast<GwCascadeButton*>(entry);
                 found = found || (button && gametest::text(button->label) == "Items");
             });
             EXPECT_TRUE(found) << "the \"Show\" menu's \"Items\" entry";
         }},
        {"n 31", advanced(31, cat({le32(30), le32(7), le32(60)})),
         [&] {
             // The party window was opened before the first case. Of the three values sent, the
             // middle one is shown, padded on the left to three characters.
             ASSERT_NE(partyDialog(), nullptr);
             EXPECT_EQ(gametest::text(partyDialog()->pointsLabel->text), "  7");
         }},
        {"n 32", advanced(32, cat({le32(4), le32(2), le32(9), le32(0xFFFFFFFF)})),
         [&] { EXPECT_EQ(game->tables.partyAbilities[4].level, 2u); }},
        {"n 33", advanced(33, text("ignored")), [&] { EXPECT_TRUE(game->interpreter->idle()); }},
        {"n 35", advanced(35, cat({le32(100), le32(3), le32(0xFFFFFFFF)})),
         [&] { EXPECT_EQ(*game->tables.findArcaneAbility(100), 3u); }},
        {"n 36", advanced(36, cat({le32(11), le32(2), le32(50)})),
         [&] { EXPECT_EQ(game->tables.arcaneExperience, 11u); }},
        {"n 100", advanced(100, cat({Bytes{1, 1}, text("Wardens"), Bytes{0, 2}, text("Osk")})),
         [&] {
             // One packet feeds two places: the party's name goes into the window title and the
             // member into the first entry of the table.
             ASSERT_NE(partyDialog(), nullptr);
             EXPECT_STREQ(partyDialog()->title, "Party: Wardens");
             EXPECT_STREQ(game->tables.partyMembers[0].name, "Osk");
         }},
        {"n of no type", advanced(9),
         [&] {
             // A type with no handler is reported in a message box that names its number. The
             // newest box is compared, after making sure there is one.
             const auto boxes = platform::test::MessageBoxes();
             ASSERT_FALSE(boxes.empty());
             EXPECT_EQ(boxes.back().text, "Advanced Packet: 9");
         }},

        // The end of play and the reset.
        {"N", raw("N"),
         [&] {
             // Each of these was given another value earlier: the sack slot by "O slots", the
             // floor of cell 10 by "T", row 1 by "M" and the health by "F numbers". The reset must
             // therefore come after them to prove anything. A cell of -1 means the row stands
             // nowhere on the map.
             EXPECT_EQ(slotItem(ItemContainer::sack, 0), kNoItem);
             EXPECT_EQ(map().record(10).floor, kBlankPicture);
             EXPECT_EQ(creatures().row(1).live.hex, -1);
             EXPECT_EQ(player().health, 0);
         }},
        {"e", raw("e"),
         [&] {
             // The stop flag is read only after one application pass has followed the packet. This
             // case is last because it ends the game that all the others share.
             runApplicationPasses(1);
             EXPECT_EQ(game->stopFlag, 1u) << "the end of play ends the game";
         }},
    };

    // The line the ready letter sends waits in the queue from here.
    g_SendPacing.serverBusy();
    // The server was marked busy on the line before, so a paced command has to be held back. If it
    // were sent at once, the "B" case would have no line left to release, and so the test stops
    // here on any other result.
    ASSERT_EQ(sendCommand(game, "look", SendPace::Paced), SendResult::Queued);
    // Drops whatever was sent while the game started, leaving the record empty for the "B" case's
    // exact comparison.
    gametest::sent.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feed(c.input);
        // An idle interpreter has used up the input to the last byte. If it took a packet for
        // longer than it is, it would wait here and swallow the start of the next case. For "4",
        // "n 27" and "n 33" this is the whole effect that is checked.
        EXPECT_TRUE(game->interpreter->idle());
        c.check();
    }
}

// Each scenario item list the server sends is a new list whose first row is
// chosen: it starts at its top with the bar there too, also when it came
// while the window was closed, and a list of no rows leaves none of the old
// ones on the screen.
TEST_F(WiredLettersTest, ANewScenarioItemListStartsAtItsTop) {
    // Builds one packet 28 with 14 names, "Old 0" to "Old 13" for example, and a single zero byte
    // that ends the list. Fourteen rows are enough for the view to be scrolled down by four.
    const auto list = [](const char* prefix) {
        Bytes body;
        for (int i = 0; i < 14; ++i) body = cat({body, text((prefix + std::to_string(i)).c_str())});
        return advanced(28, cat({body, Bytes{0}}));
    };
    // The box and its bar are the same widgets throughout the test. Only the rows inside them are
    // replaced, which is why an old scroll position could survive into a new list.
    GwScrollBox* box = game->scenarioList;
    GwScrollBar* bar = box->verticalBar;
    // Each step moves the view by one row, so four steps bring both the box and the bar to 4.
    // Checking both makes sure there is a position for the next list to reset.
    const auto scrollDown = [&] {
        for (int i = 0; i < 4; ++i) bar->StepForward();
        ASSERT_EQ(box->y, 4);
        ASSERT_EQ(bar->value, 4);
    };
    // The list arrives before its window has ever been shown here, so opening the window has to
    // display rows that are already stored.
    feed(list("Old "));
    showScenarioItems();
    runApplicationPasses(1);
    ASSERT_TRUE(box->IsShowing());
    scrollDown();
    // The window closes while still scrolled to row 4. That is the position which must not carry
    // over to the list sent next.
    game->scenarioShell->Popdown();

    feed(list("New "));
    showScenarioItems();
    runApplicationPasses(1);
    EXPECT_EQ(box->y, 0);
    EXPECT_EQ(bar->value, 0);
    // The bar's value alone could be 0 while the knob is still drawn further down, so the knob's
    // place is compared with the top of its track as well.
    EXPECT_EQ(bar->knob->rect.top, bar->track->rect.top);
    ASSERT_NE(box->firstVisible, nullptr);
    // The first row in view and the chosen row are looked up separately, since either one could
    // still refer to the old list.
    EXPECT_STREQ(static_cast<const char*>(box->firstVisible->ItemData()), "New 0");
    EXPECT_STREQ(static_cast<const char*>(box->Current()), "New 0");

    // Scrolls down once more, this time with the window left open, and then replaces the rows with
    // an empty list: a packet 28 holding nothing but the end byte.
    scrollDown();
    feed(advanced(28, Bytes{0}));
    runApplicationPasses(1);
    EXPECT_EQ(box->items.Count(), 0);
    EXPECT_TRUE(box->content->children.IsEmpty());
    // The list's area shows its plain back colour: no old row was left drawn.
    const GwRect frame = screenRect(box->content);
    // Two pixels are taken off on every side so that the edge of the area does not count as a
    // differing colour.
    const GwRect rows(frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2);
    const std::vector<uint32_t> shown = pixelsOf(rows);
    ASSERT_FALSE(shown.empty());
    // The area is blank when every pixel equals the first one. The assertion above makes sure
    // there is a first pixel to compare with.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), shown.front()), std::ptrdiff_t(shown.size()));
    game->scenarioShell->Popdown();
}

}  // namespace
