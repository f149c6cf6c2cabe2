#pragma once
// The command line: the one field where typed commands, talk and yells,
// macro commands and the words of map clicks are put together and sent to
// the server. It keeps the last 30 lines, three line modes and the play
// area's keys; its send queue and the keep-alive are the send pacing's.
#include <array>
#include <cstdint>
#include <functional>

#include "toolkit/text_field.h"

class GwShell;
class GwThinTitleShell;
struct GwEvent;
struct HalvrenGameState;

// Line modes.
constexpr uint8_t kCommandMode = 2;
constexpr uint8_t kTalkMode = 4;
constexpr uint8_t kYellMode = 8;

// Calls into the map and the creature panel, empty until they exist.
struct CommandLineHooks {
    // The map's target mode: 0 none, 16 direction targeting.
    std::function<void(uint8_t mode)> setTargetMode;
    std::function<uint8_t()> targetMode;
    std::function<void()> endTargeting;
    // Chooses the neighbour of the target hex in the direction (0 N .. 7 NW);
    // false when the map has none.
    std::function<bool(int32_t direction)> chooseNeighbour;
    // Activates row 1..8 of the creature list as a click would.
    std::function<void(int32_t row)> activateCreatureRow;
    // Ends the game as its menu's Quit does.
    std::function<void()> quit;
    // Shows the line's mode on the window's mode buttons; called with every
    // showing of the mode, so the buttons never lag behind it.
    std::function<void(uint8_t mode)> showMode;
};

// The answer to a line typed while no server answers, the line after it.
inline constexpr char kNoLinkAnswer[] = "Not sent, no connection to the server: ";

class HalvCommandLine : public GwTextField {
public:
    static constexpr int32_t kMaxLength = 70;
    static constexpr int32_t kWidth = 470;
    static constexpr int16_t kHistoryLines = 30;
    static constexpr size_t kLineBytes = 141;
    // Text colours of the modes.
    static constexpr uint16_t kCommandColour = 0;
    static constexpr uint16_t kTalkColour = 159;
    static constexpr uint16_t kYellColour = 165;

    // `window` is the command line's own shell; `game` gives the link, the
    // text window and the character's flags.
    HalvCommandLine(GwShell* window, HalvrenGameState* game);
    ~HalvCommandLine() override;

    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;

    // Enter: sends, queues or keeps the line; a mode other than 0 is set first.
    void sendLine(uint8_t newMode);
    // Appends a word, with a blank before it unless the line is empty, blank or "#".
    void appendWord(const char* text);
    // Empties the line and returns to the default mode.
    void clear();
    // Every change of the mode: sets it and shows it.
    void switchMode(uint8_t newMode);
    // Shows the mode in the window's title and on its buttons, and redraws the line.
    void setMode();
    uint8_t mode() const { return lineMode; }
    // Runs the first macro bound to the event's key; 1 when one ran.
    int32_t runMacroKey(GwEvent* event);
    void runMacro(int32_t index);
    // The keep-alive or the oldest queued line.
    void idleTick();

    // The mode the line returns to after a send or a clear.
    static uint8_t defaultMode();
    // The newest history line is 1.
    const char* historyLine(int16_t number) const;

    int16_t historyCursor = 0;
    int16_t historyCount = 0;
    std::array<std::array<char, kLineBytes>, kHistoryLines> history{};
    GwShell* window = nullptr;
    // The window whose title shows the line's mode; null shows it nowhere.
    GwThinTitleShell* modeTitle = nullptr;
    // Where the window pops up again.
    int16_t savedX = 0, savedY = 0;
    CommandLineHooks hooks;

private:
    bool lineIsBlank() const;
    void answerWithoutLink(const char* line);
    void cancel();
    void arrowCursor();
    void showHistory();
    void popUpWindow();
    void popDownWindow();

    // Changed through switchMode, so that what shows it follows.
    uint8_t lineMode = kCommandMode;
    HalvrenGameState* game;
};

// The game's command line, null before the main window exists.
HalvCommandLine* commandLine();
void setCommandLine(HalvCommandLine* line);
