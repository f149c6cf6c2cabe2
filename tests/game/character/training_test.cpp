// The trainer's window: its rules as tables, then the window itself opened
// by the server's '2' through the real interpreter on the headless main
// window, driven by real mouse and key messages, with the bytes sent
// recorded at the send table and the window read back from the screen.
#include "game/character/training_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/app/halvren_app.h"
#include "game/core/preferences.h"
#include "game/core/protocol/character_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/text_round_commands.h"
#include "game/core/server_link.h"
#include "game/core/character_record.h"
#include "game/core/dialog_frames.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/inventory_manager.h"
#include "game/items/trade_commands.h"
#include "game/playarea/creature_table.h"
#include "graphics/palette.h"
#include "tests/game/demo_archives.h"
#include "tests/game/game_test.h"
#include "tests/game/letters.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/button.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/offscreen.h"
#include "toolkit/resource_file.h"
#include "toolkit/text_edit.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "tools/data_maker/training_art.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Sent = std::vector<std::string>;

// Skill i is taught at bit 31 - i.
constexpr uint32_t bitOf(int32_t skill) { return 1u << (31 - skill); }
// ORs one bit for each number, so order and duplicates do not matter: {12, 12} gives 0x00080000,
// bit 19. Numbers must lie in 0 to 31, or the shift in bitOf is undefined.
uint32_t maskOf(std::initializer_list<int32_t> skills) {
    uint32_t mask = 0;
    for (int32_t s : skills) mask |= bitOf(s);
    return mask;
}
// 10, 13 and 17 are left out because no button shows them. The fifteen skills here still light
// sixteen buttons, since skill 12 has two: 10 and 12.
const uint32_t kAllSkills = maskOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 15, 16, 18});
// The class values are single bits, so a character of two classes is their OR, and 0 means no
// class yet.
constexpr uint32_t kFighter = 1;
constexpr uint32_t kMentalist = 2;
constexpr uint32_t kMartialArtist = 4;
constexpr uint32_t kHealer = 8;

// Button numbers (1 based) that are sensitive.
std::vector<int32_t> sensitiveButtons(const std::array<bool, kTrainingButtons>& sensitive) {
    // The array counts from 0 and the tables from 1, so index 12 comes out as button 13. The
    // result is in ascending order, which the comparisons with literal lists rely on.
    std::vector<int32_t> on;
    for (size_t b = 0; b < sensitive.size(); ++b)
        if (sensitive[b]) on.push_back(int32_t(b + 1));
    return on;
}
const std::vector<int32_t> kEveryButton = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(TrainingRules, TheMaskAndTheClassDecideWhichSkillButtonsWork) {
    struct Case {
        const char* what;
        uint32_t mask;
        uint32_t classMask;
        std::vector<int32_t> sensitive;
    };
    // Buttons 10 and 12 are the two forms of skill 12, and the class decides whether one of them
    // is taken away.
    const std::vector<int32_t> allBut10 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16};
    const std::vector<int32_t> allBut12 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16};
    // A skill's place in the mask and its button number differ: 0x00002000 is bit 13, so skill 31
    // - 13 = 18, and that sits on button 13. In 0x80001FFF bit 31 would be skill 0 and bits 12 to
    // 0 skills 19 to 31, none of which has a button. The last row makes sure the class rule does
    // not light button 10 for a healer who is not taught skill 12.
    const Case cases[] = {
        {"skill 1 only", bitOf(1), 0, {1}},
        {"byte 0 bit 6 is skill 1", 0x40000000u, kFighter, {1}},
        {"byte 2 bit 5 is skill 18, on button 13", 0x00002000u, 0, {13}},
        {"skill 12 lights both its forms", bitOf(12), 0, {10, 12}},
        {"skills without a button light none", maskOf({10, 13, 17}), 0, {}},
        {"bits outside 1 to 18 light none", 0x80001FFFu, 0, {}},
        {"a fighter sees both forms", kAllSkills, kFighter, kEveryButton},
        {"a mentalist loses the healers' form", kAllSkills, kMentalist, allBut10},
        {"a healer loses the mentalists' form", kAllSkills, kHealer, allBut12},
        {"a martial artist sees both forms", kAllSkills, kMartialArtist, kEveryButton},
        {"both classes: the mentalist rule wins", kAllSkills, kMentalist | kHealer, allBut10},
        {"the class rule only ever takes away", bitOf(1), kHealer, {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sensitiveButtons(skillButtonsSensitive(c.mask, c.classMask)), c.sensitive) << c.what;
}

TEST(TrainingRules, DedicateAndClassTrainFollowTheClassesOfCharacterAndTrainer) {
    // The rows fit two rules. Class training needs a bit shared by character and trainer.
    // Dedicating needs either no class at all, or a shared bit plus a trainer's bit the character
    // lacks: 0x01 at 0x03 may dedicate, 0x03 at 0x01 may not, and 0x02 at 0x01 shares nothing and
    // may do neither.
    struct Case {
        uint32_t classMask;
        uint8_t trainer;
        bool dedicate;
        bool classTrain;
    };
    // Class 0x100 lies above the trainer's eight bits. It can match no trainer, yet it still
    // counts as having a class, so the freedom of the classless does not apply, not even at a
    // trainer with no bits.
    const Case cases[] = {
        {0, 0x00, true, false},   {0, 0x01, true, false},      {0x01, 0x01, false, true},
        {0x01, 0x03, true, true}, {0x03, 0x01, false, true},   {0x02, 0x01, false, false},
        {0x05, 0x07, true, true}, {0x100, 0x01, false, false}, {0x100, 0x00, false, false},
    };
    for (const Case& c : cases) {
        // The cast makes the trainer print as a number; a uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(testing::Message() << "class " << c.classMask << " trainer " << int(c.trainer));
        EXPECT_EQ(dedicateAllowed(c.classMask, c.trainer), c.dedicate);
        EXPECT_EQ(classTrainAllowed(c.classMask, c.trainer), c.classTrain);
    }
}

TEST(TrainingRules, CrestAndAdvisorPicturesGoByTheTrainersLowestClassBit) {
    struct Case {
        uint8_t classes;
        uint16_t crest;
        uint16_t advisor;
    };
    // Two bits test the order: 0x06 has bits 1 and 2 and takes the pictures of 0x02, and 0xC0
    // takes those of 0x40. A trainer without bits shares the pictures of 0x01, which is also what
    // a missing trainer shows.
    const Case cases[] = {
        {0x00, 8006, 10009}, {0x01, 8006, 10009}, {0x02, 8005, 10012}, {0x04, 8004, 10011},
        {0x08, 8002, 10010}, {0x10, 8007, 10014}, {0x20, 8003, 10013}, {0x40, 8001, 10008},
        {0x80, 8007, 10014}, {0x06, 8005, 10012}, {0xC0, 8001, 10008},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crestPicture(c.classes), c.crest) << int(c.classes);
        EXPECT_EQ(trainerAdvisorPicture(c.classes), c.advisor) << int(c.classes);
    }
}

