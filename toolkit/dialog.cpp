/*
 * Runs dialogs built around a shell they own and delete. A GwDialog stays up while the program
 * goes on, and its callbacks queue its deletion. A TDialog blocks inside Run: a callback calls
 * End, which stores the result and sets done, and Run then takes the shell down but leaves the
 * object alive for the caller to read result.
 */
#include "toolkit/dialog.h"

#include "toolkit/event_mgr.h"
#include "toolkit/shell.h"

GwDialog::GwDialog(int32_t, int32_t, const char* title) : shell(new GwTitleShell(0, 0, title)) {}

GwDialog::~GwDialog() { delete shell; }

GwShell* GwDialog::Add(GwWidget* child) {
    shell->AddChild(child);
    return shell;
}

void GwDialog::Popup(int16_t x, int16_t y, GwCallBack* closeCallback) {
    if (!closeCallback) closeCallback = new dialogCancelCallBack(this);
    shell->PopupTitled(x, y, closeCallback);
}

void DeleteDialogLater(GwDialog* dialog) {
    if (!dialog || dialog->deletionQueued) return;
    dialog->deletionQueued = true;
    // Without an event manager there is no pass to wait for, so the dialog goes at once.
    if (GwEventMgr* manager = theEventMgr())
        manager->DeleteAtPassEnd([dialog] { delete dialog; });
    else
        delete dialog;
}

TDialog::~TDialog() { delete shell; }

GwShell* TDialog::Add(GwWidget* child) {
    if (shell) shell->AddChild(child);
    return shell;
}

void TDialog::Popdown() {
    if (shell) shell->Popdown();
}

void TDialog::SelectPort() {
    if (shell) shell->SelectPort();
}

int32_t TDialog::Run(int16_t x, int16_t y) {
    // Clearing the last outcome lets the same dialog run again.
    result = 0;
    done = 0;
    // No dialog opens in the middle of a drag or a pressed button.
    if (GwEventMgr* manager = theEventMgr(); manager && manager->TopGrab()) return -1;
    if (!shell) return -1;
    shell->stackingLevel = kLevelModal;
    if (auto* titled = dynamic_cast<GwTitleShell*>(shell))
        titled->PopupTitled(x, y, new TDialogCancelCallBack(this));
    else
        shell->Popup(x, y);
    runEventLoop(this);
    shell->Popdown();
    return 0;
}

TDialogStandard::TDialogStandard(const char* title) { shell = new GwTitleShell(0, 0, title); }

void dialogCancelCallBack::Invoke(GwWidget*, void*) { DeleteDialogLater(owner); }

void dialogOkCallBack::Invoke(GwWidget* widget, void* data) {
    // The owner is copied first so that this callback object is not read again after the chained
    // one has run.
    GwDialog* dialog = owner;
    if (chained) chained->Invoke(widget, data);
    DeleteDialogLater(dialog);
}

// The result is the widget's address, which the caller can compare with its buttons.
void TDialogCancelCallBack::Invoke(GwWidget* widget, void*) { owner->End(reinterpret_cast<intptr_t>(widget)); }

void TDialogOkCallBack::Invoke(GwWidget* widget, void* data) {
    TDialog* dialog = owner;
    if (chained) chained->Invoke(widget, data);
    dialog->End(reinterpret_cast<intptr_t>(widget));
}
