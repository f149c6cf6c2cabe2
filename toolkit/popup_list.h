#pragma once
// The option field: a raised face that shows the chosen entry of a list and,
// while the first button is held on it, the whole list in a shadowed window
// over itself. The open list follows the pointer, scrolls by one entry a
// pass while the pointer is held beyond its top or bottom edge, and takes the
// entry under the pointer on the release.
#include <cstdint>

#include "toolkit/callbacks.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/ptr_list.h"
#include "toolkit/shell.h"

class GwPopup;
class GwPopupCallBack;

// One entry of a pop-up: highlighted while the pointer is on it in the open list.
class GwPopupItem : public GwWidget {
public:
    GwPopupItem(uint16_t width = 0, uint16_t height = 0);

    void MouseEnter() override;
    void MouseLeave() override;
    // The release of the first button chooses the entry and closes the list,
    // then the entry's callback runs.
    int32_t HandleEvent(GwEvent* event) override;

    uint32_t highlighted = 0;
};

// An entry showing a text, centred.
class GwPopupText : public GwPopupItem {
public:
    // A null font takes the system font.
    GwPopupText(const char* text, GwFont* font = nullptr);

    // Drawn with its own rect (or nullRect) it is a row of the open list;
    // with any other box it is the face's text.
    void Draw(GwRect box) override;

    GwFontText label;
};

// The column of the open list: it lays out as many entries as fit on the
// screen, holds the grab while the list is open and scrolls the entries.
class GwPopupManager : public GwConstraint {
public:
    GwPopupManager();
    ~GwPopupManager() override;

    // The release outside every entry closes without a choice; motion beyond
    // an edge starts or stops the scrolling.
    int32_t HandleEvent(GwEvent* event) override;
    // Escape closes the list without a choice, as that release does.
    void CancelGrab() override { Close(nullptr); }
    // Makes the shown rows children, from the owner's first entry.
    void Layout() override;

    // Closes the open list; a non-null choice becomes the owner's selection.
    void Close(GwPopupItem* choice);
    // One entry further down or up; nothing at the end of the entries.
    void ScrollDown();
    void ScrollUp();

    GwPopup* owner = nullptr;
    GwPopupItem* firstShown = nullptr;
    GwPopupItem* lastShown = nullptr;
    GwPopupCallBack* scrollProc = nullptr;
    int32_t rows = 10;

private:
    // Starts scrolling with the operation, replacing a scroll the other way.
    void StartScrolling(void (GwPopupManager::*operation)());
    void StopScrolling();
};

// The shell of the open list, shown in a shadowed window kept on the screen.
class GwPopupShell : public GwShell {
public:
    GwPopupShell();

    void Popup(int16_t x, int16_t y) override;
};

class GwPopup : public GwWidget {
public:
    // The first argument is not read. A width of 0 sizes the pop-up to its
    // largest entry at each layout.
    GwPopup(int32_t unused, uint16_t width, uint16_t height);
    // Closes the list and deletes the entries.
    ~GwPopup() override;

    void Draw(GwRect area) override;
    // A press of the first button opens the list; keys follow the accelerator
    // and Tab rule.
    int32_t HandleEvent(GwEvent* event) override;
    void Layout() override;

    // The entry is owned from here on; the first one becomes the selection.
    void AddEntry(GwPopupItem* item);
    // The entry is handed back to the caller, not deleted.
    void RemoveEntry(GwPopupItem* item);
    void RemoveAll();
    // Nothing for an index out of range.
    void SelectIndex(int32_t index);
    void SetSelection(GwPopupItem* item);
    // -1 without a selection; the number of entries when the selection is not one of them.
    int32_t SelectedIndex() const;
    void OpenList();
    void CloseList();
    bool IsListOpen() const { return popupShell.IsShown() != 0; }

    GwPopupShell popupShell;
    GwPopupManager manager;
    GwPopupItem* selection = nullptr;
    GwPtrList entries;
    uint8_t autoSize = 0;
};

// The scrolling of an open list: the manager's operation on every pass.
class GwPopupCallBack : public GwWorkCallBack {
public:
    using Function = void (GwPopupManager::*)();
    GwPopupCallBack(Function function, GwPopupManager* object) : function(function), object(object) {}

    void Run() override;

    Function function;
    GwPopupManager* object;
};