TEST(TrainingRules, SkillsMapToButtonsAndBack) {
    struct Case {
        int32_t skill;
        uint32_t classMask;
        int32_t button;  // 0: no label shows it
    };
    // Skill 12 goes to button 10 for a healer and to button 12 for a mentalist or for no class.
    // The numbers outside 1 to 18, negative ones included, have to give 0 and not be used as an
    // index.
    const Case cases[] = {
        {1, 0, 1},   {9, 0, 9},   {11, 0, 11}, {12, 0, 12}, {12, kMentalist, 12}, {12, kHealer, 10},
        {14, 0, 14}, {16, 0, 16}, {18, 0, 13}, {0, 0, 0},   {10, 0, 0},           {13, 0, 0},
        {17, 0, 0},  {19, 0, 0},  {255, 0, 0}, {-1, 0, 0},  {-7, kHealer, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(valueButtonOfSkill(c.skill, c.classMask), c.button) << c.skill;

    // This is not a strict inverse of the table above: buttons 10 and 12 both mean skill 12, so a
    // skill picked on button 10 can have its value shown under button 12. Button 0 stands for
    // nothing selected and 17 is past the last button; both give skill 0.
    const std::vector<std::pair<int32_t, int32_t>> back = {{1, 1},   {4, 4},   {10, 12}, {12, 12},
                                                           {13, 18}, {16, 16}, {0, 0},   {17, 0}};
    for (auto [button, skill] : back) EXPECT_EQ(skillOfButton(button), skill) << button;
}

TEST(TrainingRules, TypedAmountsReadAsDecimalWithinThirtyTwoBits) {
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit. One more than 4294967295 stays at 4294967295 and does not wrap to 0, and a negative
    // amount becomes 0, not a huge unsigned one.
    const std::vector<std::pair<std::string, uint32_t>> cases = {
        {"250", 250},
        {"  42 coins", 42},
        {"+7", 7},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967295u},
        {"99999999999999999999999999", 4294967295u},
        {"-5", 0},
        {"", 0},
        {"gold", 0},
    };
    for (const auto& [typed, amount] : cases) EXPECT_EQ(trainingAmount(typed), amount) << typed;
}

// --- The window ---------------------------------------------------------------------

struct Stream : gametest::LetterBytes<Stream> {
    // '2' with the mask high byte first and 60 bytes that are not read.
    Stream& training(uint32_t mask) {
        // Skill 1 alone, 0x40000000, goes out as the bytes 40 00 00 00.
        text("2").b({int(mask >> 24), int(mask >> 16 & 0xFF), int(mask >> 8 & 0xFF), int(mask & 0xFF)});
        for (int i = 0; i < 60; ++i) b({0xA5});
        return *this;
    }
    Stream& value(int skill, int whole, int hundredths) {
        // Masking with 0xFF turns a negative number into its two's complement byte: -3 and -50 go
        // out as FD and CE, and the window has to read them as signed to show "-3.50".
        return text("3").b({skill & 0xFF, whole & 0xFF, hundredths & 0xFF});
    }
    // Two bytes, high byte first, unlike the four of the skill mask: a mentalist is sent as 00 02.
    Stream& classMask(uint16_t mask) { return text("FD").b({mask >> 8, mask & 0xFF}); }
    // The zero byte ends the text, so the text itself must not contain one.
    Stream& serverText(std::string_view t) { return text("D").text(t).b({0}); }
    // 'T' with one floor picture and no rows.
    Stream& newFloor() { return text("T").b({0x00, 0x01, 0}); }
};

using gametest::recordByte;
// What went to the server: strings as sent, single bytes as "#<value>".
std::vector<std::string>& g_Sent = gametest::sent;

// The trainer's row in the creature table. It is also the first number of the commands sent, as in
// "*ASSESS 3 18".
constexpr int32_t kTrainerRow = 3;
constexpr const char* kTrainerName = "Orsolya";

// Holds a whole client without a server: bytes given to feed() pass through the interpreter to the
// installed handlers, which open or change the window, and clicks on that window end up as lines
// in g_Sent or as entries in advice. The handlers refer to the game state and the inventory
// manager, so both must outlive the interpreter.
class TrainingTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The preferences are global, so a window place saved by an earlier test would otherwise
        // decide where this one opens.
        resetPreferencesState();
        ToolkitState& t = g_Toolkit;
        t.gameResources = new GwResourceFile(kBaseArchive);
        t.resources24 = new GwResourceFile(kDataArchive24);
        ASSERT_TRUE(t.gameResources->IsOpen());
        ASSERT_TRUE(t.resources24->IsOpen());
        ASSERT_NE(systemFont(), nullptr);

        goOnline(game);
        // Drops anything recorded while going online, so that a test can compare g_Sent as a
        // whole.
        g_Sent.clear();

        manager = std::make_unique<InventoryManager>();
        table = std::make_unique<creatureTable>(64);
        // Publishes a bare pointer to a table this fixture owns; TearDown takes it back before the
        // table is freed.
        setCreatureList(table.get());

        installTextAndRoundCommands(handlers, game);
        installCharacterCommands(handlers, game);
        installTradeCommands(handlers, game, *manager);
        // The advisor is replaced by a recorder, so tests read picture and words from the advice
        // list. The function captures this fixture, so it must not stay installed after the test;
        // TearDown resets the links.
        installTrainingDialog(*manager, game, nullptr,
                              [this](uint16_t picture, const char* text) { advice.emplace_back(picture, text); });
        interpreter = std::make_unique<StreamInterpreter>(handlers);
    }

    void TearDown() override {
        // Comes first because a failed ASSERT can leave a test before its own stopAnswering, and
        // the work proc would then still point into this fixture during the passes below.
        stopAnswering();
        // The window is closed while its manager, the creature table and the game still exist, and
        // the pass and the deletions after it let widgets marked for deletion go before those are
        // destroyed.
        closeTrainingDialog(*manager);
        runApplicationPasses(1);
        if (GwEventMgr* events = theEventMgr()) events->RunPassEndDeletions();
        interpreter.reset();
        setCreatureList(nullptr);
        table.reset();
        manager.reset();
        trainingLinks() = TrainingLinks();
        game.connection.reset();
        gametest::closeDemoGameArchives();
        GameTest::TearDown();
    }

    // Interprets the bytes at once and then runs one pass, so that drawing and other postponed
    // work is done before a test looks at the window. Because of that pass it is not meant to be
    // called from inside a prompt's own loop.
    void feed(const Bytes& bytes) {
        interpreter->interpretBytes(std::span<const uint8_t>(bytes));
        runApplicationPasses(1);
    }
    // Fills a row whose flags carry the trainer's class bits and selects it by name, as the window
    // finds its trainer through the selected creature. It must come before open(), which reads
    // those bits for the crest and the lower buttons. A failing ASSERT here leaves this helper but
    // not the test that called it.
    void selectTrainer(uint8_t classes) {
        CreatureFields f;
        f.slot = kTrainerRow;
        f.hex = 100;
        f.picture = 1;
        f.kind = 50;
        f.sex = 'F';
        f.flags = classes;
        f.name = kTrainerName;
        table->fillCreatureRow(f);
        table->selectCreatureName(kTrainerName);
        ASSERT_EQ(table->findSelectedCreature(), kTrainerRow);
    }
    // Becomes null as soon as the window is closed, so ask again after anything that might close
    // it and do not keep the result.
    TrainingDialog* dialog() { return manager->trainingDialog.window; }
    // Opens the window for the class and the mask at the screen's top-left.
    void open(uint32_t classMask, uint32_t mask = kAllSkills) {
        // The class is set before the '2' arrives, because the window applies the class rules
        // while it opens. The negative place asks for centring, which keeps a place saved by an
        // earlier opening out of the way.
        game.character->classMask = classMask;
        g_Preferences.record.trainingDialog = PreferencesPoint{-1, -1};
        feed(Stream().training(mask).bytes);
        ASSERT_NE(dialog(), nullptr);
    }

    // Widget rectangles count from the corner of their window, so the window's position is added:
    // with the window at (7, 9), a widget at (19, 15) starts at (26, 24) on the screen.
    static GwPoint onScreen(GwWidget* widget, int32_t dx, int32_t dy) {
        const GwShell* s = widget->TopShell();
        return GwPoint{int16_t(s->port.position.x + widget->rect.left + dx),
                       int16_t(s->port.position.y + widget->rect.top + dy)};
    }
    static GwPoint centreOf(GwWidget* widget) {
        return onScreen(widget, widget->rect.Width() / 2, widget->rect.Height() / 2);
    }
    // Press and release get a pass each, so the button handles the press and takes its grab before
    // the release arrives. When the click starts a prompt, it does not return until that prompt
    // has ended.
    void click(GwPoint p) {
        pressMouse(p.x, p.y);
        runApplicationPasses(1);
        releaseMouse(p.x, p.y);
        runApplicationPasses(1);
    }
    // Buttons are numbered from 1 and stored from 0. The number must be 1 to 16, as nothing checks
    // it here.
    void clickSkill(int32_t button) { click(centreOf(dialog()->buttons[size_t(button - 1)])); }
    // An empty label may hold a null pointer, which std::string must not be given, so an empty
    // literal takes its place; the length is then expected to be 0.
    std::string valueText(int32_t button) {
        const GwFontText& text = dialog()->valueLabels[size_t(button - 1)]->text;
        return std::string(text.data ? text.data : "", size_t(text.length));
    }
    // Asks the widgets themselves, so it shows what the window did with the rule and not just what
    // the rule says.
    std::vector<int32_t> sensitiveSkillButtons() {
        std::array<bool, kTrainingButtons> on{};
        for (size_t b = 0; b < on.size(); ++b) on[b] = dialog()->buttons[b]->IsSensitive() != 0;
        return sensitiveButtons(on);
    }

    // While a prompt runs, on its loop's second pass: `during`, then the keys and Enter.
    void answerPromptWith(const std::string& typed, std::function<void()> during = {}) {
        // Must be set up before the click that opens the prompt, since that click blocks in the
        // prompt's loop and the keys can come from nowhere but a work proc. The counter moves only
        // while a prompt is up, because the depth is tested first; the comparison with exactly 2
        // makes the typing happen once, even if the loop runs on.
        prompt = std::make_unique<apptest::FunctionWorkProc>([this, typed, during] {
            if (ModalPromptScope::depth() == 0 || ++promptPasses != 2) return;
            if (during) during();
            for (char c : typed) typeChar(uint16_t(c), 0x02);
            typeChar(13, 0x1C);
        });
        // Counting starts anew for each prompt. Call stopAnswering between two uses, or the
        // assignment above frees a work proc that is still registered.
        promptPasses = 0;
        theEventMgr()->AddWorkProc(prompt.get());
    }
    // Unregisters before freeing, so the event manager does not keep a dangling pointer. Calling
    // it again, or with nothing set up, does nothing.
    void stopAnswering() {
        if (prompt) theEventMgr()->RemoveWorkProc(prompt.get());
        prompt.reset();
    }

    HalvrenGameState game;
    CommandHandlers handlers;
    std::unique_ptr<InventoryManager> manager;
    std::unique_ptr<creatureTable> table;
    std::unique_ptr<StreamInterpreter> interpreter;
    std::vector<std::pair<uint16_t, std::string>> advice;
    std::unique_ptr<apptest::FunctionWorkProc> prompt;
    int32_t promptPasses = 0;
};

