#include "toolkit/toolkit_state.h"

#include "graphics/ports.h"
#include "toolkit/gw_font.h"
#include "toolkit/pixmap_cache.h"
#include "toolkit/resource_file.h"

ToolkitState g_Toolkit{};

void resetToolkitState() {
    ToolkitState& t = g_Toolkit;
    for (GwClassRecord* record = t.classRecordList; record;) {
        GwClassRecord* next = record->next;
        record->next = nullptr;
        record = next;
    }
    // Cached pictures go before the archives they came from.
    ClearPixMapCache();
    delete t.systemResources;
    delete t.gameResources;
    delete t.resources24;
    if (t.systemFont) {
        // Ports that still draw with the font fall back to the built-in one.
        for (GrafPort* port : {g_Graphics.currentPort, g_Graphics.screenPort, g_Graphics.defaultPort}) {
            if (port && t.systemFont->Header() && port->font == t.systemFont->Header())
                port->font = g_Graphics.defaultFont;
        }
        delete t.systemFont;
    }
    delete t.defaultWidgetFont;
    delete t.thinTitleFont;
    delete[] t.systemColors;
    t.windowStack.last = nullptr;
    t.listNodePool.Reset();
    t.eventNodePool.Reset();
    t = ToolkitState{};
}
