#include "creator/reroller.h"

#include "creator/roller_app.h"
#include "toolkit/application.h"

// Kept apart from the exchange so that what uses only the exchange does not
// pull in the dialogs.
void Reroller::open(CreatorLink* newLink, int32_t, int32_t) {
    if (!startExchange(newLink)) return;
    if (GwApplication* application = currentApplication()) application->SetHelpFile(kCreatorHelpFile);
    chooseSex();
}