TEST_F(TrainingTest, TheServerOpensOneWindowWithTheTaughtSkillsAndTheClassRules) {
    selectTrainer(0x03);
    // Two skills light three buttons, as a fighter sees both forms of skill 12. The trainer's 0x03
    // shares the fighter's bit and adds another, so both lower buttons work.
    open(kFighter, bitOf(1) | bitOf(12));
    TrainingDialog* first = dialog();
    EXPECT_EQ(manager->trainingDialog.shell, first->shell);
    EXPECT_TRUE(first->shell->IsShown());
    // A 640 x 480 main window centres the board at its origin.
    EXPECT_EQ(first->shell->WindowX(), 0);
    EXPECT_EQ(first->shell->WindowY(), 0);
    EXPECT_EQ(sensitiveSkillButtons(), (std::vector<int32_t>{1, 10, 12}));
    EXPECT_TRUE(first->dedicateButton->IsSensitive()) << "a fighter at a fighter and priest trainer";
    EXPECT_TRUE(first->classTrainButton->IsSensitive());

    // The second mask holds all skills, so a window that took it would light all sixteen buttons
    // and fail the check below.
    feed(Stream().training(kAllSkills).bytes);
    EXPECT_EQ(dialog(), first) << "a second '2' changes nothing";
    EXPECT_EQ(sensitiveSkillButtons(), (std::vector<int32_t>{1, 10, 12}));
    // A label keeps its question mark until a '3' row brings a value for it.
    for (int32_t b = 1; b <= kTrainingButtons; ++b) EXPECT_EQ(valueText(b), "?") << b;
}

