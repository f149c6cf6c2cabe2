// The message catalogue: its scrambled files and colour list as read from
// disk, and messages printed from argument bytes into a text window whose
// pieces (text and colour) the test reads back.
#include "game/core/message_catalog.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/preferences.h"
#include "game/core/protocol/catalogue_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/text_window.h"
#include "tests/toolkit/app_fixture.h"
#include "tools/data_maker/catalogue_files.h"

namespace {

using namespace apptest;
using Bytes = std::vector<uint8_t>;

// A run of text in one colour, as the window holds it.
using TextRun = std::pair<std::string, uint16_t>;
using Runs = std::vector<TextRun>;

// Kept apart from the letter that follows it in each message: in one literal "\x80C" the C is a
// hex digit too and would be taken into the escape, so the mark is joined with + instead.
const std::string kMark = "\x80";

// The bytes of a catalogue file holding these entries in order. A refusal by the data maker is a
// non-fatal failure, so the caller goes on with whatever bytes there are.
Bytes scrambled(const std::vector<std::string>& entries) {
    Bytes file;
    std::string error;
    EXPECT_TRUE(datamaker::scrambleCatalogue(entries, &file, &error)) << error;
    return file;
}

// Stops at the first null entry, so it relies on the entries being packed from the front. A
// completely full table has no null and ends with the array.
std::vector<std::string> entryTexts(const MessageCatalog::EntryTable& table) {
    std::vector<std::string> texts;
    for (const char* entry : table.entries) {
        if (!entry) break;
        texts.emplace_back(entry);
    }
    return texts;
}

// Gives each case a fresh text window and a catalogue read from files in the case's own folder. A
// case normally writes files, calls load, prints, and compares what shown reads back. The window
// is a raw pointer owned here; a case that replaces it must delete the old one first, and TearDown
// deletes the last.
class MessageCatalogTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        resetTextWindowState();
        resetPreferencesState();
        resetStreamReader();
        game.textWindow = new dispScroll(nullptr);
    }
    void TearDown() override {
        delete game.textWindow;
        game.textWindow = nullptr;
        resetTextWindowState();
        resetStreamReader();
        AppTest::TearDown();
    }

    // Writes a file into the case's working folder; the name as the game spells it.
    void write(const std::string& name, const Bytes& bytes) { writeFileBytes(folder / name, bytes); }
    // Copies the characters one to one, so a colour list holds exactly the returns and line feeds
    // the case spells out.
    void write(const std::string& name, const std::string& text) { write(name, Bytes(text.begin(), text.end())); }

    // Messages with their colour-list numbers, and both name lists.
    void useCatalogue(const std::vector<std::pair<int32_t, std::string>>& messageList,
                      const std::vector<std::string>& objects, const std::vector<std::string>& creatures) {
        // Numbers and texts are split in the same order, because line i of the colour list belongs
        // to entry i of the message file.
        std::vector<std::string> texts;
        std::vector<int32_t> numbers;
        for (const auto& [number, text] : messageList) {
            numbers.push_back(number);
            texts.push_back(text);
        }
        write("data/moo.enc", scrambled(texts));
        write("data/moo.col", datamaker::catalogueColourList(numbers));
        write("data/ooo.enc", scrambled(objects));
        write("data/coo.enc", scrambled(creatures));
        // Comes last, as it reads the four files written above and replaces what an earlier call
        // had loaded.
        catalog.load();
    }

    // Every piece of the window from the oldest line on, runs of one colour joined.
    Runs shown() const {
        Runs runs;
        const TextScrollback& store = game.textWindow->scrollback;
        // The loop has no end condition of its own: the test at its foot leaves after the newest
        // line has been read, so that line is included. It depends on the newest line being
        // reachable from the oldest.
        for (const TextLine* line = store.oldest;; line = line->nextLine) {
            for (const TextPiece* p = line; p; p = p->next) {
                // A fresh window already has one line with an empty piece; skipping such pieces
                // lets an untouched window compare equal to Runs{}.
                if (p->text.length == 0) continue;
                const std::string text(p->text.data, size_t(p->text.length));
                if (!runs.empty() && runs.back().second == p->colour)
                    runs.back().first += text;
                else
                    runs.emplace_back(text, p->colour);
            }
            if (line == store.newest) break;
        }
        return runs;
    }

    // One message with its argument bytes, the closing 0 not included;
    // checks what formatMessage answers for each.
    void print(int32_t entry, const Bytes& arguments) {
        // beginMessage chooses the entry, then every argument byte must be answered with 1 (more
        // wanted) and the closing 0 with 0 (message over). That holds for surplus arguments and
        // for entries that do not exist.
        catalog.beginMessage(game, entry);
        for (uint8_t argument : arguments) EXPECT_EQ(catalog.formatMessage(game, argument), 1) << int(argument);
        EXPECT_EQ(catalog.formatMessage(game, 0), 0);
    }

    HalvrenGameState game;
    MessageCatalog catalog;
};

