// The command line's mode in the running game: however it changes (Tab, a
// leading '"', '#' or '@', a macro that makes the line a command, the return
// to the default mode once a line is sent), the window's title and its
// CHAT / YELL / CMD buttons show it at once: the line's one pressed, taking
// no click only while its mode is the stored default as well, so a click on
// any button makes its mode the line's and the default.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/macros/macro_palette.h"
#include "game/playarea/command_line.h"
#include "platform/input.h"
#include "tests/game/wired_game.h"
#include "toolkit/button.h"
#include "toolkit/thin_title.h"

namespace {

using gametest::sent;
using Sent = std::vector<std::string>;

// Where the game keeps the buttons: Talk, Yell, Command.
constexpr std::array<uint8_t, 3> kButtonModes = {kTalkMode, kYellMode, kCommandMode};

class CommandLineModesTest : public gametest::WiredGameTest {
protected:
    // A character without files of its own: the demo's system macros.
    void SetUp() override {
        WiredGameTest::SetUp();
        start();
        nameCharacter("Hero");
        // As the program does once its windows exist, the window then put
        // where it leaves the macro palette free.
        restoreCommandWindow();
        game->commandWindow->Popup(12, 44);
        runApplicationPasses(1);
        sent.clear();
    }

    void clickAt(GwPoint at) {
        moveMouse(at.x, at.y);
        playerClick(at);
        // The pointer leaves, so no button shows it hovering.
        moveMouse(2, 2);
        runApplicationPasses(1);
    }

    // The three buttons' pixels, as the window shows them.
    std::vector<uint32_t> buttonsShown() {
        const apptest::WindowCapture capture;
        std::vector<uint32_t> pixels;
        for (GwDrawnButton* button : game->modeButtons) {
            const GwRect r = screenRect(button);
            for (int32_t y = r.top; y <= r.bottom; ++y)
                for (int32_t x = r.left; x <= r.right; ++x) pixels.push_back(capture.at(x, y));
        }
        return pixels;
    }

    // The title, the buttons' states and their look all name the mode.
    void expectShown(uint8_t mode, const std::array<std::vector<uint32_t>, 3>& looks) {
        EXPECT_EQ(game->commandLine->mode(), mode);
        const char* title = mode == kTalkMode ? "Talk Mode" : mode == kYellMode ? "Yell Mode" : "Command Mode";
        EXPECT_STREQ(game->commandWindow->title, title);
        const uint8_t stored = HalvCommandLine::defaultMode();
        for (size_t i = 0; i < kButtonModes.size(); ++i) {
            SCOPED_TRACE(i);
            const bool chosen = kButtonModes[i] == mode;
            EXPECT_EQ(game->modeButtons[i]->selected, chosen ? 1 : 0);
            EXPECT_EQ(game->modeButtons[i]->sensitive, chosen && mode == stored ? 0 : 1);
        }
        for (size_t i = 0; i < kButtonModes.size(); ++i)
            if (kButtonModes[i] == mode) EXPECT_EQ(buttonsShown(), looks[i]) << "as the button itself shows it";
    }

