#pragma once
// Item pictures the player picks up and drops: container slots, list rows,
// shop rows and the hands. A press on a non-empty item lifts its picture
// onto the screen port, over every window; the picture follows the pointer
// and the release reports the widget and the shell under it. Only the
// picture's own rect is restored and read again for a move.
//
// Other widgets keep drawing while a picture is carried. The picture is a
// screen overlay: whatever draws holds an OverlayGuard (toolkit), which takes
// it off first and puts it back afterwards, so that the drawing neither
// buries the picture nor is saved as the screen under it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/playarea/animation.h"
#include "graphics/graphics_types.h"
#include "toolkit/image_buffer.h"
#include "toolkit/widget.h"

class GwShell;

// An empty slot; it can't be dragged.
constexpr uint16_t kNoItem = 0x2020;
// The carried picture never exceeds the largest tile.
constexpr int32_t kDragPictureSide = 64;

// What DragItem::HandleEvent answers.
enum DragResult : int32_t { kDragConsumed = 0, kDragNotHandled = 1, kDragDropped = 2 };

// Where a carried picture was let go, as the release itself tells it: the
// widget under the release and the shell whose window holds it, or, let go
// outside the program's window, nothing at all (the point such a release
// carries is only where the pointer was pinned at the window's edge). The
// item it was lifted from gets it with the drop and acts on it.
struct ItemDrop {
    GwWidget* item = nullptr;
    GwShell* shell = nullptr;
    bool outside = false;
};

// A heading's drop waiting for its pile's items: they go where the heading
// was let go, all their units, once that list brings that pile ('g' the
// ground, 'c' the counter; the pile 1-based).
struct HeadingDrop : ItemDrop {
    char list = 0;
    uint8_t pile = 0;
    bool wholePile = true;
};

class DragItem : public GwWidget {
public:
    DragItem(uint16_t width = 0, uint16_t height = 0);
    // An item that goes away mid-drag ends the drag without a drop, and no
    // drag or click memory keeps pointing at it.
    ~DragItem() override;

    // The drag's press, moves and release: kDragConsumed, kDragNotHandled,
    // or kDragDropped, and then `drop` says where the item was let go.
    int32_t handleDrag(GwEvent* event, ItemDrop& drop);
    // handleDrag for an item that does nothing with its drops.
    int32_t HandleEvent(GwEvent* event) override;
    // Escape ends the drag without a drop: the picture comes off, and the
    // item is back in its place with the selection it had before the press.
    void CancelGrab() override;
    void MoveBy(int16_t dx, int16_t dy) override;
    void MoveTo(int16_t x, int16_t y) override;

    // Repaints the item's area so that its place looks empty while the
    // picture is carried.
    virtual void eraseBackground();
    // Ends this item's drag without a drop: the screen under the picture
    // comes back; the item is not redrawn.
    void cancelDrag();
    // Draws the item again when it is on screen, around a carried picture.
    void redrawShown();
    // Clears the selection, drawing the item again when it showed selected.
    void deselect();

    // True when the animation showed a new frame.
    bool tickAnimation(uint32_t now);
    // Shows the animation's new frame: drawn in place, or, on the carried
    // picture when this item is being carried.
    void showNewFrame();
    // A fresh animation on the picture in the item picture set.
    void startAnimation(uint16_t picture);
    // The picture shown now: the animation's frame, else the item code in
    // the item picture set.
    AnimationPicture shownPicture() const;
    // Takes the current frame into the carried picture; with a rect, also
    // draws it there on the current port.
    void refreshDragPicture();
    void refreshDragPicture(const GwRect& screenRect);

    uint16_t itemCode = kNoItem;
    const ImageBlock* dragPixels = nullptr;
    // Where the picture lies, in the widget rect's coordinates.
    GwRect pictureRect;
    uint16_t selected = 0;
    std::unique_ptr<IconAnimation> animation;

protected:
    // The picture's rect in screen coordinates.
    GwRect screenPictureRect();
};

// The drag in progress and what the drop handlers share; one at a time.
struct DragState {
    DragItem* dragSource = nullptr;
    // Allocated by the first drag and remade when the screen's depth
    // changes: a copy of the carried picture (with room for a 24-bit one
    // whatever the screen) and the screen under it, 64 x 64 each.
    std::unique_ptr<GwImageBuffer> dragPictureBuffer;
    std::unique_ptr<GwImageBuffer> dragBackgroundBuffer;
    int32_t bufferDepth = 0;
    // Screen position of the carried picture, and the pointer's offset from it.
    int32_t dragX = 0;
    int32_t dragY = 0;
    int32_t dragWidth = 0;
    int32_t dragHeight = 0;
    // The carried picture is drawn on the screen now: false while a guard
    // has it off, and once the drag or its overlay has ended.
    bool pictureShown = false;
    int32_t grabOffsetX = 0;
    int32_t grabOffsetY = 0;
    // The press held Shift or Control: the other selected items stay
    // selected, and a list row moves all its units. Set by each press.
    uint16_t dragExtended = 0;
    // The carried item's selection before the press changed it.
    uint16_t selectedBeforePress = 0;
    std::optional<HeadingDrop> headingDrop;
    // The double-click memory of all drop handlers.
    DragItem* lastClickedItem = nullptr;
    uint32_t lastClickTime = 0;
};
extern DragState g_DragState;
// Forgets the drag and frees the buffers (tests, between cases).
void resetDragState();

// Makes the two buffers for a screen of that depth unless they are made for it.
void prepareDragBuffers(int32_t depth);

// A window goes away: a drag from any item it shows ends without a drop, and
// a heading's drop waiting to land in it is forgotten.
void forgetDragWindow(GwShell* shell);
// A widget goes away or leaves its window: a heading's drop waiting to land
// on it lands on nothing.
void forgetDropWidget(const GwWidget* widget);

// The drop handlers' click rule: a click on the same item as the last one
// within the double-click time is a double click (true; the memory is
// cleared); otherwise this click is remembered.
bool registerItemClick(DragItem* item, uint32_t now, uint32_t doubleClickTime);

// The set item pictures come from ("HV48" of the game archive).
int32_t itemPictureSet();

// One container slot: a framed square one tile plus two pixels a side with
// the item code's picture one pixel inside.
class ContainerItem : public DragItem {
public:
    explicit ContainerItem(int32_t tileSize = kDragPictureSide);

    // The frame (unless noFrame), then the picture.
    void Draw(GwRect area) override;
    // The slot kinds decide what their items do; a bare slot takes nothing.
    int32_t HandleEvent(GwEvent*) override { return kDragNotHandled; }
    void MoveTo(int16_t x, int16_t y) override;

    // Resizes the slot for an item-size preference byte (0 Normal, 1 Small,
    // 2 Tiny), keeping its top-left corner. Any other byte leaves the slot at
    // the size it has, and the slot draws no picture under it.
    void setItemSize(uint8_t preference);

    // Stores the code, finds its name and starts its animation; a slot on
    // screen is drawn again.
    void setItem(uint16_t code);
    uint16_t itemCodeOf() const { return itemCode; }

    // Index 0..254 of the item's name among the catalogue's object names,
    // 255 when it is not among them, 0xFFFF while the slot is empty.
    uint16_t nameIndex = 0xFFFF;
    // Only the picture: no background and no bevel.
    uint16_t noFrame = 0;
    // Cleared by an item size outside 0..2.
    bool drawsPicture = true;
};

// The picture side of an item size: 64 Normal, 48 Small, 32 Tiny; a
// preference byte outside 0..2 is Normal.
int32_t itemSizeSide(uint8_t preference);

