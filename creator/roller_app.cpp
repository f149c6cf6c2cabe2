/*
 * Builds and tears down the creator's application object and defines the state its dialogs share.
 * The constructor publishes one archive in both g_Creator and g_Toolkit, then makes the font and
 * the reroller that uses the archive. The destructor frees them in reverse order and clears the
 * shared pointers.
 */
#include "creator/roller_app.h"

#include <cstdio>

#include "creator/creator_link.h"
#include "creator/reroller.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_font.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

CreatorState g_Creator;

void resetCreatorState() { g_Creator = CreatorState{}; }

void formatCreatorTitle(char* out, size_t capacity) {
    if (!out || capacity == 0) return;
    std::snprintf(out, capacity, "Morrowfen Character Creator (2.1)  (%s %s)", __DATE__, __TIME__);
}

RollerApp::RollerApp(int32_t argc, char** argv) : GwApplication(argc, argv) {
    link = nullptr;
    if (GwEventMgr* manager = theEventMgr()) manager->application = this;
    SetHelpFile(kCreatorHelpFile);

    // The creator's archive is also the toolkit's main archive: the picture
    // buttons take their pictures from there.
    auto* archive = new GwResourceFile(kCreatorArchive);
    g_Creator.archive = archive;
    g_Toolkit.gameResources = archive;
    // -1 also stands for an archive that did not open; the section is looked up only in an open
    // one.
    g_Creator.emblemSection = archive->IsOpen() ? archive->FindSection("HV48") : -1;

    font = new GwFont(kCreatorFont);

    main = new Reroller();
    main->archive = archive;

    uint8_t header[kPcxHeaderSize] = {};
    uint16_t palette[256 * 3] = {};
    if (gwgxReadPCXInfo("tile.pcx", header, palette)) gwgxWritePalette(0, 0, 255, palette);
}

RollerApp::~RollerApp() {
    delete link;
    link = nullptr;
    // The reroller's poll procedure leaves the event manager's list before
    // the base destructor deletes the manager.
    delete main;
    main = nullptr;
    delete font;
    font = nullptr;
    // The toolkit's pointer is dropped before the delete, or it would dangle, and only while it
    // still names this archive.
    if (g_Toolkit.gameResources == g_Creator.archive) g_Toolkit.gameResources = nullptr;
    delete g_Creator.archive;
    g_Creator.archive = nullptr;
    g_Creator.emblemSection = -1;
    g_Creator.helpShell = nullptr;
    // Another application object may be registered by now; its pointer must stay.
    if (g_Creator.application == this) g_Creator.application = nullptr;
}
