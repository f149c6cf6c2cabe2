/*
 * Turns key presses into commands, speech, macros and recalled lines. HandleEvent offers a key to
 * the macros first, then to the line's own keys, and passes what is left to the text field. Enter
 * and macros marked for it end in sendLine, which remembers the line, puts the sign of the current
 * mode in front and hands it to the paced sending. The mode (command, talk or yell) also sets the
 * text colour and the title, so it is changed through switchMode where the display has to follow
 * at once. Targeting, the creature rows and quitting are reached through hooks.
 */
#include "game/playarea/command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/kernel_globals.h"
#include "frontend/window_proc.h"
#include "game/core/call_hook.h"
#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/send_pacing.h"
#include "game/core/server_sends.h"
#include "game/core/text_window.h"
#include "game/core/macro_store.h"
#include "platform/platform.h"
#include "toolkit/event.h"
#include "toolkit/gw_port.h"
#include "toolkit/shell.h"
#include "toolkit/thin_title.h"
#include "toolkit/widget.h"

namespace {

HalvCommandLine* theCommandLine = nullptr;

// In the order of the eight direction key codes from 140 on, clockwise from north: key 142 stands
// for "E".
constexpr const char* kDirectionWords[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
constexpr uint16_t kFirstDirectionKey = 140;
constexpr uint16_t kMaxHistoryCopy = HalvCommandLine::kMaxLength + 1;

void showCursor(platform::HCURSOR cursor) {
    // The message carries no cursor, both its parameters being 0, so the global has to be set
    // before it is sent.
    g_CurrentCursor = cursor;
    if (g_MainWindow) platform::SendMessage(g_MainWindow, WM_KERNELSETCURSOR, 0, 0);
}

// The key code a macro's key byte stands for; 0 for none.
uint16_t macroKeyCode(uint8_t key) {
    // Bytes 1..10 become 128..137. From 13 on the byte is a character and is lower-cased, so a
    // macro stored as 'A' answers to key 97; Shift is compared apart from this, in modifiersMatch.
    if (key == 0) return 0;
    if (key <= 10) return uint16_t(127 + key);  // F1..F10
    if (key == 11) return GwKey::F11;
    if (key == 12) return GwKey::F12;
    return uint16_t(std::tolower(key));
}

const char* modeName(uint8_t mode) {
    return mode == kTalkMode ? "Talk Mode" : mode == kYellMode ? "Yell Mode" : "Command Mode";
}

// All three must agree both ways: a macro on plain F1 does not answer to Ctrl+F1. Either Shift key
// will do.
bool modifiersMatch(const MacroRecord& macro, uint16_t modifiers) {
    return (macro.ctrl != 0) == ((modifiers & kModControl) != 0) && (macro.alt != 0) == ((modifiers & kModAlt) != 0) &&
           (macro.shift != 0) == ((modifiers & (kModLeftShift | kModRightShift)) != 0);
}

}  // namespace

HalvCommandLine* commandLine() { return theCommandLine; }
void setCommandLine(HalvCommandLine* line) { theCommandLine = line; }

HalvCommandLine::HalvCommandLine(GwShell* window, HalvrenGameState* game)
    : GwTextField(kMaxLength, kWidth), window(window), game(game) {
    lineMode = defaultMode();
    g_SendPacing.restart(toolkitMilliseconds());
}

HalvCommandLine::~HalvCommandLine() {
    if (theCommandLine == this) theCommandLine = nullptr;
}

uint8_t HalvCommandLine::defaultMode() {
    // Talk wins when both bits are saved; neither gives command mode.
    const uint8_t saved = g_Preferences.record.commandLineMode;
    if (saved & kTalkMode) return kTalkMode;
    if (saved & kYellMode) return kYellMode;
    return kCommandMode;
}

const char* HalvCommandLine::historyLine(int16_t number) const {
    // Number 1 is the newest line. Number 0, the cursor while nobody is browsing, and numbers past
    // the count give an empty text.
    return number >= 1 && number <= historyCount ? history[size_t(number - 1)].data() : "";
}

void HalvCommandLine::Draw(GwRect area) {
    foreColor = uint8_t(lineMode == kTalkMode ? kTalkColour : lineMode == kYellMode ? kYellColour : kCommandColour);
    GwTextField::Draw(area);
}

bool HalvCommandLine::lineIsBlank() const {
    for (const char* c = Text(); *c; ++c)
        if (*c != ' ') return false;
    return true;
}

void HalvCommandLine::arrowCursor() { showCursor(platform::LoadCursor(nullptr, platform::IDC_ARROW)); }

void HalvCommandLine::popDownWindow() {
    if (!window || !window->IsShown()) return;
    savedX = int16_t(window->WindowX());
    savedY = int16_t(window->WindowY());
    window->Popdown();
}

void HalvCommandLine::popUpWindow() {
    if (!window || window->IsShown()) return;
    window->Popup(savedX, savedY);
}

void HalvCommandLine::sendLine(uint8_t newMode) {
    historyCursor = 0;
    char line[kLineBytes];
    std::snprintf(line, sizeof line, "%s", Text());
    if (!g_Preferences.record.commandLineAlwaysOpen) popDownWindow();
    size_t length = std::strlen(line);
    while (length > 0 && line[length - 1] == ' ') line[--length] = 0;
    // Offline the text stays in the field and nothing is remembered.
    if (game && game->connection && length > 0) {
        // Moves from the back because source and target overlap; the oldest place is overwritten
        // and place 0 becomes free for the newest line. This comes before sending, so a line
        // refused by a full queue can be recalled too.
        std::move_backward(history.begin(), history.end() - 1, history.end());
        std::memcpy(history[0].data(), line, std::min<size_t>(length + 1, kMaxHistoryCopy));
        history[0][kMaxHistoryCopy - 1] = 0;
        historyCount = int16_t(std::min<int32_t>(historyCount + 1, kHistoryLines));
        // The line goes in this mode; the default one shows again below.
        if (newMode) lineMode = newMode;

        if (game->linkDown) {
            answerWithoutLink(line);
        } else {
            // One byte longer than the line, for the sign in front: in yell mode hello goes out as
            // @hello. Only speech is echoed to the text window here.
            char out[kLineBytes + 1];
            if (lineMode == kTalkMode || lineMode == kYellMode) {
                appendText(game->textWindow, "\r", 0, false);
                appendText(game->textWindow, line, kTalkColour, true);
                std::snprintf(out, sizeof out, "%c%s", lineMode == kTalkMode ? '"' : '@', line);
            } else {
                std::snprintf(out, sizeof out, "%s", line);
            }
            if (sendCommand(game, out, SendPace::Paced) == SendResult::QueueFull) {
                // The text stays for a later Enter; the mode returns all the same.
                platform::MessageBeep(platform::MB_ICONASTERISK);
                switchMode(defaultMode());
            } else {
                // Clearing returns the line to the default mode.
                clear();
            }
        }
    }
    arrowCursor();
    callHook(hooks.setTargetMode, uint8_t(0));
    callHook(hooks.endTargeting);
}

// A line queued or sent on a link that has gone would vanish unseen: the
// player is told instead, and "quit", which no server would answer now,
// ends the game at once, typed in any case and with blanks around it.
void HalvCommandLine::answerWithoutLink(const char* line) {
    clear();
    std::string word = line;
    word.erase(0, word.find_first_not_of(' '));
    for (char& c : word) c = char(std::tolower(uint8_t(c)));
    if (word == "quit" && hooks.quit) {
        hooks.quit();
        return;
    }
    const std::string answer = std::string("\r") + kNoLinkAnswer + line;
    appendNotice(game->textWindow, answer.c_str(), 0);
}

void HalvCommandLine::appendWord(const char* text) {
    std::string line = Text();
    // A blank goes between words, so "go" and "N" give "go N", but none follows a lone "#", which
    // the word joins directly. A word that does not fit is cut at kMaxLength.
    if (!line.empty() && !lineIsBlank() && line != "#") line += ' ';
    for (const char* c = text ? text : ""; *c && int32_t(line.size()) < kMaxLength; ++c) line += *c;
    SetText(line.c_str());
    // The end of the line is what the player wants to see.
    if (IsShowing()) SetCursor(Length());
    setMode();
}

void HalvCommandLine::clear() {
    SetText("");
    if (IsShowing()) SetCursor(0);
    switchMode(defaultMode());
    arrowCursor();
    callHook(hooks.setTargetMode, uint8_t(0));
}

void HalvCommandLine::switchMode(uint8_t newMode) {
    lineMode = newMode;
    setMode();
}

void HalvCommandLine::setMode() {
    if (modeTitle) {
        // The title bar draws through its own window's port.
        PortScope keep;
        modeTitle->SetTitle(modeName(lineMode));
    }
    callHook(hooks.showMode, lineMode);
    if (IsShowing()) Draw(rect);
}

int32_t HalvCommandLine::runMacroKey(GwEvent* event) {
    const HalvCharacter& store = g_MacroStore;
    // The clamp keeps the loop within the macro array whatever count the store holds. When two
    // macros share a key, the first one runs.
    const int32_t count = std::clamp<int32_t>(store.macroCount, 0, HalvCharacter::kMacros);
    for (int32_t i = 0; i < count; ++i) {
        const MacroRecord& macro = store.macros[size_t(i)];
        const uint16_t code = macroKeyCode(uint8_t(macro.key[0]));
        if (code == 0 || code != event->key || !modifiersMatch(macro, event->modifiers)) continue;
        runMacro(i);
        return 1;
    }
    return 0;
}

void HalvCommandLine::runMacro(int32_t index) {
    if (index < 0 || index >= HalvCharacter::kMacros) return;
    const MacroRecord& macro = g_MacroStore.macros[size_t(index)];
    // The stored command may fill its field with no terminating zero, so the precision limits the
    // read and the copy is one byte longer.
    char command[sizeof macro.command + 1];
    std::snprintf(command, sizeof command, "%.*s", int(sizeof macro.command), macro.command);
    // As from the macro's palette button: a '~' command stays in the client.
    if (runClientMacroCommand(command)) return;
    // Without this a macro started in talk mode would go out as speech, with a quote in front.
    // Text already in the field stays, and the command is added behind it.
    switchMode(kCommandMode);
    appendWord(command);
    if (macro.ret) {
        sendLine(0);
    } else {
        // The command waits for a target click on the map.
        showCursor(platform::LoadCursor(nullptr, "target"));
    }
    if (IsShowing()) SetCursor(Length());
}

void HalvCommandLine::idleTick() {
    g_SendPacing.idleTick(game ? game->connection.get() : nullptr,
                          game && game->character ? game->character->effectFlags : 0);
}

void HalvCommandLine::cancel() {
    if (!g_Preferences.record.commandLineAlwaysOpen) {
        SetText("");
        popDownWindow();
    } else {
        clear();
    }
    callHook(hooks.setTargetMode, uint8_t(0));
    callHook(hooks.endTargeting);
}

void HalvCommandLine::showHistory() {
    SetText(historyLine(historyCursor));
    setMode();
}

int32_t HalvCommandLine::HandleEvent(GwEvent* event) {
    if (!event || !event->IsKeyDown()) return GwTextField::HandleEvent(event);
    // Macros come before the built-in keys, so one bound to '#' takes that key away from the mode
    // switch below.
    if (runMacroKey(event)) return 0;
    const uint16_t key = event->key;
    const bool ctrl = (event->modifiers & kModControl) != 0;
    const bool empty = Length() == 0;
    const bool blank = lineIsBlank();
    switch (key) {
        case GwKey::Tab:
            switchMode(lineMode == kTalkMode ? kYellMode : lineMode == kYellMode ? kCommandMode : kTalkMode);
            return 0;
        case GwKey::Enter:
            sendLine(0);
            return 0;
        case GwKey::Escape:
            historyCursor = 0;
            // Escape works in stages: it first drops the typed text or the open window, and only
            // when neither is left does it empty the queue of waiting commands. The text is tested
            // by its length, so a line of blanks is still cancelled.
            if (!empty || (window && window->IsShown() && !g_Preferences.record.commandLineAlwaysOpen)) {
                cancel();
            } else if (g_SendPacing.queued() > 0) {
                g_SendPacing.clearQueue();
                if (game) appendText(game->textWindow, "\rCommand Buffer Clear\r", 0, true);
            }
            return 0;
        case '"':
        case '#':
        case '@':
            // These signs pick the mode only while the line is blank, and are then not typed;
            // later in a line they go on to the field as ordinary characters.
            if (!blank) break;
            switchMode(key == '"' ? kTalkMode : key == '@' ? kYellMode : kCommandMode);
            return 0;
        default:
            break;
    }
    if (ctrl && historyCount > 0 && (key == GwKey::Up || key == GwKey::Down)) {
        if (key == GwKey::Up) {
            // With three lines remembered, Up goes 1, 2, 3 and then 1 again; Down goes 3, 2, 1 and
            // then 3 again.
            historyCursor = historyCursor >= historyCount ? 1 : int16_t(historyCursor + 1);
        } else {
            // Not browsing yet counts as past the newest: the oldest comes next.
            historyCursor = historyCursor <= 1 ? historyCount : int16_t(historyCursor - 1);
        }
        showHistory();
        return 0;
    }
    if (key >= kFirstDirectionKey && key < kFirstDirectionKey + 8) {
        const int32_t direction = key - kFirstDirectionKey;
        if (blank) {
            callHook(hooks.setTargetMode, uint8_t(16));
            callHook(hooks.endTargeting);
        }
        // Read after the hooks above, which may have changed it. The word is typed when no target
        // is being chosen or when chooseNeighbour does not take the direction.
        const uint8_t targeting = hooks.targetMode ? hooks.targetMode() : 0;
        if (targeting == 0 || !hooks.chooseNeighbour || !hooks.chooseNeighbour(direction))
            appendWord(kDirectionWords[direction]);
        return 0;
    }
    if ((event->modifiers & kModAlt) && key >= '1' && key <= '8') {
        callHook(hooks.activateCreatureRow, int32_t(key - '0'));
        return 0;
    }
    // The event still goes on to the field once the window is up, so the character that opened the
    // line is typed as well.
    if (window && !window->IsShown() && key >= 32 && key < 127) {
        popUpWindow();
        setMode();
    }
    return GwTextField::HandleEvent(event);
}
