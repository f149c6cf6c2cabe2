#include "toolkit/toolkit_state.h"

#include "toolkit/resource_file.h"

ToolkitState g_Toolkit{};

void resetToolkitState() {
    ToolkitState& t = g_Toolkit;
    for (GwClassRecord* record = t.classRecordList; record;) {
        GwClassRecord* next = record->next;
        record->next = nullptr;
        record = next;
    }
    delete t.systemResources;
    delete t.gameResources;
    delete t.resources24;
    t.listNodePool.Reset();
    t.eventNodePool.Reset();
    t = ToolkitState{};
}
