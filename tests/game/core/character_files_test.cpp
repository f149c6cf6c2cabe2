// The character's files: the bytes written for a known store, what the
// readers make of hand-edited text, and that a save never loses the last
// good files (cut short, disk full, damaged or foreign files, unsafe names).
#include "game/core/character_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "game/core/preferences.h"
#include "platform/atomic_file.h"
#include "tests/game/core/macro_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_names.h"

namespace fs = std::filesystem;

namespace {

// Golden texts pin the three files kept per character under crts/: m_ for macros, mg_ for groups
// and c_ for the binary head. Some tests hand strings straight to the readers and writers. The
// others load a character, edit the global g_MacroStore, save, and compare snapshots of a private
// folder. A load with a valid name has to come before a save can succeed, and restart() stands in
// for a new process between the two. The store, the preferences and the working directory are
// shared by the whole process, so the fixture resets them around each test.
const std::string kMacroHead =
    "#\n# Halvren Macro File\n# (600 Macros Maximum)\n#\n# To enter a carriage return (ENTER) use ^D\n"
    "# For example:\n# command=LOOK^DTAKE BOTTLE^DLOOK\n"
    "#\n# (max of 79 characters in the command field)\n"
    "#\n# To specify a function key (F1-F12) in the KEY field, use the letter combinations \"F1\" through \"F12\"\n#\n";

// Built from kMacroHead, which has to stay above it because globals in one file are initialised
// from top to bottom. The text numbers macros from 1 while the store counts from 0, so "Macro
// 3/600" is macros[2]. In commands ^^ stands for one '^', ^D for a carriage return and ^A for a
// line feed.
const std::string kGoldenMacros = kMacroHead +
                                  "#\n# Macro  1/600\n#\nname=Look\ncommand=look\nkey=F1\n"
                                  "ctrl=N\nalt=N\nshift=N\nret=Y\ntarget=N\ndisabled=N\neditable=N\npath=N\n"
                                  "icon=2501\ndiscid=0\nend\n"
                                  "#\n# Macro  2/600\n#\nname=Say hi\ncommand=say ^^hi~|{}^Dwave^A\nkey=F0\n"
                                  "ctrl=N\nalt=N\nshift=N\nret=N\ntarget=N\ndisabled=N\neditable=Y\npath=N\n"
                                  "icon=2541\ndiscid=0\nend\n"
                                  "#\n# Macro  3/600\n#\nname=Fire\ncommand=xform 5\nkey=f\n"
                                  "ctrl=Y\nalt=N\nshift=N\nret=N\ntarget=Y\ndisabled=Y\neditable=Y\npath=Y\n"
                                  "icon=2790\ndiscid=261\nend\n";

// Text for the unused slots from the given one up to 11, as a group has twelve. An unused slot is
// written with macro -1 and picture 2521, not left out.
std::string emptySlots(int from) {
    std::string text;
    for (int s = from; s < 12; ++s) {
        const std::string n = std::to_string(s);
        text += "index=" + n + "\nmacroIndex=-1\nmacroPic=2521\nendindex=" + n + "\n";
    }
    return text;
}

// macroIndex counts from 0 in the order of the macro file, so the second group's index 2 is
// "Fire". That group has an empty label, and its closing line is then a bare "end=".
const std::string kGoldenGroups =
    "#\n# MacroGroup  1/30\n#\nlabel=Basics\n"
    "index=0\nmacroIndex=0\nmacroPic=2501\nendindex=0\n"
    "index=1\nmacroIndex=1\nmacroPic=2541\nendindex=1\n" +
    emptySlots(2) + "end=Basics\n" +
    "#\n# MacroGroup  2/30\n#\nlabel=\n"
    "index=0\nmacroIndex=2\nmacroPic=2790\nendindex=0\n" +
    emptySlots(1) + "end=\n";

// 34 bytes in all. The two-byte values at the end have the low byte first: 0x58, 0x02 is 0x0258,
// or 600. Counted from the start of the file, the group count is at offset 24, the current group
// at 26, the selected macro at 30 and the armed one at 32.
const std::vector<uint8_t> kGoldenHead = {
    '0',  '6',  '0', '3', '.', '0', '6',                 // version
    0,    0,    0,   0,   0,   0,   0,   0, 0,           // header bytes 0..8
    0,    1,    0,   17,  1,   1,                        // header bytes 9..14
    0x58, 0x02, 2,   0,   1,   0,   7,   0, 1, 0, 2, 0,  // counts; selected and armed packed
};

// Gives a view, not a copy, so the string has to outlive the use of the span.
std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class CharacterFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name are part of the folder name, so tests don't meet in one folder.
        // Removing it first clears what a run that ended early may have left.
        folder = processTempPath(std::string("macros_") + info->test_suite_name() + "_" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The code under test and the helpers use relative paths such as crts/m_Hero.txt. Moving
        // into the case folder keeps them away from real files, and the old folder is kept for
        // TearDown.
        previous = fs::current_path();
        fs::current_path(folder);
        resetPreferencesState();
        macrotest::writeSystemMacroArchive(folder / "data" / "halvren");
        restart();
    }
    void TearDown() override {
        // A hook left in place would fire in the next test's saves.
        platform::test::SetAtomicWriteHook(nullptr);
        resetMacroStore();
        // Step out of the case folder before deleting it, or the process would be left in a
        // working directory that no longer exists.
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    void writeGoldenFiles(const std::string& name) {
        writeFile("crts/m_" + name + ".txt", kGoldenMacros);
        writeFile("crts/mg_" + name + ".txt", kGoldenGroups);
        // Built from a pair of iterators because the head contains zero bytes, where a C string
        // would end.
        writeFile("crts/c_" + name + ".txt", std::string(kGoldenHead.begin(), kGoldenHead.end()));
    }
    // Every file below the case folder but the archive, with its content.
    std::map<std::string, std::string> filesOutsideData() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string relative = fs::relative(entry.path(), folder).string();
            if (relative.starts_with("data")) continue;
            // Folders are entries too, so a comparison of two snapshots also notices an empty
            // folder or a leftover temporary.
            files[relative] = entry.is_regular_file() ? readFile(entry.path()) : "<folder>";
        }
        return files;
    }
    // A new process: nothing loaded, the archive and messages as before.
    void restart() {
        resetMacroStore();
        g_MacroStore.context.archiveName = "data/halvren";
        // Catches the lines meant for the player. restart() doesn't empty the list, so a test that
        // counts messages per case has to clear it itself.
        g_MacroStore.context.print = [this](const std::string& line) {
            messages.push_back(line);
            return true;
        };
    }

    fs::path folder;
    fs::path previous;
    std::vector<std::string> messages;
};