// A screen the window fits on, so that a saved place stands as saved.
using TrainingPlaceTest = apptest::OnScreen<TrainingTest, 800, 600>;

TEST_F(TrainingPlaceTest, ASavedPlaceIsWhereTheWindowOpensAndTheCloseButtonKeepsTheNewOne) {
    selectTrainer(0x01);
    game.character->classMask = kFighter;
    // The two axes are judged apart: the negative x is replaced by the centre while 12 is kept as
    // y.
    g_Preferences.record.trainingDialog = PreferencesPoint{-20, 12};
    feed(Stream().training(kAllSkills).bytes);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->shell->WindowX(), centredTrainingPlace().x) << "a negative x centres";
    EXPECT_EQ(dialog()->shell->WindowY(), 12);
    closeTrainingDialog(*manager);
    // Lets the closing finish before the next '2', which must open a new window.
    runApplicationPasses(1);

    g_Preferences.record.trainingDialog = PreferencesPoint{-3, -3};
    feed(Stream().training(kAllSkills).bytes);
    ASSERT_NE(dialog(), nullptr);
    ArdoShell* shell = dialog()->shell;
    // Moved after opening, so (7, 9) can reach the preferences only if closing stores the present
    // place.
    shell->window->MoveTo(7, 9);
    click(centreOf(dialog()->closeButton));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(g_Preferences.record.trainingDialog.x, 7);
    EXPECT_EQ(g_Preferences.record.trainingDialog.y, 9);
    EXPECT_TRUE(g_Sent.empty());
}

