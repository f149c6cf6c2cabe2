// The Preferences dialog in the running game, driven by clicks through the
// real event queue: what each control stores, what it changes in the game
// at once, Cancel, the refusal under a modal grab, and the saved file.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/app/game_services.h"
#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/app/preferences_dialog.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/server_link.h"
#include "game/core/sound_cache.h"
#include "game/core/text_window.h"
#include "game/playarea/command_line.h"
#include "game/playarea/terrain_view.h"
#include "graphics/palette.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/choice_boxes.h"
#include "toolkit/event_mgr.h"
#include "toolkit/label_buttons.h"
#include "toolkit/shell.h"
#include "toolkit/thin_title.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

using namespace apptest;

using Step = std::function<void(PreferencesDialog&)>;

// Reads the whole file unchanged; binary mode keeps a Windows runtime from translating line ends.
// A missing file gives an empty vector, so a save that never happened fails the byte comparison
// instead of stopping the test.
std::vector<uint8_t> fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Serialises the live record with writePreferences, so one comparison of two results covers every
// byte of the saved form. The array is a copy: taken before a dialog runs, it stays as a snapshot
// of the earlier state.
std::array<uint8_t, kPreferencesFileSize> recordBytes() { return writePreferences(g_Preferences.record); }

// Builds a fresh HalvrenApp for each test and feeds the dialog a list of steps. The steps must be
// prepared beforehand, because the call that opens the dialog does not return until the dialog has
// ended.
class PreferencesDialogTest : public gametest::GameTest {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp, since this fixture constructs its own application a few
        // lines below.
        withTestApplication = false;
        GameTest::SetUp();
        // The record is loaded before the application is constructed, so anything the constructor
        // reads from it is already in place.
        loadPreferences();
        resetItemSizeHooks();
        game = new HalvrenApp();
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs and
        // deletes the application.
        ASSERT_TRUE(game->started());
        setToolkitTestClock(100000);
        applyRightClickPreference();
    }
    void TearDown() override {
        // The hooks are global and outlive a test. One test installs a hook that refers to a local
        // vector, so a hook left behind after an early return would write to a vector that no
        // longer exists.
        resetItemSizeHooks();
        deleteStreamCallBack();
        // The application goes before the base TearDown, in the reverse order of SetUp.
        delete game;
        game = nullptr;
        GameTest::TearDown();
    }

    static GwPoint screenCentre(GwWidget* widget) {
        // LocalToGlobal is given no port, so the widget's own port has to be selected first for
        // its local rectangle to be converted from the right origin. The port stays selected
        // afterwards.
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        // Integer halves: a control from x = 10 to x = 29 on the screen is clicked at x = 19.
        return GwPoint{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    void click(GwWidget* widget) {
        // A fatal assertion leaves only this function. With a control that was not found, the
        // failure is recorded, nothing is clicked, and the caller's remaining steps still run.
        ASSERT_NE(widget, nullptr);
        const GwPoint at = screenCentre(widget);
        clickMouse(at.x, at.y);
    }

    // Opens the dialog as the menu does; each idle pass of its loop takes
    // the next step. True when the dialog was shown.
    bool runDialog(const std::vector<Step>& steps) {
        size_t next = 0;
        int32_t passes = 0;
        bool shown = false;
        // Runs inside the dialog's own loop as a work procedure. It takes at most one step per
        // pass and then returns, so the loop can handle the click just queued before the next step
        // looks at the dialog.
        FunctionWorkProc driver([&] {
            PreferencesDialog* dialog = currentPreferencesDialog();
            // Passes before the dialog is on screen neither use up a step nor count towards the
            // limit.
            if (!dialog || !dialog->shell->IsShown()) return;
            shown = true;
            // The count goes on after the last step, until the dialog closes. Passes 1 to 100 are
            // allowed; the 101st records a failure and ends the dialog, so a list without a
            // closing step fails instead of hanging the test run.
            if (++passes > 100) {
                ADD_FAILURE() << "the dialog did not end";
                dialog->End(kModalTimedOut);
                return;
            }
            // The index moves on before the step is called, so a pass nested inside a step would
            // take the following step and not repeat this one.
            if (next < steps.size()) steps[next++](*dialog);
        });
        // Added before the dialog opens, because the next call blocks until it ends, and removed
        // straight after it, because the driver and all it captures are locals of this function.
        theEventMgr()->AddWorkProc(&driver);
        openPreferencesDialog(*game);
        theEventMgr()->RemoveWorkProc(&driver);
        // Once the dialog has ended there is no current one, so a test must copy out whatever it
        // needs from the dialog during a step.
        EXPECT_EQ(currentPreferencesDialog(), nullptr);
        return shown;
    }
    Step clickCheck(const char* label) {
        // The control is looked up when the step runs, as no dialog exists while the list is being
        // built. Only the label's pointer is kept, so the text must outlive the run; string
        // literals do.
        return [this, label](PreferencesDialog& d) { click(d.checkButton(label)); };
    }
    Step clickChoice(const char* box, int32_t index) {
        return [this, box, index](PreferencesDialog& d) { click(d.choice(box, index)); };
    }
    Step applyStep() {
        // Apply stores the choices and also closes the dialog, which is why it stands last in a
        // list.
        return [this](PreferencesDialog& d) { click(d.applyButton); };
    }
    Step cancelStep() {
        return [this](PreferencesDialog& d) { click(d.cancelButton); };
    }

    HalvrenApp* game = nullptr;
};

TEST_F(PreferencesDialogTest, TheWholeDialogFitsOnTheScreenWithItsLabelsInOrder) {
    std::vector<std::string> labels;
    GwRect frame;
    ASSERT_TRUE(runDialog({[&](PreferencesDialog& d) {
                               // Copied out during the step, because the shell is not available
                               // once runDialog has returned.
                               frame = d.shell->rect;
                               EXPECT_EQ(d.shell->stackingLevel, kLevelModal);
                               EXPECT_NE(d.checkButton("Right Mousemouse button sends command line"), nullptr);
                               for (const char* box : {"Font Size: ", "Lighting", "Sack Item Size", "Pouch Item Size",
                                                       "Belt Item Size", "Locker Item Size", "Ground Item Size"})
                                   EXPECT_NE(d.radioBox(box), nullptr) << box;
                               EXPECT_NE(d.choice("Lighting", 3), nullptr);
                               // Choices are numbered from 0: four lighting choices have the
                               // indices 0 to 3, and asking for 4 gives null.
                               EXPECT_EQ(d.choice("Lighting", 4), nullptr);
                               // Every control lies on the screen, where it can be clicked.
                               for (GwWidget* w : {static_cast<GwWidget*>(d.checkButton("Legacy Artwork")),
                                                   static_cast<GwWidget*>(d.choice("Ground Item Size", 2)),
                                                   static_cast<GwWidget*>(d.cancelButton)}) {
                                   const GwPoint at = screenCentre(w);
                                   EXPECT_LT(at.y, kScreenHeight);
                                   EXPECT_LT(at.x, kScreenWidth);
                               }
                           },
                           cancelStep()}));
    EXPECT_GT(frame.Height(), 0);
}

// One check box with what it stores. The field is read through a function that widens it to
// int32_t, so all rows share one type. Off is 0 in every row; on is 1 for the plain flags but 127
// for the two volumes. An empty effectOn means that only the stored value is checked.
struct CheckCase {
    const char* label;
    std::function<int32_t()> field;
    int32_t onValue;
    // The game's state that follows the control: true when it shows "on".
    std::function<bool(HalvrenApp&)> effectOn;
};

TEST_F(PreferencesDialogTest, EachCheckBoxStoresItsFieldAndActsAtOnce) {
    LocalPreferences& p = g_Preferences.record;
    const std::vector<CheckCase> cases = {
        {"Auto carriage return", [&] { return int32_t(p.autoCarriageReturn); }, 1, nullptr},
        {"Abridged combat messages", [&] { return int32_t(p.abridgedCombatMessages); }, 1, nullptr},
        {"Sound effects", [&] { return int32_t(p.soundVolume); }, 127,
         [](HalvrenApp& g) { return g.soundCache->soundVolume == kSoundOn; }},
        {"Music", [&] { return int32_t(p.musicVolume); }, 127,
         [](HalvrenApp& g) { return g.soundCache->music == kSoundOn; }},
        {"Animations", [&] { return int32_t(p.animations); }, 1, nullptr},
        {"H.U.D -> Health", [&] { return int32_t(p.hudShowsHealth); }, 1, nullptr},
        {"H.U.D -> Experience", [&] { return int32_t(p.hudShowsExperience); }, 1, nullptr},
        {"Tooltips", [&] { return int32_t(p.toolTips); }, 1, [](HalvrenApp&) { return g_Toolkit.toolTipsOn == 1; }},
        {"Command line always open", [&] { return int32_t(p.commandLineAlwaysOpen); }, 1,
         [](HalvrenApp& g) { return g.commandWindow->IsShown() != 0; }},
        {"Right Mousemouse button sends command line", [&] { return int32_t(p.rightClickSends); }, 1,
         [](HalvrenApp&) { return theEventMgr()->hook == rightClickSends; }},
        {"Left Click Moves & Performs Action On Hex", [&] { return int32_t(p.leftClickActs); }, 1, nullptr},
        {"Macro buttons activate on downclick", [&] { return int32_t(p.macroDownClick); }, 1, nullptr},
        {"Do foot step moves", [&] { return int32_t(p.footStepMoves); }, 1, nullptr},
        {"Legacy Artwork", [&] { return int32_t(p.legacyArtwork); }, 1,
         [](HalvrenApp&) { return g_GameStart.legacyArtwork == 1; }},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.label);
        const int32_t before = c.field();
        // Any non-zero value counts as on, so the test works from whatever the loaded record
        // holds. Starting at 0, a volume is expected to go to 127 and then back to 0.
        const bool startsOn = before != 0;
        // Set again at the start of each case, so the zero expected after the loop has to come
        // from the applies of the last case.
        p.positionalSound = 9;
        // The first click turns the box over, the second turns it back.
        for (const bool on : {!startsOn, startsOn}) {
            // Removed before each run, so the file compared below can only have been written by
            // this Apply.
            std::filesystem::remove(kPreferencesFileName);
            ASSERT_TRUE(runDialog({clickCheck(c.label), applyStep()}));
            EXPECT_EQ(c.field(), on ? c.onValue : 0);
            if (c.effectOn) {
                EXPECT_EQ(c.effectOn(*game), on);
            }
            // Applying saves the record.
            const std::array<uint8_t, kPreferencesFileSize> expected = recordBytes();
            EXPECT_EQ(fileBytes(kPreferencesFileName), std::vector<uint8_t>(expected.begin(), expected.end()));
        }
    }
    // Switching sound effects either way clears the byte after the HUD flags.
    EXPECT_EQ(p.positionalSound, 0);
}