TEST_F(MessageCatalogTest, FilesUnscrambleByOffsetIntoEntriesEachEndedByItsTerminator) {
    // "Hi", an empty entry, and "x" that the file cuts off: (byte + 0x32) XOR offset.
    MessageCatalog::EntryTable table;
    // Traced: 'H' is 0x48, plus 0x32 is 0x7A, XOR 0 stays 0x7A; 'i' is 0x69, giving 0x9B, XOR 1 is
    // 0x9A. 0x3E XOR 2 and 0x3F XOR 3 are both 0x3C, which less 0x32 is the line feed that ends an
    // entry. 0xAE XOR 4 is 0xAA, less 0x32 is 'x'.
    const Bytes file = {0x7A, 0x9A, 0x3E, 0x3F, 0xAE};
    MessageCatalog::unscramble(file.data(), file.size(), table);
    EXPECT_EQ(entryTexts(table), (std::vector<std::string>{"Hi", "", "x"}));
    // Numbers past the last entry, below zero or beyond the table's 255 places all answer null and
    // do not read outside it.
    EXPECT_EQ(table.entry(3), nullptr);
    EXPECT_EQ(table.entry(-1), nullptr);
    EXPECT_EQ(table.entry(255), nullptr);

    // The key runs on past 256 bytes: offset 256 is scrambled with 0 again.
    const std::string longText(300, 'a');
    const Bytes longFile = scrambled({longText, "b"});
    // 300 letters, a terminator, "b" and its terminator make 303 bytes. 'a' is 0x61, so plus 0x32
    // it is 0x93; offset 256 leaves that as it is and offset 257 turns it into 0x92.
    ASSERT_EQ(longFile.size(), 303u);
    EXPECT_EQ(longFile[256], 0x93);
    EXPECT_EQ(longFile[257], 0x92);
    MessageCatalog::unscramble(longFile.data(), longFile.size(), table);
    EXPECT_EQ(entryTexts(table), (std::vector<std::string>{longText, "b"}));

    // No more than 255 entries; the bytes after them are left alone.
    Bytes terminators;
    // 0x3C is a scrambled terminator before its offset is applied, so this file is 300 empty
    // entries, 45 more than the table takes.
    for (int32_t i = 0; i < 300; ++i) terminators.push_back(uint8_t(0x3C ^ uint8_t(i)));
    MessageCatalog::unscramble(terminators.data(), terminators.size(), table);
    EXPECT_EQ(entryTexts(table).size(), 255u);
    EXPECT_NE(table.entry(254), nullptr);
}

TEST_F(MessageCatalogTest, MissingShortAndUnterminatedFilesLeaveOnlyTheEntriesTheyHold) {
    write("data/ooo.enc", scrambled({"a sword", "a shield"}));
    ASSERT_TRUE(catalog.loadMessageFile(kObjectNameFile, catalog.objectNames));
    EXPECT_EQ(entryTexts(catalog.objectNames), (std::vector<std::string>{"a sword", "a shield"}));

    // A missing file says so and empties a table that held entries.
    testing::internal::CaptureStdout();
    // The table still holds the two objects loaded above, so the null entry checked below shows
    // that a failed load clears it.
    EXPECT_FALSE(catalog.loadMessageFile(".\\data\\none.enc", catalog.objectNames));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error loading message file\n");
    EXPECT_EQ(catalog.objectNames.entry(0), nullptr);

    // An empty file holds no entry; a file cut inside an entry ends it there.
    write("data/empty.enc", Bytes{});
    EXPECT_TRUE(catalog.loadMessageFile(".\\data\\empty.enc", catalog.objectNames));
    EXPECT_EQ(catalog.objectNames.entry(0), nullptr);
    Bytes cut = scrambled({"a sword", "a shield"});
    // The four bytes dropped are the last terminator and "eld", which leaves "a shi". The key
    // depends only on the offset from the start, so the bytes that remain still decode.
    cut.resize(cut.size() - 4);
    write("data/cut.enc", cut);
    EXPECT_TRUE(catalog.loadMessageFile(".\\data\\cut.enc", catalog.objectNames));
    EXPECT_EQ(entryTexts(catalog.objectNames), (std::vector<std::string>{"a sword", "a shi"}));
}

