// Every line the game sends, sent to the demo server's world step as the
// game sends it (the demo script's "map-world items sheets"): each gets its
// answer in words or in the letters the game reads for it, and none comes
// back as its own text. The answers are read by the game's own interpreter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/core/macro_store.h"
#include "game/core/protocol/interpreter.h"
#include "game/items/inventory_dialog.h"
#include "tests/tools/pieces_client.h"
#include "toolkit/resource_file.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/creature_pictures.h"
#include "tools/data_maker/item_pictures.h"
#include "tools/data_maker/system_macros.h"
#include "tools/test_server/character_responder.h"
#include "tools/test_server/frames.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/script.h"

namespace {

using namespace test_server;
using namespace datamaker;
using Bytes = std::vector<uint8_t>;

// What the game reads of one answer: the first letter of each frame, the
// words of its text lines and conversations, and the worn slots it fills
// ("slot=item").
struct Answer {
    std::string frames;
    std::vector<std::string> words;
    std::vector<std::string> worn;
};

// Plays the lines through the demo's world step; the answer to each.
std::vector<Answer> play(const std::vector<std::string>& lines) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(parseScript("map-world items sheets\n", &steps, &error)) << error;
    PiecesClient client(lines);
    EXPECT_FALSE(playScript(steps, client));
    // The frames answering each line: [0] the first view, [k] line k's answer.
    std::vector<std::vector<Bytes>> frames(client.piecesSent() + 1);
    for (const PiecesClient::Sent& sent : client.sent) frames.at(sent.piecesBefore).push_back(payloadOf(sent.bytes));

    CommandHandlers handlers;
    Answer* answer = nullptr;
    handlers.serverText = [&](const ServerTextFields& f) { answer->words.emplace_back(f.text); };
    handlers.quester = [&](const QuesterFields& f) { answer->words.emplace_back(f.text1); };
    handlers.setEquipment = [&](const EquipmentFields& f) {
        answer->worn.push_back(std::to_string(f.slot) + "=" + std::to_string(f.itemCode));
    };
    StreamInterpreter interpreter(handlers);
    std::vector<Answer> answers;
    for (const std::vector<Bytes>& sent : frames) {
        answer = &answers.emplace_back();
        for (const Bytes& payload : sent) {
            EXPECT_FALSE(payload.empty());
            answer->frames += char(payload.at(0));
            interpreter.interpretBytes(payload);
            EXPECT_TRUE(interpreter.idle()) << "each frame ends its commands";
        }
    }
    answers.erase(answers.begin());
    return answers;
}

// The panel rows of the demo's people at the start, as the game numbers them.
std::map<std::string, std::string> startRows() {
    MapWorld world;
    ItemResponder items(world);
    CharacterResponder sheets(world, items);
    world.nextFrame();
    std::map<std::string, std::string> rows;
    for (int32_t row = 0; row < 26; ++row)
        if (const WorldCreature* c = world.creatureInRow(row))
            rows["{" + std::string(c->name) + "}"] = std::to_string(row);
    return rows;
}

std::string withRows(std::string line, const std::map<std::string, std::string>& rows) {
    for (const auto& [name, row] : rows)
        for (size_t at = line.find(name); at != std::string::npos; at = line.find(name))
            line.replace(at, name.size(), row);
    return line;
}

