#include "game/items/list_commands.h"

#include <memory>
#include <optional>

#include "game/core/link_gate.h"
#include "game/core/send_pacing.h"
#include "game/items/corpse_dialog.h"
#include "game/items/ground_lists.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_size_hooks.h"

namespace {
// The player stands on the centre cell of the view.
constexpr int32_t kPlayerCell = 40;

ItemListDialog* openedListDialog(InventoryManager& manager, uint8_t list) {
    if (list == 1)
        openGroundDialog(manager);
    else
        openCounterDialog(manager);
    return listDialogOf(manager, list);
}
}  // namespace

void installListCommands(CommandHandlers& handlers, InventoryManager& manager) {
    InventoryManager* m = &manager;
    // The rows carry no list byte: they belong to the list their letter named.
    auto headings = std::make_shared<uint8_t>(1);
    auto contents = std::make_shared<uint8_t>(1);

    handlers.categoriesBegin = [headings](const ListFields& f) {
        *headings = f.list;
        ItemCatalog& catalog = catalogOfList(f.list);
        catalog.clearCategories();
        catalog.itemsFollowHeadings = false;
    };
    handlers.category = [headings](const CategoryFields& f) {
        catalogOfList(*headings).addCategory(f.pileIndex, f.itemCode, f.count);
    };
    handlers.categoriesEnd = [m](const ListFields& f) {
        if (ItemListDialog* dialog = openedListDialog(*m, f.list)) dialog->refreshCategories();
    };

    handlers.itemsBegin = [contents](const ItemListFields& f) {
        *contents = f.list;
        ItemCatalog& catalog = catalogOfList(f.list);
        catalog.clearItems();
        catalog.currentPile = f.pile;
        catalog.itemsFollowHeadings = true;
    };
    handlers.item = [contents](const ItemRowFields& f) { catalogOfList(*contents).addItem(f.itemCode, f.count); };
    handlers.itemsEnd = [m](const ListFields& f) {
        ItemCatalog& catalog = catalogOfList(f.list);
        if (ItemListDialog* dialog = openedListDialog(*m, f.list)) dialog->refreshItems();
        // Only the pile the heading asked for lands its drop: the other
        // list, or another pile answering an earlier row's drop, leaves it
        // waiting.
        std::optional<HeadingDrop>& drop = g_DragState.headingDrop;
        if (!drop || drop->list != catalog.listLetter() || drop->pile != catalog.currentPile) return;
        SendAction oneDrop;
        // Read again for each row: a window closed meanwhile takes the drop with it.
        for (int32_t i = 0; drop && i < catalog.itemCount && i < kCatalogRows; ++i) {
            const HeadingDrop landed = *drop;
            catalog.items[size_t(i)].dropOnTarget(landed, landed.wholePile);
        }
        drop.reset();
    };

    handlers.floorIcon = [m, floor = handlers.floorIcon.takeOver()](const HexPictureFields& f) {
        // The player moved: the ground around them is another one.
        if (f.hex == kPlayerCell) closeGroundDialog(*m);
        if (floor) floor(f);
    };

    // The preferences' ground size serves both lists.
    g_ItemSizeHooks.ground = [m](uint8_t size) {
        if (m->groundDialog) m->groundDialog.window->setItemSize(size);
        if (m->counterDialog) m->counterDialog.window->setItemSize(size);
    };

    g_SendPacing.hooks.corpseSearchStep = corpseSearchStep;
    g_SendPacing.hooks.startCorpseSearch = startCorpseSearch;
}