// One radio box with its field. A pointer to member lets the test both read the field and plant a
// value the box cannot show. The font and lighting rows have no hook.
struct RadioCase {
    const char* box;
    uint8_t LocalPreferences::*field;
    int32_t choices;
    // What Apply stores when the field held a value outside the box: -1 keeps it.
    int32_t outOfRangeStores;
    std::function<void(uint8_t)> ItemSizeHooks::*hook;
};

TEST_F(PreferencesDialogTest, RadioBoxesStoreTheirChoiceAndKeepAValueOutsideTheirRange) {
    LocalPreferences& p = g_Preferences.record;
    const std::vector<RadioCase> cases = {
        {"Font Size: ", &LocalPreferences::fontSize, 3, 2, nullptr},
        {"Lighting", &LocalPreferences::lighting, 4, -1, nullptr},
        {"Sack Item Size", &LocalPreferences::sackItemSize, 3, -1, &ItemSizeHooks::sack},
        {"Pouch Item Size", &LocalPreferences::pouchItemSize, 3, -1, &ItemSizeHooks::pouch},
        {"Belt Item Size", &LocalPreferences::beltItemSize, 3, -1, &ItemSizeHooks::belt},
        {"Locker Item Size", &LocalPreferences::lockerItemSize, 3, -1, &ItemSizeHooks::locker},
        {"Ground Item Size", &LocalPreferences::groundItemSize, 3, -1, &ItemSizeHooks::ground},
    };
    for (const RadioCase& c : cases) {
        SCOPED_TRACE(c.box);
        std::vector<int32_t> applied;
        // Records each size the dialog passes to the hook. The vector lives for one case only, so
        // the hook is cleared at the end of the same case.
        if (c.hook) g_ItemSizeHooks.*c.hook = [&applied](uint8_t size) { applied.push_back(size); };
        // Last choice first, so each click is a change.
        for (int32_t index = c.choices - 1; index >= 0; --index) {
            ASSERT_TRUE(runDialog({clickChoice(c.box, index), applyStep()}));
            EXPECT_EQ(p.*c.field, index);
        }
        if (c.hook) {
            // Three applies must give exactly three calls, each with the newly chosen size. This
            // is checked before the out-of-range part below, whose Apply is therefore not counted.
            EXPECT_EQ(applied, std::vector<int32_t>({2, 1, 0}));
        }

        // Outside its range the box shows no choice, and Apply keeps the
        // value (the font box takes Large).
        p.*c.field = 9;
        // Starts false and becomes true only inside the step, so the check below also fails if the
        // step never ran.
        bool noneChosen = false;
        ASSERT_TRUE(runDialog({[&](PreferencesDialog& d) {
                                   noneChosen = true;
                                   for (int32_t i = 0; i < c.choices; ++i)
                                       if (d.choice(c.box, i)->IsOn()) noneChosen = false;
                               },
                               applyStep()}));
        EXPECT_TRUE(noneChosen);
        // With 9 planted, a row marked -1 must still hold 9 after Apply, while the font row must
        // hold 2.
        EXPECT_EQ(p.*c.field, c.outOfRangeStores < 0 ? 9 : c.outOfRangeStores);
        // Leaves a valid choice behind, as the following cases apply the same record.
        p.*c.field = 0;
        if (c.hook) g_ItemSizeHooks.*c.hook = nullptr;
    }
}