TEST_F(TrainingTest, ValuesGoUnderTheirButtonsAndRowsWithoutOneAreIgnored) {
    struct Case {
        uint32_t classMask;
        Bytes rows;
        std::vector<std::pair<int32_t, std::string>> shown;  // button, text; the rest stay "?"
    };
    const Case cases[] = {
        {kMentalist, Stream().value(12, 45, 50).bytes, {{12, "45.50"}}},
        {kHealer, Stream().value(12, 45, 50).bytes, {{10, "45.50"}}},
        {kFighter, Stream().value(12, 3, 7).bytes, {{12, "3.07"}}},
        {kFighter,
         Stream().value(18, 1, 0).value(1, 2, 25).value(16, 0, 5).bytes,
         {{13, "1.00"}, {1, "2.25"}, {16, "0.05"}}},
        {kFighter, Stream().value(4, -3, -50).bytes, {{4, "-3.50"}}},
        {kFighter, Stream().value(4, 1, 0).value(4, 9, 99).bytes, {{4, "9.99"}}},
        {kFighter,
         Stream().value(0, 1, 0).value(10, 1, 0).value(13, 1, 0).value(17, 1, 0).value(19, 1, 0).value(255, 1, 0).bytes,
         {}},
    };
    // The window is closed and opened for each case, since values from the case before would
    // otherwise still stand where "?" is expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.classMask << ", rows of " << c.rows.size() << " bytes");
        selectTrainer(0x01);
        open(c.classMask);
        feed(c.rows);
        for (int32_t b = 1; b <= kTrainingButtons; ++b) {
            std::string expected = "?";
            for (const auto& [button, text] : c.shown)
                if (button == b) expected = text;
            EXPECT_EQ(valueText(b), expected) << "button " << b;
        }
        closeTrainingDialog(*manager);
        runApplicationPasses(1);
    }
    // With the window closed the rows are read and dropped.
    feed(Stream().value(4, 1, 0).training(kAllSkills).bytes);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(valueText(4), "?");
}

TEST_F(TrainingTest, AClassChangeAppliesTheClassRulesAgain) {
    selectTrainer(0x02);  // a mentalists' trainer
    open(kHealer);
    // A healer loses button 12 alone. Healer and trainer share no class, 0x08 against 0x02, so
    // neither lower button works.
    EXPECT_EQ(sensitiveSkillButtons(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16}));
    EXPECT_FALSE(dialog()->dedicateButton->IsSensitive());
    EXPECT_FALSE(dialog()->classTrainButton->IsSensitive());

    feed(Stream().classMask(0).bytes);
    EXPECT_TRUE(dialog()->dedicateButton->IsSensitive()) << "no class: free to dedicate";
    EXPECT_FALSE(dialog()->classTrainButton->IsSensitive());

    // The class equals the trainer's one bit: shared, so class training works, but with nothing
    // left to gain by dedicating.
    feed(Stream().classMask(uint16_t(kMentalist)).bytes);
    EXPECT_EQ(game.character->classMask, kMentalist);
    EXPECT_FALSE(dialog()->dedicateButton->IsSensitive()) << "already all the trainer is";
    EXPECT_TRUE(dialog()->classTrainButton->IsSensitive());
    // Button 12 was dark for the healer, so the rules have to start again from the taught mask;
    // taking away from the present state could not bring it back.
    EXPECT_TRUE(dialog()->buttons[11]->IsSensitive()) << "the mentalists' form of skill 12";
    // Now a mentalist, skill 12 lands under button 12.
    feed(Stream().value(12, 8, 0).bytes);
    EXPECT_EQ(valueText(12), "8.00");
    EXPECT_EQ(valueText(10), "?");
}

