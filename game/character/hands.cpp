/*
 * Shows what each hand holds and turns presses and drops on it into text commands for the server.
 * HandleEvent sends a secondary press to useDiscipline, then lets the drag code see the same
 * event; a completed drop goes on to dropped(), which tries its targets in a fixed order and stops
 * at the first match. A drop does not change itemCode here: the picture changes when setItem is
 * called. The recharge round lives in the game's slot table, not in the hand.
 */
#include "game/character/hands.h"

#include <cstdio>

#include "game/core/game_state.h"
#include "game/core/link_gate.h"
#include "game/core/icon_cache.h"
#include "game/core/server_sends.h"
#include "game/core/text_window.h"
#include "game/core/character_record.h"
#include "game/character/hud_pictures.h"
#include "game/character/status_widgets.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "game/playarea/creature_table.h"
#include "graphics/palette.h"
#include "platform/platform.h"
#include "toolkit/event.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"

namespace {

// Slot flag bits that outline the hand's item.
constexpr uint32_t kHighlightFlags = 0x03;

// The window is tested before its shell, so one that is not open cannot match a drop whose shell
// is null.
template <typename Window>
bool showsIn(const Window& window, const GwShell* shell) {
    return window && window.shell == shell;
}

// -1 stands for no creature table; the shop drop passes it on to sendSell as it is.
int32_t selectedCreatureIndex() {
    const creatureTable* table = creatureList();
    return table ? table->findSelectedCreature() : -1;
}

// Side 'R' and index 3 give "*SELLR 3".
void sendSell(char side, int32_t index) {
    char text[32];
    std::snprintf(text, sizeof text, "*SELL%c %d", side, int(index));
    sendCommand(itemGame(), text);
}

}  // namespace

// A side other than 'L' counts as 'R', so handSide holds one of two letters. It is set before the
// body runs, because backPictureId() reads it.
dHand::dHand(char side, GwResourceFile* archive, bool largeLayout)
    : DragItem(uint16_t(hudTileSize()), uint16_t(hudTileSize())), handSide(side == 'L' ? 'L' : 'R'),
      large(largeLayout) {
    const uint16_t id = backPictureId();
    if (archiveHasPicture(archive, "DOBS", id)) {
        const int32_t section = archive->FindSection("DOBS");
        if (large)
            maskedBack = std::make_unique<PixMapWithMask>(archive, section, id);
        else
            plainBack = std::make_unique<PixMap>(archive, section, id);
    }
    // The tile size stands in when no picture was loaded or the loaded one has no width.
    int32_t width = hudTileSize(), height = hudTileSize();
    if (maskedBack && maskedBack->Width() > 0) {
        width = maskedBack->Width();
        height = maskedBack->Height();
    } else if (plainBack && plainBack->Width() > 0) {
        width = plainBack->Width();
        height = plainBack->Height();
    }
    SetSize(uint16_t(width), uint16_t(height));
    // The item's square stays one tile wide from the top left, even when the background is larger.
    // Edges are inclusive: a 64 tile ends at left + 63.
    pictureRect = GwRect(rect.left, rect.top, rect.left + hudTileSize() - 1, rect.top + hudTileSize() - 1);
}

dHand::~dHand() {
    // Cleared only while it still points here, so a late delete cannot wipe the pointer to a newer
    // hand.
    if (record && record->leftHand == this) record->leftHand = nullptr;
    if (record && record->rightHand == this) record->rightHand = nullptr;
}

void dHand::setItem(uint16_t code) {
    // The same code again causes no redraw and does not restart the animation.
    if (code == itemCode) return;
    itemCode = code;
    if (code == kNoItem || code == 0) {
        animation.reset();
    } else {
        startAnimation(code);
        if (IconCache* cache = iconCache()) cache->lookup(code, itemPictureSet());
        // While this hand is dragged, Draw leaves the icon out, so a new code has to reach the
        // carried picture instead.
        if (g_DragState.dragSource == this) refreshDragPicture();
    }
    redrawShown();
}

void dHand::tick(uint32_t now) {
    if (tickAnimation(now)) showNewFrame();
}

void dHand::drawBackground() {
    if (large) {
        if (maskedBack) maskedBack->Draw(rect.left, rect.top);
        // The face panel is redrawn 3 pixels beyond the hand at the left and top, and 1 beyond at
        // the right and bottom.
        if (record && record->faceBox)
            record->faceBox->redrawArea(GwRect(rect.left - 3, rect.top - 3, rect.right + 1, rect.bottom + 1));
        return;
    }
    if (plainBack)
        plainBack->Draw(rect.left + borderWidth, rect.top + borderWidth);
    else
        rect.Erase(backColor);
}

void dHand::eraseBackground() {
    const PortScope scope(this);
    drawBackground();
}

void dHand::Draw(GwRect) {
    const PortScope scope(this);
    drawBackground();
    // An item being dragged is left out, so the hand looks empty while the cursor carries it.
    if (itemCode != kNoItem && itemCode != 0 && g_DragState.dragSource != this) {
        if (IconCache* cache = iconCache()) {
            const AnimationPicture shown = shownPicture();
            bool outline = false;
            if (HalvrenGameState* game = itemGame())
                outline = (game->tables.slotStates[size_t(disciplineSlot())].flags & kHighlightFlags) != 0;
            // The red outline, as the equipment slots have it.
            if (large)
                cache->drawIcon(shown.picture, pictureRect.left, pictureRect.top, shown.set, outline, 1);
            else
                cache->drawIcon48(shown.picture, pictureRect.left, pictureRect.top, shown.set, outline, 1);
        }
    }
    if (record && record->statusBox) record->statusBox->redraw();
}

