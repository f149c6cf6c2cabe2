#pragma once
// Whether what the player does can reach the server. Once the link is down
// nothing the player does is sent, so nothing in the client may change as if
// it had been: each action asks here first and is answered in the text
// window, once, when it cannot go.
struct HalvrenGameState;

inline constexpr char kNotSentText[] = "Not sent, no connection to the server.";

// True while the link is up (and for no game at all). False once it is
// down: the player is told kNotSentText, once per SendAction, and the
// caller changes and sends nothing.
bool linkTakesSends(const HalvrenGameState* game);
// The same without a word, for what waits on the server's answer to a send
// that is answered elsewhere.
bool linkUp(const HalvrenGameState* game);

// One player action that may send several times (a drop, a row click): it
// is answered once however many of its sends are refused. Nests.
class SendAction {
public:
    SendAction();
    ~SendAction();
    SendAction(const SendAction&) = delete;
    SendAction& operator=(const SendAction&) = delete;
};
