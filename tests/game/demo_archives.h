#pragma once
// The demo set's game archives opened as the application opens them: the
// base archive as the toolkit's game resources, the 24-bit one beside it,
// and the base archive's sections looked up.
#include "game/app/halvren_app.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

namespace gametest {

// False when either archive did not open.
inline bool openDemoGameArchives() {
    ToolkitState& t = g_Toolkit;
    t.gameResources = new GwResourceFile(kBaseArchive);
    t.resources24 = new GwResourceFile(kDataArchive24);
    for (size_t i = 0; i < kBaseArchiveTags.size(); ++i)
        g_ArchiveSections.base[i] = t.gameResources->FindSection(kBaseArchiveTags[i]);
    return t.gameResources->IsOpen() && t.resources24->IsOpen();
}

// Closes what openDemoGameArchives (or a case by hand) opened, and forgets the sections.
inline void closeDemoGameArchives() {
    ToolkitState& t = g_Toolkit;
    delete t.gameResources;
    t.gameResources = nullptr;
    delete t.resources24;
    t.resources24 = nullptr;
    g_ArchiveSections = GameArchiveSections();
}

}  // namespace gametest