TEST_F(MessageCatalogTest, ColourListLinesGiveClassAndColour) {
    // The class is the low byte of the number; the colour is looked up from the whole number. So
    // 257 gives class 1 but colour 1, not the 40 of message class 1. Numbers too large for an int
    // are held at its limits, whose low bytes are 255 at the top and 0 at the bottom.
    const struct {
        const char* line;
        uint8_t colour, cls;
    } cases[] = {
        {"0", 0, 0},
        {"1", 40, 1},
        {"2", 31, 2},
        {"3", 71, 3},
        {"4", 63, 4},
        {"200", 200, 200},
        {" \t 3", 71, 3},
        {"+4 brown", 63, 4},
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {"-1", 255, 255},
        {"257", 1, 1},
        {"99999999999999999999", 255, 255},  // held to the largest int, not overflowed
        {"-99999999999999999999", 0, 0},
    };
    std::string list;
    for (const auto& c : cases) list += std::string(c.line) + "\r\n";
    write("data/moo.col", list);
    ASSERT_TRUE(catalog.loadColourList());
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(catalog.colours[i], cases[i].colour) << cases[i].line;
        EXPECT_EQ(catalog.classes[i], cases[i].cls) << cases[i].line;
    }
    // The place after the last line read has no number and stays 0.
    EXPECT_EQ(catalog.colours[std::size(cases)], 0);
}

TEST_F(MessageCatalogTest, ColourListLinesEndAtEitherBreakAreBoundedAndStopAfter255) {
    // Bare returns, bare line feeds, blank lines skipped; a line far longer
    // than any number is read as one line.
    const std::string longLine(10000, '9');
    // The run of breaks between 2 and 3 yields no entries of its own. The ten thousand nines are
    // held to the largest int, so their class is 255, and the final 4 counts although no break
    // follows it.
    write("data/moo.col", "1\r2\n\n\r\n3\r\n" + longLine + "\n4");
    ASSERT_TRUE(catalog.loadColourList());
    const std::vector<uint8_t> classes(catalog.classes.begin(), catalog.classes.begin() + 6);
    EXPECT_EQ(classes, (std::vector<uint8_t>{1, 2, 3, 255, 4, 0}));

    std::string many;
    // The 45 lines after the first 255 say 1, so a list that wrapped round or overwrote earlier
    // places would show a 1 among the 4s.
    for (int32_t i = 0; i < 300; ++i) many += std::to_string(i < 255 ? 4 : 1) + "\n";
    write("data/moo.col", many);
    ASSERT_TRUE(catalog.loadColourList());
    for (uint8_t cls : catalog.classes) EXPECT_EQ(cls, 4);

    // Without the list every message is colour 0, class 0.
    std::filesystem::remove(folder / "data/moo.col");
    // The failed load must also wipe the 4s of the list before it, which the loop below checks
    // place by place.
    EXPECT_FALSE(catalog.loadColourList());
    for (size_t i = 0; i < catalog.colours.size(); ++i) {
        EXPECT_EQ(catalog.colours[i], 0);
        EXPECT_EQ(catalog.classes[i], 0);
    }
}

