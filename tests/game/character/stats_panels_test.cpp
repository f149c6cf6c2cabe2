// The Stats and Skills windows: their texts and tallies as tables, then the
// windows built headless over the demo archive, fed by the character letters
// through the real interpreter and driven by real mouse messages; what they
// show is read back from the window at the places the layout names.
#include "game/character/stats_panels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/app/halvren_app.h"
#include "game/core/protocol/character_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/character_record.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/ptr_list.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"
#include "tools/data_maker/picture_drawing.h"
#include "tools/data_maker/skills_art.h"

namespace {

using Bytes = std::vector<uint8_t>;

// --- Texts and tallies -------------------------------------------------------------

TEST(SheetTexts, TitlesFallBackToTheNumberOutsideTheTable) {
    // A row gives the title table, the skill value and the text expected from skillTitleText.
    struct Case {
        SkillTitles table;
        int32_t value;
        const char* shown;
    };
    // Titles exist for values 0 to 29, so the rows probe both ends of that range and the values
    // just past it. Outside it the text is the plain decimal number: 30 in the Healer table shows
    // "30". The extremes of a signed byte and of int32_t must also come out whole, sign included.
    const std::vector<Case> cases = {
        {SkillTitles::Weapon, 0, "Unskilled"},
        {SkillTitles::Weapon, 29, "Student of Style"},
        {SkillTitles::MartialArts, 10, "Black Belt"},
        {SkillTitles::MartialArts, 29, "7th Degree Bronze"},
        {SkillTitles::Brewing, 21, "Master Alchemist"},
        {SkillTitles::Brewing, 29, "Master Alchemist"},
        {SkillTitles::Thievery, 15, "Master Thief"},
        {SkillTitles::Mentalist, 26, "Inititate of Elemental Water"},
        {SkillTitles::Healer, 0, "Unskilled"},
        {SkillTitles::Healer, 29, "3rd Level Mind Student"},
        {SkillTitles::Weapon, -1, "-1"},
        {SkillTitles::Healer, 30, "30"},
        {SkillTitles::Thievery, 127, "127"},
        {SkillTitles::Mentalist, -128, "-128"},
        {SkillTitles::Weapon, INT32_MIN, "-2147483648"},
        {SkillTitles::Weapon, INT32_MAX, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(skillTitleText(c.table, c.value), c.shown);
    }
    // skillTitle itself reports a value outside the table as a null pointer. A caller that wants
    // something to print goes through skillTitleText, which turns that null case into the number.
    EXPECT_EQ(skillTitle(SkillTitles::Weapon, 30), nullptr);
    EXPECT_EQ(skillTitle(SkillTitles::Weapon, -1), nullptr);
}

// The base goes in brackets straight after the value, without a space: 18 over a base of 16 gives
// "18(16)", while 18 over 18 gives just "18". Equality alone decides this, so an equal negative
// pair such as -128 and -128 also shows a single number.
TEST(SheetTexts, StatNumberShowsTheBaseOnlyWhenItDiffers) {
    struct Case {
        int32_t value, base;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {18, 16, "18(16)"}, {18, 18, "18"},       {0, 0, "0"},
        {-1, 5, "-1(5)"},   {-128, -128, "-128"}, {INT32_MIN, INT32_MAX, "-2147483648(2147483647)"},
    };
    for (const Case& c : cases) EXPECT_EQ(statNumberText(c.value, c.base), c.shown) << c.value << " " << c.base;
}

// Skill names run from number 10 to 28 and age words from 0 to 6; either side of those ranges the
// lookup gives null. The age words carry their own leading space, because the name line appends
// them directly to the name.
TEST(SheetTexts, SkillNamesAndAgeWords) {
    EXPECT_EQ(skillName(9), nullptr);
    EXPECT_STREQ(skillName(10), "Two Handed");
    EXPECT_STREQ(skillName(22), "Streetwise");
    EXPECT_STREQ(skillName(28), "Brewing");
    EXPECT_EQ(skillName(29), nullptr);
    const std::vector<std::pair<int32_t, const char*>> ages = {
        {-1, nullptr},  {0, " an extremely young"}, {1, " a very young"}, {2, " a young"}, {3, " a middle aged"},
        {4, " an old"}, {5, " a very old"},         {6, " an ancient"},   {7, nullptr},    {INT32_MIN, nullptr},
    };
    for (const auto& [age, word] : ages) {
        if (word)
            EXPECT_STREQ(ageWord(age), word) << age;
        else
            EXPECT_EQ(ageWord(age), nullptr) << age;
    }
}

// The line is the name, the age word if there is one, " level N " and then the name of each set
// class bit followed by a space, lowest bit first. Mask 1 | 32 with age 2 and level 40 therefore
// ends in "Fighter Paladin ", trailing space included.
TEST(SheetTexts, NameLineListsAgeLevelAndClassesInBitOrder) {
    struct Case {
        const char* name;
        int32_t age, level;
        uint32_t classes;
        const char* shown;
    };
    // Ages 7 and -2 have no word and leave no gap in the line. Eight class bits are named, 1 for
    // Fighter up to 128 for Ninja; a higher bit such as 0x100 adds nothing, so 0x100 | 8 lists
    // Healer alone.
    const std::vector<Case> cases = {
        {"Arden", 2, 40, 1 | 32, "Arden a young level 40 Fighter Paladin "},
        {"Arden", 7, 40, 0, "Arden level 40 "},
        {"Arden", -2, -3, 0, "Arden level -3 "},
        {"Bo", 6, 1, 0xFF,
         "Bo an ancient level 1 Fighter Mentalist Martial Artist Healer Thief Paladin Barbarian Ninja "},
        {"Bo", 0, 97, 0x100 | 8, "Bo an extremely young level 97 Healer "},
        {"ABCDEFGHIJKLMNO", 3, INT32_MIN, 128, "ABCDEFGHIJKLMNO a middle aged level -2147483648 Ninja "},
    };
    for (const Case& c : cases) {
        // A fresh record for each row keeps a name or class mask from carrying over into the next
        // one.
        dCharStat record;
        record.setName(c.name);
        record.age = c.age;
        record.level = c.level;
        record.classMask = c.classes;
        EXPECT_EQ(nameLineText(record), c.shown);
    }
}

// A mark is a picture number and its corner within the field. Pictures 1001 to 1005 hold one to
// five strokes, and 2002 is the token worth twenty. The strokes show the value modulo 20, and the
// tokens follow them.
TEST(SheetTexts, TallyPlacesBundlesRestAndTokens) {
    using M = TallyMark;
    struct Case {
        int32_t value;
        std::vector<TallyMark> marks;
    };
    // Stroke cells stand two to a row, 33 apart, with rows 16 apart. Take 39: one twenty and 19
    // strokes, so bundles of five go to (3,6), (36,6) and (3,22), four strokes go to (36,22), and
    // the token opens the third row at x 3. Tokens sit 3 lower than strokes, hence y 38 + 3 = 41,
    // and are 11 apart. Zero and negative values give no marks.
    const std::vector<Case> cases = {
        {-1, {}},
        {INT32_MIN, {}},
        {0, {}},
        {3, {M{1003, 3, 6}}},
        {5, {M{1005, 3, 6}}},
        {20, {M{2002, 3, 9}}},
        // Four strokes fill their cell: the token goes to the next one.
        {24, {M{1004, 3, 6}, M{2002, 36, 9}}},
        {29, {M{1005, 3, 6}, M{1004, 36, 6}, M{2002, 3, 25}}},
        {39, {M{1005, 3, 6}, M{1005, 36, 6}, M{1005, 3, 22}, M{1004, 36, 22}, M{2002, 3, 41}}},
        // Fewer strokes push the tokens right by eight a stroke.
        {47, {M{1005, 3, 6}, M{1002, 36, 6}, M{2002, 52, 9}, M{2002, 63, 9}}},
        {61, {M{1001, 3, 6}, M{2002, 11, 9}, M{2002, 22, 9}, M{2002, 33, 9}}},
        // Tokens stop at the field's edge however many twenties there are.
        {127, {M{1005, 3, 6}, M{1002, 36, 6}, M{2002, 52, 9}, M{2002, 63, 9}}},
        {1000000,
         {M{2002, 3, 9}, M{2002, 14, 9}, M{2002, 25, 9}, M{2002, 36, 9}, M{2002, 47, 9}, M{2002, 58, 9},
          M{2002, 69, 9}}},
        {INT32_MAX, {M{1005, 3, 6}, M{1002, 36, 6}, M{2002, 52, 9}, M{2002, 63, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The vectors compare element by element, so the order of the marks counts too: strokes
        // first, then tokens from left to right.
        EXPECT_EQ(tallyMarks(c.value, SheetValueField::kWidth), c.marks);
    }
}

// --- The windows -------------------------------------------------------------------

// The demo set's colours that the windows show, as the test palette draws them.
uint32_t colourOf(uint8_t index) { return apptest::paletteColour(index); }
// The colour of an empty value field. The name line's well is checked against it as well.
const uint32_t kGround = colourOf(datamaker::kSheetFieldColour);
// The colour of a tally stroke, used to tell whether a stroke was drawn at a given point.
const uint32_t kInk = colourOf(datamaker::kStrokeInk);

// The tests share one route: feed() sends a letter through the interpreter into the character
// record, the record's hook refreshes the open window, an application pass paints it, and shown()
// or areaPrint() reads the pixels back. Coordinates in the tests are relative to the sheet window,
// and onScreen() converts them.
class StatsPanelsTest : public gametest::GameTest {
protected:
    // The archive and the system font are checked before any window can be opened. A failed ASSERT
    // here returns early and the test body is skipped, but TearDown still runs, so it has to cope
    // with an interpreter that was never made.
    void SetUp() override {
        GameTest::SetUp();
        ToolkitState& t = g_Toolkit;
        // The fixture owns this object through a raw global pointer and deletes it in TearDown.
        t.gameResources = new GwResourceFile(kBaseArchive);
        ASSERT_TRUE(t.gameResources->IsOpen());
        ASSERT_NE(systemFont(), nullptr);
        // The handlers are filled before the interpreter is built over them, and they write into
        // this fixture's game.
        installCharacterCommands(handlers, game);
        interpreter = std::make_unique<StreamInterpreter>(handlers);
        // This connects the record to the windows: tests that feed a letter while a window is open
        // rely on it to see the fields and the name line change. The lambda captures the fixture,
        // so it must not be called once the fixture is gone.
        record().hud.sheetsChanged = [this] { refreshCharacterSheets(record()); };
    }

    // The order matters: the windows are closed and their pending deletions carried out while the
    // resource file and the toolkit still exist, and the base class is torn down last. Both close
    // functions are called whichever window is open, or if none is.
    void TearDown() override {
        closeStatsWindow(record());
        closeSkillsWindow(record());
        runApplicationPasses(1);
        // Widgets queued for deletion are destroyed here, ahead of the resource file they may have
        // drawn from.
        if (GwEventMgr* events = theEventMgr()) events->RunPassEndDeletions();
        interpreter.reset();
        delete g_Toolkit.gameResources;
        // The global outlives the fixture, so it is cleared to leave no dangling pointer for the
        // next test.
        g_Toolkit.gameResources = nullptr;
        GameTest::TearDown();
    }

    dCharStat& record() { return *game.character; }

    // The pass after the bytes lets the window repaint, so a test may read pixels straight after
    // feed(). It also works with no window open; the letter then just changes the record.
    void feed(const Bytes& bytes) {
        interpreter->interpretBytes(std::span<const uint8_t>(bytes));
        runApplicationPasses(1);
    }
    // The flag-byte letter: 100 bytes, the given ones set, the rest 0.
    static Bytes flagBytes(std::initializer_list<std::pair<int, int>> set) {
        std::array<uint8_t, 100> block{};
        // Indexes must lie in 0 to 99, as nothing checks them here, and a repeated index keeps its
        // last value. Values are cut to a byte, so 0xFF stands for -1 and 0x80 for -128 once the
        // record reads them as signed.
        for (auto [index, value] : set) block[size_t(index)] = uint8_t(value);
        Bytes bytes = {'F', '/'};
        bytes.insert(bytes.end(), block.begin(), block.end());
        return bytes;
    }
    static Bytes nameLetter(std::string name) {
        // The name field is 15 bytes: a shorter name is padded with zero bytes and a longer one
        // cut, so the letter is 17 bytes long whatever the name.
        name.resize(15, '\0');
        Bytes bytes = {'F', 'F'};
        bytes.insert(bytes.end(), name.begin(), name.end());
        return bytes;
    }

    // Gives whichever of the two windows is open, or null if neither is. childrenOf() and field()
    // dereference the result at once, so a test must open a window before it calls them.
    SheetShell* sheet() const {
        GwShell* shell = game.character->statsShell ? game.character->statsShell : game.character->skillsShell;
        return static_cast<SheetShell*>(shell);
    }
    // Collects the board's children of one widget class, in the order of the child list. The place
    // tests compare these by index, so that order is part of what they check.
    template <class T>
    std::vector<T*> childrenOf() const {
        std::vector<T*> found;
        GwPtrListIter it(sheet()->board->children);
        // The list stores void pointers, so each is first cast back to GwWidget; dynamic_cast then
        // drops the widgets of other classes.
        for (void* v = it.First(); v; v = it.Next())
            if (auto* w = dynamic_cast<T*>(static_cast<GwWidget*>(v))) found.push_back(w);
        return found;
    }
    // Finds a field by the text of its label. A label that isn't found marks the test as failed
    // but doesn't stop it, so the caller still gets null and should check for it before use.
    SheetValueField* field(const std::string& label) const {
        for (SheetValueField* f : sheet()->fields)
            if (label == f->label) return f;
        ADD_FAILURE() << "no field " << label;
        return nullptr;
    }

    // A point of the window, on screen.
    static GwPoint onScreen(int32_t x, int32_t y) {
        return GwPoint{int16_t(SheetShell::kShellX + x), int16_t(SheetShell::kShellY + y)};
    }
    uint32_t shown(int32_t x, int32_t y) {
        const GwPoint p = onScreen(x, y);
        return windowPixel(p.x, p.y);
    }
    // The passes between and after the two messages let the toolkit handle the press before the
    // release arrives, and the release before the test looks at the result.
    void click(int32_t x, int32_t y) {
        const GwPoint p = onScreen(x, y);
        pressMouse(p.x, p.y);
        runApplicationPasses(1);
        releaseMouse(p.x, p.y);
        runApplicationPasses(1);
    }
    // Moves without pressing, then gives the hover two passes to take effect and be painted.
    void pointAt(int32_t x, int32_t y) {
        const GwPoint p = onScreen(x, y);
        moveMouse(p.x, p.y);
        runApplicationPasses(2);
    }
    // A fingerprint of a window area as flushed, read in one piece.
    static uint64_t areaPrint(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        // One read of the whole window serves the entire area, instead of one read for each pixel.
        const platform::test::WindowImage image = platform::test::ReadWindow(g_MainWindow);
        uint64_t hash = 1469598103934665603ull;
        // Both edges are included: 155 to 475 by 44 to 80 covers 321 by 37 pixels, which is the
        // name line's well in the Stats window.
        for (int32_t y = top; y <= bottom; ++y) {
            for (int32_t x = left; x <= right; ++x) {
                const GwPoint p = onScreen(x, y);
                // Points off the image are skipped. An area wholly outside would leave the
                // starting value, and two such prints would compare equal.
                if (p.x < 0 || p.y < 0 || p.x >= image.width || p.y >= image.height) continue;
                const uint8_t* pixel = &image.pixels[(size_t(p.y) * size_t(image.width) + size_t(p.x)) * 3];
                // Each colour byte is mixed in and then multiplied, so the result depends on where
                // a colour stands as well as on which colours occur. The prints serve for
                // comparing areas with each other; no test expects a particular number.
                for (int32_t k = 0; k < 3; ++k) hash = (hash ^ pixel[k]) * 1099511628211ull;
            }
        }
        return hash;
    }

    HalvrenGameState game;
    CommandHandlers handlers;
    // Declared after the handlers it is built over, so it is also destroyed before them.
    std::unique_ptr<StreamInterpreter> interpreter;
};

using Corner = std::pair<int32_t, int32_t>;
// The top-left corner in window coordinates, as a pair so that one comparison checks both numbers.
Corner cornerOf(const GwWidget* widget) { return {widget->rect.left, widget->rect.top}; }

// One expected widget: its label, its top-left corner in the window and its help number.
struct Place {
    const char* label;
    int16_t x, y;
    uint32_t tip;
};

TEST_F(StatsPanelsTest, StatsWindowStandsAtItsPlaces) {
    openStatsWindow(record());
    runApplicationPasses(1);
    ASSERT_NE(record().statsShell, nullptr);
    EXPECT_EQ(record().skillsShell, nullptr);
    EXPECT_EQ(record().statsShell->WindowX(), 0);
    EXPECT_EQ(record().statsShell->WindowY(), 5);
    ASSERT_NE(record().nameLine, nullptr);
    EXPECT_EQ(record().nameLine, sheet()->nameLine);
    EXPECT_EQ(cornerOf(record().nameLine), Corner(155, 44));

    // These rows are looked up by label, so their order is free. The picture rows below are
    // matched by index and must follow the order of the board's children.
    const std::vector<Place> fields = {
        {"Strength", 335, 140, 1061}, {"Intelligence", 146, 248, 1062}, {"Wisdom", 335, 248, 1063},
        {"Agility", 335, 356, 1080},  {"Constitution", 146, 356, 1065}, {"Willpower", 146, 140, 1064},
        {"Charisma", 524, 140, 1066}, {"Luck", 524, 248, 1069},         {"Attacks", 524, 356, 1081},
    };
    const std::vector<Place> pictures = {
        {"Strength", 231, 116, 1061}, {"Intelligence", 42, 224, 1062}, {"Wisdom", 231, 224, 1063},
        {"Agility", 231, 332, 1080},  {"Constitution", 42, 332, 1065}, {"Willpower", 42, 116, 1064},
        {"Charisma", 420, 116, 1066}, {"Luck", 420, 224, 1069},        {"Attacks", 420, 332, 1081},
    };
    ASSERT_EQ(sheet()->fields.size(), fields.size());
    for (const Place& p : fields) {
        SheetValueField* f = field(p.label);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(cornerOf(f), Corner(p.x, p.y)) << p.label;
        EXPECT_EQ(f->rect.Width(), 73);
        EXPECT_EQ(f->rect.Height(), 45);
        EXPECT_EQ(f->helpId, p.tip) << p.label;
        EXPECT_NE(f->toolTip, nullptr) << p.label;
        // Stats start out as tallies; the skills test expects 0, the plain number, for its fields.
        EXPECT_EQ(f->tallyMode, 1) << p.label;
    }
    const std::vector<statPic*> shownPictures = childrenOf<statPic>();
    ASSERT_EQ(shownPictures.size(), pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const statPic* s = shownPictures[i];
        EXPECT_STREQ(s->label, pictures[i].label);
        EXPECT_EQ(cornerOf(s), Corner(pictures[i].x, pictures[i].y)) << s->label;
        EXPECT_EQ(s->rect.Width(), 93);
        EXPECT_EQ(s->rect.Height(), 81);
        EXPECT_EQ(s->helpId, pictures[i].tip);
    }

    // As flushed: the value wells cleared in the fields' colour inside the
    // background's rims, the name line's well, the close button.
    const uint32_t rim = colourOf(datamaker::nearest({24, 20, 28}));
    const uint32_t lit = colourOf(datamaker::nearest({190, 180, 160}));
    for (const Place& p : fields) {
        SCOPED_TRACE(p.label);
        // A field is 73 by 45, so its last pixel is at +72, +44. The points at -1, -1 and +73, +45
        // lie just outside and must still show the background, which catches a field that clears
        // too much or stands one pixel off.
        EXPECT_EQ(shown(p.x, p.y), kGround);
        EXPECT_EQ(shown(p.x + 72, p.y + 44), kGround);
        EXPECT_EQ(shown(p.x - 1, p.y - 1), rim);
        EXPECT_EQ(shown(p.x + 73, p.y + 45), lit);
    }
    // The stats' pictures show through their hover areas: each plate's rim
    // and, inside it, more than one colour.
    for (const Place& p : pictures) {
        SCOPED_TRACE(p.label);
        EXPECT_EQ(shown(p.x, p.y), rim);
        EXPECT_EQ(shown(p.x + 92, p.y + 80), rim);
        // Two points in the same column must differ, so a plate filled with one flat colour would
        // fail.
        EXPECT_NE(shown(p.x + 46, p.y + 10), shown(p.x + 46, p.y + 40));
    }
    EXPECT_EQ(shown(155, 44), kGround);
    EXPECT_EQ(shown(154, 43), rim);
    EXPECT_EQ(shown(476, 81), lit);
    // The close button's light top-left edge, then its face.
    EXPECT_EQ(shown(22, 22), colourOf(datamaker::nearest({200, 190, 170})));
    EXPECT_EQ(shown(24, 29), colourOf(datamaker::nearest({140, 120, 96})));
}

TEST_F(StatsPanelsTest, SkillsWindowStandsAtItsPlacesAndReadsItsBytes) {
    // Brewing is read from byte 27; Mining (27) has no field of its own.
    feed(flagBytes({{23, 5},
                    {11, 6},
                    {14, 7},
                    {12, 8},
                    {13, 9},
                    {15, 10},
                    {20, 11},
                    {16, 12},
                    {10, 13},
                    {24, 14},
                    {17, 15},
                    {25, 16},
                    {27, 17},
                    {28, 99},
                    {18, 18},
                    {21, 19}}));
    // The letter came before the window, so this checks that opening fills the fields from the
    // record without a later refresh. The bytes hold distinct values, so a field that read a
    // neighbour's byte would show the wrong number. The 99 in byte 28 appears in no row and would
    // expose Brewing reading that byte.
    openSkillsWindow(record());
    runApplicationPasses(1);
    ASSERT_NE(record().skillsShell, nullptr);
    EXPECT_EQ(record().skillsShell->WindowY(), 5);
    EXPECT_EQ(cornerOf(record().nameLine), Corner(155, 30));

    struct SkillPlace {
        const char* label;
        int16_t x, y;
        int32_t picture;
        int16_t pictureX, pictureY;
        uint32_t tip;
        int32_t value;
        const char* pictureName;
    };
    // For most rows the picture number is also the index of the byte that gives the value:
    // Longsword has picture 23 and byte 23 holds 5. Brewing has picture 22 but reads byte 27, and
    // Healer has picture 26 but shares byte 21 with Mentalist, so both show 19.
    const std::vector<SkillPlace> places = {
        {"Longsword", 89, 112, 23, 14, 91, 1033, 5, "Longsword"},
        {"Shortsword", 243, 112, 11, 168, 91, 1041, 6, "Shortsword"},
        {"Mace", 397, 112, 14, 322, 91, 1035, 7, "Mace"},
        {"Staff", 551, 112, 12, 476, 91, 1036, 8, "Staff"},
        {"Thrown", 89, 209, 13, 14, 188, 1034, 9, "Thrown"},
        {"Bow", 243, 209, 15, 168, 188, 1042, 10, "Bow"},
        {"Dagger", 397, 209, 20, 322, 188, 1039, 11, "Dagger"},
        {"Axe", 551, 209, 16, 476, 188, 1040, 12, "Axe"},
        {"Two Handed", 89, 305, 10, 14, 284, 1037, 13, "Two Handed"},
        {"Pole Arm", 243, 305, 24, 168, 284, 1038, 14, "Pole Arm"},
        {"Martial Artist", 243, 401, 17, 168, 380, 1045, 15, "Martial Artist"},
        {"Climbing", 397, 305, 25, 322, 284, 1043, 16, "Climbing"},
        {"Brewing", 551, 305, 22, 476, 284, 1044, 17, "Brewing"},
        {"Thievery", 89, 401, 18, 14, 380, 1046, 18, "Thievery"},
        {"Mentalist", 397, 401, 21, 322, 380, 1047, 19, "Mentalist"},
        {"Healer", 551, 401, 26, 476, 380, 1048, 19, "Healer"},
    };
    ASSERT_EQ(sheet()->fields.size(), places.size());
    const std::vector<skillPic*> pictures = childrenOf<skillPic>();
    ASSERT_EQ(pictures.size(), places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        const SkillPlace& p = places[i];
        SCOPED_TRACE(p.label);
        SheetValueField* f = field(p.label);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(cornerOf(f), Corner(p.x, p.y));
        EXPECT_EQ(f->helpId, p.tip);
        EXPECT_EQ(f->value, p.value);
        EXPECT_EQ(f->tallyMode, 0);
        EXPECT_EQ(shown(p.x, p.y), kGround);
        // The widget counts skills from 1 where the picture numbers begin at 10, so picture 10 is
        // skill 1 and picture 26 is skill 17.
        EXPECT_EQ(pictures[i]->skill, p.picture - 9);
        EXPECT_STREQ(pictures[i]->label(), p.pictureName);
        EXPECT_EQ(cornerOf(pictures[i]), Corner(p.pictureX, p.pictureY));
        EXPECT_EQ(pictures[i]->rect.Width(), 65);
        EXPECT_EQ(pictures[i]->rect.Height(), 79);
        EXPECT_EQ(pictures[i]->helpId, p.tip);
        // The skill's picture shows through its hover area: the plate's rim.
        EXPECT_EQ(shown(p.pictureX, p.pictureY), colourOf(datamaker::nearest({24, 20, 28})));
        EXPECT_EQ(shown(p.pictureX + 64, p.pictureY + 78), colourOf(datamaker::nearest({24, 20, 28})));
    }
    EXPECT_EQ(shown(19, 15), colourOf(datamaker::nearest({200, 190, 170})));
}

TEST_F(StatsPanelsTest, StatsReadValueAndBaseBytes) {
    // A stat's base lies 50 bytes after its value: Strength is byte 0 over byte 50, Attacks byte
    // 48 over byte 98. Bytes are signed, so Luck's 0xFF reads as -1. Wisdom's bytes are not set
    // and read 0.
    feed(flagBytes({{0, 18}, {50, 16}, {1, 12}, {51, 12}, {7, 0xFF}, {57, 3}, {48, 2}, {98, 1}, {49, 0}}));
    openStatsWindow(record());
    struct Case {
        const char* label;
        int32_t value, base;
    };
    const std::vector<Case> cases = {
        {"Strength", 18, 16}, {"Intelligence", 12, 12}, {"Luck", -1, 3}, {"Attacks", 2, 1}, {"Wisdom", 0, 0},
    };
    for (const Case& c : cases) {
        // The cast also passes a null pointer through, so the one ASSERT covers both an unknown
        // label and a field of another class.
        auto* f = dynamic_cast<hashField*>(field(c.label));
        ASSERT_NE(f, nullptr) << c.label;
        EXPECT_EQ(f->value, c.value) << c.label;
        EXPECT_EQ(f->base, c.base) << c.label;
    }
}

TEST_F(StatsPanelsTest, MentalistAndHealerShareTheClassSkillByClass) {
    struct Case {
        uint32_t classes;
        int32_t mentalist, healer;
    };
    // Both fields read byte 21. Class bit 2, Mentalist, blanks the Healer field, and bit 8,
    // Healer, blanks the Mentalist field. With both bits each blanks the other and both show 0;
    // with neither, both show 21. The Fighter bit changes nothing.
    const std::vector<Case> cases = {{0, 21, 21}, {2, 21, 0}, {8, 0, 21}, {2 | 8, 0, 0}, {1 | 2, 21, 0}};
    feed(flagBytes({{21, 21}}));
    openSkillsWindow(record());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classes);
        // The class mask travels high byte first. The window stays open throughout, so the class
        // letter alone must bring both fields up to date.
        feed({'F', 'D', uint8_t(c.classes >> 8), uint8_t(c.classes)});
        EXPECT_EQ(field("Mentalist")->value, c.mentalist);
        EXPECT_EQ(field("Healer")->value, c.healer);
    }
}

TEST_F(StatsPanelsTest, OnlyOneWindowOpensAtATime) {
    openStatsWindow(record());
    GwShell* stats = record().statsShell;
    // While one window is open, a request for the other is ignored, and a request for the same one
    // keeps the existing shell instead of building a second. The end of the test checks the
    // refusal the other way round.
    openSkillsWindow(record());
    openStatsWindow(record());
    EXPECT_EQ(record().skillsShell, nullptr);
    EXPECT_EQ(record().statsShell, stats);
    closeStatsWindow(record());
    runApplicationPasses(1);
    openSkillsWindow(record());
    EXPECT_NE(record().skillsShell, nullptr);
    openStatsWindow(record());
    EXPECT_EQ(record().statsShell, nullptr);
}

TEST_F(StatsPanelsTest, ClickSwitchesBetweenTallyAndNumber) {
    // 47: a bundle, two strokes, two tokens; as a number "47(40)".
    feed(flagBytes({{0, 47}, {50, 40}}));
    openStatsWindow(record());
    runApplicationPasses(1);
    SheetValueField* strength = field("Strength");
    const int32_t x = strength->rect.left, y = strength->rect.top;
    const uint32_t face = colourOf(datamaker::tallyTokenFace());
    struct Probe {
        int32_t dx, dy;
        uint32_t tally;
    };
    // The offsets come from the marks for 47: strokes at x 3 and 36, the second stroke 8 further
    // on, and tokens at 52 and 63. Adding 3 both ways lands inside a token. The last probe, in the
    // field's final column, must stay clear in both modes.
    const std::vector<Probe> probes = {
        {3, 6, kInk},           // the bundle's first stroke
        {36, 6, kInk},          // picture 1002's first stroke
        {44, 6, kInk},          // its second
        {52 + 3, 9 + 3, face},  // the first token's face
        {63 + 3, 9 + 3, face},  // the second
        {72, 9 + 3, kGround},
    };
    for (const Probe& p : probes) EXPECT_EQ(shown(x + p.dx, y + p.dy), p.tally) << p.dx << "," << p.dy;

    click(x + 10, y + 30);
    EXPECT_EQ(strength->tallyMode, 0);
    // The number must leave all the probed points clear, which shows that the tally was erased and
    // not just drawn over.
    for (const Probe& p : probes) EXPECT_EQ(shown(x + p.dx, y + p.dy), kGround) << p.dx << "," << p.dy;

    click(x + 10, y + 30);
    EXPECT_EQ(strength->tallyMode, 1);
    for (const Probe& p : probes) EXPECT_EQ(shown(x + p.dx, y + p.dy), p.tally) << p.dx << "," << p.dy;
}

TEST_F(StatsPanelsTest, NegativeAndLargeValuesDrawWithinTheField) {
    // A negative stat draws no tally; 127 draws its tokens only inside the field.
    feed(flagBytes({{0, 0x80}, {6, 127}}));
    openStatsWindow(record());
    runApplicationPasses(1);
    SheetValueField* strength = field("Strength");
    SheetValueField* charisma = field("Charisma");
    EXPECT_EQ(strength->value, -128);
    // Samples every fourth pixel, 19 columns by 12 rows, reaching the field's last column and row.
    // ASSERT stops at the first stray pixel instead of reporting hundreds.
    for (int32_t dy = 0; dy < 45; dy += 4)
        for (int32_t dx = 0; dx < 73; dx += 4)
            ASSERT_EQ(shown(strength->rect.left + dx, strength->rect.top + dy), kGround) << dx << "," << dy;
    const uint32_t lit = colourOf(datamaker::nearest({190, 180, 160}));
    // The second token, at x 63, is the last that fits; the next would start at 74, beyond the
    // width of 73. The point just right of the field must still show the background's light rim.
    EXPECT_EQ(shown(charisma->rect.left + 63 + 3, charisma->rect.top + 12), colourOf(datamaker::tallyTokenFace()));
    EXPECT_EQ(shown(charisma->rect.right + 1, charisma->rect.top + 12), lit);
}

TEST_F(StatsPanelsTest, FlagBytesAndNameRefreshTheOpenWindow) {
    feed(nameLetter("Arden"));
    openStatsWindow(record());
    runApplicationPasses(1);
    SheetValueField* strength = field("Strength");
    const int32_t x = strength->rect.left, y = strength->rect.top;
    // 18 in tally mode: three bundles and three strokes in the fourth cell.
    EXPECT_EQ(shown(x + 36, y + 22), kGround);
    // Taken while the name is Arden, as the reference for both later comparisons of the name line.
    const uint64_t before = areaPrint(155, 44, 475, 80);

    feed(flagBytes({{0, 18}, {50, 16}}));
    // The pointer was fetched before the letter, so the refresh has to update the existing field
    // and not replace it.
    EXPECT_EQ(strength->value, 18);
    // The fourth cell is at (36,22), which was empty while the stat was 0. The next check finds
    // the third bundle at (3,22).
    EXPECT_EQ(shown(x + 36, y + 22), kInk);
    EXPECT_EQ(shown(x + 3, y + 22), kInk);

    feed(nameLetter("Zyxwvutsrq"));
    const uint64_t renamed = areaPrint(155, 44, 475, 80);
    EXPECT_NE(renamed, before);
    // The same name draws the same line again.
    feed(nameLetter("Arden"));
    EXPECT_EQ(areaPrint(155, 44, 475, 80), before);
}

TEST_F(StatsPanelsTest, PointingShowsTheNameInTheNameLinePlace) {
    feed(nameLetter("Arden"));
    openSkillsWindow(record());
    runApplicationPasses(1);
    const uint64_t nameLine = areaPrint(155, 30, 475, 66);
    // Row 67 is just under the name line's well, whose last row is 66, so it must not have the
    // well's colour.
    const uint32_t below = shown(300, 67);
    EXPECT_NE(below, kGround);

    // Over the Brewing picture, then its field (the same name), then away.
    pointAt(476 + 30, 284 + 40);
    const uint64_t brewing = areaPrint(155, 30, 475, 66);
    EXPECT_NE(brewing, nameLine);
    EXPECT_EQ(shown(155, 66), kGround);
    pointAt(551 + 30, 305 + 20);
    EXPECT_EQ(areaPrint(155, 30, 475, 66), brewing);
    // This point, y 365, lies between the Brewing field at 305 and the Healer field at 401, and to
    // the right of Brewing's picture, which ends at x 540. With nothing under the pointer, the
    // name line must return exactly as it was.
    pointAt(551 + 30, 305 + 60);
    EXPECT_EQ(areaPrint(155, 30, 475, 66), nameLine);

    // The Longsword picture shows another name.
    pointAt(14 + 30, 91 + 40);
    const uint64_t longsword = areaPrint(155, 30, 475, 66);
    EXPECT_NE(longsword, nameLine);
    EXPECT_NE(longsword, brewing);
}

TEST_F(StatsPanelsTest, CloseButtonClosesAndLaterLettersFindNoWindow) {
    openStatsWindow(record());
    runApplicationPasses(1);
    // The button's corner is at (22,22) in this window and at (19,15) in the Skills window; the 5
    // added each way puts the click inside it.
    click(22 + 5, 22 + 5);
    // The record's pointers must be cleared by the close itself, since the refresh hook runs again
    // for the letters that follow.
    EXPECT_EQ(record().statsShell, nullptr);
    EXPECT_EQ(record().nameLine, nullptr);
    runApplicationPasses(1);
    // Letters after the close reach no freed widget.
    feed(flagBytes({{0, 30}}));
    feed(nameLetter("Arden"));

    openSkillsWindow(record());
    runApplicationPasses(1);
    ASSERT_NE(record().skillsShell, nullptr);
    click(19 + 5, 15 + 5);
    EXPECT_EQ(record().skillsShell, nullptr);
    runApplicationPasses(1);
    // Opening the other window after each close also shows that the button frees the single place
    // the two windows share.
    openStatsWindow(record());
    EXPECT_NE(record().statsShell, nullptr);
}

}  // namespace
