/*
 * Joins the character sheets, ability windows and party window to the running application and
 * closes them again. The callbacks hung here keep references to the application and its character
 * record, so neither may be replaced or deleted while a hook can still fire. Closing reads the
 * same record, so it has to run before the application is deleted.
 */
#include "game/app/character_sheets.h"

#include "game/app/advisor.h"
#include "game/core/call_hook.h"
#include "game/app/halvren_app.h"
#include "game/character/arcane_abilities.h"
#include "game/character/party_abilities.h"
#include "game/character/party_dialog.h"
#include "game/character/quirk_rules.h"
#include "game/character/secondary_abilities_dialog.h"
#include "game/character/stats_panels.h"
#include "game/character/training_dialog.h"

void installCharacterSheets(HalvrenApp& app) {
    dCharStat& record = *app.character;
    chainHook(record.hud.sheetsChanged, [&record] { refreshCharacterSheets(record); });
    connectQuirks(app);
    connectArcaneAbilityHooks(app);
    connectPartyAbilityHooks(app);
    // The leader's points serve the party window and the party abilities alike.
    chainHook(app.tables.hooks.partyBarsChanged, [&app] { partyAbilityPointsChanged(app); });
    installPartyDialogHooks(app);
    // The training dialog works on the inventory, so an application without one goes without it.
    if (app.inventory) installTrainingDialog(*app.inventory, app);
}

void closeCharacterSheets(HalvrenApp& app) {
    closeStatsWindow(*app.character);
    closeSkillsWindow(*app.character);
    destroySecondaryAbilities();
    closeArcaneAbilities();
    closePartyAbilities();
    closePartyDialog();
}

PartyDialogSeams partyDialogSeams(HalvrenApp& app) {
    PartyDialogSeams seams;
    // The seams copy this pointer and look the command line and advisor picture up at each call,
    // so later changes to either are seen.
    HalvrenApp* application = &app;
    seams.commandLine = [application] { return application->commandLine; };
    seams.refuse = [application](const char* text) {
        callHook(application->hooks.showAdvice, int32_t(application->character->advisorPicture), text);
    };
    return seams;
}

void openPartyDialog(HalvrenApp& app) { openPartyDialog(app, partyDialogSeams(app)); }
