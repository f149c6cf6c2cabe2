#pragma once
// The game's parts joined together once the application exists: every
// server letter to the part it changes, the hooks between the parts, the
// link's and the stream's seams; and the windows closed before it goes.
class HalvrenApp;

// What the player reads when no server answers: the text window's line
// (with the port) and the state the window's title adds.
inline constexpr char kNoServerText[] = "Could not connect to the server on port %d.";
// The line under either report.
inline constexpr char kQuitWithoutLinkText[] = "Type quit to end the game.";
inline constexpr char kNotConnectedTitle[] = "Not Connected";
inline constexpr char kLinkLostTitle[] = "Connection Lost";

void connectGame(HalvrenApp& app);
// Makes the connection object, which connects to the relay. When no server
// answers, the text window and the window's title say so and the game runs
// without a link: typed lines are answered, not sent.
void connectToServer(HalvrenApp& app);
// Closes the item, conversation, sheet and ability windows still open.
void closeGameWindows(HalvrenApp& app);
// The entry's tear-down after its loop: the event hook and the stream reader
// go, the main window and its menu bar come down, the game's windows close
// (recording which were open), the application object is deleted and the
// seams and handlers connectGame filled are emptied.
void endGame(HalvrenApp* app);