TEST_F(TrainingTest, EachButtonSendsItsCommandWithTheTrainerAndTheSelectedSkill) {
    selectTrainer(0x01);
    open(0);
    // The push button is a pointer to member, looked up on the open window when the step runs, so
    // the table does not depend on the widgets' addresses.
    struct Step {
        int32_t skillButton;  // 0: none clicked
        GwPushButton* TrainingDialog::*push;
        Sent sent;
    };
    // Buttons 13 and 10 send skills 18 and 12, not their own numbers. Skill 4 stays selected
    // through the last two steps, yet class training sends 0 and 50 whatever is selected, and
    // dedicating is sent as words addressed to the trainer by name.
    const Step steps[] = {
        {13, &TrainingDialog::assessButton, {"*ASSESS 3 18\r"}},
        {10, &TrainingDialog::assessButton, {"*ASSESS 3 12\r"}},
        {4, &TrainingDialog::assessButton, {"*ASSESS 3 4\r"}},
        {0, &TrainingDialog::classTrainButton, {"*TRAIN 3 0 50\r"}},
        {0, &TrainingDialog::dedicateButton, {std::string(kTrainerName) + ",dedicate\r"}},
    };
    // Class Train needs a shared class; the commands themselves do not.
    dialog()->classTrainButton->SetSensitive(1);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.sent.front());
        g_Sent.clear();
        if (s.skillButton) clickSkill(s.skillButton);
        click(centreOf(dialog()->*s.push));
        EXPECT_EQ(g_Sent, s.sent);
    }
    EXPECT_TRUE(advice.empty());
}

TEST_F(TrainingTest, OneSkillIsSelectedAtATimeAndAPressLeftOutsideSelectsNothingNew) {
    selectTrainer(0x01);
    open(kFighter);
    EXPECT_EQ(dialog()->selectedSkill(), 0);
    // The second click must also release the first button: button 2 is buttons[1], checked below.
    clickSkill(2);
    clickSkill(13);
    EXPECT_EQ(dialog()->selectedSkill(), 18);
    EXPECT_FALSE(dialog()->buttons[1]->isSelected());

    // Pressed on button 5, released on the board: 13 stays the one.
    const GwPoint on = centreOf(dialog()->buttons[4]);
    // The press alone must not select. The button takes the mouse while held, so the release on
    // the board reaches it too, and it has to give up both the press and the grab.
    pressMouse(on.x, on.y);
    runApplicationPasses(1);
    moveMouse(300, 20);
    runApplicationPasses(1);
    releaseMouse(300, 20);
    runApplicationPasses(1);
    EXPECT_EQ(dialog()->selectedSkill(), 18);
    EXPECT_FALSE(dialog()->buttons[4]->isSelected());
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);

    // An insensitive button takes no press.
    dialog()->buttons[6]->SetSensitive(0);
    clickSkill(7);
    EXPECT_EQ(dialog()->selectedSkill(), 18);
}

TEST_F(TrainingTest, WithoutASkillTheAdvisorAsksForOneAndNothingIsSent) {
    // Trainer class 0x08 gives advisor picture 10010, which both messages must carry.
    selectTrainer(0x08);
    open(kFighter);
    click(centreOf(dialog()->assessButton));
    click(centreOf(dialog()->trainButton));
    EXPECT_TRUE(g_Sent.empty());
    const std::vector<std::pair<uint16_t, std::string>> expected = {
        {10010, "Please select the skill you want to assess"},
        {10010, "Please select the skill you want to train in"},
    };
    EXPECT_EQ(advice, expected);
    EXPECT_EQ(ModalPromptScope::depth(), 0) << "no prompt without a skill";
}