// What the window shows of the controls: each radio box's chosen button
// carries its dot and no other does; a check box shows its mark while on;
// a click moves the dot and turns the mark over at once.
TEST_F(PreferencesDialogTest, EveryBoxShowsItsChoiceAndEveryCheckItsStateOnScreen) {
    LocalPreferences& p = g_Preferences.record;
    // The chosen positions differ from box to box, so a dot drawn at one fixed place in all of
    // them would fail.
    p.fontSize = 1;
    p.lighting = 2;
    p.sackItemSize = 0;
    p.pouchItemSize = 1;
    p.beltItemSize = 2;
    p.lockerItemSize = 0;
    p.groundItemSize = 1;
    p.autoCarriageReturn = 1;
    p.abridgedCombatMessages = 0;
    // Ink of the control's text colour left of its label, where only its
    // dot or mark is drawn.
    auto marked = [](const WindowCapture& capture, GwWidget* control, int32_t columns) {
        const GwRect r = screenRect(control);
        // The control keeps a palette index, while the capture holds colours, so the index is
        // converted before pixels are compared.
        const uint32_t ink = gwgxPaletteColour(uint8_t(control->foreColor));
        int32_t pixels = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x < r.left + columns; ++x) pixels += capture.at(x, y) == ink;
        return pixels > 0;
    };
    struct Box {
        const char* label;
        int32_t choices;
        uint8_t LocalPreferences::*field;
    };
    const Box boxes[] = {
        {"Font Size: ", 3, &LocalPreferences::fontSize},
        {"Lighting", 4, &LocalPreferences::lighting},
        {"Sack Item Size", 3, &LocalPreferences::sackItemSize},
        {"Pouch Item Size", 3, &LocalPreferences::pouchItemSize},
        {"Belt Item Size", 3, &LocalPreferences::beltItemSize},
        {"Locker Item Size", 3, &LocalPreferences::lockerItemSize},
        {"Ground Item Size", 3, &LocalPreferences::groundItemSize},
    };
    // How far from the control's left edge to look. The scan must stop before the label, whose
    // text has the same colour and would be taken for a mark.
    constexpr int32_t kRadioColumns = 12, kCheckColumns = 18;
    auto look = [&](PreferencesDialog& d, int32_t fontChoice, bool abridged) {
        const WindowCapture capture;
        for (const Box& b : boxes) {
            // Clicks do not reach the record before Apply, so the font choice, which this test
            // changes by clicking, is passed in, while the untouched boxes are read from the
            // record.
            const int32_t chosen = std::string(b.label) == "Font Size: " ? fontChoice : p.*b.field;
            for (int32_t i = 0; i < b.choices; ++i)
                EXPECT_EQ(marked(capture, d.choice(b.label, i), kRadioColumns), i == chosen) << b.label << " " << i;
        }
        EXPECT_TRUE(marked(capture, d.checkButton("Auto carriage return"), kCheckColumns));
        EXPECT_EQ(marked(capture, d.checkButton("Abridged combat messages"), kCheckColumns), abridged);
    };
    // Clicking and looking are separate steps, which gives the loop a pass to handle each click
    // before the second capture is taken.
    ASSERT_TRUE(runDialog({[&](PreferencesDialog& d) { look(d, 1, false); }, clickChoice("Font Size: ", 2),
                           clickCheck("Abridged combat messages"),
                           [&](PreferencesDialog& d) { look(d, 2, true); }, cancelStep()}));
}

