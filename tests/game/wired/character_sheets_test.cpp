// The character's sheets in the running game: the unspent points of the
// arcane and party ability windows after a purchase clicked on the real
// window, the arcane gauge before any arcane experience, the training
// window's forms of the two-form skill for each class the server gives, and
// its amount box with the line that goes to the trainer.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/app/advisor.h"
#include "game/app/character_sheets.h"
#include "game/character/ability_dialog.h"
#include "game/character/arcane_abilities.h"
#include "game/character/party_abilities.h"
#include "game/character/party_dialog.h"
#include "game/character/training_dialog.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/inventory_manager.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature_table.h"
#include "platform/input.h"
#include "tests/game/wired_game.h"
#include "toolkit/dialog.h"
#include "toolkit/event.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/shell.h"
#include "toolkit/text_field.h"
#include "toolkit/window.h"

namespace {

using apptest::findWidget;
using apptest::paletteColour;
using gametest::Letters;
using gametest::sent;
using Sent = std::vector<std::string>;

// The class bits the server sends.
constexpr uint16_t kFighter = 1, kMentalist = 2, kMartialArtist = 4, kHealer = 8;

class CharacterSheetsTest : public gametest::WiredGameTest {
protected:
    void clickPurchase(AbilityWindow& window) {
        ASSERT_TRUE(window.purchaseButton->IsSensitive());
        playerClick(screenCentre(window.purchaseButton));
    }
};

// A character the arcane table sells to: a level 97 Fighter.
Letters arcaneBuyer(uint32_t points) {
    return Letters().number("+", 97).text("FD").word(kFighter).packet(36).lowFirst(0).lowFirst(points).lowFirst(1000);
}

// The character's classes, then a trainer's window that teaches every skill.
Letters trainingOpensFor(uint16_t classes) {
    Letters training = Letters().text("FD").word(classes).text("2").highFirst(0x7FFFFFFF);
    for (int i = 0; i < 60; ++i) training.b({0});
    return training;
}

TEST_F(CharacterSheetsTest, UnspentPointsAfterAPurchaseLookAsAFreshWindowShowsThem) {
    start();
    struct Case {
        const char* name;
        Letters points;  // of 25
        void (*open)(HalvrenGameState&);
        AbilityWindow* (*window)();
        void (*close)();
    };
    const Case cases[] = {
        {"arcane", arcaneBuyer(25), openArcaneAbilities, []() -> AbilityWindow* { return arcaneAbilitiesDialog(); },
         closeArcaneAbilities},
        {"party", Letters().packet(31).lowFirst(0).lowFirst(25).lowFirst(100), openPartyAbilities,
         []() -> AbilityWindow* { return partyAbilitiesDialog(); }, closePartyAbilities},
    };
    for (const Case& c : cases) {
        feed(c.points);
        c.open(*game);
        runApplicationPasses(1);
        // The first row costs 5 a level: 25, 20, then four more to 0.
        for (int32_t purchases : {1, 4}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << purchases << " purchases");
            for (int32_t i = 0; i < purchases; ++i) clickPurchase(*c.window());
            const std::vector<uint32_t> afterPurchase = pixelsOf(c.window()->pointsLabel);
            c.close();
            runApplicationPasses(1);
            c.open(*game);
            runApplicationPasses(1);
            EXPECT_EQ(pixelsOf(c.window()->pointsLabel), afterPurchase);
        }
        c.close();
        runApplicationPasses(1);
    }
}

TEST_F(CharacterSheetsTest, TheArcaneGaugeIsEmptyUntilArcaneExperienceArrives) {
    start();
    openArcaneAbilities(*game);
    runApplicationPasses(1);
    const GwRect bar = screenRect(arcaneAbilitiesDialog()->gauge);
    // The empty bar's end cap and strip, where a fill would start in its own colours.
    EXPECT_EQ(screenPixel(bar.left + 1, bar.top + 3), paletteColour(224));
    EXPECT_EQ(screenPixel(bar.left + 10, bar.top + 3), paletteColour(226));
    EXPECT_EQ(screenPixel(bar.left + 10, bar.top + 9), paletteColour(74));

    // Half of the maximum fills half the bar.
    feed(Letters().packet(36).lowFirst(500).lowFirst(0).lowFirst(1000));
    EXPECT_EQ(screenPixel(bar.left + 1, bar.top + 3), paletteColour(145));
}

