#pragma once
// Everything the toolkit keeps process-wide, in one place.
#include <vector>

#include "toolkit/node_pool.h"
#include "toolkit/object.h"
#include "toolkit/pointer_list.h"
#include "toolkit/ptr_list.h"

class GwApplicationShell;
class GwDesktopHolder;
class GwEventMgr;
class GwFont;
class GwPointer;
class GwResourceFile;
class GwShell;
class GwWidget;
class GwWindow;
struct GrafPort;
struct PixMapCacheEntry;
class ScreenOverlay;

constexpr int32_t kSystemColorCount = 30;

struct ToolkitState {
    // The class records, linked by RegisterToolkitClasses.
    GwClassRecord* classRecordList = nullptr;
    bool classesRegistered = false;

    // Nodes of every GwPtrList, and of every PointerList.
    NodePool<GwPtrListNode> listNodePool;
    NodePool<PointerListNode> eventNodePool;

    // The open resource archives; each is owned here.
    GwResourceFile* systemResources = nullptr;  // "system"
    GwResourceFile* gameResources = nullptr;    // the game's main archive
    GwResourceFile* resources24 = nullptr;      // pictures and sounds

    // The colour set of palette indices (entry 0 unused); null until the
    // application object has started the toolkit, which it does only once.
    uint32_t* systemColors = nullptr;
    // The palette the toolkit writes at start-up: red, green, blue of each entry.
    uint16_t paletteTable[256][3] = {};
    // The port that was current when the graphics library started: the screen.
    GrafPort* displayPort = nullptr;
    // "system72.fnt", loaded once; owned here.
    GwFont* systemFont = nullptr;

    // The widget base: "6x10.fnt" (tried once, owned here), the tooltip
    // switch and the tip on screen with the widget it shows for and its timing.
    GwFont* defaultWidgetFont = nullptr;
    bool defaultWidgetFontTried = false;
    uint16_t toolTipsOn = 1;
    GwShell* toolTipShell = nullptr;
    GwWidget* toolTipOwner = nullptr;
    uint32_t pointerEnterTime = 0;
    uint32_t toolTipHideTime = 0;

    // The toolkit's millisecond clock: frozen at testClockNow while testClock is set.
    bool testClock = false;
    uint32_t testClockNow = 0;

    // Events: the button-edge words, the hot-key switch and the next capture number.
    uint16_t currentButtons = 0;
    uint16_t previousButtons = 0;
    uint32_t hotKeysDisabled = 0;
    int32_t captureCounter = 0;
    // The key that last closed what it was typed into, while its repeats are
    // still to be dropped; 0 when none.
    uint16_t closingKey = 0;

    // Made by the application object and deleted with it.
    GwEventMgr* eventMgr = nullptr;
    GwPointer* pointer = nullptr;
    // The mouse is installed by the first pointer and marked uninstalled when
    // that pointer goes.
    bool pointerStarted = false;
    GwDesktopHolder* desktopHolder = nullptr;

    // Windows: the stack (topmost first), the active one, the application
    // shell popped up last, and "chicago.fnt" of the thin title bars (owned).
    GwPtrList windowStack;
    GwWindow* activeWindow = nullptr;
    GwApplicationShell* applicationShell = nullptr;
    GwFont* thinTitleFont = nullptr;
    bool thinTitleFontTried = false;

    // What the pointer carries over the screen, oldest first, and how deep
    // the guards that draw under it are nested.
    std::vector<ScreenOverlay*> screenOverlays;
    int32_t overlayGuardDepth = 0;

    // Menus: nonzero while the menu system tracks the pointer.
    uint16_t menuMode = 0;

    // The picture cache, newest first; it owns its entries and their pictures.
    PixMapCacheEntry* pixMapCache = nullptr;
};

extern ToolkitState g_Toolkit;

// Returns the toolkit to its state before start-up: unlinks the class records,
// empties the picture cache, closes the archives, frees the system font, the
// colour set and the node pools. Tests call it between cases, when no list
// holds a node any more.
void resetToolkitState();