// The line without its ending, as an echo would show it.
std::string shown(const std::string& sent) {
    std::string line = sent;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

const std::string kBrew = std::string(kBrewLine);
// Three steps south-west bring the wolf beside the player, three blows fell it.
const std::vector<std::string> kFellTheWolf = {"*M 0 8\r", "*M 0 8\r", "*M 0 8\r", "*M 3 4\r", "*M 3 4\r", "*M 3 4\r"};

std::vector<std::string> then(std::vector<std::string> lines, const std::string& line) {
    lines.push_back(line);
    return lines;
}

TEST(ClientLines, EachIsAnsweredInWordsOrItsLettersAndNoneIsEchoed) {
    struct Case {
        std::vector<std::string> before;
        std::string sent;    // as the game sends it, its ending included
        std::string frames;  // the first letter of each answer frame
        std::string said;    // in the answer's words; empty: no words asked for
    };
    const std::string dagger = std::to_string(kItemDagger), bread = std::to_string(kItemBread),
                      scroll = std::to_string(kItemScroll), potion = std::to_string(kItemPotion);
    const std::vector<Case> cases = {
        // The link: keep-alive, the version line of a shown window, a line
        // end after another, the end.
        {{}, "*\r", "B", ""},
        {{}, "V1.94R\n\r", "B", ""},
        {{}, "*discuss {Merchant Olva}\r\r", "QB", "Welcome, Wanderer."},
        {{}, "quit\r", "e", ""},
        // The command line's modes and the disciplines' macros.
        {{}, "\"Well met\r", "DB", "You say, \"Well met\""},
        {{}, "@Help\r", "DB", "You yell, \"Help\""},
        {{}, "form Mend\r", "DB", "You form Mend."},
        {{}, "form Stonefist at #1003\r", "DB", "You form Stonefist at the grey wolf."},
        {{}, "xform 102\r", "DB", "You form Swift feet."},
        {{}, "xform 102 at #1012\r", "DB", "You form Swift feet at Pilgrim Sef."},
        {{}, "form Mend at #1\r", "DB", "You form Mend at yourself."},
        {{}, "create Rope\r", "DB", "You create a Rope."},
        // Map clicks.
        {{}, "*M 5 4\r", "RB", ""},
        {{}, "*A 5 4 1\r", "RB", ""},
        // Creature rows: the shop, the bank, the merchant, the trainer, a look.
        {{}, "*prices {Shopkeeper Tamsin}\r", "pB", ""},
        {{}, "*prices {Banker Oswin}\r", "pB", ""},
        {{}, "*prices {Merchant Olva}\r", "B", ""},
        {{}, "*prices -1\r", "DB", "There is nobody there."},
        {{}, "*discuss {Merchant Olva}\r", "QB", "Welcome, Wanderer."},
        {{"*discuss {Merchant Olva}\r"}, "\x01\x01\r", "QB", "Tamsin keeps the shop"},
        {{"*discuss {Merchant Olva}\r"}, "\x01\xFF\r", "DB", "Olva waves you goodbye."},
        {{}, "*VIEWPLAYER {Pilgrim Sef}\r", "nB", ""},
        {{}, "*TRAIN {Trainer Brann} 0 0\r", "2B", "Pick a skill"},
        {{}, "*ASSESS {Trainer Brann} 1\r", "DB", "Brann looks you over"},
        {{}, "*TRAIN {Trainer Brann} 1 25\r", "OB", "Well done."},
        {{}, "*TRAIN {Trainer Brann} 0 50\r", "DB", "You fight well"},
        {{}, "Trainer Brann,dedicate\r", "DB", "You are a Fighter already"},
        {{}, "*TRAIN -1 0 0\r", "DB", "There is no trainer there."},
        // The shop and the bank.
        {{}, "*DESCRIBE SALE {Shopkeeper Tamsin} 0\r", "DB", "Shopkeeper Tamsin offers you a sword for 60 coins."},
        {{}, "*DESCRIBE SALE -1 0\r", "DB", "Nobody there sells anything."},
        {{}, "*buy {Shopkeeper Tamsin} 2\r", "fB", ""},
        {{}, "*buy -1 2\r", "DB", "Nobody there sells anything."},
        {{"*STR 0\r"}, "*SELLR {Shopkeeper Tamsin}\r", "fB", ""},
        {{"*STR 0\r"}, "*SELLR -1\r", "DB", "There is nobody there."},
        {{}, "*SELL {Banker Oswin} 25\r*prices {Banker Oswin}\r", "OBpB", ""},
        {{}, "*buy {Banker Oswin} 10\r", "OB", ""},
        {{}, "take 20 coins from sack\r", "fB", ""},
        // A sack item, or the sack's coins, dropped on the merchant's conversation.
        {{"*discuss {Merchant Olva}\r", "*STR 0\r"}, "*BUY {Merchant Olva} 0\r", "QB", "Olva turns the dagger over"},
        {{"*discuss {Merchant Olva}\r"}, "*BUY {Merchant Olva} 0\r", "QB", "Keep them, Wanderer"},
        {{}, "*BUY -1 0\r", "DB", "There is nobody there to take it."},
        {{}, "*BUY {Banker Oswin} 0\r", "DB", "Banker Oswin doesn't want that."},
        // Moves between the containers and the hands.
        {{}, "*STL 1\r", "OB", ""},
        {{"*STL 1\r"}, "*LTS\r", "OB", ""},
        {{"*STR 1\r"}, "*RTp\r", "OB", ""},
        {{"*STR 1\r"}, "*RTb\r", "OB", ""},
        {{"*STR 1\r"}, "*RTs\r", "OB", ""},
        {{}, "*BTR 0\r", "OB", ""},
        {{}, "*PTL 0\r", "OB", ""},
        {{"*STR 0\r", "*RTL\r"}, "*LTOR 0\r", "OB", ""},
        {{"*STR 3\r", "*RTE\r"}, "*ETOL 0\r", "nB", ""},
        {{}, "*STG 2\r", "OB", ""},
        {{"*STR 2\r"}, "*RTC\r", "fB", ""},
        {{"*STR 2\r"}, "*RTG\r", "fB", ""},
        {{"*STR 1\r"}, "*swap\r", "fB", ""},
        {{"*STR 1\r"}, "take 5 coins from sack\r*SWAP\r", "fBfB", ""},
        // The figure: off, on, used.
        {{}, "*INVR 8\r", "FB", ""},
        {{"*STR 0\r"}, "*UTR\r", "FB", ""},
        {{"*STL 1\r"}, "*UTL\r", "DB", "You can't wear the loaf of bread."},
        {{}, "*UTX 11\r", "DB", "You call on the helm, but it holds no power."},
        {{}, "*UTX 0\r", "DB", "You wear nothing there."},
        {{}, "*UTX 3\r", "FB", "You call on your left hand's power."},
        // Describing what a window shows.
        {{}, "*DESCRIBE L\r", "DB", "Your left hand is empty."},
        {{}, "*DESCRIBE SACK 0\r", "DB", "You look closely at the dagger in your sack."},
        {{}, "*DESCRIBE BELT 1\r", "DB", "You look closely at the ring in your belt."},
        {{}, "*DESCRIBE POUCH 0\r", "DB", "You look closely at the amulet in your pouch."},
        {{}, "*DESCRIBE LOCKER 0\r", "DB", "There is nothing there in your locker."},
        {{}, "*DESCRIBE BREW 0\r", "DB", "There is nothing there in your brewery."},
        {{}, "*DESCRIBE GROUND " + bread + "\r", "DB", "You look closely at the loaf of bread on the ground."},
        {{}, "*DESCRIBE COUNTER " + scroll + "\r", "DB", "You look closely at the scroll on the counter."},
        // The ground and counter lists.
        {{}, "*look g\r", "OB", ""},  // the coins there, then the list
        {{}, "*look c\r", "OB", ""},
        {{}, "*pile g 1\r", "lB", ""},
        {{}, "*pile c 1\r", "lB", ""},
        {{}, "*itR g 1 *" + bread + "\r", "fB", ""},
        {{}, "*itL c 1 *" + potion + "\r", "fB", ""},
        {{}, "*GTS 1 " + bread + "\r", "OB", ""},
        {{"*pile c 1\r"}, "*GTS 1 " + scroll + "\r", "OB", ""},
        {{}, "*GTS 1 " + dagger + "\r", "DB", "That is not there any more."},
        // The brewery's brew, which has no line end.
        {{}, kBrew, "DB", "Nothing in your brewery is ready to brew."},
        // The corpse search, typed or from the corpse window.
        {{}, "search\r", "DB", "There is nothing here to search."},
        {kFellTheWolf, "search\r", "DB", "You search the grey wolf's corpse and find an amulet and a potion"},
        {kFellTheWolf, "search 1 corpse\r", "DB", "You search the grey wolf's corpse"},
        {kFellTheWolf, "search all\r", "DB", "You search the grey wolf's corpse"},
        {kFellTheWolf, "search 2 corpse\r", "DB", "There is no such corpse here."},
        {then(kFellTheWolf, "search\r"), "search\r", "DB", "The grey wolf's corpse holds nothing more."},
        // The character's sheets.
        {{}, "*QUIRK 1\r", "nB", "You feel a new strength in you."},
        {{}, "*QUIRK 173 DISABLE\r", "nB", ""},
        {{}, "*PAAB 100\n", "nB", ""},
        {{}, "*PLAB 0\n", "nB", ""},
        {{}, "party create Wayfarers\r", "nB", "You lead the party Wayfarers."},
        {{"party create Wayfarers\r"}, "party leave\r", "nB", "You leave the party."},
        // In a party, a bite tells the party the player's health.
        {{"party create Wayfarers\r", "*M 0 8\r", "*M 0 8\r"}, "*M 0 8\r", "RnB", ""},
        {{"party create Wayfarers\r"}, "rest\r", "DB", "you were hale already"},
        {{}, "*XEXPIRE 101\r", "nB", "Stoneskin fades from you."},
        {{}, "*XEXPIRE 0\r", "DB", "There is no discipline of yours there to end."},
    };
    const std::map<std::string, std::string> rows = startRows();
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        for (const std::string& line : c.before) lines.push_back(withRows(line, rows));
        const std::string sent = withRows(c.sent, rows);
        lines.push_back(sent);
        SCOPED_TRACE(shown(sent));
        const std::vector<Answer> answers = play(lines);
        ASSERT_EQ(answers.size(), lines.size());
        const Answer& answer = answers.back();
        EXPECT_EQ(answer.frames, c.frames);
        std::string words;
        for (const std::string& w : answer.words) words += w + "\n";
        if (!c.said.empty()) EXPECT_NE(words.find(c.said), std::string::npos) << words;
        // No line comes back as itself.
        for (size_t i = 0; i < lines.size(); ++i) {
            for (std::string line = lines[i]; !line.empty();) {
                const size_t end = line.find_first_of("\r\n");
                const std::string one = line.substr(0, end);
                line = end == std::string::npos ? "" : line.substr(end + 1);
                if (one.empty()) continue;
                for (const std::string& w : answers[i].words) EXPECT_NE(w, one) << "echoed";
            }
        }
    }
}