TEST_F(CharacterSheetsTest, TheTrainingWindowShowsTheTwoFormSkillForTheCharactersClass) {
    start();
    struct Case {
        const char* name;
        uint16_t classes;
        bool healersForm, mentalistsForm;  // buttons 10 and 12 sensitive
        int32_t valueButton;               // where skill 12's value is drawn
    };
    const Case cases[] = {
        {"healer", kHealer, true, false, 10},
        {"mentalist", kMentalist, false, true, 12},
        {"martial artist", kMartialArtist, true, true, 12},
        {"fighter and healer", kFighter | kHealer, true, false, 10},
    };
    InventoryManager& items = *game->inventory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every skill taught; then skill 12 at 45.50.
        feed(trainingOpensFor(c.classes).b({'3', 12, 45, 50}));
        TrainingDialog* dialog = items.trainingDialog.window;
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->buttons[9]->IsSensitive() != 0, c.healersForm);
        EXPECT_EQ(dialog->buttons[11]->IsSensitive() != 0, c.mentalistsForm);
        for (int32_t button : {10, 12}) {
            const GwFontText& shown = dialog->valueLabels[size_t(button - 1)]->text;
            EXPECT_EQ(std::string(shown.data, size_t(shown.length)), button == c.valueButton ? "45.50" : "?")
                << "button " << button;
        }
        dialog->close();
        runApplicationPasses(1);
    }
}