TEST_F(TrainingTest, WithNoCreatureSelectedTheTrainerIsNoneAndDedicateSendsNothing) {
    // Guards the premise: a negative row is how the table says that no creature is selected.
    ASSERT_LT(table->findSelectedCreature(), 0);
    open(0);
    EXPECT_EQ(dialog()->crest->rect.Width(), datamaker::kCrestWidth);
    const GwPoint shield = centreOf(dialog()->crest);
    // Without a trainer the class bits count as 0, which gives crest 8006. The check reads the
    // colour at the middle of the drawn crest, so it covers the screen and not just the number
    // chosen.
    EXPECT_EQ(screenPixel(shield.x, shield.y), PaletteColor(datamaker::crestColour(8006 - datamaker::kFirstCrest)));
    EXPECT_TRUE(dialog()->dedicateButton->IsSensitive());

    // The button works because a character without a class may dedicate, but there is no name to
    // address, so the click sends nothing.
    click(centreOf(dialog()->dedicateButton));
    EXPECT_TRUE(g_Sent.empty());
    // Class training is off without a shared class and is switched on by hand to reach its
    // command. That command and the assessment still go out, with -1 as the trainer's row.
    dialog()->classTrainButton->SetSensitive(1);
    click(centreOf(dialog()->classTrainButton));
    // No skill is selected yet, so this click yields the one piece of advice, with picture 10009
    // for a trainer without class bits; the same click after choosing skill 9 sends.
    click(centreOf(dialog()->assessButton));
    clickSkill(9);
    click(centreOf(dialog()->assessButton));
    EXPECT_EQ(g_Sent, (Sent{"*TRAIN -1 0 50\r", "*ASSESS -1 9\r"}));
    ASSERT_EQ(advice.size(), 1u);
    EXPECT_EQ(advice[0].first, 10009);
}

TEST_F(TrainingTest, SkillTrainAsksTheAmountAndSendsItWithinThirtyTwoBits) {
    selectTrainer(0x01);
    open(kFighter);
    clickSkill(4);
    // The clamp and the empty text seen in the rule table are repeated here through the prompt,
    // whose field must let all fifteen digits through. Skill 4 stays selected from one case to the
    // next.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"250", "*TRAIN 3 4 250\r"},
        {"123456789012345", "*TRAIN 3 4 4294967295\r"},
        {"", "*TRAIN 3 4 0\r"},
    };
    for (const auto& [typed, line] : cases) {
        SCOPED_TRACE(typed);
        g_Sent.clear();
        answerPromptWith(typed);
        click(centreOf(dialog()->trainButton));
        stopAnswering();
        EXPECT_EQ(g_Sent, Sent{line});
    }

    // Offline the prompt still runs, and nothing goes.
    game.connection.reset();
    g_Sent.clear();
    bool asked = false;
    answerPromptWith("5", [&] { asked = true; });
    click(centreOf(dialog()->trainButton));
    stopAnswering();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(g_Sent.empty());
}

TEST_F(TrainingTest, AWindowClosedWhileThePromptRunsSendsNothingAndIsFreedAfterIt) {
    selectTrainer(0x01);
    open(kFighter);
    clickSkill(4);
    // Kept because dialog() turns null while the prompt runs. Reading the shell afterwards depends
    // on its deletion being put off until the prompt is over, which is the rule this test holds.
    ArdoShell* shell = dialog()->shell;
    bool goneDuringPrompt = false;
    answerPromptWith("250", [&] {
        // Goes straight to the interpreter and not through feed(), which would run a further pass
        // inside the prompt's loop. The new floor closes the training window, so the amount typed
        // next has no window to act for.
        interpreter->interpretBytes(std::span<const uint8_t>(Stream().newFloor().bytes));
        goneDuringPrompt = dialog() == nullptr && !shell->IsShown();
    });
    click(centreOf(dialog()->trainButton));
    stopAnswering();
    EXPECT_TRUE(goneDuringPrompt);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(g_Sent.empty());
    runApplicationPasses(1);

    // A prompt that cannot show while another window holds a grab sends nothing either.
    open(kFighter);
    clickSkill(4);
    // The label lives on the stack, so its grab has to be removed before the test ends.
    GwLabel holder("grab");
    theEventMgr()->AddGrab(&holder);
    // Called directly, because the grab would keep a click from reaching the button.
    dialog()->skillTrain();
    theEventMgr()->RemoveGrabsOf(&holder);
    EXPECT_TRUE(g_Sent.empty());
}

TEST_F(TrainingTest, TheServersWordsGoToTheOpenWindowsTextBox) {
    selectTrainer(0x01);
    open(kFighter);
    feed(Stream().serverText("Welcome, student").bytes);
    const GwTextEdit::Line* line = dialog()->textView->CurrentLine();
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->text, "Welcome, student");
    closeTrainingDialog(*manager);
    runApplicationPasses(1);
    ASSERT_TRUE(game.hooks.trainingText);
    // The hook stays installed after the window is gone and answers false, which tells the caller
    // that the words were not taken here.
    EXPECT_FALSE(game.hooks.trainingText("\rto the text window"));
}

