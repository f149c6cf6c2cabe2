#include "game/app/main_window.h"

#include "game/app/halvren_app.h"
#include "game/app/text_window.h"
#include "graphics/ports.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

int32_t HalvrenShell::HandleEvent(GwEvent* event) {
    if (!event->IsKey()) return GwShell::HandleEvent(event);
    if (event->key == GwKey::Escape) {
        if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrab();
    }
    const int32_t result = GwShell::HandleEvent(event);
    // Key handlers may leave a special raster operation behind.
    GrafPort* port = g_Graphics.currentPort ? g_Graphics.currentPort : g_Toolkit.displayPort;
    if (port) port->rasterOp = 0;
    return result;
}

void HalvrenApp::buildMainWindow() {
    auto* board = new GwBulletinBoard(kMainBoardWidth, kMainBoardHeight, 0);

    textWindow = new dispScroll(textFont());
    textWindow->MoveTo(kTextWindowX, kTextWindowY);
    GwResourceFile* archive = g_Toolkit.gameResources;
    const int32_t pictures = archive ? archive->FindSection("DOBS") : -1;
    if (pictures >= 0) textWindow->setBackgroundPicture(new PixMap(archive, pictures, kTextWindowBackground));
    board->AddChild(textWindow);

    shell = new HalvrenShell();
    shell->AddChild(board);
    windowReady = 1;
    mapReady = 0;
}