// The system macros as the game loads them from the data maker's table.
std::vector<MacroRecord> systemMacros() {
    ArchiveWriter archive;
    EXPECT_TRUE(archive.AddSection("MACR"));
    addSystemMacros(archive);
    const std::string base = (std::filesystem::path(::testing::TempDir()) / "system_macros").string();
    std::string error;
    EXPECT_TRUE(archive.Write(base, &error)) << error;
    GwResourceFile file(base.c_str());
    EXPECT_TRUE(file.IsOpen());
    std::vector<MacroRecord> macros(kSystemMacroCount);
    for (int32_t i = 0; i < kSystemMacroCount; ++i)
        loadDefaultMacro(macros[size_t(i)], &file, uint16_t(kFirstSystemMacro + i));
    return macros;
}

// The words of all of an answer's lines, one a line.
std::string wordsOf(const Answer& answer) {
    std::string words;
    for (const std::string& w : answer.words) words += w + "\n";
    return words;
}

// What the keys and the palette send: each system macro's command alone (a
// key, or Enter before a target), aimed at a creature's row or at a cell,
// the direction words of the arrow keys and a party row's bare id. Each is
// answered in words or acted on, and none comes back as itself.
TEST(ClientLines, TheKeysAndMacrosAreAnsweredAndNoneComesBackAsItself) {
    std::vector<std::string> sent;
    for (const MacroRecord& macro : systemMacros()) {
        const std::string command = macro.command;
        ASSERT_FALSE(command.empty()) << macro.name;
        // The Stats macro runs in the game and is never sent.
        if (command[0] == '~') continue;
        sent.push_back(command);
        if (macro.target) {
            sent.push_back(command + " #1003");
            sent.push_back(command + " #" + std::to_string(kPilgrimId));
        } else if (!macro.ret) {
            sent.push_back(command + (macro.path ? " N NE" : " N"));
        }
    }
    ASSERT_GE(sent.size(), size_t(kSystemMacroCount));
    for (const std::string line :
         {"N", "E E", "W W W", "n ne", "1012", "1003", "4711", "dance wildly", "*frobnicate 3"})
        sent.push_back(line);
    for (const std::string& line : sent) {
        SCOPED_TRACE(line);
        const std::vector<Answer> answers = play({line + "\r"});
        ASSERT_EQ(answers.size(), size_t(1));
        const Answer& answer = answers[0];
        // Words, a step or a blow, then the ready.
        ASSERT_GE(answer.frames.size(), size_t(2));
        EXPECT_EQ(answer.frames.back(), 'B');
        EXPECT_TRUE(!answer.words.empty() || answer.frames.find('R') != std::string::npos) << answer.frames;
        for (const std::string& w : answer.words) {
            EXPECT_NE(w, line) << "echoed";
            EXPECT_NE(w, std::string(line) + "\r");
        }
    }
    // A line it does not know is said not to be understood, in its own words.
    EXPECT_EQ(wordsOf(play({"dance wildly\r"})[0]), "I do not understand: dance wildly.\n");
    EXPECT_EQ(wordsOf(play({"say Well met!\r"})[0]), "You say, \"Well met!\"\n");
    EXPECT_EQ(wordsOf(play({"emote waves\r"})[0]), "Wanderer waves.\n");
    EXPECT_EQ(wordsOf(play({"1012\r"})[0]), "You turn to Pilgrim Sef.\n");
}