TEST_F(MessageCatalogTest, EachArgumentFillsOnePlaceholderAndTheZeroPrintsTheRest) {
    useCatalogue(
        {
            {1, kMark + "C attacks you!"},                             // 0
            {2, "You strike " + kMark + "C."},                         // 1
            {3, kMark + "N gives " + kMark + "O to " + kMark + "N."},  // 2
            {4, "An " + kMark + "X odd letter, " + kMark + "O."},      // 3
            {0, "Tail mark" + kMark},                                  // 4
            {0, "Next entry"},                                         // 5
            {0, ""},                                                   // 6
            {200, "Rest " + kMark + "O and " + kMark + "C here."},     // 7
        },
        {"a sword", "a shield", "a lamp"}, {"a rat", "a wolf"});
    // Rows count from 0, so argument 1 asks for row 0 and argument 26 for row 25. Row 25 is a view
    // of three characters with no terminator behind them, so only its length may end the name. The
    // lookup has no bounds check: rows must lie between 0 and 25.
    catalog.creatureRowName = [](int32_t row) -> std::string_view {
        static const char rows[26][16] = {"Alda", "Brann"};
        if (row == 25) return std::string_view("Zed-without-end", 3);
        return rows[row];
    };

    // The line break is always printed in colour 0. A message in another colour therefore makes
    // two runs, while one in colour 0 joins its break, as in "\rTail mark". For entry 2 with {1,
    // 3, 26}: row 0 is Alda, object entry 2 is a lamp, row 25 is Zed.
    const struct {
        const char* name;
        int32_t entry;
        Bytes arguments;
        Runs expected;
    } cases[] = {
        {"unnamed at the start: capital", 0, {255}, {{"\r", 0}, {"Someone attacks you!", 40}}},
        {"unnamed inside: small", 1, {255}, {{"\r", 0}, {"You strike someone.", 31}}},
        {"creature name n is entry n-1", 1, {2}, {{"\r", 0}, {"You strike a wolf.", 31}}},
        {"absent creature name prints nothing", 1, {200}, {{"\r", 0}, {"You strike .", 31}}},
        {"rows, objects, row 26", 2, {1, 3, 26}, {{"\r", 0}, {"Alda gives a lamp to Zed.", 71}}},
        {"row 27 prints nothing, 255 someone", 2, {27, 255, 255}, {{"\r", 0}, {" gives something to someone.", 71}}},
        {"other letters print nothing", 3, {9, 1}, {{"\r", 0}, {"An  odd letter, a sword.", 63}}},
        {"surplus arguments print nothing", 1, {1, 7, 8}, {{"\r", 0}, {"You strike a rat.", 31}}},
        {"a mark as the last byte ends the message", 4, {1, 1}, {{"\rTail mark", 0}}},
        {"an empty message is its line break", 6, {1}, {{"\r", 0}}},
        {"unfilled placeholders are left out of the rest", 7, {}, {{"\r", 0}, {"Rest  and  here.", 200}}},
        {"the rest after one filled placeholder", 7, {2}, {{"\r", 0}, {"Rest a shield and  here.", 200}}},
    };
    for (const auto& c : cases) {
        // A new window for each case, because shown reads everything printed since the window was
        // made.
        delete game.textWindow;
        game.textWindow = new dispScroll(nullptr);
        print(c.entry, c.arguments);
        EXPECT_EQ(shown(), c.expected) << c.name;
        // The message is on screen: nothing waits for a redraw.
        EXPECT_EQ(g_TextWindowState.textRedrawPending, 0) << c.name;
    }
}

TEST_F(MessageCatalogTest, NumbersWithoutAMessagePrintNothingAndStillTakeTheirArguments) {
    useCatalogue({{0, "Only " + kMark + "C"}}, {}, {"a rat"});
    // Entry 0 is the only one loaded: 1 and 254 are empty places in the table, and 255, -1 and 300
    // lie outside it. Not even the line break may appear.
    for (int32_t entry : {255, 1, 254, -1, 300}) {
        print(entry, {1, 255, 3});
        EXPECT_EQ(shown(), Runs{}) << entry;
    }
    // The name lists are absent too: their placeholders print nothing.
    catalog.loadMessageFile(".\\data\\none.enc", catalog.creatureNames);
    // The break and "Only " share colour 0 and so form one run; the name that cannot be found adds
    // nothing.
    print(0, {1});
    EXPECT_EQ(shown(), (Runs{{"\rOnly ", 0}}));

    // With no message file at all.
    std::filesystem::remove(folder / "data/moo.enc");
    // The message table is emptied by this load, so the next print adds nothing and the window
    // still shows only the earlier line.
    catalog.load();
    print(0, {1});
    EXPECT_EQ(shown(), (Runs{{"\rOnly ", 0}}));
}