TEST_F(TrainingTest, TheWindowShowsFramesPicturesCrestAndValuesAtTheirPlaces) {
    std::vector<uint8_t> plates;
    for (int32_t k = 0; k < datamaker::kSkillPictures; ++k) {
        const uint8_t plate = datamaker::skillPlateColour(k);
        // If two pictures shared a colour, a button with the wrong picture could pass the pixel
        // checks below.
        ASSERT_EQ(std::count(plates.begin(), plates.end(), plate), 0) << "plates tell the pictures apart";
        plates.push_back(plate);
    }
    selectTrainer(0x20);  // crest 8003
    // Leaves skill 7 untaught and button 16 selected, so one drawing shows the overlay, the
    // selected frame and the plain state together.
    open(kFighter, kAllSkills & ~bitOf(7));
    clickSkill(16);
    feed(Stream().value(3, 12, 34).bytes);
    runApplicationPasses(1);

    // Board positions of the buttons' top-left corners and their pictures.
    struct Place {
        int32_t button;
        int32_t x, y;
        uint16_t picture;
    };
    // The buttons form four columns at x 13, 101, 467 and 555 and four rows at y 63, 166, 269 and
    // 372; the gap between the second and third columns holds the crest board. Picture numbers do
    // not follow button numbers: button 1 shows 6005 and button 14 shows 6001.
    const Place places[] = {
        {1, 13, 269, 6005},   {2, 101, 63, 6009},   {3, 555, 63, 6004},   {4, 13, 166, 6002},
        {5, 467, 63, 6003},   {6, 101, 166, 6010},  {7, 555, 166, 6008},  {8, 101, 372, 6013},
        {9, 13, 372, 6014},   {10, 555, 372, 6016}, {11, 467, 166, 6007}, {12, 467, 372, 6015},
        {13, 555, 269, 6012}, {14, 13, 63, 6001},   {15, 101, 269, 6006}, {16, 467, 269, 6011},
    };
    const int32_t ox = dialog()->shell->port.position.x, oy = dialog()->shell->port.position.y;
    for (const Place& p : places) {
        SCOPED_TRACE(p.button);
        const bool selected = p.button == 16;
        // One dot near the top left and one near the bottom right, so a frame of the wrong size
        // shows as well as one in the wrong place.
        EXPECT_EQ(windowPixel(ox + p.x + 1, oy + p.y + 1), PaletteColor(datamaker::skillFrameColour(selected)));
        EXPECT_EQ(windowPixel(ox + p.x + 70, oy + p.y + 83), PaletteColor(datamaker::skillFrameColour(selected)));
        const uint32_t plate = PaletteColor(datamaker::skillPlateColour(p.picture - datamaker::kFirstSkillPicture));
        // The picture three pixels in; an untaught skill is overlaid.
        int32_t plateDots = 0;
        // Counts plate dots in a 4 x 4 block. A taught skill must have all 16; the overlay on
        // button 7 has to cover at least one.
        for (int32_t dy = 0; dy < 4; ++dy)
            for (int32_t dx = 0; dx < 4; ++dx) plateDots += windowPixel(ox + p.x + 3 + dx, oy + p.y + 3 + dy) == plate;
        if (p.button == 7)
            EXPECT_LT(plateDots, 16);
        else
            EXPECT_EQ(plateDots, 16);
        // One dot further out must not be plate, which fixes the picture's corner at exactly three
        // dots in.
        EXPECT_NE(windowPixel(ox + p.x + 2, oy + p.y + 2), plate);
        const GwLabel* label = dialog()->valueLabels[size_t(p.button - 1)];
        EXPECT_EQ(label->rect.left, p.x + 2);
        EXPECT_EQ(label->rect.top, p.y + 86);
        EXPECT_EQ(label->rect.Width(), 68);
        EXPECT_EQ(label->rect.Height(), 14);
    }
    EXPECT_EQ(valueText(3), "12.34");

    // The column stands at (179, 50) with the row-column's margins of 3; on
    // its board the crest at (51, 5) and the words box at (5, 296).
    const GwRect crest = dialog()->crest->rect;
    EXPECT_EQ(dialog()->crestBoard->rect.left, 179 + 3);
    EXPECT_EQ(dialog()->crestBoard->rect.top, 50 + 3);
    EXPECT_EQ(crest.left, 182 + 51);
    EXPECT_EQ(crest.top, 53 + 5);
    // The trainer's class 0x20 has to come out as crest 8003, read at the middle of the picture.
    EXPECT_EQ(windowPixel(ox + crest.left + datamaker::kCrestWidth / 2, oy + crest.top + datamaker::kCrestHeight / 2),
              PaletteColor(datamaker::crestColour(8003 - datamaker::kFirstCrest)));
    EXPECT_EQ(dialog()->textView->rect.left, 182 + 5);
    EXPECT_EQ(dialog()->textView->rect.top, 53 + 296);
    EXPECT_EQ(dialog()->closeButton->rect.left, 19);
    EXPECT_EQ(dialog()->closeButton->rect.top, 15);
    // The four push buttons in two rows under the crest board.
    EXPECT_LT(dialog()->assessButton->rect.right, dialog()->trainButton->rect.left);
    EXPECT_EQ(dialog()->assessButton->rect.top, dialog()->trainButton->rect.top);
    EXPECT_GT(dialog()->assessButton->rect.top, dialog()->crestBoard->rect.bottom);
    EXPECT_GT(dialog()->dedicateButton->rect.top, dialog()->assessButton->rect.bottom);
    EXPECT_EQ(dialog()->dedicateButton->rect.left, dialog()->assessButton->rect.left);
}

}  // namespace