    void key(int32_t virtualKey, uint8_t scanCode) {
        pressKey(virtualKey, scanCode);
        runApplicationPasses(1);
    }
    void type(char c) {
        const uint8_t scan = c == '\t' ? 0x0F : c == '\r' ? 0x1C : c == 27 ? 0x01 : 0x1E;
        typeChar(uint16_t(uint8_t(c)), scan);
        runApplicationPasses(1);
    }
};

TEST_F(CommandLineModesTest, EveryChangeOfTheModeShowsOnTheTitleAndTheButtons) {
    ASSERT_EQ(g_Preferences.record.commandLineAlwaysOpen, 1);
    ASSERT_TRUE(game->commandWindow->IsShown());
    // How the window looks in each mode, chosen with its own buttons; the
    // player's default mode stays Command.
    std::array<std::vector<uint32_t>, 3> looks;
    for (size_t i : {0, 1, 2}) {
        clickAt(screenCentre(game->modeButtons[i]));
        ASSERT_EQ(game->commandLine->mode(), kButtonModes[i]);
        looks[i] = buttonsShown();
    }
    ASSERT_NE(looks[0], looks[1]);
    ASSERT_NE(looks[1], looks[2]);
    ASSERT_EQ(g_Preferences.record.commandLineMode, kCommandMode);
    clickAt(screenCentre(game->commandLine));
    ASSERT_TRUE(game->commandLine->HasFocus());
    expectShown(kCommandMode, looks);

    {
        SCOPED_TRACE("Tab");
        for (uint8_t mode : {kTalkMode, kYellMode, kCommandMode}) {
            type('\t');
            expectShown(mode, looks);
        }
    }
    {
        SCOPED_TRACE("the prefixes");
        const struct {
            char prefix;
            uint8_t mode;
        } prefixes[] = {{'"', kTalkMode}, {'#', kCommandMode}, {'@', kYellMode}};
        for (const auto& p : prefixes) {
            type(p.prefix);
            expectShown(p.mode, looks);
        }
        EXPECT_STREQ(game->commandLine->Text(), "");
    }
    {
        SCOPED_TRACE("a sent line returns to the default mode");
        for (char c : std::string("hi")) type(c);
        type('\r');
        EXPECT_EQ(sent, Sent{"@hi\r"});
        expectShown(kCommandMode, looks);
    }
    {
        SCOPED_TRACE("a macro key makes the line a command");
        type('\t');
        expectShown(kTalkMode, looks);
        // F1, "look", waits for its target on the line.
        key(platform::VK_F1, 0x3B);
        EXPECT_STREQ(game->commandLine->Text(), "look");
        expectShown(kCommandMode, looks);
        type(27);
        EXPECT_STREQ(game->commandLine->Text(), "");
    }
    {
        SCOPED_TRACE("a macro's palette button makes the line a command");
        type('\t');
        expectShown(kTalkMode, looks);
        MacroButton* look = game->macroPalette->buttons[0];

        ASSERT_EQ(look->macroIndex, 0);
        clickAt(screenCentre(look));
        EXPECT_STREQ(game->commandLine->Text(), "look");
        expectShown(kCommandMode, looks);
    }
}

// A mode reached by Tab or a leading character shows pressed and can still
// be clicked: the click makes it the stored default, its button then takes
// no click, and a sent line goes in that mode and the line stays in it.
TEST_F(CommandLineModesTest, AClickOnThePressedButtonMakesTheLinesModeTheDefault) {
    const auto button = [this](uint8_t mode) {
        for (size_t i = 0; i < kButtonModes.size(); ++i)
            if (kButtonModes[i] == mode) return game->modeButtons[i];
        return static_cast<GwDrawnButton*>(nullptr);
    };
    const struct {
        const char* name;
        uint8_t before;
        char typed;
        uint8_t reached;
        const char* sentAs;
    } cases[] = {
        {"Yell, then Tab", kYellMode, '\t', kCommandMode, "look\r"},
        {"Command, then '\"'", kCommandMode, '"', kTalkMode, "\"look\r"},
        {"Talk, then '@'", kTalkMode, '@', kYellMode, "@look\r"},
        {"Yell, then '#'", kYellMode, '#', kCommandMode, "look\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clickAt(screenCentre(button(c.before)));
        ASSERT_EQ(g_Preferences.record.commandLineMode, c.before);
        clickAt(screenCentre(game->commandLine));
        type(c.typed);
        ASSERT_EQ(game->commandLine->mode(), c.reached);
        EXPECT_EQ(button(c.reached)->selected, 1) << "shows the line's mode";
        EXPECT_EQ(button(c.reached)->sensitive, 1) << "not yet the default";
        EXPECT_EQ(button(c.before)->sensitive, 1);

        // A press let go outside the button changes nothing and the button
        // still shows the line's mode.
        const GwPoint on = screenCentre(button(c.reached));
        moveMouse(on.x, on.y);
        pressMouse(on.x, on.y);
        runApplicationPasses(1);
        moveMouse(on.x, on.y - 40);
        runApplicationPasses(1);
        releaseMouse(on.x, on.y - 40);
        runApplicationPasses(1);
        EXPECT_EQ(g_Preferences.record.commandLineMode, c.before);
        EXPECT_EQ(button(c.reached)->selected, 1);

        clickAt(screenCentre(button(c.reached)));
        EXPECT_EQ(g_Preferences.record.commandLineMode, c.reached);
        EXPECT_EQ(game->commandLine->mode(), c.reached);
        EXPECT_EQ(button(c.reached)->selected, 1);
        EXPECT_EQ(button(c.reached)->sensitive, 0);

        clickAt(screenCentre(game->commandLine));
        sent.clear();
        for (char ch : std::string("look")) type(ch);
        type('\r');
        EXPECT_EQ(sent, Sent{c.sentAs});
        EXPECT_EQ(game->commandLine->mode(), c.reached) << "the line returns to the new default";
        EXPECT_EQ(button(c.reached)->selected, 1);
        EXPECT_EQ(button(c.reached)->sensitive, 0);
        feed(gametest::Letters().text("B"));
    }
}

}  // namespace