// Compares the writers with the golden data in memory, without touching a file. The head is part
// of it because its selected and armed macros are indexes into the packed list and have to agree
// with the macro text.
TEST_F(CharacterFilesTest, WritesTheLaidOutBytesWithMacrosPacked) {
    macrotest::makeGoldenStore(g_MacroStore);
    EXPECT_EQ(macroText(g_MacroStore), kGoldenMacros);
    EXPECT_EQ(macroGroupText(g_MacroStore), kGoldenGroups);
    EXPECT_EQ(characterHeadBytes(g_MacroStore), kGoldenHead);
}

TEST_F(CharacterFilesTest, CanonicalFilesReadBackAndSurviveStartNameQuit) {
    writeGoldenFiles("Hero");
    const auto before = filesOutsideData();
    macrotest::RecordingPalette palette;
    // Set before the load, since the load itself fills the palette with the group labels and
    // chooses the current group. Here that is group 1, whose label is empty, hence the "" in
    // showed.
    g_MacroStore.palette = &palette;
    loadCharacterFiles("Hero");
    ASSERT_TRUE(characterFilesSavable());
    EXPECT_EQ(palette.entries, (std::vector<std::string>{"Basics", ""}));
    EXPECT_EQ(palette.shown, 1);
    EXPECT_EQ(palette.chosen, 1);
    EXPECT_EQ(palette.showed, (std::vector<std::string>{""}));
    const HalvCharacter& store = g_MacroStore;
    EXPECT_STREQ(store.macros[0].name, "Look");
    EXPECT_STREQ(store.macros[1].name, "Say hi");
    EXPECT_STREQ(store.macros[1].command, "say ^hi~|{}\rwave\n");
    EXPECT_STREQ(store.macros[2].name, "Fire");
    EXPECT_EQ(store.macros[2].key[0], 'f');
    // 261 doesn't fit in one byte, so a field narrowed to 8 bits would come back as 5.
    EXPECT_EQ(store.macros[2].discid, 261u);
    EXPECT_EQ(store.macros[3].name[0], 0);
    EXPECT_EQ(store.groups[0].macroIndex[0], 0);
    EXPECT_EQ(store.groups[0].macroPic[0], 2501);
    EXPECT_EQ(store.groups[0].macroIndex[1], 1);
    EXPECT_STREQ(store.groups[1].label, "");
    EXPECT_EQ(store.groups[1].macroIndex[0], 2);
    EXPECT_EQ(store.groupCount, 2);
    EXPECT_EQ(store.currentGroup, 1);
    EXPECT_EQ(store.selectedMacro, 1);
    EXPECT_EQ(store.armedMacro, 2);
    // Loading also records the name in the preferences.
    EXPECT_EQ(g_Preferences.record.characterName(), "Hero");

    // The quit path may write the files again, but the bytes have to stay the same: load followed
    // by save changes nothing.
    destroyMacroSetAtExit();
    EXPECT_EQ(filesOutsideData(), before);
    EXPECT_TRUE(messages.empty());
}

