// The desktop: a plain shell of the whole screen, tiled with "tile.pcx", in
// a window of its own at the bottom of the stack that never takes the
// activation and never moves.
#include "graphics/ports.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/window.h"

GwDesktopShell::GwDesktopShell(uint16_t width, uint16_t height) : GwPlainShell(width, height) {
    stackingLevel = kLevelBottom;
}

void GwDesktopShell::Popup(int16_t x, int16_t y) {
    if (window) Popdown();
    Layout();
    Realize();
    auto* plain = new GwWindowPlain(this, uint16_t(rect.Width()), uint16_t(rect.Height()));
    window = plain;
    plain->Open(x, y, 0, 0, kWindowStateDesktop);
    SelectPort();
    FocusNext();
}

GwDesktopHolder::GwDesktopHolder(uint16_t width, uint16_t height) {
    // Start-up goes on drawing where it drew before the desktop came up.
    GrafPort* previous = g_Graphics.currentPort;
    desktop = new GwDesktopShell(width, height);
    auto* board = new GwBulletinBoard(width, height, 0);
    auto* tile = new PixMap();
    tile->ReadPCX("tile.pcx");
    board->SetBackground(tile);
    desktop->AddChild(board);
    desktop->Popup(0, 0);
    if (previous) GwPort::SetCurrent(previous);
}

GwDesktopHolder::~GwDesktopHolder() { delete desktop; }