TEST_F(MessageCatalogTest, AbridgedCombatMessagesPrintNothingButOtherClassesDo) {
    useCatalogue({{1, kMark + "C hits you."}, {2, "You find " + kMark + "O."}}, {"a lamp"}, {"a rat"});
    g_Preferences.record.abridgedCombatMessages = 1;
    print(0, {1});
    EXPECT_EQ(shown(), Runs{});
    // The suppressed message must not open a line either, so the window still uses just the one it
    // began with.
    EXPECT_EQ(game.textWindow->scrollback.linesInUse, 1);
    print(1, {1});
    EXPECT_EQ(shown(), (Runs{{"\r", 0}, {"You find a lamp.", 31}}));

    g_Preferences.record.abridgedCombatMessages = 0;
    // With the preference off the same entry prints again. The one suppressed before does not turn
    // up late, so the window gains a single message.
    print(0, {1});
    EXPECT_EQ(shown(), (Runs{{"\r", 0}, {"You find a lamp.", 31}, {"\r", 0}, {"a rat hits you.", 40}}));
}

TEST_F(MessageCatalogTest, TheCatalogueLetterBreaksTheLineOnceAndShowsTheMessageAtItsZero) {
    useCatalogue({{0, "First"}, {3, "Hello " + kMark + "N."}}, {}, {});
    catalog.creatureRowName = [](int32_t) { return std::string_view("Brann"); };
    CommandHandlers handlers;
    installCatalogueCommands(handlers, game, catalog);
    StreamInterpreter interpreter(handlers);
    auto feed = [&](const std::string& bytes) {
        for (char c : bytes) interpreter.interpretByte(uint8_t(c));
    };

    // Message number 2 is entry 1.
    feed(std::string("d\x02\x01") + '\0');
    EXPECT_EQ(shown(), (Runs{{"\r", 0}, {"Hello Brann.", 71}}));
    EXPECT_EQ(g_TextWindowState.textRedrawPending, 0);

    // Inside a poll the message waits for the poll's end; number 0 is entry 255.
    g_StreamReader.polling = true;
    // Two commands in a row: message 1 with no arguments, then number 0 with arguments 5 and 6.
    // The second prints nothing, but it must still swallow 5, 6 and the 0, or they would be read
    // as commands.
    feed(std::string("d\x01") + '\0' + "d" + '\0' + "\x05\x06" + '\0');
    g_StreamReader.polling = false;
    EXPECT_EQ(shown(), (Runs{{"\r", 0}, {"Hello Brann.", 71}, {"\rFirst", 0}}));
    EXPECT_EQ(g_TextWindowState.textRedrawPending, 1);
}

TEST_F(MessageCatalogTest, TheDemoCatalogueFormatsEveryMessage) {
    // The case's folder holds the demo data set.
    catalog.load();
    const size_t count = datamaker::demoMessages().size();
    ASSERT_EQ(entryTexts(catalog.messages).size(), count);
    EXPECT_EQ(entryTexts(catalog.objectNames).size(), datamaker::demoObjectNames().size());
    EXPECT_EQ(entryTexts(catalog.creatureNames).size(), datamaker::demoCreatureNames().size());
    catalog.creatureRowName = [](int32_t) { return std::string_view("Brann"); };
    for (size_t i = 0; i < count; ++i) {
        const int32_t number = datamaker::demoMessages()[i].colourNumber;
        EXPECT_EQ(catalog.classes[i], uint8_t(number)) << i;
        EXPECT_EQ(catalog.colours[i], MessageCatalog::colourOfNumber(number)) << i;
        delete game.textWindow;
        game.textWindow = new dispScroll(nullptr);
        // Three arguments for every message, whatever its number of placeholders; print checks
        // that the surplus ones are still accepted.
        print(int32_t(i), {1, 2, 3});
        // The line break in colour 0, then the message in its own colour.
        const Runs runs = shown();
        ASSERT_FALSE(runs.empty()) << i;
        // One run when the message itself has colour 0 and joins its break, otherwise two.
        EXPECT_LE(runs.size(), 2u) << i;
        EXPECT_EQ(runs.front().second, 0) << i;
        EXPECT_EQ(runs.back().second, catalog.colours[i]) << i;
        std::string text;
        for (const TextRun& run : runs) text += run.first;
        ASSERT_GT(text.size(), 1u) << i;
        EXPECT_EQ(text[0], '\r') << i;
        EXPECT_EQ(text.find('{'), std::string::npos) << text;
        // The placeholder mark is 0x80, so a mark that slipped through to the window would fail
        // here.
        for (char c : text) EXPECT_LT(uint8_t(c), 0x80) << text;
    }
}

}  // namespace
