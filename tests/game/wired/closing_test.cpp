// Closing the main window while a modal box is open. The game runs on a
// thread of its own as the kernel's game thread runs it (the loop, then the
// entry's tear-down); this test's thread owns the window, as the kernel's UI
// thread does, and asks the game to stop once the player has typed or
// ticked something in the box. The box ends as if cancelled: nothing it
// asked for is sent or applied, the game thread returns, and the preferences
// and the character's files are saved as at any other close.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/kernel_globals.h"
#include "game/app/about_box.h"
#include "game/app/preferences_dialog.h"
#include "game/character/training_dialog.h"
#include "game/core/pell_text_field.h"
#include "game/core/text_prompt.h"
#include "game/items/bank_dialog.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/inventory_manager.h"
#include "game/playarea/creature_table.h"
#include "game/playarea/hex_marker.h"
#include "tests/game/wired_game.h"
#include "tests/support/file_bytes.h"
#include "toolkit/label_buttons.h"
#include "toolkit/shell.h"
#include "toolkit/text_field.h"
#include "toolkit/window.h"

namespace {

namespace fs = std::filesystem;
using apptest::findWidget;
using gametest::Letters;
using gametest::sent;

constexpr platform::UINT kBoxFilledIn = platform::WM_USER + 130;
constexpr platform::UINT kGameEnded = platform::WM_USER + 131;

enum class Box { preferences, trainingAmount, bankPrompt, aboutBox, messageBox };

// The field of the amount box now up, or null.
GwTextField* amountField() {
    if (ModalPromptScope::depth() == 0) return nullptr;
    GwShell* box = ActiveClientShell();
    return box ? static_cast<GwTextField*>(
                     findWidget(box, [](GwWidget* w) { return dynamic_cast<GwTextField*>(w) != nullptr; }))
               : nullptr;
}

class ClosingTest : public gametest::WiredGameTest {
protected:
    void selectCreature(int32_t row, uint8_t kind, const char* who) {
        feed(Letters().round(1).creature(row, 41, kind, who).roundEnd());
        playerClick(screenCentre(&creatureList()->row(row)));
        ASSERT_EQ(creatureList()->findSelectedCreature(), row);
        sent.clear();
    }

    // Plays until the box is filled in, then closes the main window as its
    // kernel does first (the stop request) and waits for the game thread.
    bool closeWhileOpen(const std::function<void(HalvrenApp&)>& open, const std::function<bool()>& fillIn) {
        bool opened = false, filledIn = false;
        apptest::FunctionWorkProc player([&] {
            if (!opened) {
                opened = true;
                // The box's loop runs inside this call until the game stops.
                open(*game);
                return;
            }
            if (filledIn || !fillIn()) return;
            filledIn = true;
            platform::PostMessage(g_MainWindow, kBoxFilledIn, 0, 0);
        });
        theEventMgr()->AddWorkProc(&player);
        HalvrenApp* playing = game;
        std::thread gameThread([playing] {
            runApplicationLoop(playing);
            if (playing->hexMarker) playing->hexMarker->refreshMarkedHex();
            endGame(playing);
            platform::PostMessage(g_MainWindow, kGameEnded, 0, 0);
        });
        // The window's side: what the game thread sends is answered meanwhile.
        platform::MSG message;
        while (platform::GetMessage(&message, nullptr, 0, 0) && message.message != kGameEnded) {
            if (message.message == kBoxFilledIn)
                ZYNRequestApplicationStop();
            else
                platform::DispatchMessage(&message);
        }
        gameThread.join();
        game = nullptr;
        if (GwEventMgr* manager = theEventMgr()) manager->RemoveWorkProc(&player);
        EXPECT_TRUE(opened);
        return filledIn;
    }

    // What the end wrote: the preferences, and the character's files.
    void expectSaved(const char* who) {
        EXPECT_EQ(fs::file_size("halvren.prm"), kPreferencesFileSize);
        for (const char* file : {"crts/c_", "crts/m_", "crts/mg_"})
            EXPECT_TRUE(fs::exists(std::string(file) + who + ".txt")) << file << who;
    }
};

class ClosingEachBoxTest : public ClosingTest, public ::testing::WithParamInterface<Box> {
protected:
    // What the player does before the box: a trainer's window with a skill
    // chosen, or the bank open.
    void before(Box box) {
        if (box == Box::trainingAmount) {
            selectCreature(1, 50, "Orsolya");
            Letters training = Letters().text("FD").word(1).text("2").highFirst(0x7FFFFFFF);
            for (int i = 0; i < 60; ++i) training.b({0});
            feed(training);
            TrainingDialog* dialog = game->inventory->trainingDialog.window;
            ASSERT_NE(dialog, nullptr);
            playerClick(screenCentre(dialog->buttons[3]));
            ASSERT_EQ(dialog->selectedSkill(), 4);
        } else if (box == Box::bankPrompt) {
            selectCreature(3, 15, "Orla");
            // The banker's stock: the coins and the balance.
            feed(Letters().text("p").b({0x78, 0x32}).highFirst(100).b({0}));
            ASSERT_NE(game->inventory->bankDialog.window, nullptr);
        }
    }

