#pragma once
// What the arcane and party ability windows have in common: rows of labels
// for the records of a table, a list of them, the unspent points, a
// "Purchase" button for the chosen row, and a window that keeps its place
// when closed and frees its rows when it goes. Each window adds its own rule
// of who may buy, its own columns and its own packets.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "toolkit/dialog.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/scroll_box.h"

class GwLabel;
class GwPushButton;
struct AbilityInfo;
struct HalvrenGameState;
struct LocalPreferences;
struct PreferencesPoint;
struct ServerTables;

// A list row drawn from a box of labels that is not in the widget tree: the
// box is moved to the row and drawn there, framed while the row is chosen.
// Its first cells are the name, the level of the maximum and the next price.
class AbilityRow : public GwScrollItem {
public:
    ~AbilityRow() override;

    // Nothing before the list has placed the row.
    void Draw(GwRect area) override;
    // Choosing a row changes what may be bought: the dialog checks its button.
    int32_t HandleEvent(GwEvent* event) override;

    // The level shown and the price of the next one.
    void refresh(int32_t newLevel);

    int32_t id = 0;
    int32_t index = 0;
    std::string name;
    int32_t maxLevel = 0;
    int32_t level = 0;
    int32_t cost = 0;
    GwLabel* nameLabel = nullptr;
    GwLabel* levelLabel = nullptr;
    GwLabel* costLabel = nullptr;

protected:
    // The record at that position of its table, listed under the name given;
    // the subclass adds its own cells, then finishes the box.
    AbilityRow(const AbilityInfo& record, int32_t index, std::string name, int32_t level, uint16_t nameWidth);

    virtual void rowEventHandled() = 0;
    // A label in the next cell of the box; a width of 0 keeps the text's.
    GwLabel* addLabel(const char* text, uint16_t width, bool centred);
    // The box laid out and the row sized to it.
    void finishContent();
    void drawIfShown();

    GwRowColumn* content = nullptr;

private:
    // The tables are compiled in: a record outlives every row.
    const AbilityInfo& record;
};

// Where the two windows differ while doing the same things.
struct AbilityWindowKind {
    const char* title;
    const char* pointsCaption;
    // Of the name column, heading and rows alike.
    uint16_t nameWidth;
    // The unspent points as the tables keep them.
    uint32_t ServerTables::*points;
    // The command that buys a level, sent with the ability's id.
    const char* purchaseCommand;
    // The window's place, kept while it is closed.
    PreferencesPoint LocalPreferences::*place;
};

// The window without its rows; AbilityDialog adds them.
class AbilityWindow : public GwDialog {
public:
    static constexpr int32_t kRowSlots = 100;
    static constexpr int32_t kVisibleRows = 6;

    // Stored in the tables, shown, and the button checked again.
    void setUnspentPoints(int32_t points);
    virtual void updatePurchaseButton() = 0;
    // Buys the next level of the chosen row.
    virtual void purchase() = 0;
    // The close box: forgets the window, keeps its place, frees it after the pass.
    void close();

    HalvrenGameState& game;
    GwScrollBox* list = nullptr;
    GwLabel* pointsLabel = nullptr;
    GwPushButton* purchaseButton = nullptr;

protected:
    AbilityWindow(HalvrenGameState& game, const AbilityWindowKind& kind);

    // Clears the window's own "open window" pointer when it is this one.
    virtual void forgetOpenWindow() = 0;

    int32_t unspentPoints() const;
    // Points enough for the next level, and a level left to buy.
    bool affordable(const AbilityRow& row) const;
    // The next level shown and charged at once; the server is asked for it.
    void buyNextLevel(AbilityRow& row);
    void setPurchaseSensitive(bool sensitive);

    // The parts of the layout, built in this order: the caption and the
    // points, the column headings, the button.
    GwRowColumn* buildPointsLine();
    GwRowColumn* buildHeadingLine();
    void buildPurchaseButton();
    // One column: headings, list, the button's line, points.
    void addColumn(GwRowColumn* headingLine, GwWidget* buttonLine, GwRowColumn* pointsLine);

    const AbilityWindowKind& kind;
};

// The window with rows of its own type, one slot for each position of its table.
template <class Row>
class AbilityDialog : public AbilityWindow {
public:
    ~AbilityDialog() override {
        // The list only lists the rows: it lets go of them before they go.
        if (list) list->RemoveAllItems();
        for (Row*& row : rows) {
            delete row;
            row = nullptr;
        }
    }

    // Every row of that id; ids are compared, never used as positions.
    void setAbilityLevel(int32_t id, int32_t level) {
        for (Row* row : rows)
            if (row && row->id == id) row->refresh(level);
        updatePurchaseButton();
    }

    void updatePurchaseButton() override {
        const Row* row = currentRow();
        setPurchaseSensitive(row && canBuy(*row));
    }

    void purchase() override {
        Row* row = currentRow();
        if (row && canBuy(*row)) buyNextLevel(*row);
        updatePurchaseButton();
    }

    // The chosen row; null for none.
    Row* currentRow() const { return list ? dynamic_cast<Row*>(list->current) : nullptr; }
    // Points enough and a level left; a window may add a rule of its own.
    virtual bool canBuy(const Row& row) const { return affordable(row); }

    std::array<Row*, kRowSlots> rows{};

protected:
    using AbilityWindow::AbilityWindow;

    // The list of the rows built, in table order, scrolled by whole rows.
    void listRows() {
        list = new GwScrollBox(kVisibleRows, 0, 0);
        int32_t listed = 0;
        for (Row* row : rows) {
            if (!row) continue;
            list->AddItem(row);
            ++listed;
        }
        list->verticalBar->SetRange(0, int16_t(std::max(0, listed - kVisibleRows)));
    }
};
