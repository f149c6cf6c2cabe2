#pragma once
// The advisor shows short messages to the player in small pop-up boards:
// notices, server advice, questions with answer buttons. Each board has a
// description (size, pictures, text box, buttons, how a message leaves);
// messages wait in one queue, cut into pages that fit their board's text
// box, and are shown one at a time on at most one open board. A message
// leaves on a click, a key, its board's time-out or an answer button, as the
// board's flags allow. The answer reaches the asking code through the
// pressed button's callback, with the message's two answer words in the
// event's extra word (A low, B high).
//
// The advisor is a work procedure of the event manager: while a board is
// open it checks the time-out and animates on every pass, on the toolkit's
// clock.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "toolkit/callbacks.h"

class AdvisorBoard;
class GwDrawnButton;
class GwFont;
class GwResourceFile;
class GwShell;
class GwWidget;
class PixMap;
class WrapText;
struct GwEvent;

// One node of a picture list: a still picture, or frames number ..
// number + frames - 1.
struct AdvisorPicture {
    static constexpr uint16_t kNone = 65535;

    char tag[5] = "BACK";
    uint16_t number = 1;
    uint16_t frames = 0;
};

// A face given as an archive item instead of a tag of the game archive.
struct AdvisorPictureRecord {
    GwResourceFile* archive = nullptr;
    int32_t section = -1;
    uint16_t id = 0;
};

struct AdvisorButtonSpec {
    bool enabled = false;
    char tag[5] = "BUTN";
    uint16_t picture = 1;
    int16_t x = 12;
    int16_t y = 100;
    // Not owned; null: the button only closes.
    GwCallBack* callBack = nullptr;
    // Pressing the button drops the message.
    uint32_t closes = 1;
};

// Board flags.
constexpr uint16_t kAdvisorTitled = 0x01;
constexpr uint16_t kAdvisorKeepPosition = 0x02;
constexpr uint16_t kAdvisorKeyDismiss = 0x04;
constexpr uint16_t kAdvisorClickDismiss = 0x08;
constexpr uint16_t kAdvisorTimed = 0x10;

struct AdvisorBoardSpec {
    explicit AdvisorBoardSpec(uint16_t id);

    uint16_t id;
    uint32_t frameInterval = 100;
    uint16_t width = 294;
    uint16_t height = 394;
    // Played before, during (round and round) and after a message.
    std::vector<AdvisorPicture> openingBack, mainBack, closingBack;
    std::vector<AdvisorPicture> openingFace, mainFace, closingFace;
    std::function<void(uint16_t board)> onClose, onShow;
    int16_t faceX = 12;
    int16_t faceY = 12;
    // (-1, -1) lets the toolkit place the board.
    int16_t popupX = 100;
    int16_t popupY = 100;
    uint16_t flags = kAdvisorKeyDismiss | kAdvisorClickDismiss | kAdvisorTimed;
    // Seconds a message stays on a timed board.
    uint16_t timeout = 10;
    std::array<AdvisorButtonSpec, 8> buttons;
    int16_t textX = 104;
    int16_t textY = 12;
    uint16_t textWidth = 180;
    uint16_t textHeight = 80;
    uint16_t textColour = 0;
    uint8_t textBackground = 194;
    GwFont* textFont = nullptr;
    // Drawn as the face while the main face's number is below 1.
    std::unique_ptr<AdvisorPictureRecord> customPicture;
    // The layout changed: the next show rebuilds the board.
    bool changed = false;
    // Where the main lists stand.
    size_t mainBackAt = 0;
    size_t mainFaceAt = 0;
};

// The two words a question's answer buttons hand on.
struct AdvisorAnswers {
    uint16_t a = 0;
    uint16_t b = 0;
};

struct AdvisorMessage {
    std::string text;
    uint16_t board = 0;
    AdvisorAnswers answers;
};

// Why a message is dismissed; each needs its board flag but the last.
enum class AdvisorCause { Click = 0, Timeout = 1, Key = 2, Always = 3 };

class Advisor : public GwWorkCallBack {
public:
    // Results of the board operations.
    static constexpr int32_t kDone = 0;
    static constexpr int32_t kNoBoard = 1;
    static constexpr int32_t kNoMemory = 2;

    // Boards 1 to 4: 2 without key dismissal and time-out, buttons 1 and 4
    // of board 3 and button 1 of board 4 enabled. Pictures come from the
    // game archive (and faces from the 24-bit one when it has them); null
    // takes the toolkit's archives. Joins the event manager's work list.
    explicit Advisor(GwResourceFile* pictures = nullptr, GwResourceFile* pictures24 = nullptr);
    // Closes the board and leaves the work list.
    ~Advisor() override;
    Advisor(const Advisor&) = delete;
    Advisor& operator=(const Advisor&) = delete;

    // A description with the defaults; nothing when the id exists.
    void addBoard(uint16_t id);
    AdvisorBoardSpec* findBoard(uint16_t id);

    // Queues the text (up to a 0 byte) as pages of the board; shows the
    // first at once when nothing was queued.
    int32_t showMessage(uint16_t board, std::string_view text, const AdvisorAnswers* answers = nullptr);
    // The main face: a number of 1 or more names the tag's picture; below 1
    // the face is the record when one is given, else there is none.
    int32_t setPicture(uint16_t board, int32_t number, const char* tag);
    int32_t setPicture(uint16_t board, int32_t number, const AdvisorPictureRecord* record);

