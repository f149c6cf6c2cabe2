#pragma once
// The creator's main object: it owns the exchange with the server while the
// creator runs. Both directions are plain bytes, no frames: the creator sends
// single letters and the create message; the server sends 'Q' (end) and
// 17-byte stats records, which fill the twelve value fields.
#include <cstdint>

#include "toolkit/callbacks.h"

class CreatorLink;
class GwResourceFile;
class RerollField;

constexpr uint8_t CRT_MSG_ROLL = 'R';
constexpr uint8_t CRT_MSG_STATS = 'S';
constexpr uint8_t CRT_MSG_ACCEPT = 'A';
constexpr uint8_t CRT_MSG_QUIT = 'Q';
constexpr uint8_t CRT_MSG_KEEPALIVE = '*';
constexpr uint8_t CRT_MSG_CREATE = 'C';

// Receive states: idle between messages; 6 to 21 inside a stats record.
constexpr int32_t CRT_STATE_IDLE = 4;

// Record value before the first stats record: the create flow only quits.
constexpr uint32_t kNoRecordYet = 255;

class Reroller {
public:
    static constexpr int32_t kFieldCount = 12;
    static constexpr int32_t kNameSize = 100;
    // Name characters the create message carries.
    static constexpr int32_t kMaxNameLength = 14;
    static constexpr int32_t kCreateBufferSize = 32;
    static constexpr int32_t kReadSize = 400;
    // Seconds without traffic before a keep-alive goes out.
    static constexpr int64_t kKeepAliveSeconds = 21;
    static constexpr uint16_t kFieldPicture = 8020;
    static constexpr uint16_t kTenthFieldPicture = 8021;

    Reroller();
    // Stops polling and frees the fields the reroller still owns (a board
    // that showed them must have detached them first).
    ~Reroller();
    Reroller(const Reroller&) = delete;
    Reroller& operator=(const Reroller&) = delete;

    // Starts the exchange (startExchange), then runs the creator's chain of
    // dialogs and returns when the player is done with them. x and y are not
    // read. Does nothing while polling already runs.
    void open(CreatorLink* newLink, int32_t x, int32_t y);
    // open without the dialogs: stores the link, makes the twelve fields on
    // `archive`, section "RRLR", adds the poll procedure to the event
    // manager's work list, sets the record value to 255 and sends 'R', 'S'.
    // False (nothing done) while polling already runs.
    bool startExchange(CreatorLink* newLink);

    // The work procedure, once per loop pass: a keep-alive after 21 s
    // without traffic, one read of up to 400 bytes fed to receiveByte, then
    // a short pause so an idle loop does not spin.
    void poll();
    // One step of the receive state machine.
    void receiveByte(uint8_t byte);
    // Takes the poll procedure off the work list and forgets the link.
    void stopPolling();
    // The server's 'Q': stopPolling, then the application's loop ends.
    void serverQuit();

    // Send operations for the dialogs' buttons. After the server's 'Q' the
    // link is gone and they send nothing.
    void sendAccept();
    void sendQuit();
    // 'C', sex letter, class digit, '0', at most 14 name characters with
    // trailing blanks removed, in one send; then 0x00; then 'S'.
    void sendCreate();

    // The chain of dialogs, built with the dialogs.
    void chooseSex();
    void chooseClass();
    void createCharacter();
    // 1 when the name is valid; otherwise shows why and returns 0.
    int32_t checkName();
    // Callbacks of the help buttons (the application's help file; help mode
    // of the dialog now shown).
    static void showHelp();
    static void contextHelp();

    // The value field i (1 to 12) shows, or 0 while the fields don't exist.
    uint32_t fieldValue(int32_t index) const;
    bool polling() const { return pollCallback != nullptr; }

    int32_t receiveState = CRT_STATE_IDLE;
    // Scratch of the multi-byte values inside a record; after a record its
    // closing 16-bit value (255: no record yet, 0: new character, other:
    // a character exists).
    uint32_t recordValue = 0;
    int32_t sexFlag = 0;  // non-zero: female
    // The column chosen (1 to 6), replaced by its class code before the
    // first create message.
    int32_t classNumber = 0;
    char name[kNameSize] = {};
    CreatorLink* link = nullptr;
    RerollField* fields[kFieldCount] = {};
    GwWorkObCallBack<Reroller>* pollCallback = nullptr;
    int64_t trafficStamp = 0;

    // Where the fields' pictures come from; set by the application.
    GwResourceFile* archive = nullptr;
    // Whole seconds of a monotonic clock; tests replace it.
    int64_t (*clockSeconds)() = monotonicSeconds;
    // The pause at the end of each poll; tests and fuzzing clear it.
    void (*pause)() = pauseOneMillisecond;

    static int64_t monotonicSeconds();
    static void pauseOneMillisecond();
};
