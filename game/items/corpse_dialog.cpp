/*
 * Sends the server a "search N corpse" command for each corpse from 1 to the count, three to a
 * line. The first search() call asks the manager for the count; later calls, made through
 * corpseSearchStep(), carry on from `next`. When `next` has passed `total`, "*look g" follows and
 * the dialog closes itself. The manager's corpseDialog entry is what keeps a second dialog from
 * starting, so closing clears it before the object is freed.
 */
#include "game/items/corpse_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/core/server_sends.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "graphics/ports.h"
#include "toolkit/button.h"
#include "toolkit/callbacks.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/shell.h"

namespace {
constexpr int16_t kBatch = 3;
}  // namespace

CorpseDialog::CorpseDialog(InventoryManager& manager) : GwDialog(0, 0, ""), manager(manager) {
    // Nine blanks and the terminator fill the ten characters exactly.
    std::memcpy(numberText.data(), "         ", 10);
    statusLabel = new GwLabel("Looking...");
    numberLabel = new GwLabel(numberText.data());
    cancelButton = new GwPushButton("Cancel", new GwObCallBack<CorpseDialog>(&CorpseDialog::close, this));
    auto* column = new GwRowColumn();
    column->SetLineCount(1);
    column->AddChild(statusLabel);
    column->AddChild(numberLabel);
    column->AddChild(cancelButton);
    shell->AddChild(column);
    shell->Layout();
    manager.corpseDialog.open(this, shell);
    shell->PopupTitled(200, 200, new GwObCallBack<CorpseDialog>(&CorpseDialog::close, this));
}

// Covers a dialog deleted without close(); after close() the `closed` flag makes this do nothing.
CorpseDialog::~CorpseDialog() { closeNow(); }

void CorpseDialog::closeNow() {
    if (closed) return;
    closed = true;
    // Clears the manager's entry only if it still names this dialog.
    if (manager.corpseDialog.window == this) manager.corpseDialog.close();
    shell->Popdown();
    manager.windowClosing(shell);
}

void CorpseDialog::close() {
    // A second call must stop here, or the object would be queued for deletion twice.
    if (closed) return;
    closeNow();
    deleteAfterOutermostPass([this] { delete this; });
}

void CorpseDialog::search() {
    if (closed) return;
    PortScope scope;
    // -1 means the corpses are not counted yet. The count is taken once, so it stays fixed for the
    // whole run.
    if (total == -1) {
        const int32_t count = manager.corpseCount();
        if (count <= 0) {
            sendCommand(itemGame(), "*look g");
            close();
            return;
        }
        total = int16_t(count > INT16_MAX ? INT16_MAX : count);
        statusLabel->SetText("Searching...");
        if (statusLabel->IsShowing()) {
            scope.Select(statusLabel);
            statusLabel->Draw(statusLabel->rect);
        }
    }
    scope.Select(shell);
    // One line of up to three searches, parted by ';'.
    std::string searches;
    // With 5 corpses the first call sends 1, 2 and 3 and leaves `next` at 4; the second sends 4
    // and 5, leaves it at 6 and closes.
    for (int16_t sent = 0; sent < kBatch && next <= total; ++sent, ++next) {
        std::snprintf(numberText.data(), numberText.size(), "%d", int(next));
        numberLabel->SetText(numberText.data());
        if (numberLabel->IsShowing()) {
            scope.Select(numberLabel);
            numberLabel->Draw(numberLabel->rect);
        }
        searches += "search " + std::string(numberText.data()) + " corpse";
        if (sent + 1 < kBatch && next < total) searches += ';';
    }
    sendCommand(itemGame(), searches);
    if (next <= total) return;
    sendCommand(itemGame(), "*look g");
    // May free the object at once, so no member may be used after it.
    close();
}

bool startCorpseDialog(InventoryManager& manager) {
    if (manager.corpseDialog) return false;
    auto* dialog = new CorpseDialog(manager);
    dialog->search();
    return true;
}

bool corpseSearchStep() {
    InventoryManager* manager = itemManager();
    if (!manager || !manager->corpseDialog) return false;
    manager->corpseDialog.window->search();
    return true;
}

bool startCorpseSearch(const char* line) {
    InventoryManager* manager = itemManager();
    if (!line || !manager || !std::strstr(line, "search all")) return false;
    return startCorpseDialog(*manager);
}