TEST_F(CharacterSheetsTest, SkillTrainAsksTheAmountInATrainingBoxAndSendsItToTheTrainer) {
    start();
    // A trainer (kind 50) in row 1 of the panel, chosen by a click.
    constexpr int32_t kTrainerRow = 1;
    feed(Letters().round(1).creature(0, 42, 0, "Rat").creature(kTrainerRow, 41, 50, "Orsolya", 0, 'F').roundEnd());
    playerClick(screenCentre(&creatureList()->row(kTrainerRow)));
    ASSERT_EQ(creatureList()->findSelectedCreature(), kTrainerRow);
    feed(trainingOpensFor(kFighter));
    TrainingDialog* dialog = game->inventory->trainingDialog.window;
    ASSERT_NE(dialog, nullptr);
    playerClick(screenCentre(dialog->buttons[3]));
    ASSERT_EQ(dialog->selectedSkill(), 4);

    enum class End { enterKey, keysThenEnter, okClicked, closeBox };
    struct Case {
        const char* name;
        const char* typed;
        End end;
        Sent sent;
    };
    const Case cases[] = {
        {"Enter", "250", End::enterKey, {"*TRAIN 1 4 250\r"}},
        // The field keeps the keys it cannot use: none walks or runs a macro.
        {"the arrows, the page keys and F4, then Enter", "250", End::keysThenEnter, {"*TRAIN 1 4 250\r"}},
        {"Ok clicked", "75", End::okClicked, {"*TRAIN 1 4 75\r"}},
        {"the close box", "250", End::closeBox, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        int32_t passes = 0;
        GwPoint ender{0, 0};
        apptest::FunctionWorkProc player([&] {
            if (ModalPromptScope::depth() == 0) return;
            ++passes;
            const bool byKeys = c.end == End::enterKey || c.end == End::keysThenEnter;
            if (passes == 3 && !byKeys) pressMouse(ender.x, ender.y);
            if (passes == 4 && !byKeys) releaseMouse(ender.x, ender.y);
            // A box that did not end goes with the case's failure.
            if (passes == 40) typeChar(13, 0x1C);
            if (passes != 2) return;

            auto* box = dynamic_cast<GwTitleShell*>(ActiveClientShell());
            ASSERT_NE(box, nullptr);
            EXPECT_STREQ(box->title, "Training");
            auto* question =
                static_cast<GwLabel*>(findWidget(box, [](GwWidget* w) { return dynamic_cast<GwLabel*>(w); }));
            auto* field =
                static_cast<GwTextField*>(findWidget(box, [](GwWidget* w) { return dynamic_cast<GwTextField*>(w); }));
            GwPushButton* ok = gametest::findButton(box, "Ok");
            ASSERT_NE(question, nullptr);
            ASSERT_NE(field, nullptr);
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(gametest::text(question->text), "How much do you wish to spend?");
            EXPECT_EQ(field->MaxLength(), 15);
            EXPECT_EQ(field->font, systemFont());
            EXPECT_EQ(field->rect.Width(), 15 * systemFont()->MaxCharWidth() + 6) << "room for 15 characters";
            EXPECT_EQ(ok->accelKey, GwKey::Enter);
            // One above the other: the question, the field, the button.
            EXPECT_LT(question->rect.bottom, field->rect.top);
            EXPECT_LT(field->rect.bottom, ok->rect.top);
            EXPECT_TRUE(question->IsShowing());

            for (const char* ch = c.typed; *ch; ++ch) typeChar(uint16_t(*ch), 0x02);
            switch (c.end) {
                case End::keysThenEnter:
                    for (const auto& [key, scan] : {std::pair{platform::VK_UP, 0x48}, {platform::VK_PRIOR, 0x49},
                                                    {platform::VK_DOWN, 0x50}, {platform::VK_NEXT, 0x51}})
                        pressKey(key, uint8_t(scan), apptest::kNone, true);
                    pressKey(platform::VK_F1 + 3, 0x3E);
                    typeChar(13, 0x1C);
                    break;
                case End::enterKey:
                    typeChar(13, 0x1C);
                    break;
                case End::okClicked:
                    ender = screenCentre(ok);
                    break;
                case End::closeBox:
                    if (GwWidget* close = findWidget(box->window, [ok](GwWidget* w) {
                            return w != ok && dynamic_cast<TDialogCancelCallBack*>(w->callback);
                        }))
                        ender = screenCentre(close);
                    else
                        ADD_FAILURE() << "no close box";
                    break;
            }
        });
        theEventMgr()->AddWorkProc(&player);
        playerClick(screenCentre(dialog->trainButton));
        theEventMgr()->RemoveWorkProc(&player);
        EXPECT_GE(passes, 2) << "the box was shown";
        EXPECT_EQ(ModalPromptScope::depth(), 0);
        EXPECT_EQ(sent, c.sent);
        EXPECT_STREQ(game->commandLine->Text(), "");
    }
}

// The party window opens with the keyboard on its one field: the party's
// name typed at once goes there, where the caret shows it. A press on
// Create let go of elsewhere leaves the focus on the button, which shows
// none and takes no typing: the next letter brings the field the keyboard
// back and goes into it.
TEST_F(CharacterSheetsTest, ThePartyWindowsFieldHasTheKeyboardItTypesWith) {
    start();
    openPartyDialog(*game);
    runApplicationPasses(1);
    PartyDialog* party = partyDialog();
    ASSERT_NE(party, nullptr);
    ASSERT_EQ(activeWindow(), party->shell->window);
    EXPECT_TRUE(party->nameField->HasFocus());
    for (const char c : std::string("Fen")) typeChar(uint16_t(uint8_t(c)), 0x21);
    runApplicationPasses(1);
    EXPECT_STREQ(party->nameField->Text(), "Fen");
    EXPECT_STREQ(game->commandLine->Text(), "");

    const GwPoint create = screenCentre(party->createButton);
    pressMouse(create.x, create.y);
    runApplicationPasses(1);
    // Let go elsewhere: no party is made.
    releaseMouse(create.x, create.y + 200);
    runApplicationPasses(1);
    EXPECT_FALSE(party->nameField->HasFocus());
    typeChar('s', 0x1F);
    runApplicationPasses(1);
    EXPECT_STREQ(party->nameField->Text(), "Fens");
    EXPECT_TRUE(party->nameField->HasFocus());
    EXPECT_TRUE(caretShows(party->nameField));
    EXPECT_STREQ(game->commandLine->Text(), "");
    EXPECT_EQ(sent, Sent{});
}

// A name the party window refuses leaves the keyboard on Create, which
// shows no sign of it and takes no typing: back in the window, the letters
// typed next go into the name field, whose caret shows again, and never
// past the window to the command line.
TEST_F(CharacterSheetsTest, AfterARefusedNameTheLettersTypedNextGoIntoThePartysField) {
    start();
    openPartyDialog(*game);
    runApplicationPasses(1);
    PartyDialog* party = partyDialog();
    ASSERT_NE(party, nullptr);
    GwTextField* field = party->nameField;
    for (const char c : std::string("Fen")) typeChar(uint16_t(uint8_t(c)), 0x21);
    runApplicationPasses(1);
    ASSERT_STREQ(field->Text(), "Fen");

    playerClick(screenCentre(party->createButton));
    runApplicationPasses(2);
    ASSERT_EQ(partyDialog(), party) << "a name of three letters is refused";
    ASSERT_TRUE(game->advisor->showingMessage()) << "the refusal is told";
    EXPECT_FALSE(field->HasFocus());
    // Back to the window: a click on the field's caption, which takes no focus.
    const GwRect box = screenRect(field);
    playerClick(GwPoint{int16_t(box.left - 8), int16_t((box.top + box.bottom) / 2)});
    ASSERT_EQ(activeWindow(), party->shell->window);

    for (const char c : std::string("wick")) typeChar(uint16_t(uint8_t(c)), 0x11);
    runApplicationPasses(2);
    EXPECT_STREQ(field->Text(), "Fenwick");
    EXPECT_TRUE(field->HasFocus());
    EXPECT_TRUE(caretShows(field));
    EXPECT_STREQ(game->commandLine->Text(), "");
    EXPECT_EQ(sent, Sent{});
}

}  // namespace