TEST_F(PreferencesDialogTest, TheFontSizeGivesTheTextWindowItsFontOnlyWhenItChanges) {
    LocalPreferences& p = g_Preferences.record;
    p.fontSize = 1;
    ASSERT_TRUE(runDialog({clickChoice("Font Size: ", 2), applyStep()}));
    EXPECT_EQ(p.fontSize, 2);
    EXPECT_EQ(game->textWindow->font, game->fonts[2].get());
    ASSERT_TRUE(runDialog({clickChoice("Font Size: ", 0), applyStep()}));
    EXPECT_EQ(game->textWindow->font, game->fonts[0].get());
    // Unchanged, the window keeps whatever font it has.
    game->textWindow->setFont(game->fonts[1].get());
    // The record now says 0 while the window has fonts[1]. An Apply that set the font regardless
    // of change would put fonts[0] back and fail the next check.
    ASSERT_TRUE(runDialog({applyStep()}));
    EXPECT_EQ(game->textWindow->font, game->fonts[1].get());
}

TEST_F(PreferencesDialogTest, CancelAndTheCloseBoxChangeNothingAndSaveNothing) {
    LocalPreferences& p = g_Preferences.record;
    // Opening the dialog may set the lowest bit of this field, as the modal grab test below shows.
    // With the bit already set, the snapshot can be compared unchanged.
    p.advertisementFlags = 1;
    const std::array<uint8_t, kPreferencesFileSize> before = recordBytes();
    const uint16_t tips = g_Toolkit.toolTipsOn;
    std::filesystem::remove(kPreferencesFileName);
    ASSERT_TRUE(runDialog({clickCheck("Tooltips"), clickCheck("Legacy Artwork"), clickChoice("Lighting", 3),
                           clickChoice("Font Size: ", 0), clickCheck("Sound effects"), cancelStep()}));
    EXPECT_EQ(recordBytes(), before);
    EXPECT_EQ(g_Toolkit.toolTipsOn, tips);
    EXPECT_FALSE(std::filesystem::exists(kPreferencesFileName));

    GwWidget* closeBox = nullptr;
    ASSERT_TRUE(runDialog({clickCheck("Music"), [&](PreferencesDialog& d) {
                               // The frame's close box is its only widget with a callback.
                               std::function<GwWidget*(GwWidget*)> find = [&](GwWidget* w) -> GwWidget* {
                                   // Searches depth first and returns the first widget with a
                                   // callback. It is a std::function because it calls itself.
                                   if (!w) return nullptr;
                                   if (w->callback) return w;
                                   GwPtrList* children = w->GetChildList();
                                   GwWidget* found = nullptr;
                                   if (children)
                                       ForEachChild(*children, [&](GwWidget* c) {
                                           if (!found) found = find(c);
                                       });
                                   return found;
                               };
                               closeBox = find(d.shell->window);
                               // No Cancel step follows: the close box itself has to end the
                               // dialog, or runDialog's pass limit reports a failure.
                               click(closeBox);
                           }}));
    ASSERT_NE(closeBox, nullptr);
    EXPECT_EQ(recordBytes(), before);
    EXPECT_FALSE(std::filesystem::exists(kPreferencesFileName));
}

