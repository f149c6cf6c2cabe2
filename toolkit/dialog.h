#pragma once
// Dialog objects around a titled shell: GwDialog for modeless dialogs that
// one of their buttons deletes, TDialog for modal ones that run a nested
// event loop until a button ends it; and the callbacks that connect them.
#include <cstdint>

#include "toolkit/callbacks.h"

class GwShell;
class GwTitleShell;
class GwWidget;

class GwDialog {
public:
    GwDialog(int32_t, int32_t, const char* title);
    virtual ~GwDialog();
    GwDialog(const GwDialog&) = delete;
    GwDialog& operator=(const GwDialog&) = delete;

    GwShell* Add(GwWidget* child);
    // Without a close callback the close box deletes the dialog.
    void Popup(int16_t x, int16_t y, GwCallBack* closeCallback);

    GwTitleShell* shell = nullptr;

    // Set once the dialog's deletion waits for the end of the loop pass, so a
    // second close in the same pass deletes nothing twice.
    bool deletionQueued = false;
};

// Deletes the dialog at the end of the current loop pass: its own button's
// callback is still running when it asks.
void DeleteDialogLater(GwDialog* dialog);

class TDialog {
public:
    TDialog() = default;
    virtual ~TDialog();
    TDialog(const TDialog&) = delete;
    TDialog& operator=(const TDialog&) = delete;

    GwShell* Add(GwWidget* child);
    void End(intptr_t value) {
        result = value;
        done = 1;
    }
    void Popdown();
    void SelectPort();
    // Pops the shell up as a modal window at (x, y) (-1, -1 centres) and runs
    // its loop until a callback ends it; -1 without showing anything while a
    // grab is held, else 0 with the outcome in result.
    int32_t Run(int16_t x, int16_t y);

    GwShell* shell = nullptr;
    intptr_t result = 0;  // the widget whose callback ended the dialog, or End's value
    int32_t done = 0;
};

class TDialogStandard : public TDialog {
public:
    explicit TDialogStandard(const char* title);
};

// A file-choosing dialog; nothing builds one, only its destruction is offered.
class GwFileDialog : public TDialogStandard {
public:
    using TDialogStandard::TDialogStandard;
};

// Deletes its dialog.
class dialogCancelCallBack : public GwCallBack {
public:
    explicit dialogCancelCallBack(GwDialog* owner) : owner(owner) {}
    void Invoke(GwWidget* widget, void* data) override;
    GwDialog* owner;
};

// Runs the chained callback (not owned), then deletes its dialog.
class dialogOkCallBack : public GwCallBack {
public:
    dialogOkCallBack(GwDialog* owner, GwCallBack* chained) : owner(owner), chained(chained) {}
    void Invoke(GwWidget* widget, void* data) override;
    GwDialog* owner;
    GwCallBack* chained;
};

// Ends its modal dialog with the widget as the result.
class TDialogCancelCallBack : public GwCallBack {
public:
    explicit TDialogCancelCallBack(TDialog* owner) : owner(owner) {}
    void Invoke(GwWidget* widget, void* data) override;
    TDialog* owner;
};

// Runs the chained callback (owned), then ends its modal dialog.
class TDialogOkCallBack : public GwCallBack {
public:
    explicit TDialogOkCallBack(TDialog* owner, GwCallBack* chained = nullptr) : owner(owner), chained(chained) {}
    ~TDialogOkCallBack() override { delete chained; }
    void Invoke(GwWidget* widget, void* data) override;
    TDialog* owner;
    GwCallBack* chained;
};
