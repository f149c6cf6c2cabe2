#include "toolkit/application.h"

#include <algorithm>
#include <cstring>

#include "frontend/graphics_bringup.h"
#include "graphics/palette.h"
#include "graphics/ports.h"
#include "toolkit/class_records.h"
#include "toolkit/gw_font.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

namespace {

// Entry 0 is not used; 1 to 5 are the widgets' light, dark, fore, back and
// extra colours, the rest the controls' own.
constexpr uint32_t kSystemColors[kSystemColorCount] = {
    0,   192, 197, 0,   194, 195, 0,   197, 192, 197, 255, 159, 92,  95,  0,
    194, 192, 197, 255, 194, 192, 197, 194, 192, 197, 197, 118, 192, 197, 194,
};

}  // namespace

GwApplication::GwApplication(int32_t, char**) {
    // Before the first widget can exist.
    RegisterToolkitClasses();
    stopFlag = 0;
    std::memset(helpFile, 0, sizeof helpFile);
    Initialize();
}

GwApplication::~GwApplication() {
    ToolkitState& t = g_Toolkit;
    delete t.systemResources;
    t.systemResources = nullptr;
    delete[] t.systemColors;
    t.systemColors = nullptr;
}

void GwApplication::handleMessage(uint32_t) {}

// The pointer, the event manager and the desktop join this sequence with the
// event loop and the shells.
void GwApplication::Initialize() {
    ToolkitState& t = g_Toolkit;
    if (t.systemColors) return;
    auto* colours = new uint32_t[kSystemColorCount];
    std::copy(std::begin(kSystemColors), std::end(kSystemColors), colours);
    initGraphics();
    t.systemColors = colours;
    delete t.systemResources;
    t.systemResources = new GwResourceFile("system");
    LoadSystemFont();
}

void GwApplication::SetHelpFile() { std::strcpy(helpFile, "halvren.chm"); }

void GwApplication::Quit(int32_t) { stopFlag = 1; }

GwApplication* currentApplication() { return static_cast<GwApplication*>(g_Application.load()); }

void StopApplication() { ZYNRequestApplicationStop(); }

int32_t ApplicationGone() { return g_Application == nullptr; }

void initGraphics() {
    // The graphics library starts once per process; a failed start goes on.
    ZYNInitGraphics();
    ToolkitState& t = g_Toolkit;
    for (auto& entry : t.paletteTable) std::fill(std::begin(entry), std::end(entry), uint16_t{255});
    gwgxWritePalette(0, 0, 255, &t.paletteTable[0][0]);
    t.displayPort = g_Graphics.currentPort;
}