// A bound discipline still recharging prints the wait and sends nothing. Otherwise the command
// goes out, and with no discipline bound (id 0) it is a plain use.
void dHand::useDiscipline() {
    HalvrenGameState* game = itemGame();
    if (!game) return;
    SlotState& slot = game->tables.slotStates[size_t(disciplineSlot())];
    char text[16];
    std::snprintf(text, sizeof text, "*UTX %d", int(disciplineSlot()));
    // The slot is usable in availableRound itself. With availableRound 15, round 12 reports 3 more
    // rounds and round 15 sends. The test also keeps the subtraction below from wrapping.
    if (slot.disciplineId != 0 && slot.availableRound > game->currentRound) {
        char line[64];
        std::snprintf(line, sizeof line, "\rNot available for %u more rounds.",
                      unsigned(slot.availableRound - game->currentRound));
        if (game->textWindow) appendText(game->textWindow, line, 0, true);
        return;
    }
    // The recharge is noted after the send, so a refused command does not block the slot. Used in
    // round 10 with 5 recharge rounds, it is blocked until round 15.
    if (sendCommand(game, text) == SendResult::Refused || slot.disciplineId == 0) return;
    if (const DisciplineRecord* discipline = game->tables.findDiscipline(slot.disciplineId))
        slot.availableRound = game->currentRound + discipline->rechargeRounds;
}

int32_t dHand::HandleEvent(GwEvent* event) {
    // The press only: a press and its release are one use.
    if (event->IsButton() && event->Button2Pressed()) useDiscipline();
    ItemDrop drop;
    const int32_t result = handleDrag(event, drop);
    if (result != kDragDropped) return result;
    // Lives until dropped() returns, so it spans both commands when a move is followed by a *look.
    SendAction oneDrop;
    dropped(drop);
    return kDragConsumed;
}

void dHand::dropped(const ItemDrop& drop) {
    GwWidget* const under = drop.item;
    GwShell* const shell = drop.shell;
    // A release over the hand itself is a click, not a move; when registerItemClick reports a
    // double click, the item is described.
    if (under == this) {
        if (registerItemClick(this, toolkitMilliseconds(), platform::GetDoubleClickTime())) {
            const char text[] = {'*', 'D', 'E', 'S', 'C', 'R', 'I', 'B', 'E', ' ', handSide, '\0'};
            sendCommand(itemGame(), text);
        }
        return;
    }
    // From here on one of the two may still be null, so the tests below must stand a null widget
    // or a null shell.
    if (!under && !shell) return;
    if (handSide == 'L' ? isRightHand(under) : isLeftHand(under)) {
        sendCommand(itemGame(), "*swap");
        return;
    }
    const ItemMoveLinks& links = itemMoveLinks();
    // The linked function, when set, decides alone: a null from it does not fall back to the
    // record's status box.
    GwWidget* portrait = links.statusPortrait ? links.statusPortrait() : (record ? record->statusBox : nullptr);
    InventoryManager* manager = itemManager();
    // The portrait is tested for null first; otherwise a drop on a bare shell, where under is null
    // too, would count as a drop on it.
    if ((portrait && under == portrait) || (manager && showsIn(manager->inventoryDialog, shell))) {
        const char text[] = {'*', 'U', 'T', handSide, '\0'};
        sendCommand(itemGame(), text);
        return;
    }
    // Comes before the window tests, so a creature's row wins over the window it stands in.
    if (const int32_t row = creatureIndexOf(under); row >= 0) {
        sendSell(handSide, row);
        return;
    }
    if (manager) {
        const struct {
            bool open;
            char target;
        } containers[] = {
            {showsIn(manager->sackDialog, shell), 'S'},   {showsIn(manager->pouchDialog, shell), 'P'},
            {showsIn(manager->beltDialog, shell), 'B'},   {showsIn(manager->lockerDialog, shell), 'L'},
            {showsIn(manager->brewDialog, shell), 'E'},
        };
        // A drop has one shell, so the first container showing in it takes the item, under the
        // letter of its row in the table.
        for (const auto& c : containers) {
            if (!c.open) continue;
            buildMoveCommand(handSide, c.target, kNoCount);
            return;
        }
        // The counter, and the ground below, get a *look after the move, in that order, so that
        // the listing asked for follows the move.
        if (showsIn(manager->counterDialog, shell)) {
            buildMoveCommand(handSide, 'C', kNoCount);
            sendCommand(itemGame(), "*look c");
            return;
        }
        if (showsIn(manager->shopDialog, shell)) {
            sendSell(handSide, selectedCreatureIndex());
            return;
        }
        if (showsIn(manager->groundDialog, shell)) {
            buildMoveCommand(handSide, 'G', kNoCount);
            sendCommand(itemGame(), "*look g");
            return;
        }
    }
    // Tested last and outside the manager's block, so a drop on the play area reaches the ground
    // even without an inventory manager.
    if (shell && shell == mainPlayShell()) {
        buildMoveCommand(handSide, 'G', kNoCount);
        sendCommand(itemGame(), "*look g");
    }
}
