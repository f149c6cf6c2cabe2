#pragma once
// Everything the toolkit keeps process-wide, in one place.
#include "toolkit/node_pool.h"
#include "toolkit/object.h"
#include "toolkit/pointer_list.h"
#include "toolkit/ptr_list.h"

class GwResourceFile;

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
};

extern ToolkitState g_Toolkit;

// Returns the toolkit to its state before start-up: unlinks the class records,
// closes the archives and frees the node pools. Tests call it between cases,
// when no list holds a node any more.
void resetToolkitState();
