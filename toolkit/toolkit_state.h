#pragma once
// Everything the toolkit keeps process-wide, in one place.
#include "toolkit/node_pool.h"
#include "toolkit/object.h"
#include "toolkit/pointer_list.h"
#include "toolkit/ptr_list.h"

class GwFont;
class GwResourceFile;
struct GrafPort;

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
};

extern ToolkitState g_Toolkit;

// Returns the toolkit to its state before start-up: unlinks the class records,
// closes the archives, frees the system font, the colour set and the node pools. Tests call it between cases,
// when no list holds a node any more.
void resetToolkitState();