// One text for the reader and what record 0 should hold afterwards. A function key is kept as its
// number, so F5 is the byte 5, a character key is kept as the character, and 0 means no key.
struct MacroReaderCase {
    const char* what;
    std::string text;
    std::string name;
    std::string command;
    char key;
    int32_t named;  // records that got a name
};

TEST_F(CharacterFilesTest, MacroReaderCases) {
    // The "escapes" case traced: a, ^^ gives '^', b, ^d gives CR, c, ^a gives LF, d, ^x is
    // dropped, e, and the bytes 0x01 and 0xC3 are dropped, leaving "a^b\rc\nde". Some literals are
    // split after \x7F because the 'b' that follows is a hex digit and would otherwise become part
    // of the escape.
    const std::vector<MacroReaderCase> cases = {
        {"F5", "name=a\nkey=F5\nend\n", "a", "", 5, 1},
        {"f5", "name=a\nkey=f5\nend\n", "a", "", 5, 1},
        {"a lone F is a letter", "name=a\nkey=F\nend\n", "a", "", 'F', 1},
        {"F13 is no key", "name=a\nkey=F13\nend\n", "a", "", 0, 1},
        {"F0 is no key", "name=a\nkey=F0\nend\n", "a", "", 0, 1},
        {"'=' stays in values", "name=a=b\ncommand=say x=y\nend\n", "a=b", "say x=y", 0, 1},
        {"an empty line ends the block", "name=a\n\ncommand=late\nend\n", "a", "", 0, 1},
        {"a nameless block fills nothing", "command=lost\nend\nname=b\ncommand=kept\nend\n", "b", "kept", 0, 1},
        {"keys before the name are ignored", "command=early\nname=a\nend\n", "a", "", 0, 1},
        {"CRLF lines", "name=a\r\ncommand=look^Dget\r\nkey=F2\r\nend\r\nname=b\r\nend\r\n", "a", "look\rget", 2, 2},
        {"a trailing '^' ends the command", "name=a\ncommand=look^\nend\n", "a", "look", 0, 1},
        {"escapes", "name=a\ncommand=a^^b^dc^ad^xe\x01\xC3\nend\n", "a", "a^b\rc\nde", 0, 1},
        {"79 characters", "name=a\ncommand=" + std::string(100, 'x') + "\nend\n", "a", std::string(79, 'x'), 0, 1},
        {"a name keeps 63 characters", "name=" + std::string(80, 'n') + "\nend\n", std::string(63, 'n'), "", 0, 1},
        {"control bytes leave names",
         "name=a\x02\x7F"
         "b\nend\n",
         "ab", "", 0, 1},
        {"no LF at the end", "name=a\ncommand=go", "a", "go", 0, 1},
        {"command bytes the writer drops", "name=a\ncommand=a\x1A\x1F\x7F" "b\nend\n", "a", "ab", 0, 1},
        {"a Latin-1 key is refused", "name=a\nkey=\xE9\nend\n", "a", "", 0, 1},
        {"a UTF-8 key is refused", "name=a\nkey=\xC3\xA9\nend\n", "a", "", 0, 1},
        {"a control byte refuses the key", "name=a\nkey=q\x17\nend\n", "a", "", 0, 1},
        {"a refused key drops an earlier one", "name=a\nkey=q\nkey=\x80\nend\n", "a", "", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HalvCharacter store;
        readMacroText(store, bytesOf(c.text));
        EXPECT_EQ(std::string(store.macros[0].name), c.name);
        EXPECT_EQ(std::string(store.macros[0].command), c.command);
        EXPECT_EQ(store.macros[0].key[0], c.key);
        // Named records fill the store from 0 without gaps, so the first free index is also their
        // number. A nameless block uses no record, and the next named one lands in record 0.
        EXPECT_EQ(store.firstFreeMacro(), c.named);
        // Records the text doesn't reach stay disabled; the last one stands for them.
        EXPECT_EQ(store.macros[599].disabled, 1u);
    }
}

// A key in memory, the line it is written as, and that the file it is in
// reads back to the same text: no binding changes at the next save.
TEST_F(CharacterFilesTest, EveryKeyIsWrittenAsItReadsBack) {
    // Bytes 1 to 12 are function keys, so 13 is refused like other control bytes. The characters
    // 'F','5' are cut to "F", since "key=F5" would come back as the function key. 'a' followed by
    // 0x90 keeps only the part before the byte that can't be written.
    struct Case {
        const char* what;
        std::array<char, 4> key;
        const char* line;
        char readBack;
    } cases[] = {
        {"none", {}, "key=F0", 0},
        {"F5", {5}, "key=F5", 5},
        {"F12", {12}, "key=F12", 12},
        {"a letter", {'q'}, "key=q", 'q'},
        {"a blank", {' '}, "key= ", ' '},
        {"a lone F", {'F'}, "key=F", 'F'},
        {"three characters", {'a', 'b', 'c'}, "key=abc", 'a'},
        {"a Latin-1 letter", {char(0xE9)}, "key=F0", 0},
        {"a UTF-8 letter", {char(0xC3), char(0xA9)}, "key=F0", 0},
        {"a control byte", {0x17}, "key=F0", 0},
        {"byte 13", {13}, "key=F0", 0},
        {"a letter and a byte the file can't hold", {'a', char(0x90)}, "key=a", 'a'},
        {"F and a digit kept as characters", {'F', '5'}, "key=F", 'F'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HalvCharacter store;
        macrotest::setMacro(store.macros[0], "Bound", "look");
        // Copies all four bytes, zeros included, so nothing of the old key is left behind the new
        // one.
        std::copy(c.key.begin(), c.key.end(), store.macros[0].key);
        const std::string text = macroText(store);
        // The line feeds on both sides make it match a whole line; without them "key=F" would also
        // be found in "key=F5".
        EXPECT_NE(text.find(std::string("\n") + c.line + "\n"), std::string::npos) << text;
        HalvCharacter again;
        readMacroText(again, bytesOf(text));
        EXPECT_EQ(again.macros[0].key[0], c.readBack);
        // Only the first key byte is compared above. Comparing the whole text also covers the
        // rest, such as the "bc" of "abc".
        EXPECT_EQ(macroText(again), text);
    }
}

struct GroupReaderCase {
    const char* what;
    std::string text;
    std::string label0;
    std::string label1;
    std::vector<std::pair<int32_t, int32_t>> slots0;  // slot s of group 0: {macro, picture} for s = 0, 1, ...
};

TEST_F(CharacterFilesTest, GroupReaderCases) {
    // In the range case macro 600 is past 599, so slot 1 becomes -1 with picture 2521, and its
    // picture 9 is dropped too; -2 in slot 2 goes the same way. Slot index 12 is past 11 and is
    // taken as slot 0, which therefore gets {5, 8}. A slot the text doesn't mention reads as {0,
    // 0}, not as the unused pair -1 and 2521.
    const std::vector<GroupReaderCase> cases = {
        {"an empty label keeps its place", "label=\nend=\nlabel=Second\nend=Second\n", "", "Second", {{0, 0}}},
        {"slots", "label=G\nindex=1\nmacroIndex=4\nmacroPic=9\nendindex=1\nend=G\n", "G", "", {{0, 0}, {4, 9}}},
        {"keys without regard to case, CRLF",
         "LABEL=G\r\nIndex=1\r\nMACROINDEX=4\r\nmacropic=9\r\nEndIndex=1\r\nEND=G\r\nlabel=H\r\nend=H\r\n",
         "G",
         "H",
         {{0, 0}, {4, 9}}},
        {"macros outside -1..599 and slots outside 0..11",
         "label=G\nindex=1\nmacroIndex=600\nmacroPic=9\nendindex=1\nindex=2\nmacroIndex=-2\nendindex=2\n"
         "index=12\nmacroIndex=5\nmacroPic=8\nendindex=12\nend=G\n",
         "G",
         "",
         {{5, 8}, {-1, 2521}, {-1, 2521}}},
        {"a label keeps 29 characters", "label=" + std::string(40, 'L') + "\nend=x\n", std::string(29, 'L'), "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HalvCharacter store;
        store.groups[0].macroIndex.fill(77);  // the read starts from fresh groups
        readMacroGroupText(store, bytesOf(c.text));
        EXPECT_EQ(std::string(store.groups[0].label), c.label0);
        EXPECT_EQ(std::string(store.groups[1].label), c.label1);
        // Compares just the slots a case lists; an empty list checks the labels alone.
        for (size_t s = 0; s < c.slots0.size(); ++s) {
            EXPECT_EQ(store.groups[0].macroIndex[s], c.slots0[s].first) << "slot " << s;
            EXPECT_EQ(store.groups[0].macroPic[s], c.slots0[s].second) << "slot " << s;
        }
    }
}

TEST_F(CharacterFilesTest, HeadValuesAreBroughtIntoRange) {
    std::vector<uint8_t> head = kGoldenHead;
    // Stores a value low byte first at an offset counted from the start of the file, version
    // included. Going through uint16_t gives negatives their two's complement bytes: -5 is 0xFFFB,
    // stored as FB FF.
    const auto put = [&head](size_t offset, int16_t value) {
        head[offset] = uint8_t(uint16_t(value) & 0xFF);
        head[offset + 1] = uint8_t(uint16_t(value) >> 8);
    };
    put(24, 45);   // groups
    put(26, 40);   // current group
    put(30, 600);  // selected
    put(32, -5);   // armed
    HalvCharacter store;
    ASSERT_TRUE(readCharacterHead(store, head));
    // The group count is held within 1 to 30, so 45 becomes 30, and the current group is held
    // below that count, so 40 becomes 29.
    EXPECT_EQ(store.groupCount, 30);
    EXPECT_EQ(store.currentGroup, 29);
    // A macro index outside 0 to 599 means no macro. It becomes -1 and isn't moved to the nearest
    // valid record.
    EXPECT_EQ(store.selectedMacro, -1);
    EXPECT_EQ(store.armedMacro, -1);
    // The current group in the head is still 40. With no groups the count is raised to 1, and the
    // current group then has to drop to 0, which shows that it is limited by the corrected count.
    put(24, 0);
    ASSERT_TRUE(readCharacterHead(store, head));
    EXPECT_EQ(store.groupCount, 1);
    EXPECT_EQ(store.currentGroup, 0);
}

TEST_F(CharacterFilesTest, ANewCharacterGetsTheSystemMacrosAndKeepsItsEdits) {
    // The part from the dot on is not used in the character's name or its file names. No files
    // exist for it yet, so the macros come from the archive.
    loadCharacterFiles("Newcomer.server");
    EXPECT_EQ(loadedCharacterName(), "Newcomer");
    EXPECT_STREQ(g_MacroStore.macros[0].name, "Look");
    // Leaves a gap: the system macros end at index 26. Saving closes the gap, so after the next
    // load this macro is at 27.
    macrotest::setMacro(g_MacroStore.macros[30], "Mine", "~a {x}");
    ASSERT_TRUE(saveCharacterFiles());
    // '~', '{' and '}' go to the file as they are; they are not escapes.
    EXPECT_NE(readFile("crts/m_Newcomer.txt").find("command=~a {x}\n"), std::string::npos);

    restart();
    loadCharacterFiles("Newcomer");
    EXPECT_STREQ(g_MacroStore.macros[27].name, "Mine");
    EXPECT_STREQ(g_MacroStore.macros[27].command, "~a {x}");
    EXPECT_STREQ(g_MacroStore.groups[0].label, "Basics");
    // Later names change nothing.
    loadCharacterFiles("Other");
    // The first valid name holds until the store is reset, so a second load can't send one
    // character's macros to another's files.
    EXPECT_EQ(loadedCharacterName(), "Newcomer");
}

TEST_F(CharacterFilesTest, DeletionsReachTheFilesButAnEmptyListIsNeverWritten) {
    writeGoldenFiles("Hero");
    loadCharacterFiles("Hero");
    // An empty name is what marks a record as free. The save then has to drop the record and also
    // clear the group slot that pointed to it.
    g_MacroStore.macros[2].name[0] = 0;  // "Fire", in group 1
    ASSERT_TRUE(saveCharacterFiles());
    EXPECT_EQ(readFile("crts/m_Hero.txt").find("Fire"), std::string::npos);
    // Slot 0 of the group with the empty label held "Fire"; it now has the values of an unused
    // slot.
    EXPECT_NE(readFile("crts/mg_Hero.txt").find("label=\nindex=0\nmacroIndex=-1\nmacroPic=2521\n"), std::string::npos);

    const std::string lastList = readFile("crts/m_Hero.txt");
    for (MacroRecord& record : g_MacroStore.macros) record.name[0] = 0;
    // The save still reports success with no macros left, but the macro file keeps its last list.
    ASSERT_TRUE(saveCharacterFiles());
    EXPECT_EQ(readFile("crts/m_Hero.txt"), lastList);
}

TEST_F(CharacterFilesTest, NothingIsSavedBeforeAValidName) {
    writeGoldenFiles("Hero");
    // A name in the preferences isn't enough; saving needs one that went through
    // loadCharacterFiles.
    g_Preferences.record.setCharacterName("Hero");
    const auto before = filesOutsideData();
    macrotest::setMacro(g_MacroStore.macros[0], "Stray", "stray");
    EXPECT_FALSE(saveCharacterFiles());
    destroyMacroSetAtExit();
    EXPECT_EQ(filesOutsideData(), before);

    // This name gives the system macros but doesn't count as a character: saving stays refused,
    // and unlike a real name it doesn't block a later load.
    loadCharacterFiles("UNTITLED");
    EXPECT_STREQ(g_MacroStore.macros[0].name, "Look");
    EXPECT_FALSE(saveCharacterFiles());
    destroyMacroSetAtExit();
    EXPECT_EQ(filesOutsideData(), before);
    // A real name may still come.
    loadCharacterFiles("Hero");
    EXPECT_STREQ(g_MacroStore.macros[2].name, "Fire");
}

TEST_F(CharacterFilesTest, UnsafeNamesTouchNoFile) {
    for (const char* name : {"a/b", "x\\y", "c:d", "bell\x07", "del\x7F", "\xE9t\xE9", ".hidden", "../up"}) {
        SCOPED_TRACE(name);
        restart();
        messages.clear();
        loadCharacterFiles(name);
        // One message for each refused name, and the player still gets usable system macros for
        // the session.
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_STREQ(g_MacroStore.macros[0].name, "Look");
        EXPECT_FALSE(saveCharacterFiles());
        destroyMacroSetAtExit();
        EXPECT_TRUE(filesOutsideData().empty());
    }
    // filesOutsideData() sees only the case folder, so the target of "../up" is checked
    // separately.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "up"));
}

// damage runs after the golden files are written, and named is the path the message has to
// contain.
struct Refusal {
    const char* what;
    std::function<void()> damage;
    const char* named;
};

TEST_F(CharacterFilesTest, DamagedOrUnreadableFilesAreRefusedAndLeftAlone) {
    // The head must have exactly its 34 bytes: one fewer and one more are both refused.
    const std::vector<Refusal> cases = {
        {"a short head", [] { writeFile("crts/c_Hero.txt", std::string(kGoldenHead.begin(), kGoldenHead.end() - 1)); },
         "crts/c_Hero.txt"},
        {"a long head", [] { writeFile("crts/c_Hero.txt", std::string(kGoldenHead.begin(), kGoldenHead.end()) + "x"); },
         "crts/c_Hero.txt"},
        {"a head too short to hold its version", [] { writeFile("crts/c_Hero.txt", "0603"); }, "crts/c_Hero.txt"},
        {"an unreadable macro file",
         [] {
             fs::remove("crts/m_Hero.txt");
             // A folder in place of the file makes reading fail for any user, while removed read
             // permission wouldn't stop root.
             fs::create_directory("crts/m_Hero.txt");
         },
         "crts/m_Hero.txt"},
        {"an unreadable group file",
         [] {
             fs::remove("crts/mg_Hero.txt");
             fs::create_directory("crts/mg_Hero.txt");
         },
         "crts/mg_Hero.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have left a folder under a file's name, so each case starts from an
        // empty place.
        fs::remove_all("crts");
        writeGoldenFiles("Hero");
        c.damage();
        const auto before = filesOutsideData();
        restart();
        messages.clear();
        loadCharacterFiles("Hero");
        // Stops here if there is no message, because the next line reads messages[0].
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.named), std::string::npos) << messages[0];
        EXPECT_STREQ(g_MacroStore.macros[0].name, "Look");
        // "Look" is also the first macro in Hero's own file, so it can't tell the two lists apart.
        // Hero has only three macros, so a "Bow" at 26 has to come from the archive.
        EXPECT_STREQ(g_MacroStore.macros[26].name, "Bow");
        // Changes the store, so that the save below has something new it could write over the
        // damaged files.
        addMacroToGroup(0);
        EXPECT_FALSE(saveCharacterFiles());
        destroyMacroSetAtExit();
        EXPECT_EQ(filesOutsideData(), before);
    }
}

// A save in a child process that ends it part-way; the parent then checks
// the files and loads them as a new process would.
void saveInChild(const std::function<void()>& prepare) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prepare();
        // _exit leaves out exit handlers and the flushing of buffers copied from the parent, so
        // the child doesn't repeat the test program's output or clean-up.
        _exit(saveCharacterFiles() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
}

TEST_F(CharacterFilesTest, ASaveCutShortKeepsTheLastFiles) {
    for (const auto stage :
         {platform::test::AtomicWriteStage::halfWritten, platform::test::AtomicWriteStage::beforeRename}) {
        SCOPED_TRACE(int(stage));
        // Also removes the temporary left by the previous stage, which would make the count below
        // 2.
        fs::remove_all("crts");
        writeGoldenFiles("Hero");
        const auto before = filesOutsideData();
        restart();
        loadCharacterFiles("Hero");
        macrotest::setMacro(g_MacroStore.macros[40], "Unsaved", "unsaved");

        // Static so that the hook can read it without a capture. It is assigned on a separate line
        // because a static's initialiser runs only once and would keep the first stage. It has to
        // be set before the fork, which copies it to the child.
        static platform::test::AtomicWriteStage killAt;
        killAt = stage;
        saveInChild([] {
            platform::test::SetAtomicWriteHook([](platform::test::AtomicWriteStage at, const char*) {
                // SIGKILL can't be caught, so no clean-up code runs, as in a power cut or a forced
                // kill.
                if (at == killAt) raise(SIGKILL);
            });
        });
        // The temporary is left behind, under a name no character file has.
        size_t leftovers = 0;
        for (const auto& entry : fs::directory_iterator("crts"))
            if (entry.path().filename().string().starts_with(".m_Hero.txt.")) ++leftovers;
        // One leftover shows that the child was stopped inside the write of the macro file and
        // hadn't finished or failed before it.
        EXPECT_EQ(leftovers, 1u);
        // Goes through the old files only, since a comparison of whole snapshots would fail on the
        // leftover temporary.
        for (const auto& [path, content] : before)
            if (content != "<folder>") EXPECT_EQ(readFile(path), content) << path;

        restart();
        loadCharacterFiles("Hero");
        // The golden text shows both that the leftover is ignored and that the "Unsaved" macro is
        // gone.
        EXPECT_EQ(macroText(g_MacroStore), kGoldenMacros);
        EXPECT_EQ(macroGroupText(g_MacroStore), kGoldenGroups);
    }
}

TEST_F(CharacterFilesTest, AFullDiskKeepsTheLastFilesAndNoTemporary) {
    writeGoldenFiles("Hero");
    const auto before = filesOutsideData();
    loadCharacterFiles("Hero");
    // Makes the macro text far longer than the 512 bytes allowed below, so its write has to fail
    // part-way.
    for (int32_t i = 10; i < 200; ++i) macrotest::setMacro(g_MacroStore.macros[size_t(i)], "Filler", "a long command");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the file size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored the write returns an error instead, and the save can handle it as it
        // would a full disk.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{512, 512};
        // Set in the child because the limit holds for the whole process and would also stop the
        // parent's own writes.
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = saveCharacterFiles();
        // The parent can't see test failures recorded in the child, so the checks are packed into
        // the exit code: 0 only if the save failed with exactly one message naming the macro file.
        _exit(!saved && messages.size() == 1 && messages[0].find("crts/m_Hero.txt") != std::string::npos ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit, so a child ended by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A full comparison this time: a save that fails but keeps running has to remove its
    // temporary, unlike one that is killed.
    EXPECT_EQ(filesOutsideData(), before);
}

}  // namespace
