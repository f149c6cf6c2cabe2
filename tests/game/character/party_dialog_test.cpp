// The party window in the running toolkit: the party and leader packets
// fed as the server's bytes through the real interpreter and table hooks,
// names typed and buttons and rows clicked with real window messages, the
// texts recorded at the send table.
#include "game/character/party_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/protocol/advanced_commands.h"
#include "game/core/protocol/handlers.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/character/hud_gauges.h"
#include "game/core/macro_store.h"
#include "game/playarea/command_line.h"
#include "game/core/timers.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/ptr_list.h"
#include "toolkit/shell.h"
#include "toolkit/text_field.h"
#include "toolkit/window.h"

namespace {

using apptest::findWidget;
using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

using gametest::recordByte;
using gametest::recordString;
// What went to the server: strings as sent, single bytes as "#<value>".
std::vector<std::string>& g_Sent = gametest::sent;

// Joins the parts in the order given, so a packet reads left to right just as its bytes go out.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// Strings travel with a closing zero byte, so text("") is a single zero and not an empty body.
Bytes text(std::string_view s) {
    Bytes bytes(s.begin(), s.end());
    bytes.push_back(0);
    return bytes;
}
// Low byte first: 4242 is 0x1092 and becomes 92 10 00 00.
Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// These packets open with the letter n and a type byte, here 100 for the party and 31 for the
// leader values.
Bytes advanced(uint8_t type, const Bytes& body) { return cat({Bytes{'n', type}, body}); }
// The party packet: flags 1 (a name follows), the members, each already
// encoded as index, mask and fields.
Bytes party(std::string_view name, std::initializer_list<Bytes> members) {
    // The member count must fit one byte. It is taken from the list, so it matches the members
    // appended below.
    Bytes body{1, uint8_t(members.size())};
    body = cat({body, text(name)});
    for (const Bytes& m : members) body = cat({body, m});
    return advanced(100, body);
}
// The casts keep the bit pattern of negative values: -3 goes out as FD FF FF FF.
Bytes leader(int32_t experience, int32_t points, int32_t nextPoint) {
    return advanced(31, cat({le32(uint32_t(experience)), le32(uint32_t(points)), le32(uint32_t(nextPoint))}));
}


// Each test gets its own game state, handlers and interpreter, with a command line in a shell of
// its own. The dialog itself is opened by the tests, since many of them must set up the tables
// first.
class PartyDialogTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        resetTimerClock();
        goOnline(game);
        // Emptied after going online, so a test sees only what it caused itself.
        g_Sent.clear();
        g_Preferences.record.partyDialog = {20, 20};
        g_Preferences.record.commandLineAlwaysOpen = 1;

        // Packets take two steps: the command handlers write the game's tables, and the hooks pass
        // the change on to an open window. Without the second call the tables would fill but the
        // window would stay as it was.
        installAdvancedCommands(handlers, game);
        installPartyDialogHooks(game);
        interpreter = std::make_unique<StreamInterpreter>(handlers);

        lineShell = new GwPlainShell();
        line = new HalvCommandLine(lineShell, &game);
        lineShell->AddChild(line);
        // Placed low on the screen, away from the dialog that the preferences put at 20, 20, so
        // clicks meant for one do not land on the other.
        lineShell->Popup(0, 440);

