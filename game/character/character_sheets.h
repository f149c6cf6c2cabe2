#pragma once
// The character's sheets and ability windows joined to the running game: the
// server's packets refresh the open windows, the training letters open the
// trainer's window, and the windows go before the application does.
class HalvrenApp;

void installCharacterSheets(HalvrenApp& app);
// Closes every sheet and ability window still open.
void closeCharacterSheets(HalvrenApp& app);
