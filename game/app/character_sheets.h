#pragma once
// The character's sheets and ability windows joined to the running game: the
// server's packets refresh the open windows, the training letters open the
// trainer's window, and the windows go before the application does.
#include "game/character/party_dialog.h"

class HalvrenApp;

void installCharacterSheets(HalvrenApp& app);
// Closes every sheet and ability window still open.
void closeCharacterSheets(HalvrenApp& app);
// The "Party" menu entry for the running game: the command line and the
// advisor are the application's.
void openPartyDialog(HalvrenApp& app);
// The seams of the running game.
PartyDialogSeams partyDialogSeams(HalvrenApp& app);