TEST_F(PreferencesDialogTest, UnderAModalGrabNothingShowsAndOnlyTheAdvertisementBitIsSet) {
    LocalPreferences& p = g_Preferences.record;
    p.advertisementFlags = 2;
    std::array<uint8_t, kPreferencesFileSize> expected = recordBytes();
    // Byte 43 of the saved form holds advertisementFlags. The planted 2 gains the lowest bit: 2 |
    // 1 = 3. All other bytes must stay as they were.
    expected[43] = 3;
    std::filesystem::remove(kPreferencesFileName);
    GwWidget holder(1, 1);
    theEventMgr()->AddGrab(&holder);
    // The steps never run, as no dialog is shown for the driver to find; false is the expected
    // result.
    EXPECT_FALSE(runDialog({clickCheck("Tooltips"), applyStep()}));
    // The grab refers to a local widget, so it is released before that widget goes out of scope.
    theEventMgr()->RemoveGrab();
    EXPECT_EQ(recordBytes(), expected);
    EXPECT_FALSE(std::filesystem::exists(kPreferencesFileName));
}

TEST_F(PreferencesDialogTest, LegacyArtworkEmptiesTheIconCacheAndRedrawsTheMapOnEachChangeOnly) {
    // The stored preference and the running game's flag start out equal, so the first click is a
    // change to 1 and the second a change back to 0.
    g_Preferences.record.legacyArtwork = 0;
    g_GameStart.legacyArtwork = 0;
    IconCache* cache = iconCache();
    HalvTerrain* map = terrainView();
    ASSERT_NE(cache, nullptr);
    ASSERT_NE(map, nullptr);
    // A picture the map does not show, so its redraw does not bring it back.
    constexpr uint16_t kElsewhere = 4321;
    auto cached = [&] {
        for (int32_t i = 0; i < IconCache::kEntries; ++i)
            if (cache->entry(i).icon == kElsewhere && cache->entry(i).set == cache->mainSet()) return true;
        return false;
    };
    auto fill = [&] {
        // Called for its side effect: looking the picture up puts it into the cache, as the next
        // line confirms.
        cache->lookup(kElsewhere, cache->mainSet());
        ASSERT_TRUE(cached());
        // Nothing dirty: the next redraw that copies anything was asked for.
        map->redrawTerrain(false);
        ASSERT_EQ(map->screenCopies(), 0);
    };
    for (const uint32_t legacy : {1u, 0u}) {
        fill();
        ASSERT_TRUE(runDialog({clickCheck("Legacy Artwork"), applyStep()}));
        EXPECT_EQ(g_GameStart.legacyArtwork, legacy);
        EXPECT_FALSE(cached());
        // All 81 cells went to the screen as one picture.
        EXPECT_EQ(map->screenCopies(), 1);
    }
    // Applied again without a change, the cache keeps its pictures.
    fill();
    // No box is clicked, so the planted picture must survive and the map must not be copied to the
    // screen.
    ASSERT_TRUE(runDialog({applyStep()}));
    EXPECT_TRUE(cached());
    EXPECT_EQ(map->screenCopies(), 0);
}

