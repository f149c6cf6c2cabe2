#pragma once
// The party window: the party's name in the title, its twenty member rows
// (name, class, level, health and energy), the leader's experience gauge
// with the unspent leadership points, and the field and buttons to create or
// leave a party. The server describes the party with the party packet and
// the leader values with the leader packet; both land in the server tables
// first, and reach an open window through the table hooks. A click on a
// member while a macro waits for its target aims the macro at the member.
#include <array>
#include <cstdint>
#include <functional>

#include "toolkit/dialog.h"
#include "toolkit/scroll_box.h"

class GwLabel;
class GwPushButton;
class GwRowColumn;
class GwTextField;
class HalvCommandLine;
class dEPS;
struct HalvrenGameState;
struct PartyMember;

// What the window reaches outside itself; each part may be absent (tests).
struct PartyDialogSeams {
    // The command line a member click fills and sends; null: none.
    std::function<HalvCommandLine*()> commandLine;
    // Shows a refusal to the player (the advisor with the character's face).
    std::function<void(const char* text)> refuse;
};

// One member row of the list. A row whose level is 0 is an empty band.
class PartyMemberRow : public GwScrollItem {
public:
    static constexpr size_t kNameBytes = 32;
    static constexpr const char* kEmptyName = "(Empty)";
    // The text of a drawn row; the longest it can be is well inside.
    static constexpr size_t kRowTextBytes = 80;

    PartyMemberRow();

    void Draw(GwRect area) override;
    // A fresh primary press while a macro is selected aims it at the
    // member first; every event then goes to the list row's own handling.
    int32_t HandleEvent(GwEvent* event) override;

    // A blank name shows as "(Empty)".
    void setName(const char* text);
    void setLevel(uint8_t value) { level = value; }
    void setClassMask(uint8_t value) { classMask = value; }
    void setHealth(uint8_t value) { health = value; }
    void setEnergy(uint8_t value) { energy = value; }
    void setMemberId(uint32_t value) { memberId = value; }
    // "(Empty)" and every number 0.
    void clear();
    // Copies one member of the server tables.
    void show(const PartyMember& member);
    // Aims the waiting macro, or the command line, at the member.
    void target();

    // The text the row shows: name, class word, level, health and energy.
    void rowText(char* out, size_t size) const;

    char name[kNameBytes] = {};
    uint8_t level = 0;
    uint8_t classMask = 0;
    uint8_t health = 0;
    uint8_t energy = 0;
    uint32_t memberId = 0;
    // Set by the dialog that owns the row.
    class PartyDialog* owner = nullptr;
};

// The word of a class mask; the first bit that matches, in the order the
// party list checks them, names it.
const char* partyClassWord(uint8_t classMask);

class PartyDialog : public GwDialog {
public:
    static constexpr int32_t kMembers = 20;
    static constexpr int32_t kVisibleRows = 6;
    static constexpr int32_t kFieldLength = 10;
    static constexpr size_t kShortestName = 4;
    static constexpr size_t kLongestName = 13;
    // Palette index of the current member row.
    static constexpr uint8_t kCurrentRowColour = 144;
    static constexpr const char* kNameRefusal = "Party name must be between 4 and 13 characters";

    // Builds the window and pops it up at (x, y). `game` outlives it.
    PartyDialog(HalvrenGameState& game, PartyDialogSeams seams, int16_t x, int16_t y);
    // Keeps the position in the preferences, forgets the window and frees
    // the tree; the rows (members of the dialog) leave the list first.
    ~PartyDialog() override;

    // "Leave": while in a party and online the server is told; the buttons
    // then show the state outside a party.
    void setNotInParty();
    void setInParty();
    // "Create": a name of 4 to 13 characters is sent while not in a party
    // (and online); any other length is refused.
    void createParty();
    // The leader gauge and points take the values and the tables keep them.
    void setLeaderValues(int32_t experience, int32_t nextPoint, int32_t points);
    // The title for the tables' party name, set on the window.
    void showTitle();
    // The party's name arrived: the title, then the buttons for in or out.
    void showPartyName();
    // One row again from the tables; an index outside 0..19 does nothing.
    void showMember(int32_t index);
    // All rows from the tables.
    void showAllMembers();
    // The close box: the window goes now, the object at the pass end.
    void close();
    // The whole window drawn again where it is shown.
    void redraw();
    bool isClosed() const { return closed; }

    HalvrenGameState& game;
    PartyDialogSeams seams;
    GwLabel* pointsLabel = nullptr;
    GwPushButton* leaveButton = nullptr;
    GwPushButton* createButton = nullptr;
    GwTextField* nameField = nullptr;
    GwRowColumn* outerColumn = nullptr;
    std::array<PartyMemberRow, kMembers> members;
    GwScrollBox* memberList = nullptr;
    dEPS* leaderGauge = nullptr;
    // The shell keeps a pointer to its title text, not a copy.
    char title[40] = {};

private:
    void build();
    void closeNow();
    // In a party only "Leave" can be pressed, outside only "Create".
    void setButtons(bool inParty);
    void setPointsText(int32_t points);
    void setTitleText();

    char pointsText[16] = {};
    bool closed = false;
};

// The open party window; null while closed.
PartyDialog* partyDialog();

// The "Party" menu entry: the open window takes the current title, or a
// new one opens at the remembered place filled from the tables.
void openPartyDialog(HalvrenGameState& game, PartyDialogSeams seams = {});
// At the end of play: an open window keeps its place and is freed now.
void closePartyDialog();

// Binds the party table hooks to the open window (the name, a member, the
// end of the member list, the leader values). Hooks set before are kept
// and run after.
void installPartyDialogHooks(HalvrenGameState& game);