    // Opens the box, on the game thread; its loop runs inside this call.
    static void open(Box box, HalvrenApp& app) {
        switch (box) {
            case Box::preferences:
                openPreferencesDialog(app);
                break;
            case Box::trainingAmount: {
                TrainingDialog* dialog = app.inventory->trainingDialog.window;
                dialog->trainButton->callback->Invoke(dialog->trainButton, nullptr);
                break;
            }
            case Box::bankPrompt:
                app.inventory->bankDialog.window->deposit();
                break;
            case Box::aboutBox:
                showAboutBox(nullptr);
                break;
            case Box::messageBox:
                platform::test::SetMessageBoxAnswers({platform::test::kBoxStaysOpen});
                // The box holds this thread: the window closes while it is up.
                platform::PostMessage(g_MainWindow, kBoxFilledIn, 0, 0);
                app.interpreter->interpretBytes(Letters().packet(99).bytes);
                break;
        }
    }

    // Once the box is up, what the player puts into it: a setting ticked, an
    // amount typed. False while the box is not up yet.
    static bool fillIn(Box box) {
        switch (box) {
            case Box::preferences: {
                PreferencesDialog* dialog = currentPreferencesDialog();
                GwCheckButton* check = dialog ? dialog->checkButton("Abridged combat messages") : nullptr;
                if (!check || !dialog->shell->IsShown()) return false;
                check->SetOn();
                return true;
            }
            case Box::trainingAmount: {
                GwTextField* field = amountField();
                if (!field) return false;
                field->SetText("250");
                return true;
            }
            case Box::bankPrompt: {
                auto* shell = dynamic_cast<AdvisorShell*>(ActiveClientShell());
                if (ModalPromptScope::depth() == 0 || !shell || !shell->owner->field) return false;
                uint8_t typed[PellTextField::kBufferSize] = "250";
                shell->owner->field->SetData(typed);
                return shell->owner->answer() == "250";
            }
            case Box::aboutBox:
                return currentAboutBox() != nullptr;
            case Box::messageBox:
                return false;
        }
        return false;
    }
};

TEST_P(ClosingEachBoxTest, EndsTheBoxAsCancelledAndTheGameSavesAsEver) {
    const Box box = GetParam();
    fs::remove("halvren.prm");
    fs::remove_all("crts");
    start();
    nameCharacter("Hero");
    before(box);
    if (HasFatalFailure()) return;
    sent.clear();
    const uint8_t abridged = g_Preferences.record.abridgedCombatMessages;

    const bool filledIn = closeWhileOpen([box](HalvrenApp& app) { open(box, app); }, [box] { return fillIn(box); });
    // A message box holds the game thread: nothing can be put into it.
    if (box != Box::messageBox) EXPECT_TRUE(filledIn) << "the box was up and filled in when the window closed";

    EXPECT_TRUE(sent.empty()) << sent.front();
    EXPECT_EQ(g_Preferences.record.abridgedCombatMessages, abridged) << "nothing applied";
    expectSaved("Hero");
    if (box == Box::messageBox) {
        const auto shown = platform::test::MessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Advanced Packet: 99");
    }
    resetPreferencesState();
    ASSERT_EQ(loadPreferences(), PreferencesLoad::fileValid);
    EXPECT_EQ(g_Preferences.record.abridgedCombatMessages, abridged) << "the file holds the setting as it was";
}

std::string boxName(const ::testing::TestParamInfo<Box>& info) {
    switch (info.param) {
        case Box::preferences:
            return "Preferences";
        case Box::trainingAmount:
            return "TrainingAmount";
        case Box::bankPrompt:
            return "BankPrompt";
        case Box::aboutBox:
            return "AboutBox";
        case Box::messageBox:
            return "MessageBox";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Boxes, ClosingEachBoxTest,
                         ::testing::Values(Box::preferences, Box::trainingAmount, Box::bankPrompt, Box::aboutBox,
                                           Box::messageBox),
                         boxName);

}  // namespace