    int32_t setBackPicture(uint16_t board, uint16_t number, const char* tag);
    int32_t setFacePosition(uint16_t board, int16_t x, int16_t y);
    int32_t setBoardSize(uint16_t board, uint16_t width, uint16_t height);
    int32_t setTextPosition(uint16_t board, int16_t x, int16_t y);
    int32_t setTextSize(uint16_t board, uint16_t width, uint16_t height);
    int32_t setTextBackground(uint16_t board, uint8_t colour);
    // x in the low half, y in the high half.
    int32_t setPopupPosition(uint16_t board, uint32_t packed);
    int32_t setTimeout(uint16_t board, uint16_t seconds);
    // Enabling a button turns off click, key and time-out dismissal.
    int32_t enableButton(uint16_t board, int32_t k);
    int32_t setButtonPicture(uint16_t board, int32_t k, uint16_t number, const char* tag);
    int32_t setButtonPosition(uint16_t board, int32_t k, int16_t x, int16_t y);
    int32_t setButtonCallBack(uint16_t board, int32_t k, GwCallBack* callBack);
    int32_t noKeyDismiss(uint16_t board);
    int32_t noClickDismiss(uint16_t board);
    int32_t noTimeout(uint16_t board);

    // Shows the queue's head, or closes the board when the queue is empty.
    void showNext();
    // Drops the message on screen when the board allows the cause.
    bool dismiss(AdvisorCause cause);
    // The message on screen goes whatever the board allows.
    void dropHead();
    // The work procedure: the time-out, then the animation, while open.
    void Run() override;
    bool PollsEveryPass() const override { return false; }
    void checkTimeout();
    void animate();

    // The answer buttons' callbacks end here.
    void buttonPressed(GwWidget* button, void* data);

    // Keeps a callback that the boards use for as long as the advisor lives.
    GwCallBack* keep(std::unique_ptr<GwCallBack> callBack);

    bool isOpen() const { return shell != nullptr; }
    // True while a message of the current board is on screen.
    bool showingMessage() const { return shell && !queue.empty(); }
    const std::deque<AdvisorMessage>& messages() const { return queue; }
    AdvisorBoardSpec* currentBoard() const { return current; }
    GwShell* boardShell() const { return shell; }
    AdvisorBoard* boardPanel() const { return panel; }
    WrapText* textBox() const { return text; }
    GwDrawnButton* button(int32_t k) const { return k >= 1 && k <= 8 ? buttons[size_t(k - 1)] : nullptr; }
    uint16_t lastPressedButton() const { return lastPressed; }
    GwResourceFile* pictureArchive() const { return pictures; }
    GwResourceFile* pictureArchive24() const { return pictures24; }
    // The picture of an item, loaded once; null when it is not there.
    PixMap* cachedPicture(GwResourceFile* archive, int32_t section, uint16_t id);

    uint8_t showAtOnce = 1;

private:
    void openBoard();
    // Deleting the shell waits for the pass end while a loop runs: the board
    // may close from its own button's or panel's handler.
    void closeBoard(bool deleteNow = false);
    // The opening or closing lists, drawn frame after frame.
    void playPictures(const std::vector<AdvisorPicture>& back, const std::vector<AdvisorPicture>& face);
    void drawFaceNode(const AdvisorBoardSpec& board, const AdvisorPicture& face, int32_t number);

    std::vector<std::unique_ptr<AdvisorBoardSpec>> boards;
    AdvisorBoardSpec* current = nullptr;
    std::deque<AdvisorMessage> queue;
    GwShell* shell = nullptr;
    AdvisorBoard* panel = nullptr;
    WrapText* text = nullptr;
    std::array<GwDrawnButton*, 8> buttons{};
    GwResourceFile* pictures;
    GwResourceFile* pictures24;
    uint16_t lastPressed = 0;
    int16_t frame = -1;
    bool frameTimeSet = false;
    uint32_t nextFrameTime = 0;
    uint32_t deadline = 0;
    std::vector<std::unique_ptr<GwCallBack>> keptCallBacks;
    std::map<std::tuple<GwResourceFile*, int32_t, uint16_t>, std::unique_ptr<PixMap>> pictureCache;
};

// An answer button's callback made from a function (the widget and the
// event record with the answer words).
class AdvisorFunctionCallBack : public GwCallBack {
public:
    explicit AdvisorFunctionCallBack(std::function<void(GwWidget*, GwEvent*)> function)
        : function(std::move(function)) {}
    void Invoke(GwWidget* widget, void* data) override {
        if (function) function(widget, static_cast<GwEvent*>(data));
    }
    std::function<void(GwWidget*, GwEvent*)> function;
};

// The game's boards 5, 6 and 7 and the changes to board 1. The six spell
// target callbacks go on board 7's buttons, the discipline question's
// "yes" on board 6's first; the advisor keeps them.
struct GameBoardCallBacks {
    std::array<std::unique_ptr<GwCallBack>, 6> spellTargets;
    std::unique_ptr<GwCallBack> addDiscipline;
};
void layOutGameBoards(Advisor& advisor, GameBoardCallBacks callBacks);
// A spell target button's callback: the word goes onto the command line
// and the pointer becomes the spell cursor.
std::unique_ptr<GwCallBack> makeSpellTargetCallBack(const char* word);

// Board 1's face position and time-out, as the look letter sets them.
constexpr int16_t kNoticeFaceX = 35;
constexpr int16_t kNoticeFaceY = 41;
constexpr int16_t kObjectFaceX = 52;
constexpr int16_t kObjectFaceY = 58;
constexpr uint16_t kNoticeTimeout = 20;