// "help" lists what the village understands: every verb it names is
// understood, the ones that take things and climb among them.
TEST(ClientLines, HelpListsEveryVerbTheVillageUnderstands) {
    const std::vector<Answer> answers = play({"help\r"});
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].words.size(), 1u);
    std::string list = answers[0].words[0];
    const std::string walkNote = "(the arrow keys and Enter walk), ";
    ASSERT_NE(list.find(walkNote), std::string::npos) << list;
    list = list.substr(list.find(walkNote) + walkNote.size());
    ASSERT_EQ(list.back(), '.');
    list.pop_back();
    std::vector<std::string> verbs;
    for (size_t at = 0; at < list.size();) {
        size_t end = std::min(list.find(", ", at), list.find(" and ", at));
        end = std::min(end, list.size());
        verbs.push_back(list.substr(at, end - at));
        at = end == list.size() ? end : end + (list.compare(end, 2, ", ") == 0 ? 2 : 5);
    }
    for (const char* needed : {"take", "up", "down", "get", "drop all", "quit"})
        EXPECT_NE(std::find(verbs.begin(), verbs.end(), needed), verbs.end()) << needed << " in: " << list;
    for (const std::string& verb : verbs) {
        if (verb == "quit") continue;  // ends the play
        const std::vector<Answer> answer = play({verb + "\r"});
        ASSERT_EQ(answer.size(), 1u) << verb;
        for (const std::string& w : answer[0].words) EXPECT_EQ(w.find("I do not understand"), std::string::npos) << w;
    }
}