TEST_F(PreferencesDialogTest, CommandLineAlwaysOpenTurnedOffClosesTheWindowAndLosesItsText) {
    g_Preferences.record.commandLineAlwaysOpen = 1;
    // Setting the field directly does not open the window, so it is popped up here to match the
    // preference before the dialog turns it off.
    game->commandWindow->Popup(40, 300);
    ASSERT_NE(game->commandWindow->IsShown(), 0);
    // Read while the window is shown; after it closes, the same place is expected in savedX and
    // savedY, from which it is to reopen.
    const int32_t x = game->commandWindow->WindowX(), y = game->commandWindow->WindowY();
    game->commandLine->SetText("say hello");
    std::filesystem::remove(kPreferencesFileName);
    ASSERT_TRUE(runDialog({clickCheck("Command line always open"), applyStep()}));
    EXPECT_EQ(g_Preferences.record.commandLineAlwaysOpen, 0);
    EXPECT_EQ(game->commandWindow->IsShown(), 0);
    EXPECT_STREQ(game->commandLine->Text(), "");
    EXPECT_EQ(game->commandLine->savedX, x);
    EXPECT_EQ(game->commandLine->savedY, y);

    // On again: the window comes back where it was.
    ASSERT_TRUE(runDialog({clickCheck("Command line always open"), applyStep()}));
    ASSERT_NE(game->commandWindow->IsShown(), 0);
    EXPECT_EQ(game->commandWindow->WindowX(), x);
    EXPECT_EQ(game->commandWindow->WindowY(), y);
}

}  // namespace
