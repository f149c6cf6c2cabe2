/*
 * Sets up and tears down the toolkit's shared state in g_Toolkit, keeps the application's stop
 * flag and shows the modal quit box. The constructor clears the flag and calls Initialize, which
 * brings up the graphics before it makes the resource file, pointer, event manager and desktop;
 * the destructor deletes them again. Quit and the quit box both end in stopFlag. Palette entries
 * collect in a table in g_Toolkit and reach the screen when WritePaletteTable sends it.
 */
#include "toolkit/application.h"

#include <algorithm>

#include "frontend/graphics_bringup.h"
#include "graphics/palette.h"
#include "graphics/ports.h"
#include "graphics/event_queue.h"
#include "toolkit/dialog.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

// Entry 0 is not used; 1 to 5 are the widgets' light, dark, fore, back and
// extra colours, the rest the controls' own.
constexpr uint32_t kSystemColors[kSystemColorCount] = {
    0,   192, 197, 0,   194, 195, 0,   197, 192, 197, 255, 159, 92,  95,  0,
    194, 192, 197, 255, 194, 192, 197, 194, 192, 197, 197, 118, 192, 197, 194,
};

}  // namespace

GwApplication::GwApplication(int32_t, char**) {
    stopFlag = 0;
    Initialize();
}

// Each pointer is cleared after its delete, and the null systemColors lets a later Initialize
// build the state afresh.
GwApplication::~GwApplication() {
    ToolkitState& t = g_Toolkit;
    delete t.systemResources;
    t.systemResources = nullptr;
    delete t.desktopHolder;
    t.desktopHolder = nullptr;
    delete t.eventMgr;
    t.eventMgr = nullptr;
    delete t.pointer;
    t.pointer = nullptr;
    delete[] t.systemColors;
    t.systemColors = nullptr;
}

void GwApplication::handleMessage(uint32_t) {}

void GwApplication::Initialize() {
    ToolkitState& t = g_Toolkit;
    // The colour table doubles as the mark that the toolkit is up: a second call returns here and
    // keeps the existing objects.
    if (t.systemColors) return;
    auto* colours = new uint32_t[kSystemColorCount];
    std::copy(std::begin(kSystemColors), std::end(kSystemColors), colours);
    initGraphics();
    t.systemColors = colours;
    delete t.systemResources;
    t.systemResources = new GwResourceFile("system");
    t.pointer = new GwPointer();
    t.eventMgr = new GwEventMgr();
    LoadSystemFont();
    t.activeWindow = nullptr;
    // The desktop takes its size from displayPort, so initGraphics has to run first.
    t.desktopHolder = new GwDesktopHolder(uint16_t(GwPort::Width(t.displayPort)),
                                          uint16_t(GwPort::Height(t.displayPort)));
}

void GwApplication::SetHelpFile(const char* name) { helpFile = name ? name : ""; }

void GwApplication::SetHelpFile() { SetHelpFile(kDefaultHelpFile); }

void GwApplication::Quit(int32_t) { stopFlag = 1; }

// The argument is dropped; the record carries 1 in extra whatever was passed.
void GwApplication::PostMessage(int32_t) {
    EventRecord record{};
    record.type = 0x20;
    record.extra = 1;
    gwgxStoreEvent(&record);
}

void GwApplication::quitBox() {
    // The dialog owns its shell and with it every widget below.
    TDialogStandard dialog("Alert");
    auto* label = new GwLabel("Quit?", systemFont());
    // Both buttons get the same kind of callback, so the answer is told apart only at the end, by
    // comparing dialog.result with the address of the Yes button.
    auto* yes = new GwPushButton("Yes", new TDialogCancelCallBack(&dialog));
    yes->SetAccelerator(13, 0);
    auto* no = new GwPushButton("No", new TDialogCancelCallBack(&dialog));

    auto* buttons = new GwRowColumn();
    buttons->orientation = 1;
    buttons->packing = 1;
    buttons->lineCount = 1;
    buttons->spacing = 3;
    buttons->spacingV = buttons->spacingH = 3;
    buttons->Add(yes)->Add(no);
    auto* column = new GwRowColumn();
    column->orientation = 0;
    column->packing = 0;
    column->lineCount = 1;
    column->spacing = 3;
    column->spacingV = column->spacingH = 3;
    column->Add(label)->Add(buttons);
    dialog.shell->AddChild(column);

    dialog.shell->Layout();
    GrafPort* screen = g_Toolkit.displayPort;
    // Half the screen less half the box centres it: a screen 640 wide and a box 200 wide give x =
    // 320 - 100 = 220.
    const int32_t x = GwPort::Width(screen) / 2 - dialog.shell->rect.Width() / 2;
    const int32_t y = GwPort::Height(screen) / 2 - dialog.shell->rect.Height() / 2;
    GwEventMgr* manager = theEventMgr();
    if (manager && !manager->TopGrab()) {
        dialog.shell->stackingLevel = kLevelModal;
        static_cast<GwTitleShell*>(dialog.shell)->PopupTitled(int16_t(x), int16_t(y), new TDialogCancelCallBack(&dialog));
        runEventLoop(&dialog);
        dialog.shell->Popdown();
    }
    // The cast to GwWidget* comes first because a base part can lie at another address than the
    // whole button; the number compared is that of the GwWidget part.
    if (dialog.result == reinterpret_cast<intptr_t>(static_cast<GwWidget*>(yes))) stopFlag = 1;
}

// The cast is unchecked, so the object held in g_Application must be a GwApplication.
GwApplication* currentApplication() { return static_cast<GwApplication*>(g_Application.load()); }

void StopApplication() { ZYNRequestApplicationStop(); }

int32_t ApplicationGone() { return g_Application == nullptr; }

void initGraphics() {
    // The graphics library starts once per process; a failed start goes on.
    ZYNInitGraphics();
    ToolkitState& t = g_Toolkit;
    // Components start at 255, so an entry that is not set keeps that value when the table is next
    // written.
    for (auto& entry : t.paletteTable) std::fill(std::begin(entry), std::end(entry), uint16_t{255});
    WritePaletteTable();
    t.displayPort = g_Graphics.currentPort;
}

// Changes the table only; call WritePaletteTable after the last entry to show the colours. An
// index such as 256 is dropped because it would write past the table.
void SetPaletteTableEntry(int32_t index, uint16_t red, uint16_t green, uint16_t blue) {
    if (index < 0 || index > 255) return;
    uint16_t* entry = g_Toolkit.paletteTable[index];
    entry[0] = red;
    entry[1] = green;
    entry[2] = blue;
}

void WritePaletteTable() { gwgxWritePalette(0, 0, 255, &g_Toolkit.paletteTable[0][0]); }
