/*
 * Lifts an item's picture off its place, moves it over the screen with the pointer and reports
 * where the left button let it go. handleDrag runs the whole course: the press fills g_DragState
 * and takes the event grab, moves shift the picture, and the release undoes both and fills the
 * drop. The picture is kept apart from the screen under it, in two buffers, and each step restores
 * that screen before the position changes. CarriedPicture gives other drawing the same take-off
 * and put-back through the overlay guards. Container slots build on this with their frame, sizes
 * and item names.
 */
#include "game/items/drag_item.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/core/game_state.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "graphics/cursors.h"
#include "graphics/event_queue.h"
#include "graphics/palette.h"
#include "graphics/pen.h"
#include "graphics/ports.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

DragState g_DragState;

namespace {

GrafPort* screenPort() { return g_Toolkit.displayPort ? g_Toolkit.displayPort : g_Graphics.screenPort; }

// Selects the screen port in the scope when it has pixels to draw on.
bool onScreenPort(PortScope& scope) {
    GrafPort* port = screenPort();
    if (!port || !port->bitmap) return false;
    scope.Select(port);
    return true;
}

// Without both buffers the helpers below neither read, restore nor draw anything.
bool buffersExist() {
    const DragState& s = g_DragState;
    return s.dragPictureBuffer && s.dragPictureBuffer->image && s.dragBackgroundBuffer && s.dragBackgroundBuffer->image;
}

// Right and bottom are inclusive: a 48-pixel picture at x 100 covers 100 to 147.
GwRect carriedRect() {
    const DragState& s = g_DragState;
    return GwRect(s.dragX, s.dragY, s.dragX + s.dragWidth - 1, s.dragY + s.dragHeight - 1);
}

// Inclusive rects that share at least one pixel.
bool meet(const GwRect& a, const GwRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The screen under the picture back, on the current (screen) port.
void writeBackground() {
    if (!buffersExist()) return;
    // The port is shared with other drawing, so its raster op is put back after the write.
    const int16_t op = g_Graphics.currentPort->rasterOp;
    gwgxRasterOp(0);
    carriedRect().WriteImage(*g_DragState.dragBackgroundBuffer);
    g_Graphics.currentPort->rasterOp = op;
}

void readBackground() {
    if (!buffersExist()) return;
    carriedRect().ReadImage(*g_DragState.dragBackgroundBuffer);
}

// The carried picture, see-through, on the current (screen) port.
void drawCarried(const GwRect& at) {
    if (!buffersExist()) return;
    const ImageBlock* image = g_DragState.dragPictureBuffer->image;
    // A 0 x 0 image is what copyPicture leaves when it had no usable source.
    if (image->width == 0 || image->height == 0) return;
    GrafPort* port = g_Graphics.currentPort;
    const int16_t op = port->rasterOp;
    const uint32_t mask = port->penMask;
    gwgxRasterOp(32);
    // The colour to leave out depends on the picture's own depth, not the screen's: a palette
    // entry for 8 bits, a fixed colour for deeper ones.
    gwgxPenMask(image->bitsPerPixel == 8 ? gwgxPaletteColour(kIconKeyIndex) : kIconKeyColour);
    at.WriteImage(image);
    port->rasterOp = op;
    port->penMask = mask;
    ResetPenState();
}

void takeOffScreen() {
    // Restoring twice would paste old pixels over whatever was drawn there since the first time.
    if (!g_DragState.pictureShown) return;
    writeBackground();
    g_DragState.pictureShown = false;
}

// The screen must be read before the picture is drawn, or the picture would be saved as its own
// background and leave a copy behind on the next move.
void putOnScreen() {
    readBackground();
    drawCarried(carriedRect());
    g_DragState.pictureShown = true;
}

// The carried picture as the guards of other drawing take it off and put it
// back: the screen under it is read again then, so that what was drawn
// there is what shows when it moves on.
class CarriedPicture : public ScreenOverlay {
protected:
    // Answers true only when the picture was really taken off. nullRect stands for drawing that
    // may touch any place; another rect that misses the picture leaves it on screen.
    bool TakeOff(const GwRect& screenRect) override {
        const DragState& s = g_DragState;
        if (!s.dragSource || !s.pictureShown) return false;
        if (screenRect != nullRect && !meet(screenRect, carriedRect())) return false;
        PortScope scope;
        if (!onScreenPort(scope)) return false;
        takeOffScreen();
        return true;
    }
    void PutBack() override {
        const DragState& s = g_DragState;
        if (!s.dragSource || s.pictureShown) return;
        PortScope scope;
        if (onScreenPort(scope)) putOnScreen();
    }
};
CarriedPicture carriedPicture;

// The picture is off the screen for good: the drag ended, or its item was emptied.
void stopCarrying() {
    g_DragState.pictureShown = false;
    carriedPicture.End();
}

// Bounds the pointer to the screen, with `topInset` rows kept free at the top; an inset of 0 lifts
// the drag's tighter limit.
void limitMouseToScreen(int32_t topInset) {
    GrafPort* port = screenPort();
    if (!port) return;
    gwgxLimitMouse(0, topInset, GwPort::Width(port) - 1, GwPort::Height(port) - 1);
}

void showPointerAgain() {
    // Shows the cursor only while a hide is outstanding, so that an extra call does not upset the
    // count.
    if (g_EventQueue.hideCount < 0) gwgxShowCursor();
}

// The drag's hold on the event manager ends.
void releaseGrab(DragItem* item) {
    if (GwEventMgr* manager = theEventMgr()) {
        manager->SetTrackPointer(1);
        manager->RemoveGrabsOf(item);
    }
}

bool validDepth(int32_t bits) { return bits == 8 || bits == 16 || bits == 24; }

// Copies a picture into the picture buffer at width x height, taking every
// row and column from the nearest source one, never past the buffer.
void copyPicture(const ImageBlock* source, int32_t width, int32_t height) {
    GwImageBuffer& buffer = *g_DragState.dragPictureBuffer;
    ImageBlock* out = buffer.image;
    *out = ImageBlockHeader{0, 0, 0, 0, 8, 1};
    // The header was zeroed first, so a refused source leaves an empty image rather than the
    // picture of an earlier drag.
    if (!source || !validDepth(source->bitsPerPixel) || source->width == 0 || source->height == 0) return;
    const int32_t bytes = source->bitsPerPixel / 8;
    if (source->rowBytes < source->width * bytes) return;
    width = std::clamp(width, 0, kDragPictureSide);
    // Rows are padded to an even number of pixels: a width of 47 takes 48 bytes at 8 bits and 96
    // at 16 bits. A width of 0 gives 0 and must return before the division below.
    const int32_t rowBytes = ((width + 1) & ~1) * bytes;
    if (rowBytes == 0) return;
    height = std::clamp(height, 0, std::min(kDragPictureSide, buffer.Capacity() / rowBytes));
    *out =
        ImageBlockHeader{uint16_t(width), uint16_t(height), 0, uint16_t(rowBytes), uint16_t(source->bitsPerPixel), 1};
    const uint8_t* from = gwgxImageBits(source);
    uint8_t* to = gwgxImageBits(out);
    for (int32_t y = 0; y < height; ++y) {
        // Scaling 64 rows to 48, row 3 comes from source row 4 and row 47 from row 62. A height of
        // 0 never gets here, so the division holds.
        const uint8_t* sourceRow = from + size_t(y * source->height / height) * source->rowBytes;
        uint8_t* row = to + size_t(y) * rowBytes;
        if (width == source->width) {
            std::memcpy(row, sourceRow, size_t(width * bytes));
            continue;
        }
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(row + x * bytes, sourceRow + (x * source->width / width) * bytes, size_t(bytes));
    }
}

}  // namespace

void resetDragState() {
    carriedPicture.End();
    g_DragState = DragState();
}

int32_t itemPictureSet() { return animationSets().hv48; }


void prepareDragBuffers(int32_t depth) {
    DragState& s = g_DragState;
    if (s.bufferDepth == depth && buffersExist()) return;
    s.dragPictureBuffer.reset();
    s.dragBackgroundBuffer.reset();
    s.bufferDepth = 0;
    // A depth that is not supported leaves no buffers and a bufferDepth of 0, so the next press
    // tries again.
    if (!validDepth(depth)) return;
    // Capacities follow the current port's depth: make them on the screen.
    PortScope scope;
    if (GrafPort* port = screenPort()) scope.Select(port);
    s.dragPictureBuffer = std::make_unique<GwImageBuffer>(kDragPictureSide, kDragPictureSide, std::max(depth, 24));
    s.dragBackgroundBuffer = std::make_unique<GwImageBuffer>(kDragPictureSide, kDragPictureSide, depth);
    s.bufferDepth = depth;
}

void forgetDragWindow(GwShell* shell) {
    if (!shell) return;
    DragState& s = g_DragState;
    if (s.dragSource && s.dragSource->GetShell() == shell) s.dragSource->cancelDrag();
    // Here the whole pending drop goes, whether it was aimed at something in the window or at the
    // shell itself. forgetDropWidget clears only the item and keeps the shell.
    if (s.headingDrop && (s.headingDrop->shell == shell || s.headingDrop->item == shell)) s.headingDrop.reset();
}

void forgetDropWidget(const GwWidget* widget) {
    std::optional<HeadingDrop>& pending = g_DragState.headingDrop;
    if (widget && pending && pending->item == widget) pending->item = nullptr;
}

bool registerItemClick(DragItem* item, uint32_t now, uint32_t doubleClickTime) {
    DragState& s = g_DragState;
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFFB to 5 is 10. With a
    // limit of 500, a gap of 499 is a double click and 500 is not.
    if (item && s.lastClickedItem == item && now - s.lastClickTime < doubleClickTime) {
        // Forgetting the item makes a third quick click start a new pair instead of counting as a
        // second double click.
        s.lastClickedItem = nullptr;
        s.lastClickTime = 0;
        return true;
    }
    s.lastClickTime = now;
    s.lastClickedItem = item;
    return false;
}

// --- DragItem ----------------------------------------------------------------

DragItem::DragItem(uint16_t width, uint16_t height) : GwWidget(width, height) { background = nullptr; }

// The click memory must go too: a new item allocated at the same address would otherwise pass for
// the one clicked before.
DragItem::~DragItem() {
    DragState& s = g_DragState;
    if (s.dragSource == this) cancelDrag();
    if (s.dragSource == this) s.dragSource = nullptr;
    if (s.lastClickedItem == this) {
        s.lastClickedItem = nullptr;
        s.lastClickTime = 0;
    }
    forgetDropWidget(this);
}

GwRect DragItem::screenPictureRect() {
    // LocalToGlobal converts from the current port, so the item's own port has to be selected
    // first.
    const PortScope scope(this);
    GwRect r = pictureRect;
    r.LocalToGlobal();
    return r;
}

AnimationPicture DragItem::shownPicture() const {
    if (animation) return animation->shown();
    return AnimationPicture{itemCode, itemPictureSet()};
}

void DragItem::refreshDragPicture() {
    DragState& s = g_DragState;
    if (!buffersExist()) return;
    const AnimationPicture shown = shownPicture();
    // Cleared before the lookup, so that a missing cache or an unknown picture yields an empty
    // carried image, not the previous frame.
    dragPixels = nullptr;
    if (IconCache* cache = iconCache()) {
        const IconCacheEntry& entry = cache->lookup(shown.picture, shown.set);
        if (entry.found) dragPixels = entry.picture;
    }
    copyPicture(dragPixels, s.dragWidth, s.dragHeight);
}

// Does not read the screen under the rect; the caller must have done so already.
void DragItem::refreshDragPicture(const GwRect& screenRect) {
    refreshDragPicture();
    drawCarried(screenRect);
    g_DragState.pictureShown = true;
}

bool DragItem::tickAnimation(uint32_t now) { return animation && animation->tickAnimation(now) != 0; }

void DragItem::showNewFrame() {
    if (g_DragState.dragSource != this) {
        redrawShown();
        return;
    }
    // The carried picture may lie anywhere: taken off wherever it is and
    // put back with the new frame.
    const OverlayGuard guard;
    // Changes only the buffer. The guard draws the new frame when it ends, if it had taken the
    // picture off.
    refreshDragPicture();
}

void DragItem::startAnimation(uint16_t picture) {
    animation = std::make_unique<IconAnimation>();
    animation->initAnimation(picture, itemPictureSet());
}

void DragItem::MoveBy(int16_t dx, int16_t dy) {
    GwWidget::MoveBy(dx, dy);
    pictureRect.Offset(dx, dy);
}

// Puts the picture on the widget's corner; an item whose picture is inset has to override this, as
// ContainerItem does.
void DragItem::MoveTo(int16_t x, int16_t y) {
    GwWidget::MoveTo(x, y);
    pictureRect.MoveTo(x, y);
}

void DragItem::eraseBackground() {
    const PortScope scope(this);
    if (background) {
        const ImageBlock* image = background->image ? background->image->image : nullptr;
        background->DrawTransparent(
            rect.left, rect.top, image && image->bitsPerPixel == 8 ? gwgxPaletteColour(kIconKeyIndex) : kIconKeyColour);
        return;
    }
    // Only the picture's area is erased when it is narrower than the item, so the rest stays
    // visible. A 66-pixel slot with a 64-pixel picture keeps its frame.
    const bool narrower = pictureRect.right - pictureRect.left + 1 < rect.right - rect.left + 1;
    (narrower ? pictureRect : rect).Erase(backColor);
}

void DragItem::cancelDrag() {
    DragState& s = g_DragState;
    if (s.dragSource != this) return;
    releaseGrab(this);
    // Undoes what the press did to the screen, the mouse limit and the cursor. The restore has to
    // come before stopCarrying(), which marks the picture as not shown.
    if (buffersExist()) {
        PortScope scope;
        if (onScreenPort(scope)) takeOffScreen();
        limitMouseToScreen(0);
        showPointerAgain();
    }
    stopCarrying();
    s.dragSource = nullptr;
}

void DragItem::CancelGrab() {
    if (g_DragState.dragSource != this) return GwWidget::CancelGrab();
    // The drag ends first, so that the redraw below shows the item in its place with its old
    // selection.
    cancelDrag();
    selected = g_DragState.selectedBeforePress;
    redrawShown();
}

int32_t DragItem::HandleEvent(GwEvent* event) {
    ItemDrop unused;
    return handleDrag(event, unused);
}

int32_t DragItem::handleDrag(GwEvent* event, ItemDrop& drop) {
    DragState& s = g_DragState;
    // The left button's state before this event; comparing it with the event's own state tells a
    // real press or release from events of other buttons.
    const bool wasDown = (g_Toolkit.previousButtons & 0x01) != 0;

    if (event->type & kEventMoved) {
        if (s.dragSource != this) return kDragNotHandled;
        if (itemCode == kNoItem) {
            // Emptied while carried: the picture comes off for good (a guard
            // may have it off for the moment), the slot shows empty.
            if (buffersExist() && carriedPicture.Listed()) {
                PortScope scope;
                if (onScreenPort(scope)) takeOffScreen();
                stopCarrying();
                scope.Select(this);
                Draw(rect);
                limitMouseToScreen(0);
                showPointerAgain();
            }
            return kDragConsumed;
        }
        const int32_t x = event->x - s.grabOffsetX;
        const int32_t y = event->y - s.grabOffsetY;
        // Small movements are ignored to spare redrawing: with the picture at x 100, a new x of
        // 103 changes nothing and 104 moves it.
        if (std::abs(x - s.dragX) <= 3 && std::abs(y - s.dragY) <= 3) return kDragConsumed;
        PortScope scope;
        if (!onScreenPort(scope)) return kDragConsumed;
        // carriedRect() is computed from dragX and dragY, so the old place must be restored before
        // they change, and the new one read after.
        takeOffScreen();
        s.dragX = x;
        s.dragY = y;
        putOnScreen();
        return kDragConsumed;
    }

    if (event->type & kEventPressed) {
        if (!(event->buttons & 0x01) || wasDown || itemCode == kNoItem) return kDragNotHandled;
        if (s.dragSource) {
            std::fprintf(stderr, "\nERROR! got xtra left button down in drag!");
            return kDragConsumed;
        }
        prepareDragBuffers(displayDepth());
        // Saved before the press changes the selection; CancelGrab puts it back.
        s.selectedBeforePress = selected;
        s.dragExtended = (event->modifiers & 0x03) ? 1 : 0;
        // This modifier flips the item's selection, so a selected item becomes unselected; a press
        // without it always selects.
        if (event->modifiers & 0x04) {
            selected ^= 1;
            s.dragExtended = 1;
        } else {
            selected = 1;
        }
        PortScope scope(this);
        Draw(rect);

        GwEventMgr* manager = theEventMgr();
        if (manager) {
            // The grab and the pointer setting are held for the whole drag; releaseGrab() undoes
            // both.
            manager->AddGrab(this);
            manager->SetTrackPointer(0);
        }
        s.dragSource = this;
        gwgxHideCursor();
        // The place is emptied before the screen under the picture is read, or the saved
        // background would still show the item and bring it back on the first move.
        eraseBackground();

        const GwRect picture = screenPictureRect();
        s.dragWidth = std::clamp(picture.right - picture.left + 1, 0, kDragPictureSide);
        s.dragHeight = std::clamp(picture.bottom - picture.top + 1, 0, kDragPictureSide);
        s.dragX = picture.left;
        s.dragY = picture.top;
        // The picture is held by its middle. At left 200 and width 64 the centre is 232 and the
        // offset 32, so a later pointer x of 240 puts the left edge at 208.
        const int32_t centreX = picture.left + s.dragWidth / 2;
        const int32_t centreY = picture.top + s.dragHeight / 2;
        s.grabOffsetX = centreX - s.dragX;
        s.grabOffsetY = centreY - s.dragY;
        if (!onScreenPort(scope)) return kDragConsumed;
        // Half the height is kept free at the top, so that the picture does not rise above the
        // screen: at height 48 the pointer stops at y 24, with the picture's top at 0.
        limitMouseToScreen((s.dragHeight + 1) / 2);
        readBackground();
        gwgxMoveCursor(centreX, centreY);
        refreshDragPicture(carriedRect());
        // From here on overlay guards may take the picture off; it is begun only once the
        // background is saved and the picture drawn.
        carriedPicture.Begin();
        return kDragConsumed;
    }

    if (event->type & kEventReleased) {
        // Releasing another button while the left one is still held does not end the drag.
        if ((event->buttons & 0x01) || !wasDown || s.dragSource != this) return kDragNotHandled;
        releaseGrab(this);
        // The drag is over before the item is drawn again: an item that
        // leaves its own picture out while it is carried shows it again.
        const bool buffers = buffersExist();
        if (buffers) {
            PortScope scope;
            if (onScreenPort(scope)) takeOffScreen();
        }
        stopCarrying();
        s.dragSource = nullptr;
        if (buffers) {
            const PortScope scope(this);
            Draw(rect);
            limitMouseToScreen(0);
            showPointerAgain();
        }
        // Judged by the release itself, wherever the pointer has gone since:
        // let go outside the window, the item lies over nothing.
        drop = ItemDrop{};
        drop.outside = event->IsOutside();
        // An emptied item or a release outside leaves item and shell null, yet the answer is still
        // kDragDropped, so handlers must check them.
        if (itemCode != kNoItem && !drop.outside) {
            drop.shell = WidgetAt(event->GetWhere());
            if (drop.shell) {
                // The press came with the item's port current; so does the drop.
                const PortScope scope(drop.shell);
                // The point is turned into the target shell's coordinates, which needs that
                // shell's port selected, before HitTest looks for the widget.
                GwPoint point{event->x, event->y};
                point.GlobalToLocal();
                drop.item = drop.shell->HitTest(&point);
            }
        }
        return kDragDropped;
    }

    if (event->IsButton()) return kDragNotHandled;

    if (event->IsKey()) return HandleAcceleratorAndTab(event) == 0 ? kDragConsumed : kDragNotHandled;
    return kDragNotHandled;
}

// --- ContainerItem -------------------------------------------------------------

ContainerItem::ContainerItem(int32_t tileSize) : DragItem(uint16_t(tileSize + 2), uint16_t(tileSize + 2)) {
    // For a tile of 64 the slot is 66 pixels wide and the picture covers 1 to 64, both inclusive.
    pictureRect = GwRect(1, 1, tileSize, tileSize);
}

int32_t itemSizeSide(uint8_t preference) {
    static constexpr int32_t kSides[3] = {64, 48, 32};
    return kSides[LocalPreferences::itemSizeChoice(preference)];
}

void ContainerItem::setItemSize(uint8_t preference) {
    drawsPicture = preference <= 2;
    // A size byte the game does not know leaves the slot as it is.
    if (!drawsPicture) return;
    // With side 48 and left 10, the slot runs from 10 to 59, 50 pixels, and the picture from 11 to
    // 58.
    const int32_t side = itemSizeSide(preference);
    rect = GwRect(rect.left, rect.top, rect.left + side + 1, rect.top + side + 1);
    pictureRect = GwRect(rect.left + 1, rect.top + 1, rect.left + side, rect.top + side);
}

void ContainerItem::MoveTo(int16_t x, int16_t y) {
    // Skips DragItem::MoveTo, which would lose the one-pixel inset.
    GwWidget::MoveTo(x, y);
    pictureRect.MoveTo(x + 1, y + 1);
}

void ContainerItem::Draw(GwRect) {
    if (!noFrame) {
        rect.Erase(backColor);
        // A selected slot swaps the bevel's two colours.
        if (selected)
            rect.DrawBevel(1, darkColor, lightColor);
        else
            rect.DrawBevel(1, lightColor, darkColor);
    }
    if (itemCode == kNoItem || !drawsPicture) return;
    IconCache* cache = iconCache();
    if (!cache) return;
    const AnimationPicture shown = shownPicture();
    // The size is read back from the picture rect, so setItemSize alone decides which drawing call
    // is used.
    const int32_t side = pictureRect.right - pictureRect.left + 1;
    // The picture at the slot's size: tiles of 64 and 48, and the tiny slots.
    if (side >= 64)
        cache->drawIcon(shown.picture, pictureRect.left, pictureRect.top, shown.set);
    else if (side >= 48)
        cache->drawIcon48(shown.picture, pictureRect.left, pictureRect.top, shown.set);
    else
        cache->drawIconHalf(shown.picture, pictureRect.left, pictureRect.top, shown.set);
}

void ContainerItem::setItem(uint16_t code) {
    itemCode = code;
    if (code == kNoItem) {
        nameIndex = 0xFFFF;
        // An existing animation is kept and set to picture 0; Draw stops at the empty code before
        // showing it.
        if (animation) animation->initAnimation(0, itemPictureSet());
    } else {
        // Stays 255 when the game state or icon cache is missing, or when no name matches.
        nameIndex = 255;
        HalvrenGameState* app = runningGame();
        if (app && iconCache()) {
            const IconCacheEntry& entry = iconCache()->lookup(code, itemPictureSet());
            std::string name(entry.name.data());
            // Only the icon's name is lowered, so a catalogue entry matches only if it is stored
            // in lower case. The first match wins, and an empty name skips the search.
            for (char& c : name) c = char(std::tolower(uint8_t(c)));
            for (int32_t i = 0; !name.empty() && i < MessageCatalog::kEntries; ++i) {
                const char* objectName = app->messageCatalog.objectNames.entry(i);
                if (objectName && name == objectName) {
                    nameIndex = uint16_t(i);
                    break;
                }
            }
        }
        startAnimation(code);
    }
    redrawShown();
}

void DragItem::redrawShown() {
    if (IsShowing()) DrawShown(*this, rect);
}

void DragItem::deselect() {
    // An item that is not selected is left alone, which spares a needless redraw.
    if (!selected) return;
    selected = 0;
    redrawShown();
}
