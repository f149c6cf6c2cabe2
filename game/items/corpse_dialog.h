#pragma once
// Searching every corpse on the ground in turn: a small progress window
// sends the search commands three at a time, corpses numbered from 1 to the
// manager's corpse count, and closes itself once the last batch is out. The
// server's ready letter asks for each next batch.
#include <array>
#include <cstdint>

#include "toolkit/dialog.h"

class GwLabel;
class GwPushButton;
class InventoryManager;

class CorpseDialog : public GwDialog {
public:
    // Built and shown at (200, 200); the manager holds it from here on.
    explicit CorpseDialog(InventoryManager& manager);
    ~CorpseDialog() override;

    // The next batch; the last one (or a count of 0) closes the window.
    void search();
    // "Cancel": closes now, frees at the pass end. Batches sent stay sent.
    void close();
    void closeNow();

    InventoryManager& manager;
    int16_t total = -1;
    int16_t next = 1;
    std::array<char, 10> numberText{};
    GwLabel* statusLabel = nullptr;
    GwLabel* numberLabel = nullptr;
    GwPushButton* cancelButton = nullptr;

private:
    bool closed = false;
};

// Makes the dialog and sends its first batch, unless one is open: true when
// one was started.
bool startCorpseDialog(InventoryManager& manager);
// The ready letter's step: the open dialog's next batch; false when none is open.
bool corpseSearchStep();
// A typed line holding "search all" starts the search when none runs; true
// when it did (the line then is not sent).
bool startCorpseSearch(const char* line);