// A line of any length that the answer quotes back is cut so that the
// answer still fits one frame: uncut, the frame could not be built and the
// answer was lost.
TEST(ClientLines, ALineTooLongForOneFrameIsQuotedBackCut) {
    const std::string huge(kMaxFramePayload + 10, 'x');
    const struct {
        std::string line, said;  // the line sent, the start of the answer
    } cases[] = {
        {"say " + huge, "You say, \"x"},
        {"emote " + huge, "Wanderer x"},
        {"attack " + huge, "There is nobody called x"},
        {"open " + huge, "There is no x"},
        {"walk " + huge, "You can't walk x"},
        {"\"" + huge, "You say, \"x"},
        {"form " + huge, "You form x"},
        {"dance " + huge, "I do not understand: dance x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const std::vector<Answer> answers = play({c.line + "\r"});
        ASSERT_EQ(answers.size(), 1u);
        ASSERT_EQ(answers[0].words.size(), 1u) << answers[0].frames;
        const std::string& words = answers[0].words[0];
        EXPECT_EQ(words.substr(0, c.said.size()), c.said) << "answered, the game keeping what it shows";
    }
}

// The world's generated lines read as a player expects: a bare say or
// emote asks what, what lies here and what the sack holds are counted in
// words that agree, a creature is found by any word of its name (its
// trade), and a creature row's "#id" is answered as a bare id is.
TEST(ClientLines, TheWorldsWordsReadAsAPlayerExpects) {
    const std::string bread = std::to_string(kItemBread), key = std::to_string(kItemKey);
    const struct {
        std::vector<std::string> lines;  // the last one's answer is read
        const char* said;
    } cases[] = {
        {{"say\r"}, "Say what?\n"},
        {{"  emote  \r"}, "Emote what? Type what you do, as in: emote waves.\n"},
        {{"get\r"}, "Here lie 2 loaves of bread, a key and a ring: take them from the Ground list.\n"},
        {{"*GTS 1 " + bread + "\r", "*GTS 1 " + bread + "\r", "*GTS 1 " + key + "\r", "get\r"},
         "Here lies a ring: take it from the Ground list.\n"},
        {{"take 40 coins from sack\r", "*RTG\r", "get\r"},
         "Here lie 2 loaves of bread, a key, a ring and 40 coins: take them from the Ground list.\n"},
        {{"inventory\r"}, "Your sack holds a dagger, a loaf of bread, a key, a scroll and 125 coins; your hands "
                          "hold nothing.\n"},
        {{"look at merchant\r"}, "You see Merchant Olva to the north-east.\n"},
        {{"look at Olva\r"}, "You see Merchant Olva to the north-east.\n"},
        {{"follow the trainer\r"}, "You fall in behind Trainer Brann.\n"},
        {{"#1003\r"}, "You turn to the grey wolf.\n"},
        {{"#4711\r"}, "There is nobody with the id 4711 here.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        const std::vector<Answer> answers = play(c.lines);
        ASSERT_EQ(answers.size(), c.lines.size());
        EXPECT_EQ(wordsOf(answers.back()), c.said);
    }
}

// The direction words walk as the map's clicks do, a step and its frame each,
// and a wall ends the walk with a line; Attack strikes the foe it names as
// walking into it does, and the world's state is the same either way.
TEST(ClientLines, DirectionWordsWalkAndAttackStrikes) {
    const auto frames = [](const std::vector<Answer>& answers) {
        std::vector<std::string> out;
        for (const Answer& a : answers) out.push_back(a.frames);
        return out;
    };
    // Three steps, one frame each; "walk" with the words of a path the same.
    EXPECT_EQ(frames(play({"E E S\r", "walk W SW\r", "W W W\r"})), (std::vector<std::string>{"RRRB", "RRB", "RRRB"}));
    // North onto the path and through the door, then east is the house's
    // wall: the rest is not walked.
    const std::vector<Answer> walled = play({"N N E S\r", "look\r"});
    EXPECT_EQ(walled[0].frames, "RRDB");
    EXPECT_EQ(walled[0].words, (std::vector<std::string>{"There is a wall there."}));
    const std::vector<Answer> clicked = play({"*M 4 3\r", "*M 4 3\r", "look\r"});
    EXPECT_EQ(walled.back().words, clicked.back().words) << "the wall kept the player in the doorway";
    EXPECT_EQ(wordsOf(clicked.back()).substr(0, 30), "You stand on the open door. Ar");

    // Attack on the wolf's row from afar closes in, then strikes until it falls,
    // as the clicks of kFellTheWolf do.
    std::vector<std::string> attacks(6, "attack #1003\r");
    const std::vector<Answer> fought = play(attacks);
    const std::vector<Answer> walkedIn = play(kFellTheWolf);
    ASSERT_EQ(fought.size(), walkedIn.size());
    for (size_t i = 0; i < fought.size(); ++i) {
        EXPECT_EQ(fought[i].frames, walkedIn[i].frames) << i;
        EXPECT_EQ(fought[i].words, walkedIn[i].words) << i;
    }
    EXPECT_NE(wordsOf(fought.back()).find("The grey wolf falls."), std::string::npos) << wordsOf(fought.back());
    // A direction names the foe's cell too; a friend is no foe.
    const std::vector<Answer> byCell = play(then(std::vector<std::string>(3, "SW\r"), "attack W\r"));
    EXPECT_EQ(byCell.back().frames, walkedIn[3].frames);
    EXPECT_EQ(wordsOf(play({"attack #1001\r"})[0]), "Merchant Olva is no foe of yours.\n");
}

// The creature panel cuts a long name: the large layout's row keeps 15
// characters ("Shopkeeper Tams"), the small layout's name field holds 13 of
// the small font ("Shopkeeper Ta"). Every word a row shows, and the whole
// of what it shows (a click puts that on the line), names its creature.
TEST(ClientLines, ACreatureIsNamedByEachWordThePanelShowsOfIt) {
    MapWorld world;
    ItemResponder items(world);
    CharacterResponder sheets(world, items);
    world.nextFrame();
    constexpr size_t kLargeLayoutName = 15, kSmallLayoutName = 13;
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    for (int32_t row = 0; row < 26; ++row) {
        const WorldCreature* c = world.creatureInRow(row);
        if (!c) continue;
        for (const size_t cut : {kLargeLayoutName, kSmallLayoutName}) {
            const std::string shown = std::string(c->name).substr(0, cut);
            std::vector<std::string> names = {shown};
            for (size_t at = 0; at < shown.size();) {
                const size_t end = std::min(shown.find(' ', at), shown.size());
                names.push_back(shown.substr(at, end - at));
                at = end + 1;
            }
            for (const std::string& name : names) {
                lines.push_back("look at " + name + "\r");
                expected.push_back("You see " + creatureWords(*c) + " ");
            }
        }
    }
    ASSERT_GT(lines.size(), 20u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "look at Tams\r"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "look at Shopkeeper Ta\r"), lines.end());
    const std::vector<Answer> answers = play(lines);
    ASSERT_EQ(answers.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string words = wordsOf(answers[i]);
        EXPECT_EQ(words.substr(0, expected[i].size()), expected[i]) << shown(lines[i]) << ": " << words;
    }
    // Talk and attack find them the same way; a start of no name names nobody.
    EXPECT_EQ(wordsOf(play({"Shopkeeper Tams, good day\r"})[0]),
              "You say to Shopkeeper Tamsin, \"good day\"\n");
    EXPECT_EQ(wordsOf(play({"attack tams\r"})[0]), "Shopkeeper Tamsin is no foe of yours.\n");
    EXPECT_EQ(wordsOf(play({"look at amsin\r"})[0]), "There is nobody called amsin here to look at.\n");
}

// Once the wolf has fallen, every line about it says that it lies beaten:
// by a word of its name, its id, its cell or in words to it.
TEST(ClientLines, EveryWordAboutTheFallenWolfSaysItLiesBeaten) {
    const std::string beaten = "The grey wolf lies beaten; only its corpse is left.\n";
    const std::pair<const char*, std::string> cases[] = {
        {"look at wolf\r", "The grey wolf lies beaten to the west; only its corpse is left.\n"},
        {"look at the grey wolf\r", "The grey wolf lies beaten to the west; only its corpse is left.\n"},
        {"attack wolf\r", "The grey wolf lies beaten already.\n"},
        {"attack #1003\r", "The grey wolf lies beaten already.\n"},
        {"attack W\r", "The grey wolf lies beaten already.\n"},
        {"#1003\r", beaten},
        {"follow wolf\r", beaten},
        {"give wolf\r", beaten},
        {"get wolf\r", beaten},
        {"form Stonefist at #1003\r", beaten},
        {"Grey wolf, sit\r", beaten},
    };
    for (const auto& [line, said] : cases) {
        SCOPED_TRACE(shown(line));
        const std::vector<Answer> answers = play(then(kFellTheWolf, line));
        EXPECT_EQ(answers.back().frames, "DB");
        EXPECT_EQ(wordsOf(answers.back()), said);
    }
    const std::string around = wordsOf(play(then(kFellTheWolf, "look\r")).back());
    EXPECT_NE(around.find("the grey wolf's corpse"), std::string::npos) << around;
}

// A thing put on from a hand goes where the figure draws something of its
// kind, a ring on either hand, and is refused with a line when that place is
// taken or the thing is not worn; never into a slot the figure leaves out.
TEST(ClientLines, WhatIsPutOnGoesWhereTheFigureShowsIt) {
    for (const uint16_t item :
         {kItemHelm, kItemAmulet, kItemRobe, kItemBow, kItemSword, kItemDagger, kItemShield, kItemRing, kItemBoots}) {
        const std::vector<size_t> slots = wornSlotsOf(item);
        ASSERT_FALSE(slots.empty()) << item;
        for (const size_t slot : slots)
            EXPECT_NE(std::find(std::begin(kShownEquipment), std::end(kShownEquipment), int32_t(slot)),
                      std::end(kShownEquipment))
                << item << " in " << slot;
    }
    const CarriedItems carried = demoCarriedItems();
    for (size_t slot = 0; slot < carried.worn.size(); ++slot)
        if (carried.worn[slot] != kEmptyItem)
            EXPECT_NE(std::find(std::begin(kShownEquipment), std::end(kShownEquipment), int32_t(slot)),
                      std::end(kShownEquipment))
                << "the demo character wears something in " << slot;

    // Put on from the hands: a sword bought at the shop goes to the waist,
    // the belt's ring onto one hand and the ground's onto the other; a
    // second sword finds the waist and the back (the bow) taken; the key and
    // the bread are not worn.
    const std::map<std::string, std::string> rows = startRows();
    const std::string buySword = withRows("*buy {Shopkeeper Tamsin} 0\r", rows);
    const auto at = [](size_t slot, uint16_t item) { return std::to_string(slot) + "=" + std::to_string(item); };
    using Words = std::vector<std::string>;
    const struct {
        std::string line;
        Words worn;  // the worn slots its answer fills
        Words words;
    } steps[] = {
        // A purchase is told when the next line ends its run.
        {buySword, {}, {}},
        {"*UTR\r", {at(5, kItemSword)}, {"You buy a sword from Shopkeeper Tamsin for 60 coins."}},
        {"*BTR 1\r", {}, {}},
        {"*itL g 1 *" + std::to_string(kItemRing) + "\r", {}, {}},
        {"*UTR\r", {at(9, kItemRing)}, {}},
        {"*UTL\r", {at(10, kItemRing)}, {}},
        {buySword, {}, {}},
        {"*UTR\r", {}, {"You buy a sword from Shopkeeper Tamsin for 60 coins.", "You already wear a sword and a bow there."}},
        {"*RTS\r", {}, {}},
        {"*STR 2\r", {}, {}},
        {"*UTR\r", {}, {"You can't wear the key."}},
        {"*RTS\r", {}, {}},
        {"*STL 1\r", {}, {}},
        {"*UTL\r", {}, {"You can't wear the loaf of bread."}},
    };
    std::vector<std::string> lines;
    for (const auto& step : steps) lines.push_back(step.line);
    const std::vector<Answer> answers = play(lines);
    ASSERT_EQ(answers.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(answers[i].worn, steps[i].worn) << i << " " << shown(lines[i]);
        EXPECT_EQ(answers[i].words, steps[i].words) << i << " " << shown(lines[i]);
    }
}

}  // namespace