        // The dialog reaches the command line and reports refusals through these two functions.
        // Both capture the fixture, so a dialog must not outlive it.
        seams.commandLine = [this] { return line; };
        seams.refuse = [this](const char* text) { refusals.emplace_back(text); };
    }

    void TearDown() override {
        // The dialog goes first because its seams lead to the command line. Deletions put off to
        // the end of a pass are then carried out, and only after that is the line's shell freed.
        if (PartyDialog* dialog = partyDialog()) delete dialog;
        if (GwEventMgr* events = theEventMgr()) events->RunPassEndDeletions();
        delete lineShell;
        interpreter.reset();
        game.connection.reset();
        GameTest::TearDown();
    }

    // Opens the window, or returns the one already open, and runs one pass so that it is drawn
    // before a test looks at it. The result comes from partyDialog(), so a failed opening shows as
    // null.
    PartyDialog* open() {
        openPartyDialog(game, seams);
        runApplicationPasses(1);
        return partyDialog();
    }
    // Runs the bytes through the interpreter, then gives the toolkit one pass to act on what
    // changed.
    void feed(const Bytes& bytes) {
        interpreter->interpretBytes(std::span<const uint8_t>(bytes));
        runApplicationPasses(1);
    }
    GwPoint centreOf(GwWidget* widget) {
        // The conversion to screen coordinates works from the selected port, so the widget's own
        // port must be selected first. The rectangle is a copy, and the widget keeps its local
        // one.
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        return GwPoint{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    void click(GwWidget* widget) {
        // The position is worked out at the moment of the click, so it stays right if the window
        // has moved.
        const GwPoint at = centreOf(widget);
        clickMouse(at.x, at.y);
        runApplicationPasses(2);
    }
    void type(const std::string& typed) {
        // Going through uint8_t keeps a char above 127 from being sign-extended into a different
        // 16-bit code.
        for (char c : typed) typeChar(uint16_t(uint8_t(c)), 0x1E);
        runApplicationPasses(1);
    }
    // A party of the tables' own, as the server left it before the window opened.
    void joinParty(const char* name) {
        // Writes the tables directly, with no packet. Id 7 is the number the macro test expects in
        // "#7", and slot 0 is left as it was.
        game.tables.setPartyName(name);
        PartyMember& member = game.tables.partyMembers[1];
        member.id = 7;
        copyTableText(member.name, sizeof member.name, "Bo");
        member.level = 4;
        member.classMask = 8;
    }

    HalvrenGameState game;
    CommandHandlers handlers;
    std::unique_ptr<StreamInterpreter> interpreter;
    // Plain pointers, freed by hand in TearDown so that the order against the dialog stays fixed.
    GwPlainShell* lineShell = nullptr;
    HalvCommandLine* line = nullptr;
    PartyDialogSeams seams;
    // The refusal texts in the order they came. Tests that run several cases clear them before
    // each.
    Texts refusals;
};

TEST_F(PartyDialogTest, PartyPacketFillsRowsTitleAndButtons) {
    // One row as it must look after the packet. Rows that a case does not list are not checked.
    struct Expected {
        int index;
        const char* name;
        int classMask, level, health, energy;
        uint32_t id;
    };
    struct Case {
        const char* name;
        Bytes packet;
        const char* title;
        bool inParty;
        std::vector<Expected> rows;
    };
    // The mask says which fields follow, in this order: 0x01 id in four bytes, 0x02 name, 0x04
    // class, 0x08 level, 0x10 health, 0x20 energy. With 0x3F all six follow, so 2, 12, 90, 45
    // after "Ann" are class, level, health and energy. 0xC8 is 0x80 + 0x40 + 0x08, and just one
    // byte follows it, the level 9. A dropped member must still be read to its end, or the next
    // one would start at the wrong byte.
    const Case cases[] = {
        {"every field of one member",
         party("Band", {cat({Bytes{0, 0x3F}, le32(4242), text("Ann"), Bytes{2, 12, 90, 45}})}), "Party: Band", true,
         {{0, "Ann", 2, 12, 90, 45, 4242}}},
        {"each field alone changes only itself",
         party("Band", {Bytes{1, 0x08, 30}, Bytes{2, 0x10, 55}, Bytes{3, 0x20, 66}, Bytes{4, 0x04, 64},
                        cat({Bytes{5, 0x01}, le32(0xFFFFFFF0u)}), cat({Bytes{6, 0x02}, text("Cy")})}),
         "Party: Band", true,
         {{1, "(Empty)", 0, 30, 0, 0, 0},
          {2, "(Empty)", 0, 0, 55, 0, 0},
          {3, "(Empty)", 0, 0, 0, 66, 0},
          {4, "(Empty)", 64, 0, 0, 0, 0},
          {5, "(Empty)", 0, 0, 0, 0, 0xFFFFFFF0u},
          {6, "Cy", 0, 0, 0, 0, 0}}},
        {"a member past the twentieth is read and dropped; mask bits 6 and 7 carry nothing",
         party("Band", {cat({Bytes{20, 0x3F}, le32(1), text("Ghost"), Bytes{1, 1, 1, 1}}), Bytes{7, 0xC8, 9}}),
         "Party: Band", true, {{7, "(Empty)", 0, 9, 0, 0, 0}, {19, "(Empty)", 0, 0, 0, 0, 0}}},
        {"long names are cut", party(std::string(30, 'p'), {cat({Bytes{8, 0x02}, text(std::string(40, 'n'))})}),
         "Party: ppppppppppppppppppp", true, {{8, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", 0, 0, 0, 0, 0}}},
        {"an empty name leaves the party", party("", {}), "Party: (none)", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh tables keep one case's members out of the next. The hooks are installed again
        // because the assignment replaces the whole table object.
        game.tables = ServerTables();
        installPartyDialogHooks(game);
        // Every case starts inside a party called "Old", so the title has to change in each, and
        // the empty name really is a departure.
        game.tables.setPartyName("Old");
        PartyDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        g_Sent.clear();
        feed(c.packet);
        EXPECT_STREQ(dialog->shell->title, c.title);
        // The two buttons are opposites: in a party only Leave can be pressed, outside one only
        // Create.
        EXPECT_EQ(dialog->leaveButton->IsSensitive(), c.inParty);
        EXPECT_EQ(dialog->createButton->IsSensitive(), !c.inParty);
        for (const Expected& e : c.rows) {
            SCOPED_TRACE(e.index);
            const PartyMemberRow& row = dialog->members[size_t(e.index)];
            EXPECT_STREQ(row.name, e.name);
            EXPECT_EQ(row.classMask, e.classMask);
            EXPECT_EQ(row.level, e.level);
            EXPECT_EQ(row.health, e.health);
            EXPECT_EQ(row.energy, e.energy);
            EXPECT_EQ(row.memberId, e.id);
        }
        // The server's word is taken as it is: nothing goes back.
        EXPECT_TRUE(g_Sent.empty());
        // Deleting the window also clears the pointer behind partyDialog(), which lets the next
        // case open a new one.
        delete dialog;
        EXPECT_EQ(partyDialog(), nullptr);
    }
}

TEST_F(PartyDialogTest, RowsShowTheClassWordAndTheirNumbers) {
    struct Case {
        uint8_t mask;
        const char* word;
    };
    // Masks with several bits show which class wins: 6 is 4 + 2 and gives Mentalist, 12 is 8 + 4
    // and gives Healer, 80 is 64 + 16 and gives Thief, 5 is 4 + 1 and gives Martialist. The masks
    // 3 and 33 have words of their own, and 0 and 128 both come out as Merchant.
    const Case cases[] = {{3, "Fight/Ment"}, {128, "Merchant"}, {0, "Merchant"}, {33, "Paladin"}, {2, "Mentalist"},
                          {8, "Healer"},     {16, "Thief"},     {64, "Barbarian"}, {4, "Martialist"}, {1, "Fighter"},
                          {6, "Mentalist"},  {12, "Healer"},    {80, "Thief"},     {5, "Martialist"}};
    // The mask is printed as an int because a uint8_t would appear as a character in the failure
    // text.
    for (const Case& c : cases) EXPECT_STREQ(partyClassWord(c.mask), c.word) << int(c.mask);

    // A row can build its text without a window, so none is opened here. A short name is padded to
    // a fixed column, and the percentages are padded on the left, so 7 takes as much room as 100.
    PartyMemberRow row;
    row.setName("Ann");
    row.setClassMask(3);
    row.setLevel(12);
    row.setHealth(100);
    row.setEnergy(7);
    char shown[PartyMemberRow::kRowTextBytes];
    row.rowText(shown, sizeof shown);
    EXPECT_STREQ(shown, "Ann            Fight/Ment 12 100%   7%");
    // A name as long as the record holds still fits the row's buffer.
    row.setName(std::string(40, 'x').c_str());
    row.rowText(shown, sizeof shown);
    // The 40 letters are cut to 31 when stored. The name then fills its column and pushes the rest
    // to the right: 31 letters and 23 more characters make 54, plus the closing zero.
    EXPECT_EQ(std::string(shown), std::string(31, 'x') + "Fight/Ment 12 100%   7%");
}

TEST_F(PartyDialogTest, TheCurrentRowIsDrawnOnItsOwnColour) {
    game.tables.setPartyName("Band");
    // Two filled rows are needed, one current and one not, to compare their backgrounds.
    for (int i : {0, 1}) {
        PartyMember& m = game.tables.partyMembers[size_t(i)];
        copyTableText(m.name, sizeof m.name, i ? "Bo" : "Ann");
        m.level = 5;
    }
    PartyDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // The right-hand margin of a row holds no letters.
    auto marginPixel = [&](int row) {
        PartyMemberRow& r = dialog->members[size_t(row)];
        r.SelectPort();
        GwRect g = r.rect;
        g.LocalToGlobal();
        // Two pixels in from the right edge, at half the row's height.
        return screenPixel(g.right - 2, (g.top + g.bottom) / 2);
    };
    // The first row is current as soon as the window opens, without a click.
    EXPECT_EQ(dialog->memberList->current, &dialog->members[0]);
    EXPECT_EQ(marginPixel(0), apptest::paletteColour(PartyDialog::kCurrentRowColour));
    EXPECT_EQ(marginPixel(1), apptest::paletteColour(dialog->members[1].backColor));
    // Guards the two checks above: if both colours were the same, they would pass even with no
    // highlight drawn.
    EXPECT_NE(marginPixel(1), marginPixel(0));
}

TEST_F(PartyDialogTest, OpeningPaintsNothingBesideItsWidgets) {
    // The title and the buttons change as the window opens, in a party and
    // outside one; a caption drawn in the wrong port lands beside its button.
    for (const char* name : {"Band", ""}) {
        SCOPED_TRACE(name);
        game.tables.setPartyName(name);
        PartyDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        GwShell* shell = dialog->shell;
        shell->SelectPort();
        GwRect area = shell->rect;
        area.LocalToGlobal();
        auto screen = [&] { return pixelsOf(area); };
        // The screen as the opening left it, taken before anything is redrawn.
        const std::vector<uint32_t> opened = screen();
        shell->SelectPort();
        // Erasing and redrawing the shell gives the picture its widgets alone produce. A stray
        // caption from the opening would be wiped here and not come back, so the two pictures
        // would differ.
        shell->rect.Erase(shell->backColor);
        shell->Draw(nullRect);
        // Compared inside EXPECT_TRUE so that a failure does not print every pixel of the window.
        EXPECT_TRUE(opened == screen());
        delete dialog;
    }
}

TEST_F(PartyDialogTest, CreateSendsTheNameOrRefusesIt) {
    // The last two fields separate the outcomes. A name that is too short is refused with a
    // message and Create stays usable for another try; in a party or offline nothing is sent, no
    // message appears, and Create still goes grey.
    struct Case {
        const char* name;
        const char* party;  // the tables' party name before
        bool online;
        std::string typed;
        Texts sent;
        bool refused;
        bool createAfter;
    };
    // The length limits by example: "Owl" with three letters is refused, "Pack" with four goes
    // out, and "Wanderersof" with eleven loses its last letter in the field before it is sent.
    // Each command ends in a carriage return.
    const Case cases[] = {
        {"a new party", "", true, "Wolves", {"party create Wolves\r"}, false, false},
        {"four letters are enough", "", true, "Pack", {"party create Pack\r"}, false, false},
        {"the field keeps ten letters", "", true, "Wanderersof", {"party create Wandererso\r"}, false, false},
        {"three are too few", "", true, "Owl", {}, true, true},
        {"nothing typed", "", true, "", {}, true, true},
        {"already in a party", "Band", true, "Wolves", {}, false, false},
        {"offline", "", false, "Wolves", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.tables.setPartyName(c.party);
        PartyDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        // Open outside a party, so that "Create" can be pressed in every case.
        dialog->setInParty();
        dialog->createButton->SetSensitive(1);
        // Dropped only after the window is open, so the case tests the button and not an opening
        // without a connection.
        if (!c.online) game.connection.reset();
        g_Sent.clear();
        refusals.clear();
        // The click gives the name field the keyboard; without it the typed letters would not be
        // sure to reach it.
        click(dialog->nameField);
        type(c.typed);
        click(dialog->createButton);
        EXPECT_EQ(g_Sent, c.sent);
        EXPECT_EQ(refusals, c.refused ? Texts{PartyDialog::kNameRefusal} : Texts{});
        EXPECT_EQ(dialog->createButton->IsSensitive(), c.createAfter);
        delete dialog;
        // The offline case threw the connection away. The cases after it need one, with the sent
        // strings going to the recorder again.
        if (!game.connection) {
            game.connection = std::make_unique<ServerConnection>();
            ServerLink.sendString = recordString;
        }
    }
}

TEST_F(PartyDialogTest, LeaveTellsTheServerOnlyFromAParty) {
    struct Case {
        const char* name;
        const char* party;
        bool online;
        Texts sent;
    };
    // The command goes out only when there is both a party and a connection.
    const Case cases[] = {
        {"in a party", "Band", true, {"party leave\r"}},
        {"offline", "Band", false, {}},
        {"in no party", "", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.tables.setPartyName(c.party);
        PartyDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        // Opening sends nothing either way.
        EXPECT_TRUE(g_Sent.empty());
        // Outside a party the button opens grey, so it is enabled by hand to let the click through
        // in every case.
        dialog->leaveButton->SetSensitive(1);
        if (!c.online) game.connection.reset();
        click(dialog->leaveButton);
        EXPECT_EQ(g_Sent, c.sent);
        // The buttons change over at the click, without waiting for a packet from the server, and
        // they do so even when nothing was sent.
        EXPECT_FALSE(dialog->leaveButton->IsSensitive());
        EXPECT_TRUE(dialog->createButton->IsSensitive());
        delete dialog;
        // The next case checks right after opening that nothing was sent, so this case's command
        // has to be gone by then.
        g_Sent.clear();
        if (!game.connection) {
            game.connection = std::make_unique<ServerConnection>();
            ServerLink.sendString = recordString;
        }
    }
}

TEST_F(PartyDialogTest, ClickingAMemberAimsTheWaitingMacro) {
    // In selected and armed, -1 stands for no macro. The armed one takes precedence: with 5
    // selected and 6 armed, "xform 3 at #7" goes out and not the command of macro 5. With only 5
    // selected the text on the line decides: "cast form" gains " at #7", "say" gains " #7", and a
    // blank line is filled from the macro.
    struct Case {
        const char* name;
        int16_t selected;
        int16_t armed;
        const char* lineBefore;
        bool online;
        Texts sent;
    };
    // Macro 5 waits for a target; macro 6 is an advanced discipline armed with the touch cursor.
    const Case cases[] = {
        {"a form on the line is aimed with at", 5, -1, "cast form", true, {"cast form at #7\r"}},
        {"a blank line takes the macro's command", 5, -1, "", true, {"form 12 at #7\r"}},
        {"a line without form gets the bare id", 5, -1, "say", true, {"say #7\r"}},
        {"an armed macro goes aimed at the member", 5, 6, "", true, {"xform 3 at #7\r"}},
        {"an armed macro offline sends nothing", 5, 6, "", false, {}},
        {"no macro: the click only chooses the row", -1, -1, "say", true, {}},
    };
    joinParty("Band");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The click uses up the selection, so the store is built anew for each case.
        resetMacroStore();
        MacroRecord& waiting = g_MacroStore.macros[5];
        std::strcpy(waiting.name, "Bolt");
        std::strcpy(waiting.command, "form 12");
        MacroRecord& strike = g_MacroStore.macros[6];
        std::strcpy(strike.name, "Strike");
        std::strcpy(strike.command, "xform 3");
        strike.discid = 300;
        g_MacroStore.selectedMacro = c.selected;
        g_MacroStore.armedMacro = c.armed;
        line->SetText(c.lineBefore);
        // Clears the pacing left by the previous case's send, so that it cannot affect this one.
        resetSendPacing();
        PartyDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        if (!c.online) game.connection.reset();
        g_Sent.clear();
        click(&dialog->members[1]);
        EXPECT_EQ(g_Sent, c.sent);
        // Both are cleared whatever the outcome, even offline where the armed macro's command is
        // not sent.
        EXPECT_EQ(g_MacroStore.selectedMacro, -1);
        EXPECT_EQ(g_MacroStore.armedMacro, -1);
        EXPECT_EQ(dialog->memberList->current, &dialog->members[1]);
        // With no macro waiting, the text the player has typed must survive the click.
        if (c.selected == -1) {
            EXPECT_STREQ(line->Text(), c.lineBefore);
        }
        delete dialog;
        if (!game.connection) {
            game.connection = std::make_unique<ServerConnection>();
            ServerLink.sendString = recordString;
        }
    }
}

TEST_F(PartyDialogTest, LeaderPacketSetsTheGaugeAndPoints) {
    PartyDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // The gauge starts in mode 1; the highlight test below clicks it over to 0, where it shows
    // numbers.
    EXPECT_EQ(dialog->leaderGauge->barMode, 1);
    // The first value fills the gauge, the second the points label and the third the gauge's
    // maximum.
    feed(leader(350, 5, 1000));
    EXPECT_EQ(dialog->leaderGauge->value, 350);
    EXPECT_EQ(dialog->leaderGauge->maximum, 1000);
    // The string is built from the label's pointer and length, so the check does not lean on a
    // closing zero. The number is set to three places: 5 becomes two blanks and a 5.
    EXPECT_EQ(std::string(dialog->pointsLabel->text.data, size_t(dialog->pointsLabel->text.length)), "  5");
    EXPECT_EQ(game.tables.partyBarValue, 350u);
    EXPECT_EQ(game.tables.partyLeaderPoints, 5u);
    EXPECT_EQ(game.tables.partyBarMaximum, 1000u);

    // Values that arrive while the window is closed fill the next one.
    delete dialog;
    // With no window open the packet goes to the tables alone. The negative value must come back
    // from them with its sign, as -3 and not as a huge number.
    feed(leader(-3, 12, 40));
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->leaderGauge->value, -3);
    EXPECT_EQ(dialog->leaderGauge->maximum, 40);
    EXPECT_EQ(std::string(dialog->pointsLabel->text.data, size_t(dialog->pointsLabel->text.length)), " 12");
}

TEST_F(PartyDialogTest, TheLeaderGaugesHighlightIsItsOwn) {
    // The HUD's own EP gauge, shown beside the window.
    auto* hudShell = new GwPlainShell();
    auto* hudGauge = new dEPS();
    hudShell->AddChild(hudGauge);
    hudShell->Popup(400, 300);
    // The maximum is set before the timing starts, so that setValue(20) is the change whose
    // highlight is measured.
    hudGauge->setMaximum(50);

    PartyDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Switched to numbers by a click, the leader gauge highlights its changes.
    click(dialog->leaderGauge);
    ASSERT_EQ(dialog->leaderGauge->barMode, 0);
    feed(leader(100, 1, 1000));
    // The window draws itself whole after the values, which ends the shown
    // change at once; the timer stays until its deadline.
    EXPECT_TRUE(dialog->leaderGauge->highlightPending());

    // The two highlights are started 1500 apart, the leader's first and the HUD's second, so that
    // one can run out while the other still has time left.
    advanceToolkitTestClock(1500);
    hudGauge->setValue(20);
    ASSERT_TRUE(hudGauge->highlightPending());
    // Now 2100 have passed for the leader gauge and 600 for the HUD gauge, so only the first is
    // past its deadline.
    advanceToolkitTestClock(600);
    runApplicationPasses(2);
    // Each timer falls back on the gauge that armed it, and on no other.
    EXPECT_FALSE(dialog->leaderGauge->highlightPending());
    EXPECT_EQ(dialog->leaderGauge->change, 0);
    EXPECT_TRUE(hudGauge->highlightPending());
    EXPECT_EQ(hudGauge->change, 20);

    // A window closed with its highlight still pending takes the timer along.
    feed(leader(200, 1, 1000));
    ASSERT_TRUE(dialog->leaderGauge->highlightPending());
    delete dialog;
    // Far enough for both deadlines. A timer left behind by the deleted window would fire here on
    // a gauge that no longer exists, while the HUD gauge must run out normally and keep its value.
    advanceToolkitTestClock(2100);
    runApplicationPasses(2);
    EXPECT_FALSE(hudGauge->highlightPending());
    EXPECT_EQ(hudGauge->change, 0);
    EXPECT_EQ(hudGauge->value, 20);
    delete hudShell;
}

TEST_F(PartyDialogTest, TheCloseBoxFreesTheWindowAfterItsPass) {
    joinParty("Band");
    PartyDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->shell->IsShown());
    // Read now, because the window is gone by the time the saved position is compared.
    const int32_t x = dialog->shell->WindowX();
    const int32_t y = dialog->shell->WindowY();
    // The only widget of the frame with a callback: its close box.
    GwWidget* closeBox = findWidget(dialog->shell->window, [](GwWidget* w) { return w->callback != nullptr; });
    ASSERT_NE(closeBox, nullptr);
    // Zeroed so that the position found afterwards can only have been written by the closing.
    g_Preferences.record.partyDialog = {0, 0};
    click(closeBox);
    // The passes run inside click() are enough to free the window.
    EXPECT_EQ(partyDialog(), nullptr);
    EXPECT_EQ(g_Preferences.record.partyDialog.x, x);
    EXPECT_EQ(g_Preferences.record.partyDialog.y, y);

    // The packets still fill the tables, and the next window shows them.
    feed(party("Band", {cat({Bytes{2, 0x0A}, text("Cy"), Bytes{9}})}));
    EXPECT_TRUE(g_Sent.empty());
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->shell->title, "Party: Band");
    EXPECT_STREQ(dialog->members[1].name, "Bo");
    EXPECT_STREQ(dialog->members[2].name, "Cy");
    EXPECT_EQ(dialog->members[2].level, 9);
    EXPECT_FALSE(dialog->createButton->IsSensitive());
    EXPECT_TRUE(dialog->leaveButton->IsSensitive());

    // Opening it again only renews the title.
    game.tables.setPartyName("Other");
    // The same pointer comes back, so no second window was made.
    EXPECT_EQ(open(), dialog);
    EXPECT_STREQ(dialog->shell->title, "Party: Other");

    // The end of play frees it at once, and it keeps its place too.
    g_Preferences.record.partyDialog = {0, 0};
    // No pass is run before the next check, since this way of closing does not wait for one.
    closePartyDialog();
    EXPECT_EQ(partyDialog(), nullptr);
    EXPECT_EQ(g_Preferences.record.partyDialog.x, x);
    EXPECT_EQ(g_Preferences.record.partyDialog.y, y);

    // Closed from code running in a pass, it stays readable to that code.
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    bool closedSeen = false;
    apptest::FunctionWorkProc closing([&] {
        // The procedure may be called again in the second pass, when the window has been freed.
        // The pointer is set to null after closing, and testing it first keeps that later call
        // away from the old object.
        if (!dialog || dialog->isClosed()) return;
        dialog->close();
        // close() only marks the window while the pass is running, so the object can still be
        // asked here.
        closedSeen = dialog->isClosed();
        dialog = nullptr;
    });
    theEventMgr()->AddWorkProc(&closing);
    runApplicationPasses(2);
    // Taken off the list before the local object goes out of scope, or the event manager would
    // keep a dangling pointer.
    theEventMgr()->RemoveWorkProc(&closing);
    EXPECT_TRUE(closedSeen);
    EXPECT_EQ(partyDialog(), nullptr);
}

}  // namespace
