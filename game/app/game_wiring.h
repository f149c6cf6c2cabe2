#pragma once
// The game's parts joined together once the application exists: every
// server letter to the part it changes, the hooks between the parts, the
// link's and the stream's seams; and the windows closed before it goes.
class HalvrenApp;

void connectGame(HalvrenApp& app);
// Closes the item, conversation, sheet and ability windows still open.
void closeGameWindows(HalvrenApp& app);
// The entry's tear-down after its loop: the event hook and the stream reader
// go, the main window and its menu bar come down, the game's windows close
// (recording which were open), the application object is deleted and the
// seams and handlers connectGame filled are emptied.
void endGame(HalvrenApp* app);
