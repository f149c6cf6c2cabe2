// The character's sheets in the running game: the unspent points of the
// arcane and party ability windows after a purchase clicked on the real
// window, the arcane gauge before any arcane experience, and the training
// window's forms of the two-form skill for each class the server gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/character/ability_dialog.h"
#include "game/character/arcane_abilities.h"
#include "game/character/party_abilities.h"
#include "game/character/training_dialog.h"
#include "game/items/inventory_manager.h"
#include "tests/game/wired/wired_game.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"

namespace {

using apptest::paletteColour;
using gametest::Letters;

// The class bits the server sends.
constexpr uint16_t kFighter = 1, kMentalist = 2, kMartialArtist = 4, kHealer = 8;

class CharacterSheetsTest : public wiredtest::WiredGameTest {
protected:
    // The pixels of a widget's rect on the screen, row by row.
    static std::vector<uint32_t> pixelsOf(GwWidget* widget) {
        const GwRect r = screenRect(widget);
        std::vector<uint32_t> pixels;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) pixels.push_back(screenPixel(x, y));
        return pixels;
    }
    void clickPurchase(AbilityWindow& window) {
        ASSERT_TRUE(window.purchaseButton->IsSensitive());
        playerClick(screenCentre(window.purchaseButton));
    }
};

// A character the arcane table sells to: a level 97 Fighter.
Letters arcaneBuyer(uint32_t points) {
    return Letters().number("+", 97).text("FD").word(kFighter).packet(36).lowFirst(0).lowFirst(points).lowFirst(1000);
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
        Letters training = Letters().text("FD").word(c.classes).text("2").highFirst(0x7FFFFFFF);
        for (int i = 0; i < 60; ++i) training.b({0});
        feed(training.b({'3', 12, 45, 50}));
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

}  // namespace
